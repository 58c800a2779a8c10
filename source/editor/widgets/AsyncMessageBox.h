#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The message boxes of the framework's widgets: asynchronous, one button "Ok", placed over
    the component they belong to. Widgets hold the function that shows them (`Show`), so tests
    put a recorder in its place; the default is `AsyncMessageBox::show`. */
namespace AsyncMessageBox
{
using Show = std::function<void (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                                 juce::Component* associated)>;

/** Opens the box without waiting for it; it keeps only a weak reference to `associated`. */
void show (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
           juce::Component* associated);
} // namespace AsyncMessageBox
