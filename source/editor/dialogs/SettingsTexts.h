#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Pieces of text that both settings dialogs (the framework's and the editor base's) show in
    their processing and about pages. Plain functions; no state. */
namespace SettingsTexts
{
/** The build's date and time: "Mmm d yyyy, hh:mm:ss" (single spaces). */
juce::String buildDate();

/** A rate in the general floating-point form with six significant digits (44100, 44100.5),
    whatever the process's locale. */
juce::String sampleRate (double rate);

/** The plug-in format with a leading space (" VST2", " VST3", " AU", " AAX"); empty for any
    other wrapper. */
juce::String formatName (juce::AudioProcessor::WrapperType type);
} // namespace SettingsTexts
