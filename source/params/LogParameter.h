#pragma once

#include "Parameter.h"

// A continuous parameter whose normalised scale is logarithmic in the value (0 < min < max).
// Snap ranges on it step by ratio unless told to step linearly.
class LogParameter : public Parameter
{
public:
    LogParameter (const juce::String& internalName, const juce::String& displayName, const juce::String& label,
                  double min, double max, double defaultValue, int precision, const juce::String& specialTexts,
                  unsigned int flags);

    void setMinMax (double min, double max) override;
    double normalizedToLogical (float value) const override;
    float logicalToNormalized (double value) const override;
    bool isLinear() const override { return false; }
    Parameter* duplicate() const override { return new LogParameter (*this); }
    void copyStateFrom (const Parameter& other) override;

protected:
    LogParameter (const LogParameter&) = default;

    double logMin = 0.0; // ln (minValue)
    double logMax = 0.0; // ln (maxValue)
};
