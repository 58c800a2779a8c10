/*
 * Checks how the parameter kinds turn logical values into normalized positions and texts, and
 * texts back into values. Most tests run a table of cases through a few shared parameters and make
 * their setter checks after the table, because a failed read is expected to yield the parameter's
 * current value. Reading has two forms, the plain one and the one for user input, which differ in
 * how they treat units and limits.
 */
#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "FrequencyParameter.h"
#include "LogParameter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
// The range spans a factor of 1000, so the position of a frequency is log (f / 20) / log (1000).
FrequencyParameter audioBand() { return FrequencyParameter ("freq", "Frequency", 20.0, 20000.0, 1000.0, 0, "", 0); }

TEST (LogKinds, LogarithmicMappingFromConstructionOn)
{
    LogParameter log ("time", "Time", "ms", 20.0, 20000.0, 1000.0, 1, "", 0);
    auto freq = audioBand();
    // The default 1000 is 50 times the minimum 20, and the maximum is 1000 times it, which puts
    // the default at about 0.566. A linear mapping would give about 0.049.
    const float expected = (float)(std::log (50.0) / std::log (1000.0));
    EXPECT_NEAR (log.getNormalizedValue(), expected, 1e-6);
    EXPECT_NEAR (freq.getNormalizedValue(), expected, 1e-6);
    EXPECT_EQ (log.getTypeName(), "Parameter");
    EXPECT_EQ (freq.getTypeName(), "FrequencyParameter");
    EXPECT_FALSE (log.isLinear());

    // Half way on a logarithmic scale is the geometric mean of the ends, about 632.5 Hz.
    EXPECT_NEAR (freq.normalizedToLogical (0.5f), std::sqrt (20.0 * 20000.0), 1e-3);
    EXPECT_DOUBLE_EQ (freq.normalizedToLogical (0.0f), 20.0);
    EXPECT_DOUBLE_EQ (freq.normalizedToLogical (1.0f), 20000.0);
    // A value below the range is clamped to the lower end; its logarithm would otherwise give a
    // negative position.
    EXPECT_FLOAT_EQ (freq.logicalToNormalized (5.0), 0.0f);

    // Range changes keep the logarithms in step.
    log.setNewRange (10.0, 1000.0, 100.0, 1, true);
    // 100 is the geometric middle of 10 and 1000. Logarithms left over from the old range would
    // give about 0.23 here.
    EXPECT_NEAR (log.logicalToNormalized (100.0), 0.5f, 1e-6);
    std::unique_ptr<Parameter> copy (log.duplicate());
    EXPECT_NEAR (copy->logicalToNormalized (100.0), 0.5f, 1e-6);

    // Inverted: the ends swap as in the linear mapping.
    LogParameter inverted ("t", "", "", 20.0, 20000.0, 1000.0, 0, "", PARAM_INVERTED);
    EXPECT_DOUBLE_EQ (inverted.normalizedToLogical (0.0f), 20000.0);
    EXPECT_DOUBLE_EQ (inverted.normalizedToLogical (1.0f), 20.0);
    // Inversion mirrors the position, to about 0.434, and leaves the logical value at 1000.
    EXPECT_NEAR (inverted.getNormalizedValue(), 1.0f - expected, 1e-6);
    EXPECT_NEAR (inverted.getLogicalValue(), 1000.0, 1e-9);
}

TEST (FrequencyKinds, TextsSwitchToKilohertzAbove2500)
{
    auto f = audioBand();
    // Above 2500 values are rounded to 100 Hz, so 2649 and 2650 part into 2600 and 2700. The unit
    // follows the value before rounding: 2501 has the text "2500" but the label "2.5 kHz".
    struct
    {
        double hz;
        const char* text;
        const char* label;
    } cases[] = {
        {440, "440", "440 Hz"},       {2500, "2500", "2500 Hz"}, {2501, "2500", "2.5 kHz"},
        {2649, "2600", "2.6 kHz"},    {2650, "2700", "2.7 kHz"}, {12345, "12300", "12.3 kHz"},
        {20000, "20000", "20.0 kHz"}, {19.6, "20", "20 Hz"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (f.logicalToText (c.hz), c.text) << c.hz;
        EXPECT_EQ (f.logicalToTextLabel (c.hz), c.label) << c.hz;
    }

    // getValue rounds in the same way as the text, by 100 Hz above the limit and to whole Hz below
    // it.
    f.setLogicalValue (2649.0, false);
    EXPECT_DOUBLE_EQ (f.getValue(), 2600.0);
    f.setLogicalValue (440.4, false);
    EXPECT_DOUBLE_EQ (f.getValue(), 440.0);

    EXPECT_EQ (FrequencyParameter::logicalToTextDisplay (440.0), "440 Hz");
    EXPECT_EQ (FrequencyParameter::logicalToTextDisplay (2650.0), "2.7 kHz");

    // The special text stands for the minimum and replaces both number and unit.
    FrequencyParameter withOff ("f", "", 20.0, 20000.0, 20.0, 0, "Off", 0);
    EXPECT_EQ (withOff.logicalToTextLabel (20.0), "Off");
    EXPECT_EQ (withOff.getValueText(), "Off");
}

TEST (FrequencyKinds, ReadingTakesKAsKilohertz)
{
    auto f = audioBand();
    FrequencyParameter high ("f", "", 1000.0, 20000.0, 5000.0, 0, "", 0);

    // A k in either case multiplies by 1000, and a comma counts as a decimal point. User input
    // below the range is tried as kHz: 2.5 is under 20 and becomes 2500, but 0.5 in the second
    // range would be 500, still under 1000, and stays 0.5. 1e306 times 1000 exceeds what a double
    // can hold, so that read fails.
    struct
    {
        FrequencyParameter* p;
        const char* text;
        bool fromUI;
        bool ok;
        double out; // NAN: the current value
    } cases[] = {
        {&f, "2.5k", false, true, 2500},   {&f, "2,5 kHz", false, true, 2500},
        {&f, "2.5 K", false, true, 2500},  {&f, "440 Hz", false, true, 440},
        {&f, "2.5", false, true, 2.5},     {&f, "2.5", true, true, 2500},     // too small for Hz: kHz
        {&high, "0.5", true, true, 0.5},                                      // 500 Hz is below the range: stays
        {&f, "30000", false, true, 30000},                                    // not clamped
        {&f, "abc", false, false, NAN},    {&f, "1e306k", false, false, NAN}, // overflows as kHz
        {&f, "nan k", true, false, NAN},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Starts at a value no case expects, so a failed read that leaves it unwritten is noticed.
        double out = -1.0;
        const bool ok = c.fromUI ? c.p->textToLogicalFromUI (c.text, out) : c.p->textToLogical (c.text, out);
        EXPECT_EQ (ok, c.ok);
        // NAN serves as a marker and is replaced before the comparison, since NaN never compares
        // equal.
        EXPECT_DOUBLE_EQ (out, std::isnan (c.out) ? c.p->getLogicalValue() : c.out);
    }

    EXPECT_TRUE (f.setValueText ("10.1k"));
    EXPECT_DOUBLE_EQ (f.getLogicalValue(), 10100.0);
}

TEST (FrequencyKinds, PreciseAndLowKeepDecimalsAndClampHostTexts)
{
    PreciseFrequencyParameter precise ("lfo", "", 0.01, 20000.0, 1.0, 2, "", 0);
    LowFrequencyParameter low ("low", "", 0.01, 2000.0, 100.0, 1, "", 0);

    // Decimals shrink as the value grows: the precise kind goes from three at 0.05 to none at 50,
    // while the low kind still shows one at 50 and drops it at 500.
    struct
    {
        FrequencyParameter* p;
        double hz;
        const char* text;
    } cases[] = {
        {&precise, 0.05, "0.050"},    {&precise, 0.5, "0.50"}, {&precise, 5.0, "5.0"},  {&precise, 50.0, "50"},
        {&precise, 15000.0, "15000"}, {&low, 50.0, "50.0"},    {&low, 499.96, "500.0"}, // decimals follow the value
                                                                                        // before rounding
        {&low, 500.0, "500"},         {&low, 5.0, "5.0"},      {&low, 0.5, "0.50"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.p->logicalToText (c.hz), c.text) << c.hz;
        EXPECT_EQ (c.p->logicalToText2 (c.hz, true), c.text) << c.hz;
    }
    EXPECT_EQ (precise.logicalToTextLabel (5.0), "5.0 Hz");
    // These kinds stay in Hz, where FrequencyParameter would switch to kHz.
    EXPECT_EQ (precise.logicalToTextLabel (15000.0), "15000 Hz");
    EXPECT_EQ (low.logicalToTextLabel (1500.0), "1500 Hz");

    PreciseFrequencyParameter audio ("f", "", 20.0, 20000.0, 1000.0, 0, "", 0);
    double out = 0.0;
    EXPECT_TRUE (audio.textToLogical ("30000", out));
    // The plain form clamps 30000 to the maximum, unlike the same call on FrequencyParameter,
    // which returned it unchanged.
    EXPECT_DOUBLE_EQ (out, 20000.0);
    EXPECT_TRUE (audio.textToLogical ("0.03k", out));
    EXPECT_DOUBLE_EQ (out, 30.0);
    EXPECT_TRUE (audio.textToLogicalFromUI ("30000", out)); // the user form is not clamped
    EXPECT_DOUBLE_EQ (out, 30000.0);

    audio.setLogicalValue (1234.56, false);
    // The fraction survives, whereas FrequencyParameter turned 440.4 into 440.
    EXPECT_DOUBLE_EQ (audio.getValue(), 1234.56);
    std::unique_ptr<Parameter> copy (low.duplicate());
    // The decimal tells the kinds apart: the precise kind would give "50". The type name cannot,
    // as the copy reports the same one as FrequencyParameter.
    EXPECT_EQ (copy->logicalToText (50.0), "50.0");
    EXPECT_EQ (copy->getTypeName(), "FrequencyParameter");
}

TEST (BooleanKind, TwoTextsAndAFixedRange)
{
    BooleanParameter b ("bypass", "Bypass", "", false, "Off|On", 0);
    EXPECT_EQ (b.getTypeName(), "TimeParameter");
    EXPECT_EQ (b.getStepsCount(), 2);
    EXPECT_EQ (b.logicalToText (0.49), "Off");
    EXPECT_EQ (b.logicalToText (0.5), "On");

    double out = 0.0;
    EXPECT_TRUE (b.textToLogical ("ON", out));
    EXPECT_DOUBLE_EQ (out, 1.0);

    ASSERT_TRUE (b.setValueText ("0.7"));
    // The number is stored as given, not snapped to 0 or 1. The bool, int and text forms round it,
    // with 0.5 already counting as on.
    EXPECT_DOUBLE_EQ (b.getLogicalValue(), 0.7);
    EXPECT_TRUE (b.getValueBool());
    EXPECT_EQ (b.getValueInt(), 1);
    EXPECT_EQ (b.getValueText(), "On");

    // The range of a boolean is fixed, so this call has no effect.
    b.setMinMax (5.0, 10.0);
    EXPECT_DOUBLE_EQ (b.getMinValue(), 0.0);
    EXPECT_DOUBLE_EQ (b.getMaxValue(), 1.0);

    // Without names the text is empty; there is no fallback to a number.
    BooleanParameter bare ("b", "", "", true, "", 0);
    EXPECT_EQ (bare.logicalToText (1.0), "");
    EXPECT_EQ (bare.logicalToText (0.0), "");
}

TEST (DiscreteKind, ValueNamesAndNumbers)
{
    DiscreteParameter mode ("mode", "Mode", "", 0, 1, 0, "L/R|M/S", 0);
    DiscreteParameter yesNo ("check", "", "", 0, 1, 0, "no|yes", 0);
    DiscreteParameter sens ("mouseSensitivity", "", "", 1, 200, 100, "", 0);
    DiscreteParameter factor ("os", "", "", 0, 2, 0, "1x|2x|4x", 0);

    EXPECT_EQ (mode.getTypeName(), "DiscreteParameter");
    EXPECT_EQ (mode.getStepsCount(), 2);
    EXPECT_EQ (sens.getStepsCount(), 200);

    // The value is rounded before the name is looked up, so 1.4 gives the name of 1. A value
    // outside the named range gives an empty text, and a parameter without names shows the number.
    struct
    {
        DiscreteParameter* p;
        double v;
        const char* text;
    } texts[] = {
        {&mode, 0, "L/R"}, {&mode, 1, "M/S"},   {&mode, 1.4, "M/S"}, {&mode, 2, ""},
        {&mode, -1, ""},   {&sens, 100, "100"}, {&factor, 2, "4x"},
    };
    for (const auto& c : texts)
        EXPECT_EQ (c.p->logicalToText (c.v), c.text) << c.v;

    // Names are compared first and without regard to case, then the text is read as a number.
    // "1,5" stops at the comma and gives 1, and "2x" is the name of value 1, not the number 2.
    // Unknown text fails and sets the output to 0, the current value.
    struct
    {
        DiscreteParameter* p;
        const char* text;
        bool ok;
        double out;
    } reads[] = {
        {&mode, "m/s", true, 1},     {&mode, "1", true, 1},
        {&yesNo, "yes", true, 1},    {&sens, "1,5", true, 1}, // no comma replacement here
        {&factor, "2x", true, 1},                             // the name wins over the number "%lf" reads
        {&mode, "stereo", false, 0},
    };
    for (const auto& c : reads)
    {
        SCOPED_TRACE (c.text);
        double out = -1.0;
        EXPECT_EQ (c.p->textToLogical (c.text, out), c.ok);
        EXPECT_DOUBLE_EQ (out, c.out);
    }

    // Names serve only as names: no special texts at the ends.
    EXPECT_EQ (mode.logicalToTextLabel (0.0), "L/R");

    DiscreteParameter around ("n", "", "", -5, 5, 0, "", 0);
    around.setLogicalValue (-2.5, false);
    EXPECT_DOUBLE_EQ (around.getValue(), -3.0); // halves away from zero
    // The two getters differ at a negative half, -3 against -2, so one cannot stand in for the
    // other.
    EXPECT_EQ (around.getValueInt(), -2);
}
} // namespace
