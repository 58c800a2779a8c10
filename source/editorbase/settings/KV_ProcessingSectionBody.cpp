/*
 * Shows the processor's latency and sample rate as a two-line read-out. The numbers are read only
 * in refreshText, which rescale runs before the restyling; setting a theme restyles the text
 * without reading them again.
 */
#include "settings/KV_ProcessingSectionBody.h"

#include "QuorvaneLabsProcessor.h"
#include "dialogs/SettingsTexts.h"
#include "settings/KV_Fonts.h"


KV_ProcessingSectionBody::KV_ProcessingSectionBody (QuorvaneLabsAudioProcessor* processor, KV_SettingsLF* look)
    : KV_SectionBody (look, false), m_processor (processor)
{
    m_label.setBorderSize ({});
    m_text.setMultiLine (true, true);
    m_text.setScrollbarsShown (false);
    m_text.setIndents (0, 0);
    m_text.setBorder ({});
    adopt (m_label);
    adopt (m_text);
}

// The looks are released here because the base destructor runs after the label and text members
// are destroyed, when they are no longer children.
KV_ProcessingSectionBody::~KV_ProcessingSectionBody() { releaseLooks(); }

juce::String KV_ProcessingSectionBody::describe (int latencySamples, double sampleRate)
{
    // 512 samples at 48000 Hz give 512 * 1000.0 / 48000 = 10.667 ms. The test keeps a rate of zero
    // from dividing.
    const double ms = sampleRate > 0.0 ? latencySamples * 1000.0 / sampleRate : 0.0;
    return "Plugin Latency: " + juce::String (latencySamples) + " samples (" + juce::String (ms, 3) + " ms)\n" +
           "I/O Sample-Rate: " + SettingsTexts::sampleRate (sampleRate) + " Hz";
}

void KV_ProcessingSectionBody::refreshText()
{
    if (m_processor == nullptr)
        return;
    m_text.setText (describe (m_processor->getLatencyReported(), m_processor->m_sampleRate), false);
    // The true also makes this the font of text inserted later.
    m_text.applyFontToAllText (KV_Fonts::getRegular (13.0f * scale()), true);
}

void KV_ProcessingSectionBody::rescale()
{
    refreshText();
    KV_SectionBody::rescale();
}

void KV_ProcessingSectionBody::applyTheme()
{
    themeLabel (m_label);
    kv_themeTextEditor (m_text, m_theme, scale());
}

void KV_ProcessingSectionBody::resized()
{
    KV_SectionRows rows (getLocalBounds());
    m_label.setBounds (rows.row (px (22)));
    rows.gap (px (8) / 2);
    m_text.setBounds (rows.row (px (36)));
}
