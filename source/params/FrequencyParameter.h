#pragma once

#include "Parameter.h"

// A logarithmic frequency in Hz. Its texts are whole Hz up to 2500 Hz and above that kHz with
// one decimal: "2700" where the value is stored or shown to the host, "2.7 kHz" with the
// unit. Reading takes a "k" anywhere in the text as kHz ("2,5 kHz", "2.5k"); typed into
// the editor, a number too small for Hz that fits the range as kHz is taken as kHz. The
// precision does not affect the texts, only the step choices.
class FrequencyParameter : public Parameter
{
public:
    FrequencyParameter (const juce::String& internalName, const juce::String& displayName, double min, double max,
                        double defaultValue, int precision, const juce::String& specialTexts, unsigned int flags);

    void setMinMax (double min, double max) override;
    // Whole Hz up to 2500 Hz, above that rounded to 100 Hz.
    double getValue() const override;
    double normalizedToLogical (float value) const override;
    float logicalToNormalized (double value) const override;
    juce::String logicalToText (double value) const override { return logicalToText2 (value, false); }
    juce::String logicalToTextLabel (double value) const override;
    bool textToLogical (const juce::String& text, double& out) const override
    {
        return readFrequency (text, out, false);
    }
    bool textToLogicalFromUI (const juce::String& text, double& out) const override
    {
        return readFrequency (text, out, true);
    }
    bool isLinear() const override { return false; }
    Parameter* duplicate() const override { return new FrequencyParameter (*this); }
    void copyStateFrom (const Parameter& other) override;

    // The text of a value, in kHz with one decimal above 2500 Hz when kHzForm is true.
    virtual juce::String logicalToText2 (double value, bool kHzForm) const;

    // "440 Hz", "2.7 kHz".
    static juce::String logicalToTextDisplay (double hz);

protected:
    FrequencyParameter (const FrequencyParameter&) = default;

    // The host form (fromUI false) and the user form of reading a text.
    bool readFrequency (const juce::String& text, double& out, bool fromUI) const;

    // The texts of the precise kinds: decimals chosen by the kind, never kHz.
    juce::String preciseText (double value, int decimals) const;
    juce::String preciseTextLabel (double value) const;
    // The host form, with a number read clamped to the range.
    bool readFrequencyClamped (const juce::String& text, double& out) const;

    double logMin = 0.0; // ln (minValue)
    double logMax = 0.0; // ln (maxValue)
};

// A frequency whose texts keep more decimals at low frequencies (three below 0.1 Hz, two
// below 1 Hz, one below 10 Hz) and never switch to kHz. The host form of reading clamps to
// the range; the value is not rounded.
class PreciseFrequencyParameter : public FrequencyParameter
{
public:
    using FrequencyParameter::FrequencyParameter;

    double getValue() const override { return getLogicalValue(); }
    juce::String logicalToTextLabel (double value) const override { return preciseTextLabel (value); }
    bool textToLogical (const juce::String& text, double& out) const override
    {
        return readFrequencyClamped (text, out);
    }
    juce::String logicalToText2 (double value, bool kHzForm) const override;
    Parameter* duplicate() const override { return new PreciseFrequencyParameter (*this); }

protected:
    PreciseFrequencyParameter (const PreciseFrequencyParameter&) = default;
};

// As PreciseFrequencyParameter, but with one decimal all the way up to 500 Hz.
class LowFrequencyParameter : public FrequencyParameter
{
public:
    using FrequencyParameter::FrequencyParameter;

    double getValue() const override { return getLogicalValue(); }
    juce::String logicalToTextLabel (double value) const override { return preciseTextLabel (value); }
    bool textToLogical (const juce::String& text, double& out) const override
    {
        return readFrequencyClamped (text, out);
    }
    juce::String logicalToText2 (double value, bool kHzForm) const override;
    Parameter* duplicate() const override { return new LowFrequencyParameter (*this); }

protected:
    LowFrequencyParameter (const LowFrequencyParameter&) = default;
};
