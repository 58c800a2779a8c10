/*
 * Checks the contract of Parameter and two of its kinds: conversion between logical values,
 * normalised values and text, and the change bits that setters raise for their readers. Each test
 * builds its own parameters through the small builders or directly, so no state passes from one
 * test to another. Within a test the calls build on each other: the change mask accumulates until
 * it is read with a reset, so the order of setters, checks and resets matters. Numbers with an
 * exact expectation are compared exactly, and values that went through single precision with a
 * tolerance.
 */
#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "Parameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace
{
using Factory = std::function<std::unique_ptr<Parameter>()>;

// One decimal, no special texts and a default in the middle, so a new parameter reads 50.0 logical
// and 0.5 normalised. Many expectations below rest on these numbers.
std::unique_ptr<Parameter> percent (unsigned int flags = 0)
{
    return std::make_unique<Parameter> ("amount", "Amount", "%", 0.0, 100.0, 50.0, 1, "", flags);
}

// The special texts come as one string separated by "|". Mind the argument order: here the texts
// precede the label, while the constructor takes the label before the range.
std::unique_ptr<Parameter> linear (double min, double max, double def, int precision, const juce::String& texts = {},
                                   const juce::String& label = {}, unsigned int flags = 0)
{
    return std::make_unique<Parameter> ("p", "P", label, min, max, def, precision, texts, flags);
}

struct TextCase
{
    const char* what;
    Factory make;
    double value;
    const char* text;
    // The unit follows a number or the middle text, but is dropped when the minimum or maximum
    // text stands in for the value.
    const char* textLabel;
};

TEST (ParameterText, FormatsValuesAsThePlainCFormatsDo)
{
    // The number of texts decides their meaning: one names the minimum, two the minimum and
    // maximum, three also the middle, and four are ignored. An empty item leaves the number in
    // place. Halves go towards positive infinity, so -2.5 gives -2 while 2.5 gives 3.
    const TextCase cases[] = {
        {"label", [] { return percent(); }, 42.25, "42.3", "42.3 %"},
        {"halves round up", [] { return percent(); }, -0.25, "-0.2", "-0.2 %"},
        {"rounded before printing", [] { return percent(); }, 0.35, "0.4", "0.4 %"},
        // Without rounding the printf conversion rounds (exact decimal expansion, ties to even).
        {"no rounding flag", [] { return percent (PARAM_NO_ROUNDING); }, 0.35, "0.3", "0.3 %"},
        {"no rounding, tie", [] { return percent (PARAM_NO_ROUNDING); }, -0.25, "-0.2", "-0.2 %"},
        {"precision 0 up", [] { return linear (-10, 10, 0, 0); }, 2.5, "3", "3"},
        {"precision 0 negative half", [] { return linear (-10, 10, 0, 0); }, -2.5, "-2", "-2"},
        {"min text", [] { return linear (0, 1, 0, 0, "Off|On", "x"); }, 0.0, "Off", "Off"},
        {"max text", [] { return linear (0, 1, 0, 0, "Off|On", "x"); }, 1.0, "On", "On"},
        {"below min", [] { return linear (0, 1, 0, 0, "Off|On", "x"); }, -3.0, "Off", "Off"},
        {"between", [] { return linear (0, 1, 0, 2, "Off|On", "x"); }, 0.5, "0.50", "0.50 x"},
        {"single text is the min text", [] { return linear (0, 1, 0, 1, "None", "x"); }, 0.0, "None", "None"},
        {"three texts: mid", [] { return linear (-1, 1, 0, 1, "Left|Centre|Right", "dB"); }, 0.0, "Centre",
         "Centre dB"},
        {"three texts: min", [] { return linear (-1, 1, 0, 1, "Left|Centre|Right", "dB"); }, -1.0, "Left", "Left"},
        {"three texts: max", [] { return linear (-1, 1, 0, 1, "Left|Centre|Right", "dB"); }, 1.0, "Right", "Right"},
        {"four texts: none apply", [] { return linear (0, 3, 0, 0, "a|b|c|d"); }, 0.0, "0", "0"},
        {"empty first item", [] { return linear (0, 1, 0, 0, "|On"); }, 0.0, "0", "0"},
        {"huge value saturates", [] { return linear (0, 1, 0, 0); }, 1e300, "2147483647", "2147483647"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto p = c.make();
        EXPECT_EQ (p->logicalToText (c.value), juce::String (c.text));
        EXPECT_EQ (p->logicalToTextLabel (c.value), juce::String (c.textLabel));
    }
}

struct ReadCase
{
    const char* text;
    bool ok;
    double out; // NAN: the current value
};

TEST (ParameterRead, NumbersSpecialTextsAndRefusals)
{
    // The table below holds raw pointers, so these owners have to outlive it.
    auto onOff = linear (0, 1, 0, 0, "Off|On");
    // The default of 0.5 differs from the middle of the range, so "centre" reading as 0.0 proves
    // that the middle text does not stand for the default.
    auto three = linear (-1, 1, 0.5, 1, "Left|Centre|Right");
    auto pct = percent();

    const struct
    {
        Parameter* p;
        ReadCase c;
    } cases[] = {
        {onOff.get(), {"on", true, 1.0}},      {onOff.get(), {"OFF", true, 0.0}},
        {onOff.get(), {"2", true, 2.0}}, // not clamped
        {onOff.get(), {"abc", false, NAN}},    {pct.get(), {"1,5", true, 1.5}},
        {pct.get(), {"  42.5 %", true, 42.5}}, {pct.get(), {"+7e1", true, 70.0}},
        {pct.get(), {"", false, NAN}},         {pct.get(), {"nan", false, NAN}},
        {pct.get(), {"-inf", false, NAN}},     {pct.get(), {"infinity", false, NAN}},
        {pct.get(), {"1e999", false, NAN}},    {three.get(), {"centre", true, 0.0}},
        {three.get(), {"RIGHT", true, 1.0}},
    };

    for (const auto& [p, c] : cases)
    {
        SCOPED_TRACE (c.text);
        // An impossible start value shows that the output is written even on refusal: "abc" must
        // leave the current value there, not -12345.
        double out = -12345.0;
        EXPECT_EQ (p->textToLogical (c.text, out), c.ok);
        EXPECT_DOUBLE_EQ (out, std::isnan (c.out) ? p->getLogicalValue() : c.out);
    }
}

TEST (ParameterRead, NonFiniteNumbersNeverReachTheParameter)
{
    auto p = percent();
    // Empties the mask, so that the zero expected at the end can only mean that none of the
    // refused calls raised a bit.
    p->isChangedReset (0xffffffff);

    // "1e400" is beyond the range of a double, so well-formed digits can also end up non-finite.
    for (const char* text : {"nan", "NaN", "inf", "-Infinity", "1e400", "-1e400", "x"})
    {
        SCOPED_TRACE (text);
        EXPECT_FALSE (p->setValueText (text));
    }
    // Forcing normally raises bits even for an equal value; here it must not get a non-finite
    // number past the check.
    p->setNormalizedValue (std::numeric_limits<float>::quiet_NaN(), true, CHANGE_ALL);
    p->setNormalizedValue (std::numeric_limits<float>::infinity(), true, CHANGE_ALL);
    p->setLogicalValue (std::numeric_limits<double>::quiet_NaN(), true);
    p->setLogicalValue (-std::numeric_limits<double>::infinity(), true);
    p->setDefaultValueLogical (std::numeric_limits<double>::quiet_NaN());

    EXPECT_DOUBLE_EQ (p->getLogicalValue(), 50.0);
    EXPECT_FLOAT_EQ (p->getNormalizedValue(), 0.5f);
    EXPECT_DOUBLE_EQ (p->getDefaultValue(), 50.0);
    EXPECT_EQ (p->getChangeMask(), 0u);
}

TEST (ParameterValue, StoredTextsReadBackExactlyAndClamped)
{
    // A large integer range: the single-precision normalised form could not hold these.
    DiscreteParameter id ("id", "", "", 0, 100000000, 0, "", 0);
    // As a float, 99999999 / 100000000 rounds to 1.0 and would read back as 100000000, so the
    // logical value has to be kept in double precision.
    for (const char* text : {"99999999", "12345677", "1"})
    {
        ASSERT_TRUE (id.setValueText (text));
        EXPECT_EQ (id.getValueText(), juce::String (text));
    }

    auto p = percent();
    ASSERT_TRUE (p->setValueText ("10.0"));
    // Exact on purpose: a detour through 0.1f would give about 10.00000015.
    EXPECT_EQ (p->getLogicalValue(), 10.0);
    // Storing a text clamps it to the range, whereas textToLogical alone passes on an out-of-range
    // number as it was read.
    ASSERT_TRUE (p->setValueText ("250"));
    EXPECT_EQ (p->getLogicalValue(), 100.0);
    EXPECT_EQ (p->getNormalizedValue(), 1.0f);
    EXPECT_TRUE (p->isChanged (CHANGE_ALL));
}

TEST (ParameterValue, ConstructionNamesAndRounding)
{
    // The part after "|" is the legacy internal name, and the empty display name falls back to the
    // internal one. The default of 30 lies above the maximum on purpose.
    Parameter legacy ("gain|oldGain", "", "dB", -24, 24, 30, 1, "", 0);
    EXPECT_EQ (legacy.getInternalName(), "gain");
    EXPECT_TRUE (legacy.hasLegacyInternalName());
    EXPECT_EQ (legacy.getLegacyInternalName(), "oldGain");
    EXPECT_EQ (legacy.getName(), "gain");
    EXPECT_EQ (legacy.getTypeName(), "Parameter");
    EXPECT_EQ (legacy.getLogicalValue(), 24.0); // default clamped
    // Only the starting value is clamped; the default itself stays outside the range.
    EXPECT_EQ (legacy.getDefaultValue(), 30.0);

    auto plain = percent();
    EXPECT_FALSE (plain->hasLegacyInternalName());
    EXPECT_EQ (plain->getLegacyInternalName(), "");

    EXPECT_DOUBLE_EQ (plain->roundToPrecision (-0.25), -0.2);
    EXPECT_DOUBLE_EQ (percent (PARAM_NO_ROUNDING)->roundToPrecision (-0.25), -0.25);
    EXPECT_DOUBLE_EQ (Parameter::round_to_precision (2.345, 2), 2.35);

    auto stepped = linear (-10, 10, 0, 0);
    stepped->setLogicalValue (-2.5, false);
    EXPECT_EQ (stepped->getValueInt(), -2);
    // False for a nonzero value, so this is not a plain comparison with zero.
    EXPECT_FALSE (stepped->getValueBool());
    EXPECT_DOUBLE_EQ (stepped->getValue(), -2.0);
    EXPECT_TRUE (stepped->isMin (-10.0));
    // A value beyond the end counts as being at the end.
    EXPECT_TRUE (stepped->isMax (11.0));
}

TEST (ParameterValue, InvertedRangeAndVisualRange)
{
    auto p = linear (0, 10, 5, 1, {}, {}, PARAM_INVERTED);
    EXPECT_DOUBLE_EQ (p->normalizedToLogical (0.0f), 10.0);
    EXPECT_DOUBLE_EQ (p->normalizedToLogical (1.0f), 0.0);
    // Inversion mirrors the position: 2 lies at 0.2 of the range, which becomes 1 - 0.2 = 0.8.
    EXPECT_FLOAT_EQ (p->logicalToNormalized (2.0), 0.8f);

    p->setNewVisualRange (2, 8, 5, 1);
    float lo = 0, hi = 0;
    // Logical 2 maps to 0.8 and logical 8 to 0.2, so the ends are swapped to return the lower
    // position first.
    p->getVisualRangeNormalized (lo, hi);
    EXPECT_FLOAT_EQ (lo, 0.2f);
    EXPECT_FLOAT_EQ (hi, 0.8f);

    p->setNormalizedValue (0.95f, false, CHANGE_ALL); // logical 0.5, below the visual range
    EXPECT_DOUBLE_EQ (p->getLogicalValue(), 2.0);
    EXPECT_FLOAT_EQ (p->getNormalizedValue(), 0.8f);
}

TEST (ParameterChangeMask, SettersRaiseTheBitsTheirCallerAsks)
{
    auto p = percent();
    p->setNormalizedValue (0.5f, false, CHANGE_ALL); // same value: nothing
    EXPECT_EQ (p->getChangeMask(), 0u);

    p->setNormalizedValue (0.7f, false, CHANGE_FROM_HOST);
    EXPECT_FALSE (p->isChanged (CHANGE_HOST));
    // Reading with a reset consumes the bit, so the same question answers false the next time; the
    // other readers' bits stay.
    EXPECT_TRUE (p->isChangedReset (CHANGE_DSP));
    EXPECT_FALSE (p->isChangedReset (CHANGE_DSP));
    EXPECT_TRUE (p->isChanged (CHANGE_EDITOR));
    // What is left lacks the host bit, which was never raised, and the DSP bit, which was just
    // consumed.
    EXPECT_EQ (p->getChangeMask(), 0xfffau);

    p->isChangedReset (0xffffffff);
    p->setNormalizedValue (0.7f, true, CHANGE_FROM_DSP); // forced: raised although equal
    EXPECT_EQ (p->getChangeMask(), (unsigned)CHANGE_FROM_DSP);

    p->isChangedReset (0xffffffff);
    // The stored value is 0.7f times 100, about 69.9999988, so an exact 70 counts as a change.
    p->setLogicalValue (70.0 * 1.0, false);
    EXPECT_NE (p->getChangeMask(), 0u) << "70 differs from the float round trip of 0.7";
    p->isChangedReset (0xffffffff);
    p->setLogicalValue (p->getLogicalValue(), false);
    EXPECT_EQ (p->getChangeMask(), 0u);

    p->setEnabled (true);
    EXPECT_EQ (p->getChangeMask(), 0u);
    p->setEnabled (false);
    EXPECT_EQ (p->getChangeMask(), (unsigned)CHANGE_ALL);

    p->isChangedReset (0xffffffff);
    // Equal to the present default, hence silent; the next call moves it to 0.25 of the range,
    // which is 25.
    p->setDefaultValueLogical (50.0);
    EXPECT_EQ (p->getChangeMask(), 0u);
    p->setDefaultValueNormalized (0.25f);
    EXPECT_EQ (p->getChangeMask(), (unsigned)CHANGE_DEFAULT);
    EXPECT_DOUBLE_EQ (p->getDefaultValue(), 25.0);

    p->isChangedReset (0xffffffff);
    EXPECT_TRUE (p->setValueText ("12.5"));
    EXPECT_EQ (p->getChangeMask(), (unsigned)CHANGE_ALL);
}

TEST (ParameterChangeMask, SteppedKindWithinOneStepIsStoredSilently)
{
    DiscreteParameter d ("mode", "", "", 0, 10, 5, "", 0);
    // 0.52 gives 5.2, which still rounds to step 5: the value is stored but no reader is told.
    // 0.56 gives 5.6, rounds to 6 and raises the bits.
    d.setNormalizedValue (0.52f, false, CHANGE_ALL);
    EXPECT_NEAR (d.getLogicalValue(), 5.2, 1e-6);
    EXPECT_EQ (d.getChangeMask(), 0u);

    d.setNormalizedValue (0.56f, false, CHANGE_ALL);
    EXPECT_EQ (d.getValueInt(), 6);
    EXPECT_EQ (d.getChangeMask(), (unsigned)CHANGE_ALL);
}

// The last argument of setNewRange chooses what survives. With true, logical 50 stays and its
// position in 0 to 200 becomes 0.25; with false, position 0.5 stays and the value becomes 100.
TEST (ParameterRange, NewRangeKeepsTheLogicalValueOrThePosition)
{
    auto same = percent();
    same->setNewRange (0, 100, 50, 1, true);
    EXPECT_EQ (same->getChangeMask(), 0u);

    auto keep = percent();
    keep->setNewRange (0, 200, 20, 1, true);
    EXPECT_DOUBLE_EQ (keep->getLogicalValue(), 50.0);
    EXPECT_FLOAT_EQ (keep->getNormalizedValue(), 0.25f);
    EXPECT_EQ (keep->getChangeMask(), (unsigned)(CHANGE_ALL | CHANGE_RANGE));
    EXPECT_DOUBLE_EQ (keep->getDefaultValue(), 20.0);
    EXPECT_DOUBLE_EQ (keep->getVisualDefaultValue(), 20.0);

    auto follow = percent();
    follow->setNewRange (0, 200, 20, 0, false);
    EXPECT_DOUBLE_EQ (follow->getLogicalValue(), 100.0);
    EXPECT_FLOAT_EQ (follow->getNormalizedValue(), 0.5f);
    EXPECT_EQ (follow->getValueText(), "100");

    // setMinMax moves nothing else.
    auto bare = percent();
    bare->setMinMax (0, 1000);
    EXPECT_EQ (bare->getChangeMask(), 0u);
    // The middle is not recomputed either: it stays at 50, not 500.
    EXPECT_DOUBLE_EQ (bare->getMidValue(), 50.0);
}

TEST (ParameterRange, VisualRangeClampsReadingOnly)
{
    auto p = percent();
    p->setNewVisualRange (40, 60, 45, 1);
    EXPECT_EQ (p->getChangeMask(), (unsigned)CHANGE_VISUAL_RANGE);
    EXPECT_DOUBLE_EQ (p->getDefaultValue(), 50.0);
    EXPECT_DOUBLE_EQ (p->getVisualDefaultValue(), 45.0);

    p->isChangedReset (0xffffffff);
    // The value 50 now lies below the visual minimum and reads as 60, so the value bits are raised
    // along with the visual range bit. The earlier range contained 50 and raised only its own.
    p->setNewVisualRange (60, 80, 70, 1);
    EXPECT_EQ (p->getChangeMask(), (unsigned)(CHANGE_VISUAL_RANGE | CHANGE_ALL));
    EXPECT_DOUBLE_EQ (p->getLogicalValue(), 60.0);
    EXPECT_FLOAT_EQ (p->getNormalizedValue(), 0.6f);

    p->setNewVisualRange (-50, 150, 50, 1); // wider than the range: held inside it
    EXPECT_DOUBLE_EQ (p->getVisualMin(), 0.0);
    EXPECT_DOUBLE_EQ (p->getVisualMax(), 100.0);
    // Reading 50 again proves that the narrower range never overwrote the stored value.
    EXPECT_DOUBLE_EQ (p->getLogicalValue(), 50.0);
}

TEST (ParameterCopy, DuplicateAndCopyStateKeepEverything)
{
    auto p = percent (PARAM_NO_UNDO);
    p->setLogicalValue (33.0, false);
    p->setSnapValues ("10,20");
    p->setInterpolationMap ("0,10,100");
    p->addChangeFlags (0x10);

    // The duplicate is a raw pointer that the caller owns. It carries pending change bits too, not
    // just the value.
    std::unique_ptr<Parameter> copy (p->duplicate());
    EXPECT_EQ (copy->getLogicalValue(), 33.0);
    EXPECT_EQ (copy->getChangeMask(), p->getChangeMask());
    EXPECT_EQ (copy->getChangeFlags(), 0x10u);
    EXPECT_EQ (copy->getFlags(), (unsigned)PARAM_NO_UNDO);
    EXPECT_EQ (copy->getSnapValues(), p->getSnapValues());
    EXPECT_TRUE (copy->getInterpolationMap() == p->getInterpolationMap());

    auto target = percent();
    // The source's flags come along, although the target was built without any; the flag added
    // afterwards joins them.
    target->copyStateFrom (*p);
    target->setNames ("Band2_amount", "Band 2 Amount");
    target->addFlags (PARAM_DYNAMIC_BAND_COPY);
    EXPECT_EQ (target->getLogicalValue(), 33.0);
    EXPECT_EQ (target->getInternalName(), "Band2_amount");
    EXPECT_EQ (target->getFlags(), (unsigned)(PARAM_NO_UNDO | PARAM_DYNAMIC_BAND_COPY));
    // Renaming the target must not reach back into the source.
    EXPECT_EQ (p->getInternalName(), "amount");

    BooleanParameter b ("on", "", "", true, "Off|On", 0);
    // Duplicated through the base interface, the copy still has to answer with two steps.
    std::unique_ptr<Parameter> bCopy (b.duplicate());
    EXPECT_EQ (bCopy->getTypeName(), "TimeParameter");
    EXPECT_EQ (bCopy->getStepsCount(), 2);
}
} // namespace
