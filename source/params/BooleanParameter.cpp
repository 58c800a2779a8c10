/*
 * Keeps an on/off state as a double on a fixed 0..1 range and picks between two texts only when it
 * is shown.
 */
#include "BooleanParameter.h"

BooleanParameter::BooleanParameter (const juce::String& internalName, const juce::String& displayName,
                                    const juce::String& label, bool defaultValue, const juce::String& specialTexts,
                                    unsigned int flags)
    : Parameter (internalName, displayName, label, 0.0, 1.0, defaultValue ? 1.0 : 0.0, 0, specialTexts, flags)
{
    typeName = "TimeParameter";
}

void BooleanParameter::setMinMax (double, double) { Parameter::setMinMax (0.0, 1.0); }

juce::String BooleanParameter::logicalToText (double value) const
{
    // Exactly 0.5 gives specialTextMax; 0.49 gives specialTextMin.
    return value < 0.5 ? specialTextMin : specialTextMax;
}
