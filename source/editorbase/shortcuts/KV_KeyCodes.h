#pragma once

#include <juce_core/juce_core.h>

/** The key codes of the keyboard shortcuts and their names.

    A key code is the code of a JUCE KeyPress. Letters are kept as their upper-case character
    code ('A' = 65 to 'Z' = 90): JUCE 7 on Linux delivers a letter key as the typed character
    (lower case without Shift), so a code is normalised before it is stored or compared, and a
    key then belongs to at most one action whatever Shift does. Two codes beyond Unicode stand
    for a modifier key pressed alone; no key press carries them. 0 is no key. */
namespace kv_keys
{
constexpr int NONE = 0;
constexpr int SHIFT_ALONE = 0xF0001;
constexpr int ALT_ALONE = 0xF0002;

/** A lower-case letter code becomes its upper-case code; every other code is kept. */
constexpr int normalise (int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

/** The name of a key code: "Shift" and "Alt" for the modifiers alone, the upper-cased
    character for a code from 1 to 127, "-" for every other code (0 and negative ones too). */
inline juce::String displayName (int key)
{
    if (key == SHIFT_ALONE)
        return "Shift";
    if (key == ALT_ALONE)
        return "Alt";
    if (key >= 1 && key <= 127)
        return juce::String::charToString ((juce::juce_wchar)key).toUpperCase();
    return "-";
}
} // namespace kv_keys
