#include "widgets/InfoBanner.h"

InfoBanner::InfoBanner (juce::Colour colour, const juce::String& text, const juce::String& actionText, bool closable,
                        int time)
    : closeButton (juce::String::charToString ((juce::juce_wchar)0xf00d)), bannerColour (colour), action (actionText),
      message (text)
{
    closeButton.setLookAndFeel (&closeLook);
    if (closable)
    {
        addAndMakeVisible (closeButton);
        closeButton.addListener (this);
    }
    setOpaque (true);
    if (time != 0)
        startTimer (time);
}

InfoBanner::~InfoBanner()
{
    stopTimer();
    closeButton.setLookAndFeel (nullptr);
}

void InfoBanner::timerCallback() { requestClose(); }

void InfoBanner::requestClose()
{
    stopTimer();
    sendChangeMessage();
}

void InfoBanner::buttonClicked (juce::Button* button)
{
    if (juce::Desktop::getInstance().getAnimator().isAnimating())
        return;
    if (button == &closeButton)
        requestClose();
}

void InfoBanner::mouseUp (const juce::MouseEvent& e)
{
    if (e.getMouseDownX() >= getWidth() - DEAD_END_WIDTH)
        return;
    if (action.isNotEmpty())
        sendActionMessage (action);
    else
        requestClose();
}

void InfoBanner::setScale (float s)
{
    AbstractOverlay::setScale (s);
    closeLook.scale = s;
    repaint();
}

void InfoBanner::paint (juce::Graphics& g)
{
    g.fillAll (bannerColour.brighter (2.0f));
    drawText (g, message, 6, 3, getWidth() - scaled (40.5f), getHeight() - scaled (6.5f), false,
              juce::Justification::centredLeft, true, juce::Colours::black, 15.5f * scale);
}

void InfoBanner::resized()
{
    if (isClosable())
        closeButton.setBounds (getWidth() - scaled (20.5f) - scaled (3.5f), scaled (3.5f), scaled (20.5f),
                               getHeight() - scaled (6.5f));
}
