/*
 * Maps a range in Hz onto a logarithmic normalised scale and converts frequencies to and from
 * text. The scale rests on logMin and logMax, which must follow minValue and maxValue, so both
 * setMinMax and copyStateFrom refresh them. Instance texts go through the virtual logicalToText2,
 * which the precise kinds override to choose their decimals. Reading goes through readFrequency,
 * directly or with clamping added.
 */
#include "FrequencyParameter.h"

#include "ParamText.h"

#include <cmath>

namespace
{
constexpr double KHZ_ABOVE = 2500.0;
}

FrequencyParameter::FrequencyParameter (const juce::String& internalName, const juce::String& displayName, double min,
                                        double max, double defaultValue, int precision,
                                        const juce::String& specialTexts, unsigned int flags)
    : Parameter (internalName, displayName, "Hz", min, max, defaultValue, precision, specialTexts, flags)
{
    typeName = "FrequencyParameter";
    // While the base constructor runs, calls cannot reach these overrides and the two logs are not
    // yet set. The range is therefore applied again here, and only then is the normalised value
    // stored from the logarithmic scale.
    FrequencyParameter::setMinMax (min, max);
    normalizedValue.store (FrequencyParameter::logicalToNormalized (getLogicalValue()));
}

void FrequencyParameter::setMinMax (double min, double max)
{
    if (isPlaceholder())
        return;
    // Both limits must be above zero for finite logs. They are set first, so a conversion made
    // during the base call already uses the new scale.
    logMin = std::log (min);
    logMax = std::log (max);
    Parameter::setMinMax (min, max);
}

void FrequencyParameter::copyStateFrom (const Parameter& other)
{
    Parameter::copyStateFrom (other);
    // The other object is known only as a Parameter, so the logs are derived from the limits just
    // copied; the base call must come first.
    logMin = std::log (minValue);
    logMax = std::log (maxValue);
}

double FrequencyParameter::normalizedToLogical (float value) const
{
    return logNormalizedToLogical (value, logMin, logMax);
}

float FrequencyParameter::logicalToNormalized (double value) const
{
    return logLogicalToNormalized (value, logMin, logMax);
}

double FrequencyParameter::getValue() const
{
    const double v = getLogicalValue();
    if (v <= KHZ_ABOVE)
        return roundToPrecision (v, 0);
    // 2740 becomes 2.7 and returns as 2700, while 2500 itself still takes the whole-Hz branch.
    return roundToPrecision (v / 1000.0, 1) * 1000.0;
}

juce::String FrequencyParameter::logicalToText2 (double value, bool kHzForm) const
{
    if (minValue >= value && specialTextMin.isNotEmpty())
        return specialTextMin;
    if (value >= maxValue && specialTextMax.isNotEmpty())
        return specialTextMax;

    if (value <= KHZ_ABOVE)
        return ParamText::formatInt (ParamText::roundHalfUpToInt (value));

    // Rounding in kHz before choosing the form keeps both in agreement: 2740 gives "2.7" or
    // "2700".
    const double k = roundToPrecision (value / 1000.0, 1);
    if (kHzForm)
        return ParamText::formatFixed (k, 1);
    return ParamText::formatInt (ParamText::roundHalfUpToInt (k * 1000.0));
}

juce::String FrequencyParameter::logicalToTextLabel (double value) const
{
    // Special texts carry no unit. The unit below is chosen by the same threshold as the number,
    // so the two cannot disagree.
    if (label.isEmpty() || hasSpecialTextFor (value))
        return logicalToText2 (value, true);
    return logicalToText2 (value, true) + (value <= KHZ_ABOVE ? " Hz" : " kHz");
}

juce::String FrequencyParameter::logicalToTextDisplay (double hz)
{
    if (hz <= KHZ_ABOVE)
        return ParamText::formatInt (ParamText::roundHalfUpToInt (hz)) + " Hz";
    return ParamText::formatFixed (round_to_precision (hz / 1000.0, 1), 1) + " kHz";
}

bool FrequencyParameter::readFrequency (const juce::String& text, double& out, bool fromUI) const
{
    // On failure the caller is left with the current value.
    out = getLogicalValue();

    double x = 0.0;
    if (ParamText::readDouble (text.replaceCharacter (',', '.'), x))
    {
        const double asKHz = x * 1000.0;
        if (text.containsAnyOf ("kK"))
        {
            // Scaling may overflow what was a finite number: refuse it like any other.
            if (!std::isfinite (asKHz))
                return false;
            out = asKHz;
        }
        else
        {
            out = x;
            // With a range of 20 to 20000, a typed "2" becomes 2000, while "30" stays 30 because
            // it already reaches the minimum. A value that fits neither way is passed on in Hz,
            // unclamped.
            if (fromUI && x < minValue && minValue <= asKHz && asKHz <= maxValue)
                out = asKHz;
        }
        return true;
    }

    if (specialTextMin.isNotEmpty() && text.equalsIgnoreCase (specialTextMin))
    {
        out = minValue;
        return true;
    }
    if (specialTextMax.isNotEmpty() && text.equalsIgnoreCase (specialTextMax))
    {
        out = maxValue;
        return true;
    }
    return false;
}

bool FrequencyParameter::readFrequencyClamped (const juce::String& text, double& out) const
{
    // Passing false leaves out the kHz guess, so with a minimum of 20 the text "2" ends up as 20,
    // not 2000.
    if (!readFrequency (text, out, false))
        return false;
    out = juce::jlimit (minValue, maxValue, out);
    return true;
}

juce::String FrequencyParameter::preciseText (double value, int decimals) const
{
    if (minValue >= value && specialTextMin.isNotEmpty())
        return specialTextMin;
    if (value >= maxValue && specialTextMax.isNotEmpty())
        return specialTextMax;
    return ParamText::formatFixed (roundToPrecision (value, decimals), decimals);
}

juce::String FrequencyParameter::preciseTextLabel (double value) const
{
    if (label.isEmpty() || hasSpecialTextFor (value))
        return logicalToText2 (value, true);
    return logicalToText2 (value, true) + " Hz";
}

juce::String PreciseFrequencyParameter::logicalToText2 (double value, bool) const
{
    // The decimals follow the value before rounding, so 9.96 is shown as "10.0" and 10 as "10".
    const int decimals = value < 0.1 ? 3 : value < 1.0 ? 2 : value < 10.0 ? 1 : 0;
    return preciseText (value, decimals);
}

juce::String LowFrequencyParameter::logicalToText2 (double value, bool) const
{
    const int decimals = value < 0.1 ? 3 : value < 1.0 ? 2 : value < 500.0 ? 1 : 0;
    return preciseText (value, decimals);
}
