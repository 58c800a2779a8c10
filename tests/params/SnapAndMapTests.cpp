#include "FrequencyParameter.h"
#include "LogParameter.h"
#include "Parameter.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
std::unique_ptr<Parameter> linear (double min, double max, int precision, double def = 0.0)
{
    return std::make_unique<Parameter> ("p", "P", "", min, max, def, precision, "", 0);
}

std::unique_ptr<Parameter> frequency()
{
    return std::make_unique<FrequencyParameter> ("freq", "Frequency", 20.0, 20000.0, 1000.0, 0, "", 0);
}

std::vector<double> snaps (const Parameter& p)
{
    std::vector<double> v;
    for (double s : p.getSnapValueList())
        v.push_back (s);
    return v;
}

void expectNear (const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    ASSERT_EQ (actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance) << "at " << i;
}

TEST (Increment, RoundStepsOfTheRange)
{
    struct
    {
        double min, max;
        int precision;
        float expected;
    } cases[] = {
        {0, 100, 1, 0.02f},         // 1000 display steps halved to 62.5: d 1.6, nearest 2
        {-24, 24, 1, 1.0f / 48.0f}, // step 1
        {0, 10, 0, 0.1f},           // step 1
        {20, 20000, 0, 200.0f / 19980.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (linear (c.min, c.max, c.precision)->getIncrement (false), c.expected)
            << c.min << ".." << c.max;

    // The visual form picks the step from the visual range but still answers in the whole
    // normalised range.
    auto p = linear (0, 100, 1);
    p->setNewVisualRange (0, 10, 0, 1);
    EXPECT_FLOAT_EQ (p->getIncrement (true), 0.2f / 100.0f);
    EXPECT_FLOAT_EQ (p->getIncrement (false), 0.02f);

    EXPECT_DOUBLE_EQ (Parameter::getBeautifulSteps (1000, 0, 100, 90), 50.0);
    EXPECT_DOUBLE_EQ (Parameter::getBeautifulSteps (1000, 0, 100, 15), 10.0);
    // Nonsense counts end instead of looping.
    EXPECT_TRUE (std::isfinite (Parameter::getBeautifulSteps (0, 0, 100, 15)));
    EXPECT_TRUE (std::isfinite (Parameter::getBeautifulSteps (-5, 0, 100, 15)));
}

TEST (AutoSnap, RoundStepListsWithTheEnds)
{
    auto pct = linear (0, 100, 1);
    pct->setAutoSnapValues();
    EXPECT_EQ (pct->getSnapValues(), "0.0,10.0,20.0,30.0,40.0,50.0,60.0,70.0,80.0,90.0,100.0");
    EXPECT_EQ (pct->getNumSnapValues(), 11);

    auto wide = linear (1, 200, 0);
    wide->setAutoSnapValues();
    EXPECT_EQ (wide->getSnapValues(), "1,21,41,61,81,101,121,141,161,181,200");

    auto f = frequency();
    f->setAutoSnapValues();
    EXPECT_EQ (f->getSnapValues(), "20,40,80,159,318,635,1267,2500,5100,10100,20000");
}

TEST (SnapList, ListForm)
{
    struct
    {
        double min, max;
        const char* text;
        std::vector<double> expected;
    } cases[] = {
        {0, 100, "25,50", {0, 25, 50, 100}},
        {0, 100, "x,25", {25, 100}}, // an unreadable first item adds no minimum
        {0, 100, "25,x,50", {0, 25, 50, 100}},
        {0, 100, "", {100}},
        {-10, 0, "", {}},
        {0, 90, "0, 3, 6, 9, 20, 90", {0, 3, 6, 9, 20, 90}},
        {0, 100, "50,10,50", {0, 50, 10, 50, 100}}, // neither sorted nor unique
        {0, 100, "nan,inf,1e999", {100}},
    };
    for (const auto& c : cases)
    {
        auto p = linear (c.min, c.max, 1);
        p->setSnapValues (c.text);
        expectNear (snaps (*p), c.expected, 0.0);
    }

    auto p = linear (0, 25.25, 1);
    p->setSnapValues ("0,25.25");
    EXPECT_EQ (p->getSnapValues(), "0.0,25.3");
}

TEST (SnapList, RangeForm)
{
    struct
    {
        const char* text;
        std::vector<double> expected;
    } cases[] = {
        {":0:100:10", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}},
        {":0:100:10S", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}}, // ten float additions of 0.1 pass 1
        {":0:100:S", {0, 10, 20, 30, 40, 50, 60, 70, 80, 90}},
        {":0:100:4S", {0, 25, 50, 75, 100}},
        {":0:1:3S", {0, 1.0 / 3.0, 2.0 / 3.0, 1}},
        {":20:60:", {20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                     41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60}},
        {":90::2.5", {90, 92.5, 95, 97.5, 100}},
        {":50:10:5", {}}, // an end below the start
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        auto p = linear (0, 100, 1);
        p->setSnapValues (c.text);
        expectNear (snaps (*p), c.expected, 1e-4);
    }

    // Empty items take the visual range.
    auto v = linear (0, 100, 0);
    v->setNewVisualRange (1, 4, 2, 0);
    v->setSnapValues ("::");
    expectNear (snaps (*v), {1, 2, 3, 4}, 0.0);

    // Logarithmic kinds step by ratio unless told "L".
    auto f = frequency();
    f->setSnapValues (":20:20000:20");
    expectNear (snaps (*f), {20, 40, 80, 160, 320, 640, 1280, 2560, 5120, 10240}, 0.05);
    f->setSnapValues (":20:20000:1000L");
    ASSERT_EQ (f->getNumSnapValues(), 20);
    EXPECT_DOUBLE_EQ (f->getSnapValueList()[1], 1020.0);
    EXPECT_DOUBLE_EQ (f->getSnapValueList().getLast(), 19020.0);
    f->setSnapValues (":1k:5k:1000"); // the frequency reader's "k" works for the ends
    expectNear (snaps (*f), {1000, 2000, 4000}, 1.0);
}

TEST (SnapList, RangesFromConfigurationFilesStayBounded)
{
    const char* texts[] = {
        ":0:100:-1",          // goes backwards
        ":0:100:-3S",         // backwards in normalised steps
        ":0:100:1e-300",      // does not advance in practice
        ":0:100:2147483647S", // single-precision steps too small to move
        ":0:100:99999999999999999999S",
    };
    for (const char* text : texts)
    {
        SCOPED_TRACE (text);
        auto p = linear (0, 100, 1);
        p->setSnapValues (text);
        EXPECT_GE (p->getNumSnapValues(), 1);
        EXPECT_LE (p->getNumSnapValues(), Parameter::MAX_SNAP_VALUES);
    }

    auto huge = linear (0, 100000000, 0);
    huge->setSnapValues ("::");
    EXPECT_EQ (huge->getNumSnapValues(), Parameter::MAX_SNAP_VALUES);

    auto f = frequency();
    f->setSnapValues (":20:20000:-10"); // a log step that does not move
    EXPECT_EQ (f->getNumSnapValues(), 1);
}

TEST (Snapping, NearestPointWithTheEndsAlwaysCandidates)
{
    auto p = linear (0, 100, 1);
    p->setSnapValues ("0,50,100");
    ASSERT_EQ (p->getNumSnapValues(), 3);

    struct
    {
        float in, snapped;
        int index;
    } cases[] = {
        {0.25f, 0.0f, 0}, // tie between 0 and 0.5 goes to 0
        {0.75f, 0.5f, 1}, // tie with 1 goes to the listed 0.5
        {0.9f, 1.0f, 2},  {0.1f, 0.0f, 0}, {-0.2f, 0.0f, 0}, {1.3f, 1.0f, 2},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (p->snapNormalizedValue (c.in), c.snapped) << c.in;
        EXPECT_EQ (p->snapNormalizedValueToIndex (c.in), c.index) << c.in;
    }
    EXPECT_DOUBLE_EQ (p->snapLogicalValue (60.0), 50.0);

    // Snap values away from the ends: an end that wins answers by the half it lies in.
    auto mid = linear (0, 100, 1);
    mid->setSnapValues (":40:60:10");
    EXPECT_FLOAT_EQ (mid->snapNormalizedValue (0.05f), 0.0f);
    EXPECT_EQ (mid->snapNormalizedValueToIndex (0.05f), 0);
    EXPECT_EQ (mid->snapNormalizedValueToIndex (0.97f), 2);

    auto empty = linear (0, 100, 1);
    EXPECT_EQ (empty->snapNormalizedValueToIndex (0.7f), -1);
    EXPECT_EQ (empty->snapNormalizedValueToIndex (0.2f), 0);
    EXPECT_FLOAT_EQ (empty->snapNormalizedValue (0.7f), 1.0f);
}

TEST (InterpolationMapLookup, SegmentsAndPassThrough)
{
    InterpolationMap map;
    EXPECT_FLOAT_EQ (map.linear_to_interpolation (0.3f), 0.3f);

    map.add (0.5f, 0.25f);
    struct
    {
        float x, forward, backward;
    } cases[] = {
        {0.0f, 0.0f, 0.0f},          {0.25f, 0.125f, 0.25f}, // backward: the single pair hit exactly comes back
                                                             // unchanged
        {0.5f, 0.5f, 0.6666667f},                            // forward: the same
        {0.75f, 0.625f, 0.8333333f}, {1.0f, 1.0f, 1.0f},     {1.5f, 1.5f, 1.5f}, // no clamping outside 0..1
        {-0.2f, -0.2f, -0.2f},
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (map.linear_to_interpolation (c.x), c.forward) << c.x;
        EXPECT_FLOAT_EQ (map.interpolation_to_linear (c.x), c.backward) << c.x;
    }

    InterpolationMap doubled; // two pairs at one place must not give NaN
    doubled.add (0.5f, 0.2f);
    doubled.add (0.5f, 0.4f);
    EXPECT_FLOAT_EQ (doubled.linear_to_interpolation (0.5f), 0.2f);
}

TEST (InterpolationMapOnParameter, EvenAndExplicitPositions)
{
    auto p = linear (0, 100, 1, 50);
    p->isChangedReset (0xffffffff);
    p->setInterpolationMap ("0,10,50,100");

    const auto& points = p->getInterpolationMap().getPoints();
    ASSERT_EQ (points.size(), 4u);
    const float expected[4][2] = {{0, 0}, {0.333333f, 0.1f}, {0.666667f, 0.5f}, {1, 1}};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ (points[i].first, expected[i][0]);
        EXPECT_FLOAT_EQ (points[i].second, expected[i][1]);
    }
    EXPECT_NEAR (p->normalizedToLogical (0.5f), 30.0, 1e-3);
    EXPECT_NEAR (p->normalizedToLogical (0.25f), 7.5, 1e-3);
    EXPECT_NEAR (p->logicalToNormalized (30.0), 0.5f, 1e-6);
    // The value keeps its meaning; only its knob position moves, and nobody is told.
    EXPECT_DOUBLE_EQ (p->getLogicalValue(), 50.0);
    EXPECT_NEAR (p->getNormalizedValue(), 0.666667f, 1e-6);
    EXPECT_EQ (p->getChangeMask(), 0u);

    auto q = linear (0, 90, 1);
    q->setInterpolationMap ("0, 3, 6, 9, 20, 90", "0.0, 0.25, 0.5, 0.75, 0.875, 1.0");
    EXPECT_EQ (q->getInterpolationMap().size(), 6);
    EXPECT_NEAR (q->normalizedToLogical (0.5f), 6.0, 1e-4);
    EXPECT_NEAR (q->normalizedToLogical (0.8125f), 14.5, 1e-4);
    EXPECT_NEAR (q->normalizedToLogical (0.9375f), 55.0, 1e-4);

    // A missing value text stands for the current value's position.
    auto r = linear (0, 100, 1, 40);
    r->setInterpolationMap ("0", "0,0.5");
    EXPECT_FLOAT_EQ (r->getInterpolationMap().getPoints()[1].second, 0.4f);

    // On a logarithmic kind the values are placed on its own scale.
    auto f = frequency();
    f->setInterpolationMap ("20,200,20000", "0,0.5,1");
    EXPECT_NEAR (f->normalizedToLogical (0.5f), 200.0, 0.01);
    EXPECT_NEAR (f->normalizedToLogical (0.25f), std::sqrt (20.0 * 200.0), 0.01);
}

// A parameter with one scale per choice of another setting: the selected scale's map and snap
// list are the ones in use; switching keeps the value and moves its normalised position.
TEST (Scales, SwitchKeepsTheValueAndMovesItsPosition)
{
    auto p = linear (0, 90, 1, 4.8);
    p->setSnapValues ("10,20");
    p->addScale ("0, 3, 6, 9, 20, 90", "0.0, 0.25, 0.5, 0.75, 0.875, 1.0", "0,3,6,9,20,90");
    p->addScale ("0, 2.2, 4.8, 8.5, 20, 90", "0.0, 0.25, 0.5, 0.75, 0.875, 1.0", ":0:90:4S");
    ASSERT_EQ (p->getNumScales(), 2);
    EXPECT_EQ (p->getSelectedScale(), 0) << "the first scale added is in use";
    EXPECT_DOUBLE_EQ (p->getLogicalValue(), 4.8);
    p->isChangedReset (0xffffffff);

    struct Case
    {
        int scale;
        bool moves;
        double atThreeQuarters;
        float position;
        std::vector<double> snaps;
    };
    const Case cases[] = {
        {0, false, 9.0, 0.4f, {0, 3, 6, 9, 20, 90}},
        {1, true, 8.5, 0.5f, {0, 2.2, 4.8, 8.5, 90}}, // the range form steps on the scale's own map
        {1, false, 8.5, 0.5f, {0, 2.2, 4.8, 8.5, 90}},
        {0, true, 9.0, 0.4f, {0, 3, 6, 9, 20, 90}},
        {2, false, 9.0, 0.4f, {0, 3, 6, 9, 20, 90}}, // no such scale
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        EXPECT_EQ (p->selectScale (c.scale), c.moves);
        EXPECT_NEAR (p->normalizedToLogical (0.75f), c.atThreeQuarters, 1e-4);
        EXPECT_DOUBLE_EQ (p->getLogicalValue(), 4.8);
        EXPECT_NEAR (p->getNormalizedValue(), c.position, 1e-6);
        expectNear (snaps (*p), c.snaps, 1e-4);
        EXPECT_EQ (p->getChangeMask(), 0u) << "the owner decides who is told";
    }

    // The parameter's own map and list wait unused; a scale's list can be replaced.
    p->setInterpolationMap ("0,10,50,100");
    p->setSnapValues ("1,2");
    EXPECT_NEAR (p->normalizedToLogical (0.75f), 9.0, 1e-4);
    p->setScaleSnapValues (0, "45");
    p->setScaleSnapValues (5, "1");
    expectNear (snaps (*p), {0, 45, 90}, 1e-9);
    EXPECT_EQ (p->snapNormalizedValueToIndex (p->logicalToNormalized (40.0)), 1);

    // Copies keep the scales and the choice.
    std::unique_ptr<Parameter> copy (p->duplicate());
    EXPECT_EQ (copy->getSelectedScale(), 0);
    copy->selectScale (1);
    EXPECT_NEAR (copy->normalizedToLogical (0.75f), 8.5, 1e-4);
    EXPECT_NEAR (p->normalizedToLogical (0.75f), 9.0, 1e-4);

    // On a logarithmic kind a scale's values are placed on its own scale.
    auto f = frequency();
    f->addScale ("20,200,20000", "0,0.5,1", "");
    EXPECT_NEAR (f->normalizedToLogical (0.5f), 200.0, 0.01);
}
} // namespace
