#pragma once

#include "FileFrames.h"

// How many frames an uncompressed audio file (WAV, RF64, AIFF or AIFC) declares and how many
// it really holds. A file cut short, or a header with a wrong or placeholder size (a writer
// into a pipe leaves the largest one), declares more than it holds. This reads the header the
// way JUCE's readers walk it (the same chunks, the same data chunk, the same stops) and sets
// the frames the reader reads against those inside the data chunk and the file both (the
// reader may read past the data chunk's end, into the chunks after it). Costs a few small
// reads of the header.
namespace lumbra_host
{
// Reads the header of `file`; Unread when it is no WAV, RF64, AIFF or AIFC file, or has no
// data chunk (WAV) or format chunk (AIFF).
FileFrames readPcmFileFrames (const juce::File& file);
} // namespace lumbra_host
