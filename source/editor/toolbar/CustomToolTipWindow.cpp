#include "toolbar/CustomToolTipWindow.h"

CustomToolTipWindow::CustomToolTipWindow (int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (nullptr, millisecondsBeforeTipAppears),
      m_listens_globally (juce::Desktop::getInstance().getMainMouseSource().canHover())
{
    // JUCE's window hears every mouse event of the process, but acts on one only while a tip
    // shows; listening all the time keeps the desktop polling the pointer ten times a second.
    if (m_listens_globally)
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

CustomToolTipWindow::~CustomToolTipWindow() = default;

juce::String CustomToolTipWindow::getTipFor (juce::Component& component)
{
    if (!isEnabled() || !juce::Process::isForegroundProcess())
        return {};
    if (juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return {};
    auto* client = dynamic_cast<juce::TooltipClient*> (&component);
    if (client == nullptr || component.isCurrentlyBlockedByAnotherModalComponent())
        return {};
    return client->getTooltip();
}

void CustomToolTipWindow::visibilityChanged()
{
    juce::TooltipWindow::visibilityChanged();
    if (!m_listens_globally)
        return;
    auto& desktop = juce::Desktop::getInstance();
    if (isVisible())
        desktop.addGlobalMouseListener (this);
    else
        desktop.removeGlobalMouseListener (this);
}
