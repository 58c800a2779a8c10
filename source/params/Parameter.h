#pragma once

#include "InterpolationMap.h"
#include "RelaxedAtomic.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

// Bits of a parameter's flags word. Parameter itself acts on PARAM_NO_ROUNDING and
// PARAM_INVERTED; the others are carried for the lists, the preset bank, the live manager
// and the processor.
enum ParameterFlags : unsigned int
{
    PARAM_NO_ROUNDING = 0x1,             // roundToPrecision returns its argument
    PARAM_NOT_AUTOMATABLE = 0x4,         // not automatable by the host
    PARAM_SAMPLE_RATE_DEPENDENT = 0x8,   // forced changed when the sample rate changes
    PARAM_NO_UNDO = 0x10,                // not recorded in the undo history
    PARAM_INVERTED = 0x20,               // normalised 0 is the maximum, 1 the minimum
    PARAM_KEEP_ON_PRESET_CHANGE = 0x100, // keeps its value on preset selection and partial reset
    PARAM_META = 0x200,                  // dispatched before the others
    PARAM_NOT_STORED = 0x400,            // not stored in presets, state or settings files
    PARAM_FLAT_GAIN_RESET = 0x800,       // reset by the flat-gain command
    PARAM_HOST_BYPASS = 0x1000,          // the host's bypass parameter
    PARAM_DYNAMIC_BAND_COPY = 0x2000,    // a copy made for a dynamic band
};

// Bits of a parameter's change mask. Each consumer takes its own bit; a change coming from
// one consumer leaves that consumer's bit clear.
enum ParamChangeMask : unsigned int
{
    CHANGE_DSP = 0x1,
    CHANGE_EDITOR = 0x2,
    CHANGE_HOST = 0x4,
    CHANGE_ALL = 0xffff,       // from the editor or any other source
    CHANGE_FROM_HOST = 0xfffb, // every consumer but the host
    CHANGE_FROM_DSP = 0xfffe,  // every consumer but the signal processing
    CHANGE_RANGE = 0x10000,
    CHANGE_VISUAL_RANGE = 0x20000,
    CHANGE_DEFAULT = 0x40000,
};

// One parameter: a value in a fixed range held as a logical value (the parameter's own
// units), a normalised value (0..1, what the host automates and sliders move) and a text
// (what the editor and the host show, and what presets, the state and settings files
// store). It also carries a unit label, a display precision, special texts for the ends of
// the range, flags, a visual sub-range, a change mask for its consumers, a word of change
// reasons kept for the live manager, snap values and a slider map.
//
// Texts are printf/sscanf style in the C locale whatever the process locale is. A value
// that is not a finite number never reaches a parameter: texts that hold one are refused,
// and the setters ignore it.
//
// No locks: the owner serialises writers. The value (normalised and logical), the change mask
// and the change reasons are relaxed atomics, because the host, the audio thread and the
// plug-in's message thread read them without the owner's lock (a host parameter's getValue,
// the editor's polls); the mask and the reasons change only by atomic OR, AND and exchange, so
// no consumer's bit is lost to another's update.
class Parameter
{
public:
    // internalName may be "name|legacyName". specialTexts is split at "|": one item gives the
    // text at the minimum, two the texts at the minimum and maximum, three the texts at the
    // minimum, the middle and the maximum.
    Parameter (const juce::String& internalName, const juce::String& displayName, const juce::String& label, double min,
               double max, double defaultValue, int precision, const juce::String& specialTexts, unsigned int flags);
    virtual ~Parameter() = default;

    virtual juce::String getTypeName() const { return typeName; }
    virtual juce::String getInternalName() const { return internalName; }
    virtual bool hasLegacyInternalName() const { return legacyInternalName.isNotEmpty(); }
    virtual juce::String getLegacyInternalName() const { return legacyInternalName; }
    virtual juce::String getName() const { return name; }
    virtual juce::String getLabel() const { return label; }
    virtual unsigned int getFlags() const { return flags; }

    virtual float getNormalizedValue() const;
    virtual void setNormalizedValue (float value, bool force, unsigned int mask);
    // The keyboard step as a fraction of the normalised range.
    virtual float getIncrement (bool visual) const;
    virtual double roundToPrecision (double v) const;
    virtual double roundToPrecision (double v, int decimals) const;
    // 0 for a continuous parameter, else the number of steps.
    virtual int getStepsCount() const { return 0; }
    virtual void setNewRange (double min, double max, double defaultValue, int newPrecision, bool keepLogical);
    virtual void setNewVisualRange (double min, double max, double defaultValue, int newPrecision);
    virtual void setMinMax (double min, double max);
    virtual void setLogicalValue (double value, bool force);
    virtual double getValue() const;
    virtual int getValueInt() const;
    virtual bool getValueBool() const;
    // The stored logical value clamped to the visual range.
    virtual double getLogicalValue() const;
    virtual bool isMin() const { return minValue >= getLogicalValue(); }
    virtual bool isMax() const { return getLogicalValue() >= maxValue; }
    virtual bool isMin (double v) const { return minValue >= v; }
    virtual bool isMax (double v) const { return v >= maxValue; }
    virtual double getMinValue() const { return minValue; }
    virtual double getMaxValue() const { return maxValue; }
    virtual double getDefaultValue() const { return defaultValue; }
    virtual void setDefaultValueNormalized (float value);
    virtual void setDefaultValueLogical (double value);
    virtual int getMinValueInt() const;
    virtual int getMaxValueInt() const;
    virtual int getDefaultValueInt() const;
    virtual juce::String getValueText() const { return logicalToText (getLogicalValue()); }
    virtual juce::String getValueTextLabel() const { return logicalToTextLabel (getLogicalValue()); }
    // Reads a stored or typed text; false (and no change) when it cannot be read.
    virtual bool setValueText (const juce::String& text);
    virtual double normalizedToLogical (float value) const;
    virtual float logicalToNormalized (double value) const;
    virtual juce::String normalizedToText (float value) const { return logicalToText (normalizedToLogical (value)); }
    virtual juce::String normalizedToTextLabel (float value) const
    {
        return logicalToTextLabel (normalizedToLogical (value));
    }
    virtual juce::String logicalToText (double value) const;
    virtual juce::String logicalToTextLabel (double value) const;
    // out always receives a value: the one read, or the current value when nothing was read.
    virtual bool textToLogical (const juce::String& text, double& out) const;
    virtual bool textToLogicalFromUI (const juce::String& text, double& out) const { return textToLogical (text, out); }
    virtual bool textToNormalized (const juce::String& text, float& out) const;
    virtual bool textToNormalizedFromUI (const juce::String& text, float& out) const;
    virtual bool isChanged (unsigned int mask) const { return (changeMask.load() & mask) != 0; }
    // Takes the given bits: true when any of them was set (and clears them).
    virtual bool isChangedReset (unsigned int mask);
    virtual void forceChanged (unsigned int mask);
    // Also raises `bit` in `word` whenever the processing side's bit (CHANGE_DSP) is raised, with
    // release order after the value: the signal processing's owner finds the changed parameters
    // there instead of asking each one. Set once, before other threads use the parameter; a copy
    // of the parameter does not take it over.
    void setDspChangeMark (std::atomic<std::uint64_t>* word, std::uint64_t bit) noexcept;
    // A list of values ("25,50") or a range (":start:end:step", step "nS" for n equal
    // normalised steps, "xL" for linear steps on a logarithmic kind).
    virtual void setSnapValues (const juce::String& text);
    virtual juce::String getSnapValues() const;
    virtual void setAutoSnapValues();
    // True when the normalised scale is linear in the logical value.
    virtual bool isLinear() const { return true; }
    // A new object of the same kind with every field copied; the caller owns it.
    virtual Parameter* duplicate() const { return new Parameter (*this); }
    // Makes this parameter a full copy of another of the same kind (values, ranges, names,
    // flags, masks, snap values, map).
    virtual void copyStateFrom (const Parameter& other);

    void setEnabled (bool shouldBeEnabled);
    bool isEnabled() const { return enabled; }
    // The visual range in normalised form, lo <= hi also for inverted parameters.
    void getVisualRangeNormalized (float& lo, float& hi) const;
    static double round_to_precision (double v, int decimals);

    double snapLogicalValue (double value) const;
    float snapNormalizedValue (float value) const;
    // Index of the nearest snap value; when an end wins that no snap value sits on: 0 below
    // 0.5, else the last index (-1 for an empty list).
    int snapNormalizedValueToIndex (float value) const;
    // Number of round steps (1, 2 or 5 times a power of ten) across lo..hi when count display
    // steps are halved down to at most limit.
    static double getBeautifulSteps (double count, double lo, double hi, double limit);

    // Slider map from logical value texts at knob positions (positions[j] carries values[j]).
    void setInterpolationMap (const juce::StringArray& values, const juce::StringArray& positions);
    void setInterpolationMap (const juce::String& values, const juce::String& positions);
    // Slider map from values spread evenly over the knob.
    void setInterpolationMap (const juce::String& values);
    // The map in use: the selected scale's while the parameter has scales.
    const InterpolationMap& getInterpolationMap() const { return activeScale().map; }

    // The snap list in use: the selected scale's while the parameter has scales.
    const juce::Array<double>& getSnapValueList() const { return activeScale().snaps; }
    int getNumSnapValues() const { return getSnapValueList().size(); }

    // Scales. A parameter whose knob scale depends on another setting (a channel mode) holds
    // one scale per choice, each a slider map and a snap list, and selectScale switches
    // between them: the logical value stays and its normalised position moves with the new
    // map. Scales are built before the parameter is shared (addScale is not safe against
    // concurrent readers) and their maps never change afterwards, so a switch from any thread
    // only stores the choice and the new normalised value. A scale's snap list may be replaced
    // later (setScaleSnapValues) on the one thread that reads snap lists, the editor's. While a
    // parameter has scales, the map and snap list of setInterpolationMap and setSnapValues are
    // not used.
    //
    // Adds a scale: the map from value texts at knob positions (read under the plain
    // mapping, as setInterpolationMap reads them) and the snap list (read on that map, as
    // setSnapValues reads it). The first scale added is selected.
    void addScale (const juce::String& mapValues, const juce::String& mapPositions, const juce::String& snapList);
    // Replaces the snap list of one scale, read on that scale's map whichever scale is
    // selected; an index without a scale does nothing.
    void setScaleSnapValues (int scale, const juce::String& snapList);
    int getNumScales() const { return (int)scales.size(); }
    int getSelectedScale() const { return selectedScale.load(); }
    // Selects a scale, keeping the logical value; true when the normalised value moved. An
    // index without a scale, or the selected one, changes nothing. Sets no change bit.
    bool selectScale (int scale);
    // The normalised value that a value `held` on scale `from` has on scale `to`, as selectScale
    // moves it: the logical value stays. That logical value is the one this parameter holds when
    // `held` is its position on `from` (so the result is exactly what selectScale gives), else the
    // one `held` stands for. Reads only the fixed scales and the logical value: any thread. A
    // parameter without both scales gives `held` back.
    float normalizedOnScale (float held, int from, int to) const;

    int getPrecision() const { return precision; }
    double getMidValue() const { return midValue; }
    double getVisualMin() const { return visualMin; }
    double getVisualMax() const { return visualMax; }
    double getVisualDefaultValue() const { return visualDefaultValue; }
    const juce::StringArray& getSpecialTexts() const { return specialTexts; }
    unsigned int getChangeMask() const { return changeMask.load(); }

    // The change reasons (ParamChangeFlags) kept for the live parameter manager.
    unsigned int getChangeFlags() const { return changeFlags.load(); }
    void addChangeFlags (unsigned int reasons);
    // Clears the reasons and returns those that were set.
    unsigned int resetChangeFlags() { return changeFlags.exchange (0); }

    // For the band lists, which rename the copies they make and mark them.
    void setNames (const juce::String& newInternalName, const juce::String& newDisplayName);
    void addFlags (unsigned int extraFlags);

    // Most values a snap range may produce; a range that would give more ends there.
    static constexpr int MAX_SNAP_VALUES = 100000;

    // True for the list's placeholder, which ignores every write.
    bool isPlaceholder() const { return m_readOnly; }

protected:
    Parameter (const Parameter&) = default;
    Parameter& operator= (const Parameter&) = default;

    // The logarithmic mapping shared by the logarithmic kinds.
    double logNormalizedToLogical (float value, double logMin, double logMax) const;
    float logLogicalToNormalized (double value, double logMin, double logMax) const;

    // The min and max special-text rules of logicalToText.
    bool hasSpecialTextFor (double value) const;

    juce::String typeName;
    juce::String internalName;
    juce::String legacyInternalName;
    juce::String name;
    juce::String label;
    double minValue;
    double maxValue;
    double midValue;
    double defaultValue;
    double visualDefaultValue;
    double visualMin;
    double visualMax;
    int precision;
    juce::StringArray specialTexts;
    juce::String specialTextMin;
    juce::String specialTextMax;
    juce::String specialTextMid;
    unsigned int flags;
    RelaxedAtomic<float> normalizedValue;
    bool enabled = true;
    RelaxedAtomic<unsigned int> changeMask{0};
    juce::Array<double> snapValues;
    InterpolationMap interpolationMap;
    RelaxedAtomic<double> logicalValue;
    RelaxedAtomic<unsigned int> changeFlags{0};

private:
    // Where setDspChangeMark points; empty in a copy.
    struct DspChangeMark
    {
        std::atomic<std::uint64_t>* word = nullptr;
        std::uint64_t bit = 0;

        DspChangeMark() = default;
        DspChangeMark (const DspChangeMark&) noexcept {}
        DspChangeMark& operator= (const DspChangeMark&) noexcept { return *this; }
    };
    DspChangeMark dspChangeMark;

    friend class ParamList;

    struct Scale
    {
        InterpolationMap map;
        juce::Array<double> snaps;
    };
    // A view of the parameter's own map and snap list, for a parameter without scales.
    struct ScaleView
    {
        const InterpolationMap& map;
        const juce::Array<double>& snaps;
    };
    ScaleView activeScale() const;

    // A snap list read from text (see setSnapValues) on the map in use.
    juce::Array<double> readSnapValues (const juce::String& text) const;
    void addRangeSnapValues (juce::Array<double>& list, const juce::String& rangeText) const;
    void addListSnapValues (juce::Array<double>& list, const juce::String& listText) const;

    // A normalised value's position 0..1 along the range (the interpolation map, then the
    // inversion), and the normalised value of a position.
    double normalizedToPosition (float value) const;
    float positionToNormalized (double t) const;
    // The same on a given map, and the plain (linear) conversions on it, which every parameter
    // with scales uses.
    double normalizedToPosition (float value, const InterpolationMap& map) const;
    float positionToNormalized (double t, const InterpolationMap& map) const;
    double normalizedToLinearLogical (float value, const InterpolationMap& map) const;
    float linearLogicalToNormalized (double value, const InterpolationMap& map) const;

    // Set only on the list's placeholder: every write is ignored.
    bool m_readOnly = false;

    std::vector<Scale> scales;
    RelaxedAtomic<int> selectedScale{0};
};
