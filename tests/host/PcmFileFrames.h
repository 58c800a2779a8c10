#pragma once

#include <juce_core/juce_core.h>

// How many frames an uncompressed audio file (WAV, RF64, AIFF or AIFC) declares and how many
// it really holds. JUCE's readers take the length the header declares and read silence where
// the file ends early, so a file cut short, or a header with a wrong or placeholder size (a
// writer into a pipe leaves the largest one), would render as far as the header says. This
// reads the header the way JUCE's readers walk it (the same chunks, the same data chunk) and
// sets the frames against the file's size. Costs a few small reads of the header.
namespace lumbra_host
{
struct PcmFileFrames
{
    enum class Verdict
    {
        NotPcm,    // not a WAV, RF64 or AIFF file, or no data chunk: nothing is said
        Whole,     // the file holds every frame declared
        Short,     // the file ends before the frames declared do (present < declared)
        Impossible // sizes no file of the format can have: `reason` says which
    };

    Verdict verdict = Verdict::NotPcm;
    juce::int64 declared = 0; // frames the header declares (JUCE's reader's length)
    juce::int64 present = 0;  // whole frames between the data's start and the file's end, at most `declared`
    juce::String reason;
};

// Reads the header of `file`.
PcmFileFrames readPcmFileFrames (const juce::File& file);
} // namespace lumbra_host
