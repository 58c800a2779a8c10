/*
 * Turns build, sample-rate and wrapper values into short display strings; each function stands
 * alone.
 */
#include "dialogs/SettingsTexts.h"

#include <locale>
#include <sstream>

juce::String SettingsTexts::buildDate()
{
    juce::StringArray date;
    // A day below 10 is padded with a second blank in __DATE__; splitting there leaves an empty
    // token, which is dropped to keep single spaces.
    date.addTokens (__DATE__, " ", {});
    date.removeEmptyStrings();
    return date.joinIntoString (" ") + ", " + __TIME__;
}

juce::String SettingsTexts::sampleRate (double rate)
{
    std::ostringstream out;
    // Without this a global locale could print 44100.5 with a decimal comma or grouped thousands.
    out.imbue (std::locale::classic());
    out.precision (6);
    out << rate;
    return out.str();
}

juce::String SettingsTexts::formatName (juce::AudioProcessor::WrapperType type)
{
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_VST: return " VST2";
        case juce::AudioProcessor::wrapperType_VST3: return " VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit: return " AU";
        case juce::AudioProcessor::wrapperType_AAX: return " AAX";
        default: return {};
    }
}
