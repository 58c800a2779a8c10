#include "toolbar/CustomToolTipWindow.h"

CustomToolTipWindow::CustomToolTipWindow (int millisecondsBeforeTipAppears)
    : juce::TooltipWindow (nullptr, millisecondsBeforeTipAppears)
{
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
