// The tick scale around a rotary knob and the sliders that fill value ranges on its track.

#include "EditorTestSupport.h"
#include "HeadlessDisplay.h"
#include "HeadlessPeer.h"
#include "painters/LookAndFeelQVL.h"
#include "widgets/RotaryVUSlider.h"

#include <cmath>
#include <vector>

namespace
{
// Angles in this file are in degrees, with 0 straight up and clockwise positive. degreesOf and
// onCircle use this to convert from and to the radians that the maths functions take.
constexpr float PI = juce::MathConstants<float>::pi;

// Ticks and marks are separate closed shapes in one path, so counting the start elements counts
// the shapes. An empty path gives 0.
int countSubPaths (const juce::Path& path)
{
    int n = 0;
    for (juce::Path::Iterator i (path); i.next();)
        if (i.elementType == juce::Path::Iterator::startNewSubPath)
            ++n;
    return n;
}

// The sub-paths of a path, each as its own path, in order.
std::vector<juce::Path> subPaths (const juce::Path& path)
{
    std::vector<juce::Path> parts;
    for (juce::Path::Iterator i (path); i.next();)
    {
        using It = juce::Path::Iterator;
        // The start element has to come first: it adds the part that the other branches reach
        // through parts.back(), and back() is undefined on an empty vector.
        if (i.elementType == It::startNewSubPath)
            parts.emplace_back().startNewSubPath (i.x1, i.y1);
        else if (i.elementType == It::lineTo)
            parts.back().lineTo (i.x1, i.y1);
        else if (i.elementType == It::quadraticTo)
            parts.back().quadraticTo (i.x1, i.y1, i.x2, i.y2);
        else if (i.elementType == It::cubicTo)
            parts.back().cubicTo (i.x1, i.y1, i.x2, i.y2, i.x3, i.y3);
        else
            parts.back().closeSubPath();
    }
    return parts;
}

// The direction of a point seen from a centre, in degrees from up, clockwise.
float degreesOf (juce::Point<float> p, juce::Point<float> centre)
{
    // The arguments of atan2 are swapped from the usual y, x, which puts zero at the top instead
    // of the right, and the y difference is reversed because screen y grows downwards. A point 10
    // to the right of the centre gives atan2 (10, 0), which is 90; one to the left gives -90.
    return std::atan2 (p.x - centre.x, centre.y - p.y) * 180.0f / PI;
}

// Draws the component and its children straight into an image, so no window or peer is needed. The
// background is filled in first, so that faint or transparent drawing shows up as a difference
// from a known colour.
juce::Image paintOnto (juce::Component& c, juce::Colour background)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (background);
    c.paintEntireComponent (g, false);
    return image;
}

// The brightest red (or other channel) value around a point.
int brightestAround (const juce::Image& image, juce::Point<float> p, int channel)
{
    int best = 0;
    // Looks at 3 x 3 pixels to allow for rounding and antialiased edges. Pixels outside the image
    // read as transparent black and can't raise the result. Because this is a maximum, a result
    // below 255 on a white background means that all nine pixels were darkened.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const auto c = image.getPixelAt (juce::roundToInt (p.x) + dx, juce::roundToInt (p.y) + dy);
            best = juce::jmax (best, (int)(channel == 0 ? c.getRed() : channel == 1 ? c.getGreen() : c.getBlue()));
        }
    return best;
}

// The inverse of degreesOf. With the centre at (100, 100), radius 95 and -99 degrees, the sine is
// -0.988 and the cosine -0.156, so the point is about (6.2, 114.9): left of the centre and
// slightly below it.
juce::Point<float> onCircle (juce::Point<float> centre, float radius, float degrees)
{
    const auto a = degrees * PI / 180.0f;
    return {centre.x + radius * std::sin (a), centre.y - radius * std::cos (a)};
}

// Bounds of the pixels that differ from the background in a region.
juce::Rectangle<int> inkIn (const juce::Image& image, juce::Rectangle<int> region, juce::Colour background)
{
    // Stays empty until a pixel differs, so an empty result means that the region holds nothing
    // but background. The comparison is exact: even a faint antialiased pixel counts as ink.
    juce::Rectangle<int> ink;
    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (image.getPixelAt (x, y) != background)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});
    return ink;
}
} // namespace

// The ruler's area: BetterSliderTests (RotaryRuler.AreaIsASquareAtTheTop).

TEST (RotaryRuler, TickAndMarkWidthsFollowTheSizeAtScale1)
{
    // One tick at the top (no intervals): its outer chord is 2 R sin(d).
    struct Case
    {
        const char* name;
        int size;
        float scale;
        float tick, mark; // half-angles in radians
    };
    // The size divided by the scale picks one of three widths: below 60, from 60 to below 80, and
    // 80 up. For example, 150 / 2 = 75 falls in the middle group. Within a group, the tick is 0.4
    // and the mark 0.6 of the same angle: 0.4 * 0.046 = 0.0184.
    const Case cases[] = {
        {"below 60", 50, 1.0f, 0.02576f, 0.6f * 0.0644f},
        {"60 at scale 1", 60, 1.0f, 0.02208f, 0.6f * 0.0552f},
        {"79 at scale 1", 79, 1.0f, 0.02208f, 0.6f * 0.0552f},
        {"80 up", 160, 1.0f, 0.0184f, 0.6f * 0.046f},
        {"160 pixels at scale 2 count as 80", 160, 2.0f, 0.0184f, 0.6f * 0.046f},
        {"150 pixels at scale 2 count as 75", 150, 2.0f, 0.02208f, 0.6f * 0.0552f},
        {"100 pixels at scale 2 count as 50", 100, 2.0f, 0.02576f, 0.6f * 0.0644f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        RotaryRuler ruler;
        ruler.m_scale = c.scale;
        // Angle 0 puts the single tick upright at the top, so the width of its bounding box is the
        // chord itself. A size of 160 at scale 1 gives 2 * 80 * sin (0.0184), about 2.94 pixels.
        ruler.m_start_angle = 0.0f;
        ruler.m_tick_count = 0;
        ruler.setSize (c.size, c.size);

        const auto ticks = ruler.createTickPath();
        EXPECT_EQ (countSubPaths (ticks), 1);
        const auto radius = (float)c.size / 2.0f;
        EXPECT_NEAR (ticks.getBounds().getWidth(), 2.0f * radius * std::sin (c.tick), 0.02f);
        EXPECT_NEAR (ticks.getBounds().getY(), 0.0f, 0.05f);

        // Both end marks lie on the one tick, in the area grown by half the scale.
        const auto marks = ruler.createMarkPath();
        // The start and end marks coincide here, so the bounds of both are as wide as one mark.
        // For size 160 at scale 1, that is 2 * 80.5 * sin (0.0276), about 4.44 pixels.
        EXPECT_EQ (countSubPaths (marks), 2);
        EXPECT_NEAR (marks.getBounds().getWidth(), 2.0f * (radius + c.scale / 2.0f) * std::sin (c.mark), 0.02f);
    }
}

TEST (RotaryRuler, TicksSpanTheScaleAndTheValueMarkNeedsARange)
{
    RotaryRuler ruler;
    ruler.setSize (100, 100);
    const auto centre = ruler.getArea().getCentre();

    const auto ticks = subPaths (ruler.createTickPath());
    // 48 intervals need 49 ticks, one at either end. The 264 degrees from -132 to 132 make steps
    // of 5.5, so tick k lies at -132 + 5.5 k, and tick 24 at 0.
    ASSERT_EQ (ticks.size(), 49u) << "48 intervals by default";
    EXPECT_NEAR (degreesOf (ticks.front().getBounds().getCentre(), centre), -132.0f, 0.5f);
    EXPECT_NEAR (degreesOf (ticks[24].getBounds().getCentre(), centre), 0.0f, 0.5f);
    EXPECT_NEAR (degreesOf (ticks.back().getBounds().getCentre(), centre), 132.0f, 0.5f);

    struct Case
    {
        const char* name;
        float value, lo, hi;
        int marks;
        float valueDegrees;
    };
    // The mark's angle is -132 + 264 * (value - lo) / (hi - lo). In the inverted range, (0.25 - 1)
    // / (0 - 1) = 0.75, which gives 66 degrees. In rows with 2 marks, valueDegrees is not checked.
    const Case cases[] = {
        {"no value", -1.0f, 0.0f, 1.0f, 2, 0.0f},
        {"value 0 draws no mark", 0.0f, 0.0f, 1.0f, 2, 0.0f},
        {"middle", 0.5f, 0.0f, 1.0f, 3, 0.0f},
        {"inside a part of the range", 0.4f, 0.2f, 0.6f, 3, 0.0f},
        {"inverted range", 0.25f, 1.0f, 0.0f, 3, 66.0f},
        {"empty range: no mark", 0.5f, 0.3f, 0.3f, 2, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ruler.m_value = c.value;
        ruler.setVisualRange (c.lo, c.hi);
        const auto marks = subPaths (ruler.createMarkPath());
        ASSERT_EQ ((int)marks.size(), c.marks);
        // The order in the path matters here: the start mark, then the end mark, then the value's
        // mark if there is one.
        EXPECT_NEAR (degreesOf (marks[0].getBounds().getCentre(), centre), -132.0f, 0.5f);
        EXPECT_NEAR (degreesOf (marks[1].getBounds().getCentre(), centre), 132.0f, 0.5f);
        if (c.marks == 3)
        {
            EXPECT_NEAR (degreesOf (marks[2].getBounds().getCentre(), centre), c.valueDegrees, 0.5f);
        }
    }
}

TEST (RotaryRuler, TickStylesFadeAcrossTheScale)
{
    // Ticks at -99 and +99 degrees (k = 6 and 42) on black: faint where a style starts.
    struct Case
    {
        int style;
        bool leftFaint, rightFaint;
    };
    for (const auto& c : {Case {0, true, false}, Case {1, false, true}, Case {2, false, false}, Case {-1, false, false}})
    {
        SCOPED_TRACE (c.style);
        RotaryRuler ruler;
        ruler.m_style = c.style;
        ruler.m_tick_colour = juce::Colours::white;
        ruler.m_shadow_colour = juce::Colours::transparentBlack;
        ruler.setSize (200, 200);
        const auto image = paintOnto (ruler, juce::Colours::black);
        const auto centre = ruler.getArea().getCentre();

        // A radius of 95 lies within the ticks, whose outer edge is at 100. Ticks are white and
        // the shadow transparent, so the red channel tells how strongly the tick itself is drawn.
        const auto left = brightestAround (image, onCircle (centre, 95.0f, -99.0f), 0);
        const auto right = brightestAround (image, onCircle (centre, 95.0f, 99.0f), 0);
        EXPECT_EQ (left < 80, c.leftFaint) << left;
        EXPECT_EQ (right < 80, c.rightFaint) << right;
        // At least one side must be bright. Without this, a ruler that drew no ticks would still
        // meet the expectation of a faint side.
        EXPECT_GT (juce::jmax (left, right), 200);
    }
}

TEST (RotaryRuler, ShadowFollowsTheScaleAndTheRingLiesUnderTheScale)
{
    // The shadow alone (transparent ticks): the top tick's shadow is moved right by the scale.
    for (const float scale : {1.0f, 3.0f})
    {
        SCOPED_TRACE (scale);
        RotaryRuler ruler;
        ruler.m_style = 2;
        ruler.m_scale = scale;
        ruler.m_tick_colour = juce::Colours::transparentBlack;
        ruler.m_shadow_colour = juce::Colours::red;
        ruler.setSize (200, 200);
        const auto image = paintOnto (ruler, juce::Colours::black);
        // The region spans x from 97 to 106. The neighbouring ticks are 5.5 degrees away, about
        // 9.6 pixels to either side of x = 100, so their shadows stay outside it at both scales.
        const auto ink = inkIn (image, {97, 0, 10, 8}, juce::Colours::black); // the top tick only
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_NEAR (ink.toFloat().getCentreX(), 100.0f + scale, 0.75f);
        // The shadow moves down by the scale as well as to the right.
        EXPECT_NEAR ((float)ink.getY(), scale, 1.0f);
    }

    // The ring: from 5 degrees before the start to 5 after the end, inside the scale.
    for (const bool ring : {false, true})
    {
        SCOPED_TRACE (ring);
        RotaryRuler ruler;
        ruler.m_draw_ring = ring;
        ruler.m_tick_colour = juce::Colours::transparentBlack;
        ruler.m_shadow_colour = juce::Colours::transparentBlack;
        ruler.setSize (200, 200);
        const auto image = paintOnto (ruler, juce::Colours::white);
        const auto centre = ruler.getArea().getCentre();
        // Both passes compare with the switch: without the ring these points must stay pure white,
        // which shows that nothing else darkens them.
        EXPECT_EQ (brightestAround (image, onCircle (centre, 83.0f, 0.0f), 1) < 255, ring);
        // 134 degrees is past the last tick at 132 but before the ring's end at 137, so this point
        // tells the ring's longer span from the scale's.
        EXPECT_EQ (brightestAround (image, onCircle (centre, 83.0f, 134.0f), 1) < 255, ring);
        EXPECT_EQ (brightestAround (image, onCircle (centre, 83.0f, 180.0f), 1), 255) << "no ring at the bottom";
        EXPECT_EQ (brightestAround (image, onCircle (centre, 60.0f, 0.0f), 1), 255) << "nothing inside the ring";
    }
}

TEST (RotaryRuler, DegenerateSettingsDrawSafely)
{
    // Scale 0 paints as scale 1; no area paints nothing; no intervals paint one tick.
    RotaryRuler one, zero;
    zero.m_scale = 0.0f;
    for (auto* r : {&one, &zero})
        r->setSize (120, 120);
    const auto a = paintOnto (one, juce::Colours::black), b = paintOnto (zero, juce::Colours::black);
    for (int y = 0; y < 120; y += 3)
        for (int x = 0; x < 120; x += 3)
            ASSERT_EQ (a.getPixelAt (x, y), b.getPixelAt (x, y)) << x << "," << y;

    RotaryRuler empty;
    empty.setSize (0, 40);
    EXPECT_TRUE (empty.createTickPath().isEmpty());
    EXPECT_TRUE (empty.createMarkPath().isEmpty());

    // A negative interval count is treated like 0 and leaves the one tick. With an infinite value,
    // the two end marks remain.
    RotaryRuler negative;
    negative.m_tick_count = -3;
    negative.m_value = std::numeric_limits<float>::infinity();
    negative.setSize (80, 80);
    EXPECT_EQ (countSubPaths (negative.createTickPath()), 1);
    EXPECT_EQ (countSubPaths (negative.createMarkPath()), 2) << "a value that is not finite draws no mark";
}

namespace
{
// A headless window whose peer records the areas it is asked to repaint.
class RecordingPeer : public lumbra_test::HeadlessPeer
{
public:
    RecordingPeer (juce::Component& c, int flags, std::vector<juce::Rectangle<int>>& log)
        : HeadlessPeer (c, flags), areas (log)
    {
    }
    // Only records the area; nothing is painted in response. The list is the window's own, so a
    // test clears and reads it there.
    void repaint (const juce::Rectangle<int>& area) override { areas.push_back (area); }

private:
    std::vector<juce::Rectangle<int>>& areas;
};

class RecordingWindow : public lumbra_test::HeadlessWindow
{
public:
    std::vector<juce::Rectangle<int>> repaints;

protected:
    // addToDesktop obtains its peer through this virtual function, so repaints are recorded from
    // that call on.
    juce::ComponentPeer* createNewPeer (int flags, void*) override { return new RecordingPeer (*this, flags, repaints); }
};

// A range slider of 80 x 100 with a 20-pixel text box and an invisible body.
template <typename Slider>
void setUpRangeSlider (Slider& slider)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 80, 20);
    // With the slider's own colours transparent, coloured pixels in a painted image come from the
    // ranges or the marker, which is what the colour checks rely on.
    for (const auto id : {juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId,
                          juce::Slider::thumbColourId, juce::Slider::textBoxTextColourId,
                          juce::Slider::textBoxOutlineColourId, juce::Slider::textBoxBackgroundColourId})
        slider.setColour (id, juce::Colours::transparentBlack);
    slider.setBounds (0, 0, 80, 100);
}

// Calls both paint functions in the order a component uses, so the arcs appear whichever of them
// draws them. Children are left out, and with them the text box.
juce::Image paintRangeSlider (RotaryVUSlider& slider)
{
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    slider.paint (g);
    slider.paintOverChildren (g);
    return image;
}

// The match is exact, so one fully covered pixel is enough, while edge pixels blended with the
// background don't count.
bool hasColour (const juce::Image& image, juce::Colour colour)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;
    return false;
}
} // namespace

class RangeSliderTest : public ::testing::Test
{
protected:
    void SetUp() override { lumbra_test::ensureHeadlessDisplay(); }
};

TEST_F (RangeSliderTest, SetValueClampsAndOrders)
{
    RotaryVUSlider slider ("vu");
    EXPECT_EQ (slider.getVURange(), (RotaryVUSlider::VURange {1.0f, 1.0f})) << "range 1 starts at (1, 1)";
    struct Case
    {
        float a, b, lo, hi;
    };
    // Values are limited to 0 to 1 and then put in order: (1.5, 0.5) becomes (1, 0.5) and ends as
    // (0.5, 1). A value that is not a number counts as 0.
    const Case cases[] = {
        {0.2f, 0.7f, 0.2f, 0.7f},
        {0.7f, 0.2f, 0.2f, 0.7f},
        {-1.0f, 2.0f, 0.0f, 1.0f},
        {1.5f, 0.5f, 0.5f, 1.0f},
        {std::nanf (""), 0.5f, 0.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        // The last arguments differ in meaning: for setVUValue it suppresses the redraw, for
        // setVUValue2 it switches range 2 on. Range 2 gets the pair swapped, so the result must
        // not depend on the order, nor on which place holds the value that is not a number.
        slider.setVUValue (c.a, c.b, false);
        EXPECT_EQ (slider.getVURange(), (RotaryVUSlider::VURange {c.lo, c.hi})) << c.a << " " << c.b;
        slider.setVUValue2 (c.b, c.a, true);
        EXPECT_EQ (slider.getVURange2(), (RotaryVUSlider::VURange {c.lo, c.hi})) << c.a << " " << c.b;
    }
}

TEST_F (RangeSliderTest, RepaintsTheOldAndNewArcsOnlyOnChange)
{
    RecordingWindow window;
    window.setBounds (0, 0, 200, 200);
    window.addToDesktop (0);
    RotaryVUSlider slider ("vu");
    setUpRangeSlider (slider);
    slider.setTopLeftPosition (10, 20);
    window.addAndMakeVisible (slider);

    slider.setVUValue (0.2f, 0.4f, false);
    const auto first = slider.getArcBounds();
    ASSERT_FALSE (first.isEmpty());

    window.repaints.clear();
    slider.setVUValue (0.4f, 0.2f, false);
    EXPECT_TRUE (window.repaints.empty()) << "the same range in another order is no change";

    slider.setVUValue (0.6f, 0.9f, true);
    EXPECT_TRUE (window.repaints.empty()) << "noRedraw stores without drawing";
    EXPECT_EQ (slider.getVURange(), (RotaryVUSlider::VURange {0.6f, 0.9f}));
    EXPECT_EQ (slider.getArcBounds(), first) << "the arcs are not rebuilt";

    // The arcs last built are still those of 0.2 to 0.4, since 0.6 to 0.9 was stored without
    // drawing. The repaint must therefore cover first, or the old arc would stay on screen.
    slider.setVUValue (0.7f, 1.0f, false);
    const auto second = slider.getArcBounds();
    ASSERT_EQ (window.repaints.size(), 1u);
    const auto area = window.repaints.front();
    // Arc bounds are relative to the slider, recorded areas to the window, where the slider sits
    // at (10, 20).
    const auto inWindow = [&] (juce::Rectangle<float> r) { return r.translated (10.0f, 20.0f).getSmallestIntegerContainer(); };
    EXPECT_TRUE (area.contains (inWindow (first))) << area.toString();
    EXPECT_TRUE (area.contains (inWindow (second))) << area.toString();
    EXPECT_TRUE (area.expanded (-3).getWidth() < 80 || area.expanded (-3).getHeight() < 80)
        << "only the arcs, not the whole slider: " << area.toString();

    // Switching range 2 on or off redraws it even when its values stay.
    slider.setVUValue2 (0.1f, 0.3f, false);
    window.repaints.clear();
    slider.setVUValue2 (0.1f, 0.3f, true);
    EXPECT_EQ (window.repaints.size(), 1u);
}

TEST_F (RangeSliderTest, RangeTwoShowsOnlyWithItsSwitch)
{
    RotaryVUSlider slider ("vu");
    setUpRangeSlider (slider);
    slider.m_range_colour = juce::Colours::red;
    slider.m_range2_colour = juce::Colours::lime;
    slider.setVUValue (0.0f, 0.3f, false);

    slider.setVUValue2 (0.5f, 0.9f, false);
    auto image = paintRangeSlider (slider);
    EXPECT_TRUE (hasColour (image, juce::Colours::red));
    EXPECT_FALSE (hasColour (image, juce::Colours::lime));

    slider.setVUValue2 (0.5f, 0.9f, true);
    image = paintRangeSlider (slider);
    EXPECT_TRUE (hasColour (image, juce::Colours::lime));

    slider.setVUValue2 (0.5f, 0.5f, true);
    EXPECT_FALSE (hasColour (paintRangeSlider (slider), juce::Colours::lime)) << "an empty range draws nothing";

    // In paint instead of paintOverChildren when switched so; the same picture.
    slider.m_paint_over_children = false;
    // Calls paint alone, since paintRangeSlider runs both functions and couldn't show which one
    // drew the arc.
    juce::Image viaPaint (juce::Image::ARGB, 80, 100, true);
    {
        juce::Graphics g (viaPaint);
        g.fillAll (juce::Colours::black);
        slider.paint (g);
    }
    EXPECT_TRUE (hasColour (viaPaint, juce::Colours::red));
}

TEST_F (RangeSliderTest, SecondStyleDrawsItsOwnMarkerInPaintOnly)
{
    RotaryVUSlider2 slider ("vu2");
    setUpRangeSlider (slider);
    slider.setScale (1.5f);
    slider.setBounds (0, 0, 80, 100);
    slider.m_draw_marker = true;
    slider.m_marker_value = 0.8f;

    // The reference picture holds just the marker, drawn directly with the same value and scale
    // into the 80 x 80 square above the text box. Comparing all pixels also shows that the slider
    // adds nothing else, as range 1 starts out empty.
    juce::Image expected (juce::Image::ARGB, 80, 100, true);
    {
        juce::Graphics g (expected);
        g.fillAll (juce::Colours::black);
        LookAndFeelQVL::drawMarker2 (g, 0, 0, 80, 80, 0.8f, 1.5f);
    }
    juce::Image overChildren (juce::Image::ARGB, 80, 100, true);
    {
        juce::Graphics g (overChildren);
        g.fillAll (juce::Colours::black);
        slider.paintOverChildren (g);
    }
    const auto painted = paintRangeSlider (slider);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 80; ++x)
        {
            ASSERT_EQ (painted.getPixelAt (x, y), expected.getPixelAt (x, y)) << x << "," << y;
            ASSERT_EQ (overChildren.getPixelAt (x, y), juce::Colour (juce::Colours::black)) << "nothing over the children";
        }

    // Its arcs lie at its marker's angles: value 1 at +140 degrees.
    slider.setVUValue (0.99f, 1.0f, false);
    const auto square = RotaryRuler::squareFor (80.0f, 80.0f, 0.0f, 0.0f);
    // The middle of 0.99 to 1 is 0.995. On this style's scale from -140 to 140 that is -140 + 280
    // * 0.995, about 139 degrees; on the first style's, from -132 to 132, about 131.
    EXPECT_NEAR (degreesOf (slider.getArcBounds().getCentre(), square.getCentre()), 139.0f, 2.0f);
    RotaryVUSlider first ("vu");
    setUpRangeSlider (first);
    first.setVUValue (0.99f, 1.0f, false);
    EXPECT_NEAR (degreesOf (first.getArcBounds().getCentre(), square.getCentre()), 131.0f, 2.0f);
}

TEST_F (RangeSliderTest, ASliderWithoutAreaHasNoArcs)
{
    // The second size is as high as the text box, which leaves no height for the dial.
    for (const auto& size : {juce::Rectangle<int> (0, 0, 0, 0), juce::Rectangle<int> (0, 0, 80, 20)})
    {
        SCOPED_TRACE (size.toString());
        RotaryVUSlider slider ("vu");
        setUpRangeSlider (slider);
        // Has to follow setUpRangeSlider, which sets bounds of 80 x 100 itself.
        slider.setBounds (size);
        slider.setVUValue (0.2f, 0.8f, false);
        EXPECT_TRUE (slider.getArcBounds().isEmpty());
        // The image has its own size because the slider's may be 0 x 0. The call just has to
        // return without arcs to draw.
        juce::Image image (juce::Image::ARGB, 10, 10, true);
        juce::Graphics g (image);
        slider.paintOverChildren (g);
    }
}
