/*
 * Opens a JUCE alert window with the given icon, title and text and returns at once; the null
 * callback means no code is told when the user closes it.
 */
#include "widgets/AsyncMessageBox.h"

void AsyncMessageBox::show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                            juce::Component* associated)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (icon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton ("Ok")
                                      .withAssociatedComponent (associated),
                                  nullptr);
}
