#pragma once

#include "FileFrames.h"

// How many frames a FLAC or Ogg Vorbis file declares and how many its decoder gives. The
// length JUCE's readers take is the one the file states (FLAC's STREAMINFO, the granule
// position of the last Ogg page), and past the end of the audio they read silence; where the
// audio really ends only a decoder can tell. These decode the file once from its start and
// count the frames until the decoder reports the end of the stream or its first error (a
// frame or page that is damaged or out of place), keeping none of them: the memory they take
// does not depend on the file's length or on the length it declares, the time is one
// decoding of what the file holds. A file that declares more than `most` frames is not
// decoded (Longer): reading its length takes the time of reading its header.
namespace lumbra_host
{
// Unread when `file` is no FLAC stream or its STREAMINFO cannot be read. `declared` is -1
// when the STREAMINFO leaves the length out (JUCE's reader then counts the frames itself).
FileFrames readFlacFileFrames (const juce::File& file, juce::int64 most);

// Unread when `file` is no Ogg Vorbis file; the frames of chained streams count while they
// have the first one's channels and rate.
FileFrames readVorbisFileFrames (const juce::File& file, juce::int64 most);
} // namespace lumbra_host
