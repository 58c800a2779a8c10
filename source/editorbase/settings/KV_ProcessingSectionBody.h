#pragma once

#include "settings/KV_SectionBody.h"

class QuorvaneLabsAudioProcessor;

/** The "Processing" section of the settings dialog: the latency the plug-in reports and the
    sample rate it runs at, as two lines of text:
    "Plugin Latency: 512 samples (10.667 ms)" and "I/O Sample-Rate: 48000 Hz". The text is
    written when the dialog is built and when its scale changes, not while it stays open.

    Without a processor the text stays empty. Message thread only. */
class KV_ProcessingSectionBody : public KV_SectionBody
{
public:
    KV_ProcessingSectionBody (QuorvaneLabsAudioProcessor* processor, KV_SettingsLF* look);
    ~KV_ProcessingSectionBody() override;

    /** The two lines for a latency in samples at a rate (a rate of 0 or less gives 0 ms). */
    static juce::String describe (int latencySamples, double sampleRate);
    /** Rewrites the text from the processor. */
    void refreshText();

    /** The text first, then the new look. */
    void rescale() override;
    void resized() override;

    juce::Label m_label{{}, "Processing"};
    KV_StaticTextEditor m_text;

protected:
    void applyTheme() override;

private:
    QuorvaneLabsAudioProcessor* m_processor;
};
