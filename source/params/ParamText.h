#pragma once

#include <juce_core/juce_core.h>

// Numbers to text and back the way the parameter texts need them: printf's "%d" and "%.*f"
// and sscanf's "%lf" as they behave in the C locale, whatever locale the host process runs
// in. Presets, the plug-in state and the settings files hold these texts, so they must not
// change with the host's LC_NUMERIC.
namespace ParamText
{
// floor (v + 0.5) as an int, saturated to the int range (NaN gives 0).
int roundHalfUpToInt (double v);

// printf ("%d", v).
juce::String formatInt (int v);

// printf ("%.*f", decimals, v) in the C locale; negative decimals count as 0.
juce::String formatFixed (double v, int decimals);

// The shortest decimal text that reads back (readDouble) as exactly the same double, in the
// C locale: "9.96", "187.0" (a whole number keeps ".0"), "1e+20". Empty for a value that is
// not finite.
juce::String formatShortest (double v);

// sscanf (text, "%lf") in the C locale: leading white space is skipped and anything after
// the number is ignored. Only a finite number counts as read: "nan", "inf" and values that
// overflow a double are refused like any other text that holds no number. `out` is written
// only when the result is true.
bool readDouble (const juce::String& text, double& out);

// The leading decimal number of a text as readDouble reads it, or 0 when there is none.
double leadingDouble (const juce::String& text);

// The leading integer of a text (white space, an optional sign, digits), saturated to the
// int range; 0 when there is none.
int leadingInt (const juce::String& text);
} // namespace ParamText
