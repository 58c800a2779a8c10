/*
 * Turns an integer-stepped value into text and back, using the range and logical value that
 * Parameter supplies. Value names are addressed by their distance from minValue in both
 * directions, so the two conversions must keep the same offset.
 */
#include "DiscreteParameter.h"

#include "ParamText.h"

#include <cmath>

DiscreteParameter::DiscreteParameter (const juce::String& internalName, const juce::String& displayName,
                                      const juce::String& label, int min, int max, int defaultValue,
                                      const juce::String& valueNames, unsigned int flags)
    : Parameter (internalName, displayName, label, (double)min, (double)max, (double)defaultValue, 0, valueNames, flags)
{
    typeName = "DiscreteParameter";
    specialTextMin.clear();
    specialTextMax.clear();
    specialTextMid.clear();
}

int DiscreteParameter::getStepsCount() const
{
    return ParamText::roundHalfUpToInt (std::floor (maxValue - minValue + 1.0));
}

double DiscreteParameter::getValue() const { return std::round (getLogicalValue()); }

juce::String DiscreteParameter::logicalToText (double value) const
{
    // With a minimum of 1, value 3 shows the name at index 2. An index past the list gives an
    // empty string, so a list shorter than the range leaves its upper values blank.
    if (!specialTexts.isEmpty())
        return specialTexts[ParamText::roundHalfUpToInt (value - minValue)];

    if (minValue >= value && specialTextMin.isNotEmpty())
        return specialTextMin;
    if (value >= maxValue && specialTextMax.isNotEmpty())
        return specialTextMax;
    return ParamText::formatInt (ParamText::roundHalfUpToInt (value));
}

bool DiscreteParameter::textToLogical (const juce::String& text, double& out) const
{
    out = getLogicalValue();
    bool ok = false;

    double number = 0.0;
    if (ParamText::readDouble (text, number))
    {
        out = number;
        ok = true;
    }
    else if (specialTextMin.isNotEmpty() && text.equalsIgnoreCase (specialTextMin))
    {
        out = minValue;
        ok = true;
    }
    else if (specialTextMax.isNotEmpty() && text.equalsIgnoreCase (specialTextMax))
    {
        out = maxValue;
        ok = true;
    }

    // Runs even after a number was read: with minimum 0 and names "1|2|4", the text "2" gives 1,
    // the position of that name. Among equal names the last wins.
    for (int j = 0; j < specialTexts.size(); ++j)
    {
        if (text.equalsIgnoreCase (specialTexts[j]))
        {
            out = minValue + j;
            ok = true;
        }
    }
    return ok;
}
