#pragma once

#include <juce_core/juce_core.h>

// How many frames an audio file declares and how many it holds from its start. JUCE's readers
// take the length a file declares (a header, FLAC's STREAMINFO, the last Ogg page) and read
// silence past the point where its audio ends, so a file cut short or declaring a wrong length
// would render as far as it says. The renderer renders `present` frames.
namespace lumbra_host
{
struct FileFrames
{
    enum class Verdict
    {
        Unread,     // not a file of the format, or nothing found to count: nothing is said
        Whole,      // the file holds every frame declared
        Short,      // its audio ends before the frames declared do (present < declared), or a
                    // decoder's error ends it (`reason` says which)
        Impossible, // sizes no file of the format can have: `reason` says which
        Longer,     // it declares more frames than the most it was read for: not decoded (`present` is 0)
    };

    Verdict verdict = Verdict::Unread;
    juce::int64 declared = 0; // the frames the file declares; -1 when it declares none (FLAC may leave it out)
    juce::int64 present = 0;  // whole frames from the start that can be read, at most `declared`
    juce::int64 counted = 0;  // WAV, RF64, AIFF, AIFC: the frames the format's reader takes from the header
    juce::String reason;      // Impossible: the sizes; Short: the decoder's error that ends the audio early
};
} // namespace lumbra_host
