#pragma once

#include <juce_graphics/juce_graphics.h>

/** Saving a picture of the editor as a PNG file in a folder (the user's desktop), under the
    name product + "_screenshot_" + local time "%Y-%m-%d_%H-%M-%S" + ".png".

    A screenshot never appends to or replaces a file: the picture is written into a hidden
    temporary file in the folder and then moved, without replacing, to its name, or, when that
    name is taken (two screenshots in one second), to the first free one of "_2", "_3", ...
    before ".png". When anything fails nothing is left behind and no file is named.

    Costs: one PNG encoding and a few file-system calls, on the calling thread (the message
    thread in the editor). */
struct KV_Screenshot
{
    /** The file name for a local time. */
    static juce::String fileNameFor (const juce::String& product, juce::Time time);

    /** Writes the image (see the struct notes); returns the file written, or a default File
        when nothing was written. */
    static juce::File save (const juce::Image& image, const juce::File& folder, const juce::String& product,
                            juce::Time time);

    /** The most names tried after the first one. */
    static constexpr int MAX_SUFFIX = 999;
};
