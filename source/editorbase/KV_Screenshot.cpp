#include "KV_Screenshot.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace
{
// The output stream's buffer.
constexpr size_t STREAM_BUFFER = 0x8000;

enum class Move
{
    done,
    taken,
    failed
};

/** Renames `from` to `to` only when `to` does not exist, in one step. File systems that cannot
    rename that way get a hard link, which fails on an existing name just the same. */
Move moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto source = from.getFullPathName().toStdString();
    const auto target = to.getFullPathName().toStdString();
    if (::renameat2 (AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return Move::done;
    if (errno == EEXIST)
        return Move::taken;
    if (errno != EINVAL && errno != ENOSYS)
        return Move::failed;

    if (::link (source.c_str(), target.c_str()) == 0)
    {
        ::unlink (source.c_str());
        return Move::done;
    }
    return errno == EEXIST ? Move::taken : Move::failed;
}
} // namespace

juce::String KV_Screenshot::fileNameFor (const juce::String& product, juce::Time time)
{
    return product + "_screenshot_" + time.formatted ("%Y-%m-%d_%H-%M-%S") + ".png";
}

juce::File KV_Screenshot::save (const juce::Image& image, const juce::File& folder, const juce::String& product,
                                juce::Time time)
{
    if (!image.isValid() || !folder.isDirectory())
        return {};

    const auto first = folder.getChildFile (fileNameFor (product, time));
    // Deleted when it goes out of scope, unless it was moved to its name.
    const juce::TemporaryFile temporary (first, juce::TemporaryFile::useHiddenFile);
    {
        juce::FileOutputStream stream (temporary.getFile(), STREAM_BUFFER);
        if (!stream.openedOk() || !stream.setPosition (0) || stream.truncate().failed())
            return {};
        juce::PNGImageFormat png;
        if (!png.writeImageToStream (image, stream))
            return {};
        stream.flush();
        if (stream.getStatus().failed())
            return {};
    }

    for (int k = 1; k <= MAX_SUFFIX + 1; ++k)
    {
        const auto name = k == 1 ? first
                                 : folder.getChildFile (first.getFileNameWithoutExtension() + "_" + juce::String (k) +
                                                        first.getFileExtension());
        switch (moveWithoutReplacing (temporary.getFile(), name))
        {
            case Move::done:
                return name;
            case Move::taken:
                continue;
            case Move::failed:
                return {};
        }
    }
    return {};
}
