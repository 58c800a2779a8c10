#pragma once

#include "Parameter.h"

// An on/off parameter on 0..1 whose texts are its two special texts ("Off|On"). A number
// read from text is kept as it is (0.7 reads as on).
class BooleanParameter : public Parameter
{
public:
    BooleanParameter (const juce::String& internalName, const juce::String& displayName, const juce::String& label,
                      bool defaultValue, const juce::String& specialTexts, unsigned int flags);

    int getStepsCount() const override { return 2; }
    // The range stays 0..1 whatever is asked.
    void setMinMax (double min, double max) override;
    juce::String logicalToText (double value) const override;
    Parameter* duplicate() const override { return new BooleanParameter (*this); }

protected:
    BooleanParameter (const BooleanParameter&) = default;
};
