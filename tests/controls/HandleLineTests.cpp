/*
 * Checks the curve that a VE_RovadoraRirorivudLine draws through points given as fractions of its
 * size. Points are cleaned, sorted along the line and turned into a path with one vertex per pixel
 * row, or just two vertices when a single point makes it straight. A fraction f maps to 1 + f x
 * (size - 2), leaving a one-pixel border, and the double click maps back the same way. The
 * remaining tests follow what is repainted, how the alpha fades and how the stroke is painted.
 */
#include "KitTestSupport.h"
#include "handles/VE_RovadoraRirorivudLine.h"

#include <cmath>
#include <limits>

namespace
{
using Points = std::vector<juce::Point<float>>;

/** The vertices of every sub-path of a path. */
std::vector<Points> subPaths (const juce::Path& path)
{
    // One list per sub-path, so a mirrored line gives two.
    std::vector<Points> result;
    juce::Path::Iterator it (path);
    while (it.next())
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            result.emplace_back();
        // back() needs an open sub-path, which the branch above has just added for a start
        // element. Curves and closing elements add no vertex.
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            result.back().push_back ({it.x1, it.y1});
    }
    return result;
}

/** A vertical line of 200 x 400 pixels. */
struct Rig
{
    Rig()
    {
        // Set before the bounds, so the line has its direction by the time it has a size; the
        // default is horizontal.
        line.vertical = 1;
        line.setBounds (0, 0, 200, 400);
    }
    VE_RovadoraRirorivudLine line;
};

struct AddRecorder : VE_RovadoraRirorivudLine::Listener
{
    void lineClickedToAddPoint (juce::Point<float> p) override { requests.push_back (p); }
    Points requests;
};
} // namespace

TEST (KitHandleLine, EqualXGivesAStraightVerticalLine)
{
    Rig rig;
    rig.line.setPoints ({{0.5f, 0.25f}, {0.5f, 0.75f}});
    const auto paths = subPaths (rig.line.getPath());
    ASSERT_EQ (paths.size(), 1u);
    // One vertex for each of the 400 rows, with y equal to the row number.
    ASSERT_EQ (paths[0].size(), 400u);
    for (size_t row = 0; row < 400; ++row)
    {
        EXPECT_EQ (paths[0][row].y, (float)row);
        // 1 + 0.5 x 198 = 100.
        EXPECT_NEAR (paths[0][row].x, 100.0f, 1e-4f) << row;
    }
}

TEST (KitHandleLine, SmoothSFlatAtBothPoints)
{
    Rig rig;
    rig.line.setPoints ({{0.2f, 0.3f}, {0.8f, 0.6f}});
    const auto paths = subPaths (rig.line.getPath());
    ASSERT_EQ (paths.size(), 1u);
    const auto& v = paths[0];
    const auto top = 1.0f + 0.3f * 398.0f, bottom = 1.0f + 0.6f * 398.0f; // rows 120.4 and 239.8
    const auto left = 1.0f + 0.2f * 198.0f, right = 1.0f + 0.8f * 198.0f; // x 40.6 and 159.4

    for (const auto& p : v)
    {
        // Outside the two points the curve runs on straight at the x of the nearer one, up to the
        // edge.
        if (p.y <= top)
        {
            EXPECT_NEAR (p.x, left, 1e-4f) << p.y;
        }
        else if (p.y >= bottom)
        {
            EXPECT_NEAR (p.x, right, 1e-4f) << p.y;
        }
    }
    // Monotone between the points, through the middle, and flat where it meets them.
    for (size_t row = 121; row < 240; ++row)
        EXPECT_GE (v[row].x, v[row - 1].x) << row;
    // The rows meet halfway at (120.4 + 239.8) / 2 = 180.1, where x is (40.6 + 159.4) / 2 = 100.
    EXPECT_NEAR (v[180].x, 100.0f, 1.0f);
    EXPECT_LT (v[121].x - left, 0.05f);
    EXPECT_LT (right - v[239].x, 0.05f);
    // Steeper on the way to the middle than just after the first point, which a straight ramp
    // would fail.
    EXPECT_GT (v[150].x - v[149].x, v[122].x - v[121].x);

    // The mirrored copy runs from right to left.
    rig.line.mirrored = true;
    // Setting the field does not rebuild the path by itself; setPoints() or this call does.
    rig.line.preparePath();
    const auto both = subPaths (rig.line.getPath());
    ASSERT_EQ (both.size(), 2u);
    EXPECT_NEAR (both[1].front().x, right, 1e-4f);
    EXPECT_NEAR (both[1].back().x, left, 1e-4f);
    for (size_t row = 0; row < 400; ++row)
        EXPECT_NEAR (both[1][row].x, 200.0f - both[0][row].x, 1e-3f) << row;
}

TEST (KitHandleLine, OnePointIsStraightAndOrderDoesNotMatter)
{
    Rig rig;
    rig.line.mirrored = true;
    rig.line.setPoints ({{0.25f, 0.6f}});
    auto paths = subPaths (rig.line.getPath());
    ASSERT_EQ (paths.size(), 2u);
    // A straight line needs two vertices only, and they run from 1 to 399, inside the border,
    // instead of from row 0. x is 50.5 here and 149.5 in the mirrored copy.
    EXPECT_EQ (paths[0], (Points{{1.0f + 0.25f * 198.0f, 1.0f}, {1.0f + 0.25f * 198.0f, 399.0f}}));
    EXPECT_EQ (paths[1], (Points{{1.0f + 0.75f * 198.0f, 1.0f}, {1.0f + 0.75f * 198.0f, 399.0f}}));

    VE_RovadoraRirorivudLine horizontal;
    horizontal.setBounds (0, 0, 300, 100);
    horizontal.setPoints ({{0.25f, 0.5f}});
    // Without vertical set, the point's y decides: 1 + 0.5 x 98 = 50.
    EXPECT_EQ (subPaths (horizontal.getPath())[0], (Points{{1.0f, 50.0f}, {299.0f, 50.0f}}));

    // Any order of the same points makes the same path, in both orientations.
    const Points sorted{{0.1f, 0.2f}, {0.7f, 0.4f}, {0.3f, 0.65f}, {0.9f, 0.8f}};
    const Points shuffled{sorted[2], sorted[0], sorted[3], sorted[1]};
    for (const int vertical : {0, 1})
    {
        VE_RovadoraRirorivudLine a, b;
        for (auto* l : {&a, &b})
        {
            l->vertical = vertical;
            l->setBounds (0, 0, 200, 400);
        }
        a.setPoints (sorted);
        b.setPoints (shuffled);
        EXPECT_TRUE (a.getPath() == b.getPath()) << vertical;
    }

    // Points that are not numbers are left out.
    rig.line.mirrored = false;
    rig.line.setPoints ({{std::numeric_limits<float>::quiet_NaN(), 0.5f}, {0.5f, 0.5f}, {0.2f, std::numeric_limits<float>::infinity()}});
    // One bad coordinate drops the whole point. Only (0.5, 0.5) is left, so the path falls back to
    // two vertices.
    EXPECT_EQ (rig.line.getPoints().size(), 1u);
    EXPECT_EQ (subPaths (rig.line.getPath())[0].size(), 2u);
}

TEST (KitHandleLine, FadeRunsOnceAndEndsExactly)
{
    Rig rig;
    rig.line.setPoints ({{0.5f, 0.5f}});
    rig.line.fadeLine (1.0f, 0.3f, 200.0f);
    // A restart would go unnoticed here, before the first tick; it is the tick count below that
    // limits the length of the fade.
    rig.line.fadeLine (1.0f, 0.3f, 200.0f); // the same ends: not restarted
    EXPECT_TRUE (rig.line.isFading());
    EXPECT_EQ (rig.line.getAlpha(), 1.0f); // changes on ticks only

    int ticks = 0;
    float previous = 1.0f;
    // The limit of 20 keeps a fade that does not stop from hanging the test.
    while (rig.line.isFading() && ticks < 20)
    {
        rig.line.timerCallback();
        ++ticks;
        if (rig.line.isFading())
        {
            // 0.7 of alpha in ten steps. The last step is not checked, as it lands on the end
            // value and may be shorter.
            EXPECT_NEAR (previous - rig.line.getAlpha(), 0.07f, 1e-5f) << ticks;
        }
        previous = rig.line.getAlpha();
        // A tick repaints the curve's area only.
        ASSERT_EQ (rig.line.getRepaintedAreas().size(), 1);
        EXPECT_EQ (rig.line.getRepaintedAreas()[0], rig.line.calculateLineBounds());
    }
    // Rounding of the 0.07 steps can leave a tiny rest, which takes an eleventh tick.
    EXPECT_GE (ticks, 10);
    EXPECT_LE (ticks, 11);
    EXPECT_EQ (rig.line.getAlpha(), 0.3f);

    // Equal ends: no fade, and alpha stays until a tick.
    rig.line.fadeLine (0.6f, 0.6f, 200.0f);
    EXPECT_FALSE (rig.line.isFading());
    EXPECT_EQ (rig.line.getAlpha(), 0.3f);
}

TEST (KitHandleLine, RepaintsOnlyWhatChanged)
{
    Rig rig;
    rig.line.setPoints ({{0.2f, 0.3f}, {0.4f, 0.6f}});
    const auto first = rig.line.calculateLineBounds();
    // x from ceil (1 + 0.2 x 198) - 2 - 1 to ceil (1 + 0.4 x 198) + 2 + 1, the full height.
    EXPECT_EQ (first, juce::Rectangle<int>::leftTopRightBottom (38, 0, 84, 400));
    EXPECT_EQ (rig.line.getRepaintedAreas(), juce::Array<juce::Rectangle<int>> (first));

    rig.line.setPoints ({{0.6f, 0.3f}, {0.7f, 0.6f}});
    const auto second = rig.line.calculateLineBounds();
    // The list holds what the latest call asked for, not a running total. The old area comes
    // first, so that the old curve is wiped, then old and new together: x 38 to 143.
    EXPECT_EQ (rig.line.getRepaintedAreas(), (juce::Array<juce::Rectangle<int>>{first, first.getUnion (second)}));

    rig.line.setPoints ({});
    EXPECT_TRUE (rig.line.getPath().isEmpty());
    // With no new curve, just the old area has to be cleared.
    EXPECT_EQ (rig.line.getRepaintedAreas(), juce::Array<juce::Rectangle<int>> (second));

    // Mirrored bounds cover both copies.
    rig.line.mirrored = true;
    rig.line.setPoints ({{0.2f, 0.3f}, {0.4f, 0.6f}});
    // The mirrored copy reaches 200 - 40.6 = 159.4, rounded up to 160, plus 3 is 163.
    EXPECT_EQ (rig.line.calculateLineBounds(), juce::Rectangle<int>::leftTopRightBottom (38, 0, 163, 400));
}

TEST (KitHandleLine, DoubleClickAsksToAddAPoint)
{
    Rig rig;
    AddRecorder recorder;
    rig.line.addListener (&recorder);
    rig.line.mouseDoubleClick (kit_test::mouse (rig.line, {100.0f, 200.0f}));
    ASSERT_EQ (recorder.requests.size(), 1u);
    // The border pixel is taken off first: (100 - 1) / 198 and (200 - 1) / 398 both give 0.5.
    EXPECT_NEAR (recorder.requests[0].x, 99.0f / 198.0f, 1e-6f);
    EXPECT_NEAR (recorder.requests[0].y, 199.0f / 398.0f, 1e-6f);

    // No drawing area: nothing to report.
    rig.line.setBounds (0, 0, 2, 400);
    rig.line.mouseDoubleClick (kit_test::mouse (rig.line, {1.0f, 200.0f}));
    EXPECT_EQ (recorder.requests.size(), 1u);
    // The recorder is destroyed before the rig, so it is removed first.
    rig.line.removeListener (&recorder);
}

TEST (KitHandleLine, PaintsInItsColourAndScale)
{
    Rig rig;
    rig.line.setColor (KV::RED);
    // The stroke grows with the scale, two pixels per unit.
    rig.line.setScale (2.0f);
    rig.line.setPoints ({{0.5f, 0.5f}});
    const auto image = kit_test::render (200, 400, [&] (juce::Graphics& g) { rig.line.paint (g); });
    // A 4-pixel stroke centred on x = 100.
    EXPECT_TRUE (kit_test::near (image.getPixelAt (98, 200), KV::RED));
    EXPECT_TRUE (kit_test::near (image.getPixelAt (101, 200), KV::RED));
    // Pixels 98 to 101 carry the stroke. The checks for empty pixels keep one pixel away from it,
    // at 96 and 103, so softened edges cannot upset them.
    EXPECT_EQ (image.getPixelAt (103, 200).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (96, 200).getAlpha(), 0);
}
