#pragma once

#include "Parameter.h"

// An integer parameter with an optional list of value names ("L/R|M/S"), one per integer
// from the minimum upwards, whatever its length. The names serve only as value names: there
// are no special texts at the ends.
class DiscreteParameter : public Parameter
{
public:
    DiscreteParameter (const juce::String& internalName, const juce::String& displayName, const juce::String& label,
                       int min, int max, int defaultValue, const juce::String& valueNames, unsigned int flags);

    // The number of integers in the range.
    int getStepsCount() const override;
    // The value rounded to the nearest integer, halves away from zero.
    double getValue() const override;
    juce::String logicalToText (double value) const override;
    // A number as "%lf" reads it (a comma is not a decimal separator here), or a value name,
    // which wins over a number.
    bool textToLogical (const juce::String& text, double& out) const override;
    Parameter* duplicate() const override { return new DiscreteParameter (*this); }

protected:
    DiscreteParameter (const DiscreteParameter&) = default;
};
