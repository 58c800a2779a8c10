#pragma once

#include "net/AsyncUrl.h"
#include "widgets/AsyncMessageBox.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A small loading animation: four 8-pixel squares in a row whose opacities run through a
    sine wave, one of 30 phases every 50 ms while shown. Message thread only; the timer runs
    only while the spinner is shown. */
class LoaderSpinner : public juce::Component, public juce::Timer
{
public:
    LoaderSpinner();

    /** Shows the spinner and starts its 50 ms timer, or hides it and stops the timer. */
    void showLoader (bool show);

    /** The next phase (0..29, then 0 again) and a repaint. */
    void timerCallback() override;

    void paint (juce::Graphics&) override;
    void resized() override {}

    int getPhase() const { return m_phase; }

    /** The squares' colour; each square replaces its alpha. */
    juce::Colour m_colour {0x00000000};

private:
    int m_phase = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LoaderSpinner)
};

/** An image component that loads its picture from a web address (http or https) through its
    own AsyncUrl, with that class's limits and time-outs, showing a spinner meanwhile. The
    picture is scaled to cover the component (cropped by `fillDestination`) when it arrives.

    A new address stops the request still running for the previous one, so the picture shown
    always belongs to the address asked for last; the same address again does nothing. The
    request is stopped when the component is deleted, so no result reaches it afterwards. An
    invalid image or a component without area clears the picture and stops the spinner; a
    picture whose fitted size would exceed the requests' pixel cap (4096 x 4096) is kept at its
    own size and scaled when painted.

    Message thread only. Cost: a worker thread per request; the picture is resized once on
    arrival (halving steps, then one medium-quality rescale). */
class CachedUrlImage : public juce::ImageComponent, public AsyncUrl::Listener
{
public:
    CachedUrlImage();
    ~CachedUrlImage() override;

    /** Loads the picture at the address unless it is the one asked for last. */
    void loadImage (const juce::String& address);

    /** Centres the 40 x 40 spinner. */
    void resized() override;

    void asyncUrlImageResult (AsyncUrl*, const juce::Image&) override;

    /** Opens the asynchronous warning "Image data not accessible". AsyncUrl reports failed
        image requests as invalid images, so only a text request of its own would get here. */
    void asyncUrlFault (AsyncUrl*, const juce::String& message) override;

    /** The size a w x h picture is given in a W x H component: scaled by H / h when it is
        relatively wider, by W / w when relatively taller, unchanged for equal ratios; rounded
        to whole pixels, at least 1. Empty for a picture or component without area. */
    static juce::Rectangle<int> fittedSize (juce::Rectangle<int> picture, juce::Rectangle<int> component);

    /** The picture at the given size: halved (medium quality) while the size is less than
        half of it in either direction, then rescaled to it. */
    static juce::Image resizedPicture (const juce::Image& picture, int width, int height);

    const juce::String& getAddress() const { return m_address; }
    LoaderSpinner& getSpinner() { return m_spinner; }
    AsyncUrl& getRequest() { return m_url; }

    /** Shows the fault message box; tests put a recorder here. */
    AsyncMessageBox::Show showMessage = AsyncMessageBox::show;

private:
    LoaderSpinner m_spinner;
    AsyncUrl m_url;
    juce::String m_address;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CachedUrlImage)
};
