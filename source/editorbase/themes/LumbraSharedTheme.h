#pragma once

#include <juce_data_structures/juce_data_structures.h>

/** The selected theme's name, shared by all open editors of the process. Reach it through
    juce::SharedResourcePointer<LumbraSharedTheme>: the first holder creates it with "Classic",
    and it goes when the last holder lets go (so the next editor starts again at "Classic"
    before it reads the stored choice). Each product editor holds one for its life and makes
    its editor base's theme value refer to m_value; a change made by one editor reaches the
    others' value listeners asynchronously. Creation and lookup are guarded by the shared
    pointer's own lock; the value itself is used on the message thread. */
struct LumbraSharedTheme
{
    LumbraSharedTheme() : m_value ("Classic") {}

    juce::Value m_value;

    JUCE_DECLARE_NON_COPYABLE (LumbraSharedTheme)
};
