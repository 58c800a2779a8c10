/*
 * Pins the parameter ids, the parameter table, the factory presets and the snap settings to
 * expected data written out by hand, so that an accidental change in the product's definitions
 * shows as a failed comparison. Tests build their own table with makeTable or a manager of their
 * own, which keeps one test's values out of the next. Preset tests read the factory document, feed
 * its texts through the parameters' own conversion in applyPreset and compare the outcome with
 * expectedValues, which draws on factoryPresets. Tests of snap lists and channel-mode scales call
 * commit on the table first. The last tests cover how the channel mode moves the Target knob
 * positions, and compare the processor's ready-made managers with one built step by step.
 */
#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "FrequencyParameter.h"
#include "KVP.h"
#include "LumbraParameters.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <typeinfo>

namespace
{
// Built from its code point, so the result does not depend on the encoding the compiler assumes
// for the source.
const juce::String INFINITY_SIGN = juce::String::charToString (juce::juce_wchar (0x221e));

// Returns a table that is filled but not committed. A test that needs the automatic snap values
// calls commit() itself, before it reads them.
std::unique_ptr<ParamList> makeTable()
{
    // Room for ids 0 to 96. The stack-only ids from 97 up have no parameter and must not be used
    // to index this list.
    auto list = std::make_unique<ParamList> (KVP.numParameters);
    LumbraParameters::addParameters (*list);
    return list;
}

// Names the class of a parameter for comparison with the kind column of the expected rows.
// Boolean, Frequency and Linear need the exact type, while Discrete also accepts derived classes.
const char* kindOf (const Parameter& p)
{
    if (typeid (p) == typeid (BooleanParameter))
        return "Boolean";
    // The channel mode is a discrete parameter that also drives the Target scales.
    if (dynamic_cast<const DiscreteParameter*> (&p) != nullptr)
        return "Discrete";
    if (typeid (p) == typeid (FrequencyParameter))
        return "Frequency";
    // An exact match on the base class: with a dynamic_cast every parameter would pass as Linear.
    if (typeid (p) == typeid (Parameter))
        return "Linear";
    // A subclass that none of the tests above recognise ends here, and since no expected row says
    // "other", it fails the kind check instead of passing unnoticed.
    return "other";
}

// Linear search by internal name, the name that preset attributes carry. The comparison is
// case-sensitive, and -1 means not found, so callers must check the result before indexing.
int idOf (const ParamList& list, const juce::String& internalName)
{
    for (int id = 0; id < list.getNumParams(); ++id)
        if (list[id]->getInternalName() == internalName)
            return id;
    return -1;
}

// The value-text element of a preset record.
const juce::XmlElement* valuesOf (const juce::XmlElement& preset)
{
    // Null when the record has no such child; callers check before they dereference.
    return preset.getChildByName (ParamList::XML_ROOT_TAG);
}

// Applies a preset record's value texts through each parameter's own text conversion, as
// values and as defaults (what the preset bank does with its first preset). Returns the
// attributes that named no parameter or did not read.
juce::StringArray applyPreset (ParamList& list, const juce::XmlElement& preset)
{
    juce::StringArray failures;
    const auto* values = valuesOf (preset);
    // A missing element must count as a failure: an empty list here would look like a preset that
    // applied completely.
    if (values == nullptr)
        return {"no values"};

    for (int i = 0; i < values->getNumAttributes(); ++i)
    {
        const int id = idOf (list, values->getAttributeName (i));
        double v = 0.0;
        // The id is tested first, so the short circuit keeps -1 from ever indexing the list.
        if (id < 0 || !list[id]->textToLogical (values->getAttributeValue (i), v))
        {
            failures.add (values->getAttributeName (i));
            // Carries on after a bad attribute, so one run lists all the failures and the
            // remaining values are still applied.
            continue;
        }
        // Sets the logical value, not the knob position. In the attribute order target comes
        // before ch_mode, and a mode change moves the Target positions but keeps their dB, so the
        // value set earlier survives.
        list[id]->setLogicalValue (v, true);
        list[id]->setDefaultValueLogical (v);
    }
    return failures;
}

// Collects the direct children tagged "preset" in document order. The pointers belong to root,
// which must outlive the returned vector.
std::vector<const juce::XmlElement*> presetsOf (const juce::XmlElement& root)
{
    std::vector<const juce::XmlElement*> presets;
    for (auto* p : root.getChildWithTagNameIterator ("preset"))
        presets.push_back (p);
    return presets;
}

//==============================================================================
// The factory presets as the product defines them.

struct Curve
{
    std::set<int> active; // band numbers from 1
    // One entry per band in band order, 12 for Depth and 8 for Timing and Target. Inactive bands
    // have entries too, because the presets store them as well.
    std::vector<double> freqs;
    std::vector<double> values;
};

// One expected preset. The values that are the same in all presets, such as width_pre and vovozad,
// are not fields here; expectedValues adds them.
struct PresetData
{
    const char* name;
    double depth, bands, target, timing, width;
    int chMode; // 0 L/R, 1 M/S
    // Whether the record names "active" at all. When false, the attribute is absent and applying
    // the preset leaves that parameter as it was.
    bool hasActive;
    Curve depthCurve, timingCurve, targetCurve;
};

// The presets differ just in the frequency of the first Depth band; the other eleven are shared.
std::vector<double> depthFreqs (double first)
{
    return {first, 100, 4300, 1507, 792, 1308, 2133, 3500, 12000, 15000, 17000, 20000};
}

// Only the first two Depth values vary. Band 3 holds 8.7 in each preset although it is not active
// there.
std::vector<double> depthValues (double v1, double v2) { return {v1, v2, 8.7, 0, 0, 0, 0, 0, 0, 0, 0, 0}; }

// The list is built on the first call and lives until the program ends, so references into it stay
// valid. Tests pair its entries with the document's presets by index, so the order here must be
// the document's order.
const std::vector<PresetData>& factoryPresets()
{
    // The initialisers are positional: name, depth, bands, target, timing, width, chMode,
    // hasActive, then the Depth, Timing and Target curves. "Default" thus has depth 10.0, bands
    // 6.0, target 2.3, timing 187 and width 0.0. Two swapped numbers still compile and show up
    // only as a failed value check.
    static const std::vector<PresetData> data = {
        {"Default",
         10.0,
         6.0,
         2.3,
         187,
         0.0,
         1,
         false,
         {{1, 2}, depthFreqs (315), depthValues (10.0, 10.0)},
         {{3, 8}, {620, 1714, 100, 494, 813, 1342, 2188, 300}, {211, 50, 250, 200, 50, 50, 50, 150}},
         {{2, 3}, {20, 296, 70, 540, 416, 2000, 7000, 10000}, {5.0, 0.0, 4.8, 90, 90, 90, 90, 90}}},
        {"Default L-R",
         8.5,
         6.0,
         1.5,
         500,
         0.0,
         0,
         false,
         {{1, 2}, depthFreqs (300), depthValues (7.0, 10.0)},
         {{3, 8}, {3000, 4000, 100, 494, 813, 1342, 2188, 301}, {250, 100, 375, 200, 50, 50, 50, 625}},
         {{1, 2}, {100, 300, 81, 340, 1000, 2000, 7000, 10000}, {0.0, 3.0, 0, 0, 0, 0, 0, 0}}},
        {"Vinyl Step 1 L-R",
         10.0,
         6.0,
         1.5,
         187,
         0.0,
         0,
         false,
         {{1, 2}, depthFreqs (228), depthValues (10.0, 10.0)},
         {{3, 8}, {3000, 4000, 100, 494, 813, 1342, 2188, 300}, {250, 100, 250, 200, 50, 50, 50, 150}},
         {{1, 2}, {100, 300, 81, 340, 1000, 2000, 7000, 10000}, {0.0, 3.0, 0, 0, 0, 0, 0, 0}}},
        {"Vinyl Step 2 M-S",
         10.0,
         12.0,
         4.8,
         50,
         0.0,
         1,
         false,
         {{1, 2}, depthFreqs (300), depthValues (10.0, 10.0)},
         {{3, 8}, {620, 1714, 100, 494, 813, 1342, 2188, 1000}, {211, 50, 50, 200, 50, 50, 50, 50}},
         {{2, 3}, {250, 100, 301, 540, 416, 2000, 7000, 10000}, {9.0, 90, 0, 0, 0, 0, 0, 0}}},
        {"Wide Compacter",
         7.0,
         6.0,
         4.1,
         300,
         4.0,
         1,
         true,
         {{1, 2}, depthFreqs (300), depthValues (7.0, 7.0)},
         {{1, 3}, {5000, 9400, 100, 494, 813, 1342, 2188, 10000}, {300, 625, 300, 200, 50, 50, 50, 300}},
         {{1, 2, 3, 4}, {100, 3000, 700, 20000, 416, 2000, 7000, 10000}, {8.5, 2.2, 2.2, 4.8, 0, 0, 0, 0}}},
    };
    return data;
}

// Every value a preset sets, by id.
std::map<int, double> expectedValues (const PresetData& p)
{
    // Ends with 94 entries: 10 scalars, 3 x 12 for the Depth bands and 3 x 8 for each of the
    // Timing and Target curves. A preset with hasActive has 95.
    std::map<int, double> v;
    v[KVP.depth] = p.depth;
    v[KVP.bands] = p.bands;
    v[KVP.target] = p.target;
    v[KVP.timing] = p.timing;
    v[KVP.width] = p.width;
    v[KVP.width_pre] = 1.0;
    v[KVP.vovozad] = 100.0;
    v[KVP.vovozad_active] = 1.0;
    v[KVP.delta] = 0.0;
    v[KVP.ch_mode] = p.chMode;
    // Left out rather than set to a default, so the size of the map equals the number of
    // attributes in the record.
    if (p.hasActive)
        v[KVP.active] = 1.0;

    auto addCurve = [&v] (const Curve& c, const std::vector<int>& activeIds, const std::vector<int>& freqIds,
                          const std::vector<int>& valueIds)
    {
        // The id list sets the number of bands. A curve with too few numbers makes at() throw
        // instead of reading past its end.
        for (size_t k = 0; k < activeIds.size(); ++k)
        {
            // The set counts bands from 1 while k counts from 0. For the Timing curve of
            // "Default", {3, 8}, the entries at k = 2 and k = 7 become 1.0 and the other six 0.0.
            v[activeIds[k]] = c.active.count (int (k) + 1) != 0 ? 1.0 : 0.0;
            v[freqIds[k]] = c.freqs.at (k);
            v[valueIds[k]] = c.values.at (k);
        }
    };
    addCurve (p.depthCurve, KVP.bandDepthActive, KVP.bandDepthFreq, KVP.bandDepthValue);
    addCurve (p.timingCurve, KVP.bandTimingActive, KVP.bandTimingFreq, KVP.bandTimingValue);
    addCurve (p.targetCurve, KVP.bandTargetActive, KVP.bandTargetFreq, KVP.bandTargetValue);
    return v;
}
} // namespace

//==============================================================================
TEST (ParameterIds, TableNamesEveryIdOnce)
{
    // Literal numbers, because an id is also the index into the host's parameter list and into the
    // processor's master stack. Comparing ids with each other would miss a shift that moves them
    // all.
    EXPECT_EQ (KVP.active, 0);
    EXPECT_EQ (KVP.depth, 1);
    EXPECT_EQ (KVP.bands, 2);
    EXPECT_EQ (KVP.target, 3);
    EXPECT_EQ (KVP.timing, 4);
    EXPECT_EQ (KVP.width, 5);
    EXPECT_EQ (KVP.width_pre, 6);
    EXPECT_EQ (KVP.vovozad, 7);
    EXPECT_EQ (KVP.vovozad_active, 8);
    EXPECT_EQ (KVP.delta, 9);
    EXPECT_EQ (KVP.ch_mode, 10);
    // Follows directly on the band ids: 11 scalars take 0 to 10, and 36 Depth, 24 Timing and 24
    // Target ids take 11 to 94.
    EXPECT_EQ (KVP.curve_selection, 95);
    EXPECT_EQ (KVP.bypass_master, 96);
    EXPECT_EQ (KVP.numParameters, 97);
    // Equal to numParameters on purpose of the numbering: 97 is the count of parameters and so
    // also the first id past them.
    EXPECT_EQ (KVP.oversamplingX, 97);
    EXPECT_EQ (KVP.hostSampleRate, 98);
    EXPECT_EQ (KVP.latencySamples, 99);
    EXPECT_EQ (KVP.numChannels, 100);
    EXPECT_EQ (KVPStruct::NUM_STACK_ENTRIES, 101);

    struct Band
    {
        // Refers to the vector inside KVP without copying it.
        const std::vector<int>& ids;
        int first;
        size_t count;
    };
    // Each block starts where the one before ends: 11 + 12 = 23, 23 + 12 = 35, 35 + 12 = 47, then
    // steps of 8 up to 87 + 8 = 95, which is curve_selection.
    const Band bands[] = {{KVP.bandDepthActive, 11, 12}, {KVP.bandDepthFreq, 23, 12}, {KVP.bandDepthValue, 35, 12},
                          {KVP.bandTimingActive, 47, 8}, {KVP.bandTimingFreq, 55, 8}, {KVP.bandTimingValue, 63, 8},
                          {KVP.bandTargetActive, 71, 8}, {KVP.bandTargetFreq, 79, 8}, {KVP.bandTargetValue, 87, 8}};

    // A multiset keeps duplicates. A plain set would drop a repeated id, and the walk below could
    // not show which number occurs twice.
    std::multiset<int> ids = {KVP.active,  KVP.depth,           KVP.bands,        KVP.target,         KVP.timing,
                              KVP.width,   KVP.width_pre,       KVP.vovozad,      KVP.vovozad_active, KVP.delta,
                              KVP.ch_mode, KVP.curve_selection, KVP.bypass_master};
    for (const auto& band : bands)
    {
        // Must stop the test on a mismatch, as the loop below indexes the vector up to count.
        ASSERT_EQ (band.ids.size(), band.count);
        for (size_t k = 0; k < band.count; ++k)
        {
            EXPECT_EQ (band.ids[k], band.first + int (k));
            ids.insert (band.ids[k]);
        }
    }

    // The parameters are exactly 0..96; the stack-only ids lie past them, below the stack size.
    ASSERT_EQ (ids.size(), size_t (KVP.numParameters));
    // The multiset iterates in ascending order, so counting along finds both faults: after a
    // duplicate the id lags behind the counter, after a gap it runs ahead.
    int expected = 0;
    for (int id : ids)
        EXPECT_EQ (id, expected++);
    for (int id : {KVP.oversamplingX, KVP.hostSampleRate, KVP.latencySamples, KVP.numChannels})
    {
        EXPECT_GE (id, KVP.numParameters);
        EXPECT_LT (id, KVPStruct::NUM_STACK_ENTRIES);
    }
}

// Compares each parameter with a row written out by hand. The table is fresh, so values and
// defaults are those of the constructors, before a preset replaces them.
TEST (ParameterTable, EveryParameterHasItsDefinition)
{
    struct Row
    {
        int id;
        const char* kind;
        juce::String internalName, displayName, label;
        double min, max, constructorDefault;
        int precision;
        juce::String texts;
        unsigned int flags;
    };

    const juce::String switches = "Off|On";
    // Two texts joined by a bar, the first of them empty: the lower end of the range has no
    // special text and the upper end shows the infinity sign. That is why a Target value of 0
    // reads "0.0" and 90 reads as the sign.
    const juce::String infinity = "|" + INFINITY_SIGN;

    std::vector<Row> rows = {
        {0, "Boolean", "active", "Active", "", 0, 1, 1, 0, switches, 0x110},
        {1, "Linear", "depth", "Depth", "", 0, 10, 0, 1, "", 0x10},
        {2, "Linear", "bands", "Bands/Octave", "", 2, 24, 6, 1, "", 0},
        {3, "Linear", "target", "Target Band", "dB", 0, 90, 0, 1, infinity, 0x10},
        {4, "Linear", "timing", "Timing", "ms", 50, 1000, 200, 0, "", 0x10},
        {5, "Linear", "width", "Width", "dB", -6, 6, 0, 1, "", 0},
        {6, "Boolean", "width_pre", "Width Pre", "", 0, 1, 1, 0, switches, 0},
        {7, "Linear", "vovozad", "VoVozad", "%", 0, 100, 50, 0, "", 0},
        {8, "Boolean", "vovozad_active", "VoVozad Active", "", 0, 1, 1, 0, switches, 0},
        {9, "Boolean", "delta", "Delta", "", 0, 1, 0, 0, switches, 0x110},
        {10, "Discrete", "ch_mode", "Ch Mode", "", 0, 1, 0, 0, "L/R|M/S", 0x4},
        {95, "Discrete", "curve_selection", "Curve Selection", "", 0, 2, 0, 0, "Depth|Timing|Target", 0x104},
        {96, "Boolean", "bypass_master", "Bypass Master", "", 0, 1, 0, 0, switches, 0x1110},
    };

    // Twelve defaults for the Depth bands; the Timing and Target curves use the first eight of the
    // same list.
    const double bandFrequencies[] = {100, 200, 300, 500, 1000, 2000, 7000, 10000, 12000, 15000, 17000, 20000};
    struct CurveRows
    {
        const char* name;
        int count, firstActive, firstFreq, firstValue;
        const char* valueLabel;
        // The order here is maximum, default, minimum, unlike Row, which has minimum, maximum,
        // default. Timing's 1000, 300, 50 therefore means a range of 50 to 1000 with 300 as
        // default.
        double valueMax, valueDefault, valueMin;
        int valuePrecision;
        juce::String valueTexts;
    };
    const CurveRows curves[] = {{"Depth", 12, 11, 23, 35, "", 10, 0, 0, 1, ""},
                                {"Timing", 8, 47, 55, 63, "ms", 1000, 300, 50, 0, ""},
                                {"Target", 8, 71, 79, 87, "dB", 90, 0, 0, 1, infinity}};
    for (const auto& c : curves)
    {
        for (int k = 0; k < c.count; ++k)
        {
            // Names count bands from 1, ids from the start of their block. For Depth, k = 11 gives
            // id 23 + 11 = 34 and the name "bandDepthFreq_12".
            const juce::String n (k + 1);
            const juce::String curve (c.name);
            rows.push_back ({c.firstActive + k, "Boolean", "band" + curve + "Active_" + n, curve + " Active " + n, "",
                             0, 1, k < 2 ? 1.0 : 0.0, 0, switches, 0});
            rows.push_back ({c.firstFreq + k, "Frequency", "band" + curve + "Freq_" + n, curve + " Frequency " + n,
                             "Hz", 20, 20000, bandFrequencies[k], 0, "", 0});
            rows.push_back ({c.firstValue + k, "Linear", "band" + curve + "Value_" + n, curve + " Value " + n,
                             c.valueLabel, c.valueMin, c.valueMax, c.valueDefault, c.valuePrecision, c.valueTexts, 0});
        }
    }
    // 13 rows written out above plus three for each of the 12 + 8 + 8 = 28 bands, 13 + 84 = 97.
    ASSERT_EQ (rows.size(), size_t (97));

    auto table = makeTable();
    // With 97 rows, no id twice and each id present in the table, the rows cover the whole table.
    std::set<int> seen;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.internalName);
        // Asserted, because the parameter is dereferenced just below.
        ASSERT_TRUE (table->hasParameter (row.id));
        EXPECT_TRUE (seen.insert (row.id).second);
        const Parameter& p = *(*table)[row.id];
        // Compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ (kindOf (p), row.kind);
        EXPECT_EQ (p.getInternalName(), row.internalName);
        EXPECT_EQ (p.getName(), row.displayName);
        EXPECT_EQ (p.getLabel(), row.label);
        EXPECT_EQ (p.getMinValue(), row.min);
        EXPECT_EQ (p.getMaxValue(), row.max);
        EXPECT_EQ (p.getDefaultValue(), row.constructorDefault);
        EXPECT_EQ (p.getValue(), row.constructorDefault);
        EXPECT_EQ (p.getPrecision(), row.precision);
        EXPECT_EQ (p.getSpecialTexts().joinIntoString ("|"), row.texts);
        EXPECT_EQ (p.getFlags(), row.flags);
    }

    // Two-digit bands carry the plain number.
    EXPECT_EQ ((*table)[KVP.bandDepthFreq[11]]->getInternalName(), "bandDepthFreq_12");
    EXPECT_EQ ((*table)[KVP.bandDepthActive[9]]->getName(), "Depth Active 10");
}

// Checks both directions for each case: the value must give exactly the text, and the text must
// read back to the value. The cases include range ends with and without special texts, and
// precisions of zero and one decimal.
TEST (ParameterTable, ValueTextsReadAndWrite)
{
    auto table = makeTable();
    struct Case
    {
        int id;
        double value;
        juce::String text;
    };
    const Case cases[] = {
        {KVP.target, 90, INFINITY_SIGN},
        {KVP.target, 0, "0.0"},
        {KVP.target, 2.3, "2.3"},
        {KVP.bandTargetValue[3], 90, INFINITY_SIGN},
        {KVP.bandTargetValue[3], 4.8, "4.8"},
        {KVP.ch_mode, 0, "L/R"},
        {KVP.ch_mode, 1, "M/S"},
        {KVP.curve_selection, 0, "Depth"},
        {KVP.curve_selection, 1, "Timing"},
        {KVP.curve_selection, 2, "Target"},
        {KVP.active, 0, "Off"},
        {KVP.bypass_master, 1, "On"},
        {KVP.timing, 187, "187"},
        {KVP.width, -6, "-6.0"},
        {KVP.vovozad, 100, "100"},
        {KVP.bands, 12, "12.0"},
        {KVP.bandDepthFreq[0], 20, "20"},
        {KVP.bandDepthFreq[2], 4300, "4300"},
        {KVP.bandTimingValue[0], 50, "50"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        Parameter& p = *(*table)[c.id];
        EXPECT_EQ (p.logicalToText (c.value), c.text);
        // Starts at a number that no case uses, so a conversion that reports success without
        // writing its result is caught.
        double read = -1.0;
        ASSERT_TRUE (p.textToLogical (c.text, read));
        EXPECT_NEAR (read, c.value, 1e-9);
    }
}

//==============================================================================
TEST (FactoryPresets, DocumentHoldsTheFivePresetsInOrder)
{
    const auto root = LumbraParameters::loadFactoryPresets();
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("presets"));
    EXPECT_EQ (root->getNumAttributes(), 0);

    const auto presets = presetsOf (*root);
    // Asserted before the loop, which uses the same index for both lists.
    ASSERT_EQ (presets.size(), factoryPresets().size());
    // Counts children of every tag, so equality with the number of presets rules out other
    // elements under the root.
    EXPECT_EQ (root->getNumChildElements(), int (presets.size()));

    // Attribute order: the scalars, then the bands curve by curve, field by field.
    juce::StringArray order = {"depth",     "bands",   "target",         "timing", "width",
                               "width_pre", "vovozad", "vovozad_active", "delta",  "ch_mode"};
    for (const char* curve : {"Depth", "Timing", "Target"})
        for (const char* field : {"Active_", "Freq_", "Value_"})
            for (int n = 1; n <= (juce::String (curve) == "Depth" ? 12 : 8); ++n)
                order.add (juce::String ("band") + curve + field + juce::String (n));
    // 10 scalars, 36 Depth names and 24 each for Timing and Target.
    ASSERT_EQ (order.size(), 94);

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const auto& expected = factoryPresets()[i];
        SCOPED_TRACE (expected.name);
        const auto& preset = *presets[i];
        EXPECT_EQ (preset.getNumAttributes(), 1); // only the name: the records take slots in order
        EXPECT_EQ (preset.getStringAttribute ("_Name_"), expected.name);
        EXPECT_EQ (preset.getNumChildElements(), 1);

        const auto* values = valuesOf (preset);
        ASSERT_NE (values, nullptr);
        juce::StringArray names;
        for (int a = 0; a < values->getNumAttributes(); ++a)
            names.add (values->getAttributeName (a));

        // A fresh copy for each preset, so the "active" inserted for one does not carry over to
        // the next. The comparison below is sensitive to order as well as content.
        juce::StringArray expectedNames = order;
        if (expected.hasActive)
            expectedNames.insert (0, "active");
        EXPECT_EQ (names, expectedNames);
        if (expected.hasActive)
        {
            EXPECT_EQ (values->getStringAttribute ("active"), "On");
        }
    }
}

// Requires the stored texts to be exactly what the parameter itself would write. A Target Band of
// "2.30" would read as the same number as "2.3" and still fail here.
TEST (FactoryPresets, EveryValueTextReadsBackUnchanged)
{
    auto table = makeTable();
    const auto root = LumbraParameters::loadFactoryPresets();
    ASSERT_NE (root, nullptr);

    for (const auto* preset : presetsOf (*root))
    {
        const auto* values = valuesOf (*preset);
        ASSERT_NE (values, nullptr);
        for (int a = 0; a < values->getNumAttributes(); ++a)
        {
            const juce::String name = values->getAttributeName (a);
            const juce::String text = values->getAttributeValue (a);
            SCOPED_TRACE (preset->getStringAttribute ("_Name_") + " " + name + "=" + text);

            const int id = idOf (*table, name);
            // Stops on an unknown name, since -1 cannot index the table.
            ASSERT_GE (id, 0);
            const Parameter& p = *(*table)[id];
            double v = 0.0;
            ASSERT_TRUE (p.textToLogical (text, v));
            // Inside the range, so nothing is clamped, and written back as the same text.
            EXPECT_GE (v, p.getMinValue());
            EXPECT_LE (v, p.getMaxValue());
            EXPECT_EQ (p.logicalToText (v), text);
        }
    }
}

TEST (FactoryPresets, EveryPresetCarriesItsValues)
{
    const auto root = LumbraParameters::loadFactoryPresets();
    ASSERT_NE (root, nullptr);
    const auto presets = presetsOf (*root);
    ASSERT_EQ (presets.size(), factoryPresets().size());

    for (size_t i = 0; i < presets.size(); ++i)
    {
        SCOPED_TRACE (factoryPresets()[i].name);
        // A new table for each preset: with a shared one, a value left by the previous preset
        // could hide an attribute that is missing from this one.
        auto table = makeTable();
        EXPECT_TRUE (applyPreset (*table, *presets[i]).isEmpty());

        const auto expected = expectedValues (factoryPresets()[i]);
        // The loop below looks only at expected ids, so the count is what reveals a surplus
        // attribute in the record: 94 normally, 95 with "active".
        EXPECT_EQ (int (expected.size()), valuesOf (*presets[i])->getNumAttributes());
        for (const auto& [id, value] : expected)
        {
            SCOPED_TRACE ((*table)[id]->getInternalName());
            EXPECT_NEAR ((*table)[id]->getValue(), value, 1e-9);
        }
    }
}

TEST (FactoryPresets, TheDefaultPresetSuppliesEveryDefault)
{
    auto table = makeTable();
    table->commit();
    const auto root = LumbraParameters::loadFactoryPresets();
    ASSERT_NE (root, nullptr);
    // Returns the first match, so the order of the presets in the document decides which one
    // supplies the defaults.
    const auto* first = root->getChildByName ("preset");
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getStringAttribute ("_Name_"), "Default");
    EXPECT_TRUE (applyPreset (*table, *first).isEmpty());

    // The effective defaults, not the constructor ones (depth 0, target 0, timing 200,
    // vovozad 50, L/R).
    auto expected = expectedValues (factoryPresets()[0]);
    // Makes sure the entry added next fills a gap and does not overwrite a value the preset gives.
    ASSERT_EQ (expected.count (KVP.active), size_t (0));
    expected[KVP.active] = 1.0; // not in the preset: the constructor default stays
    expected[KVP.bypass_master] = 0.0;
    expected[KVP.curve_selection] = 0.0;
    // 94 values from the preset plus the three added above make 97, so no parameter goes
    // unchecked.
    ASSERT_EQ (expected.size(), size_t (KVP.numParameters));

    for (const auto& [id, value] : expected)
    {
        const Parameter& p = *(*table)[id];
        SCOPED_TRACE (p.getInternalName());
        EXPECT_NEAR (p.getValue(), value, 1e-9);
        // The default has to move along with the value; a table that took only the values would
        // still have the constructor defaults here, such as 200 for timing.
        EXPECT_NEAR (p.getDefaultValue(), value, 1e-9);
    }

    EXPECT_EQ ((*table)[KVP.depth]->getValue(), 10.0);
    EXPECT_EQ ((*table)[KVP.target]->getValueText(), "2.3");
    EXPECT_EQ ((*table)[KVP.timing]->getValue(), 187.0);
    EXPECT_EQ ((*table)[KVP.vovozad]->getValue(), 100.0);
    EXPECT_EQ ((*table)[KVP.ch_mode]->getValueText(), "M/S");
    EXPECT_EQ ((*table)[KVP.bandTargetValue[3]]->getValue(), 90.0);
    EXPECT_EQ ((*table)[KVP.bandTargetValue[3]]->getValueText(), INFINITY_SIGN);
}

//==============================================================================
TEST (SnapSettings, KnobsGetTheirSnapListsAndMaps)
{
    auto table = makeTable();
    // The automatic snap values must exist before the two copies below are taken, and the copies
    // must be taken before applySnapSettings, or the later comparison would prove nothing.
    table->commit();
    const juce::String vovozadAuto = (*table)[KVP.vovozad]->getSnapValues();
    const juce::String depthValueAuto = (*table)[KVP.bandDepthValue[0]]->getSnapValues();
    LumbraParameters::applySnapSettings (*table);

    auto snapOf = [&table] (int id) { return (*table)[id]->getSnapValues(); };

    EXPECT_EQ (snapOf (KVP.depth), "0.0,1.0,2.0,3.0,4.0,5.0,6.0,7.0,8.0,9.0,10.0");
    EXPECT_EQ (snapOf (KVP.bands), "2.0,3.0,6.0,9.0,12.0,18.0,24.0");
    // The last entry is the special text for 90 dB, not the number.
    EXPECT_EQ (snapOf (KVP.target), "0.0,1.0,2.0,3.0,4.5,6.0,9.0,20.0,40.0,60.0," + INFINITY_SIGN);
    EXPECT_EQ (snapOf (KVP.timing), "50,100,200,300,400,500,600,700,800,900,1000");
    EXPECT_EQ (snapOf (KVP.width), "-6.0,-5.5,-5.0,-4.5,-4.0,-3.5,-3.0,-2.5,-2.0,-1.5,-1.0,-0.7,-0.3,0.0,0.3,0.7,"
                                   "1.0,1.5,2.0,2.5,3.0,3.5,4.0,4.5,5.0,5.5,6.0");
    const juce::String frequencies = "20,30,50,70,100,200,300,500,700,1000,2000,3000,5000,7000,10000,20000";
    for (const auto* ids : {&KVP.bandDepthFreq, &KVP.bandTimingFreq, &KVP.bandTargetFreq})
        for (int id : *ids)
            EXPECT_EQ (snapOf (id), frequencies);
    for (int id : KVP.bandTimingValue)
        EXPECT_EQ (snapOf (id), "50,100,150,250,375,500,625,750,875,1000");
    for (int id : KVP.bandTargetValue)
        EXPECT_EQ (snapOf (id), "0.0,1.0,2.0,3.0,4.5,6.0,9.0,20.0,40.0,60.0," + INFINITY_SIGN);

    // The rest keep the automatic values of commit.
    EXPECT_EQ (snapOf (KVP.vovozad), vovozadAuto);
    for (int id : KVP.bandDepthValue)
        EXPECT_EQ (snapOf (id), depthValueAuto);
    EXPECT_TRUE ((*table)[KVP.vovozad]->getInterpolationMap().isEmpty());
    EXPECT_TRUE ((*table)[KVP.depth]->getInterpolationMap().isEmpty());

    // Slider maps: knob position to value.
    struct MapCase
    {
        int id;
        float position;
        double value;
    };
    // Positions between two map points are interpolated. On the Target map 0.875 is 20 dB and 1.0
    // is 90 dB, so 0.9375, half-way between, gives (20 + 90) / 2 = 55. The seven points of bands
    // are evenly spaced, so 1/6 gives the second, 3, and 0.5 the fourth, 9. The Target rows hold
    // for L/R, the mode a new table starts in.
    const MapCase maps[] = {
        {KVP.bands, 0.0f, 2.0},
        {KVP.bands, 1.0f / 6.0f, 3.0},
        {KVP.bands, 0.5f, 9.0},
        {KVP.bands, 1.0f, 24.0},
        {KVP.timing, 0.1f, 100.0},
        {KVP.timing, 0.5f, 500.0},
        {KVP.target, 0.25f, 3.0},
        {KVP.target, 0.75f, 9.0},
        {KVP.target, 0.875f, 20.0},
        {KVP.target, 0.9375f, 55.0},
        {KVP.bandTargetValue[5], 0.875f, 20.0},
        {KVP.bandTimingValue[7], 0.25f, 250.0},
        {KVP.bandTimingValue[7], 0.75f, 750.0},
    };
    for (const auto& m : maps)
    {
        SCOPED_TRACE ((*table)[m.id]->getInternalName() + " at " + juce::String (m.position));
        // A tolerance of 0.1 percent plus a small constant, because positions are floats: about
        // 0.055 at 55 and 0.0031 at 3.
        EXPECT_NEAR ((*table)[m.id]->normalizedToLogical (m.position), m.value, 1e-3 * m.value + 1e-4);
    }
}

//==============================================================================
// Whatever sets the channel mode, the Target values (the knob and the eight bands) take the
// mode's scale at once: their dB stay, their knob positions move, and only the values that
// moved are marked changed for every consumer.
TEST (ChannelMode, GivesTheTargetValuesItsScaleWhateverSetsIt)
{
    auto table = makeTable();
    table->commit();
    auto& mode = *(*table)[KVP.ch_mode];
    // The Target knob first, then the eight Target bands. The dB array below runs parallel to this
    // list, so both need nine entries.
    const auto& ids = LumbraParameters::getModeScaledIds();
    ASSERT_EQ (ids.size(), 9u);
    ASSERT_EQ (ids.front(), KVP.target);

    // Values off and on the maps' points; the maps agree at 0 dB and from 20 dB up.
    const double dB[] = {4.8, 2.0, 8.5, 0.0, 90.0, 6.0, 30.0, 1.5, 9.0};
    for (size_t i = 0; i < ids.size(); ++i)
        (*table)[ids[i]]->setLogicalValue (dB[i], true);

    const struct
    {
        const char* how;
        // Stored as a function so that each change happens in its turn, after the change marks
        // have been cleared, and not while the array is built.
        std::function<void()> set;
        int mode;
        // The change bits a moved value gets: the mode's own (a mode the host set leaves the
        // host's bit clear, as the host moves the values itself).
        unsigned int mask = CHANGE_ALL;
    } cases[] = {
        {"logical M/S", [&] { mode.setLogicalValue (1.0, true); }, 1},
        {"normalised L/R", [&] { mode.setNormalizedValue (0.0f, false, CHANGE_FROM_HOST); }, 0, CHANGE_FROM_HOST},
        {"text M/S", [&] { mode.setValueText ("M/S"); }, 1},
        {"M/S again", [&] { mode.setNormalizedValue (1.0f, true, CHANGE_ALL); }, 1},
        {"copy of L/R",
         [&]
         {
             // Brings the mode in by copying state from another parameter object, a route that
             // calls none of the mode's own setters here. The duplicate is changed on its own
             // first.
             std::unique_ptr<Parameter> lr (mode.duplicate());
             lr->setLogicalValue (0.0, true);
             mode.copyStateFrom (*lr);
         },
         0},
    };
    // The table starts in L/R, the constructor default, so the first case already counts as a
    // change of mode.
    int before = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        // Clears the marks left by the initial values or by the previous case; otherwise an old
        // mark could pass for one made by this change.
        for (const int id : ids)
            (*table)[id]->isChangedReset (0xffffffff);
        c.set();
        ASSERT_EQ (mode.getValueInt(), c.mode);
        const auto& scale = LumbraParameters::getTargetScale (c.mode);
        for (size_t i = 0; i < ids.size(); ++i)
        {
            const auto& p = *(*table)[ids[i]];
            SCOPED_TRACE (p.getInternalName());
            EXPECT_EQ (p.getSelectedScale(), c.mode);
            // The position 0.75 tells the scales apart: it is 9.0 dB in L/R and 8.5 dB in M/S.
            EXPECT_EQ (p.normalizedToText (0.75f), c.mode == 1 ? "8.5" : "9.0");
            EXPECT_EQ (p.getNumSnapValues(), c.mode == 1 ? 18 : 11);
            EXPECT_DOUBLE_EQ (p.getLogicalValue(), dB[i]) << "the dB stay";
            EXPECT_EQ (p.getNormalizedValue(), p.logicalToNormalized (dB[i]));
            // The maps agree at 0 dB and from 20 dB up, so on a real change 4.8, 2.0, 8.5, 6.0,
            // 1.5 and 9.0 move while 0.0, 30.0 and 90.0 stay put. In the "M/S again" case the mode
            // equals before and nothing may be marked.
            const bool moved = c.mode != before && dB[i] > 0.0 && dB[i] < 20.0;
            EXPECT_EQ (p.getChangeMask(), moved ? c.mask : 0u);
        }
        // Both scales place their points at the same knob positions; they differ in the dB values
        // assigned to them.
        EXPECT_STREQ (scale.positions, "0.0, 0.25, 0.5, 0.75, 0.875, 1.0");
        before = c.mode;
    }

    // A copy of the mode drives nothing.
    std::unique_ptr<Parameter> copy (mode.duplicate());
    // The last case left the table in L/R, so a copy that still drove the Target values would
    // switch their scale to 1 here.
    copy->setLogicalValue (1.0, true);
    EXPECT_EQ ((*table)[KVP.target]->getSelectedScale(), 0);
}

// The knob position a Target value takes when the mode changes, asked without changing the mode
// (the controller asks it for the host): for the value the parameter holds exactly where the
// mode's switch puts it, for any other position where a parameter holding that position goes.
TEST (ChannelMode, ATargetPositionMovesOnScaleAsTheModeMovesIt)
{
    auto table = makeTable();
    table->commit();
    auto& mode = *(*table)[KVP.ch_mode];
    auto& p = *(*table)[KVP.bandTargetValue[2]];
    for (const double dB : {0.0, 1.6, 4.8, 6.0, 8.5, 9.0, 20.0, 90.0})
    {
        for (const int from : {0, 1})
        {
            const int to = 1 - from;
            SCOPED_TRACE (juce::String (dB) + " dB from mode " + juce::String (from));
            // The mode goes first, so that the position read below belongs to the scale of from.
            mode.setLogicalValue (from, true);
            p.setLogicalValue (dB, true);
            const float held = p.getNormalizedValue();
            // Asked before the mode changes, because the answer has to predict the position that
            // the switch on the next line produces.
            const float asked = p.normalizedOnScale (held, from, to);
            mode.setLogicalValue (to, true);
            EXPECT_EQ (asked, p.getNormalizedValue());
            // The parameter now holds the new position, and the way back must return the very same
            // float, with no drift from going there and back.
            EXPECT_EQ (p.normalizedOnScale (asked, to, from), held);
            EXPECT_EQ (p.normalizedOnScale (held, from, from), held);

            // A position the parameter does not hold moves as a parameter holding it does.
            const float other = held < 0.5f ? 0.7f : 0.2f;
            // Tried on a duplicate so that p keeps its own value. The position 0.7 or 0.2 is at
            // least 0.2 away from held, so it cannot be the same one.
            std::unique_ptr<Parameter> holder (p.duplicate());
            // The scale is chosen before the position is set, because a position means different
            // dB on each scale; the second selectScale then moves it while the dB stay.
            holder->selectScale (from);
            holder->setNormalizedValue (other, true, CHANGE_ALL);
            holder->selectScale (to);
            EXPECT_EQ (p.normalizedOnScale (other, from, to), holder->getNormalizedValue());
        }
    }
    // Only scales 0 and 1 exist, and a request for another returns the position unchanged.
    EXPECT_EQ (p.normalizedOnScale (0.3f, 0, 2), 0.3f) << "no such scale";
}

TEST (FactoryPresets, EveryManagerHasTheBankTheDocumentGives)
{
    // The document is read once per process; every manager the processor makes must hold what
    // reading it into that manager gives: presets, pristine bank, values and defaults.
    ParamManager reference (KVP.numParameters, LumbraParameters::NUM_PRESETS, LumbraParameters::NUM_USER_PRESETS);
    // The reference is built in the order parameters, commit, factory defaults, with a document
    // read separately for this test.
    LumbraParameters::addParameters (reference);
    reference.commit();
    const auto root = LumbraParameters::loadFactoryPresets();
    ASSERT_NE (root, nullptr);
    reference.setFactoryDefaults (*root);

    // An ASSERT leaves only this lambda, not the test, so the later checks still run. The size
    // check protects the indexing of b.
    auto samePresets = [] (const std::vector<ParamManager::Preset>& a, const std::vector<ParamManager::Preset>& b)
    {
        ASSERT_EQ (a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i)
        {
            SCOPED_TRACE (i);
            EXPECT_EQ (a[i].name, b[i].name);
            EXPECT_EQ (a[i].values, b[i].values);
            EXPECT_EQ (a[i].present, b[i].present);
            EXPECT_EQ (a[i].defaults, b[i].defaults);
            EXPECT_EQ (a[i].stringParameters, b[i].stringParameters);
            EXPECT_EQ (a[i].changed, b[i].changed);
            EXPECT_EQ (a[i].stored, b[i].stored);
            EXPECT_EQ (a[i].partial, b[i].partial);
        }
    };

    // Two managers in turn: the second is made after the document has certainly been read, so it
    // shows whether what was kept still gives a complete bank, unaltered by the first manager.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        std::unique_ptr<ParamManager> made (LumbraProcessor::initParameters());
        samePresets (made->presets, reference.presets);
        samePresets (made->factoryPresets, reference.factoryPresets);
        EXPECT_EQ (made->getCurrentPreset(), reference.getCurrentPreset());
        EXPECT_EQ (made->isPresetListChanged (false), reference.isPresetListChanged (false));
        for (int id = 0; id < KVP.numParameters; ++id)
        {
            SCOPED_TRACE ((*made)[id]->getInternalName());
            EXPECT_EQ ((*made)[id]->getValue(), reference[id]->getValue());
            EXPECT_EQ ((*made)[id]->getDefaultValue(), reference[id]->getDefaultValue());
        }
    }
}
