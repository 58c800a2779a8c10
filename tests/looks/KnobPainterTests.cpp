/*
 * Tests the knob painters in two ways. Most tests paint into a PainterRecorder and read angles,
 * centres, sizes and counts from the recorded operations, finding a part of the knob by its colour
 * or by the kind of operation. Others render real images and compare pixels. The texture overlay
 * serves as the probe for the pointer, since its transform carries the pointer's rotation. The
 * texture itself is checked from its PNG header through its pixels to the generator that produces
 * it.
 */
#include "KnobNoise.h"
#include "LooksTestSupport.h"
#include "PainterRecorder.h"
#include "painters/KnobPainters.h"
#include "painters/KnobTexture.h"

#include <BinaryData.h>
#include <cmath>
#include <cstring>
#include <limits>

using namespace looks_test;

namespace
{
using Kind = PainterRecorder::Kind;
using Painter8 = void (*) (juce::Graphics&, int, int, int, int, int, juce::Slider&, float);
using Painter7 = void (*) (juce::Graphics&, int, int, int, int, juce::Slider&, float);

// Holds both overloads of one painter, with and without the size limit, so a test can run over the
// styles and compare the two forms.
struct Style
{
    const char* name;
    Painter8 paint8;
    Painter7 paint7;
};

// The field types pick the right overload for each address. The order matters: the texture cover
// test takes the chicken knobs by index 1 and 2. So does the first name, which the graphics state
// test compares with "knob B".
const Style styles[] = {
    {"knob B", &LookAndFeelQVL::drawQVLKnobB, &LookAndFeelQVL::drawQVLKnobB},
    {"chicken", &LookAndFeelQVL::drawQVLChickenKnob, &LookAndFeelQVL::drawQVLChickenKnob},
    {"chicken B", &LookAndFeelQVL::drawQVLChickenKnobB, &LookAndFeelQVL::drawQVLChickenKnobB},
};

float degrees (float radians) { return radians * 180.0f / juce::MathConstants<float>::pi; }

/** A slider over 0..1 (or the given range) at a value. */
struct TestSlider : juce::Slider
{
    explicit TestSlider (double value, double minimum = 0.0, double maximum = 1.0)
    {
        // The range comes first because setValue constrains the value to the range in force at
        // that moment.
        setRange (minimum, maximum);
        setValue (value, juce::dontSendNotification);
    }
};

PainterRecorder recordKnob (Painter8 paint, int x, int y, int w, int h, int limit, juce::Slider& slider, float scale)
{
    // Declared before the Graphics object, which draws into it, so it is still there when that
    // object is destroyed.
    PainterRecorder recorder;
    juce::Graphics g (recorder);
    paint (g, x, y, w, h, limit, slider, scale);
    return recorder;
}

/** The texture overlay's transform: the rotation of the pointer about the rotation centre. */
juce::AffineTransform textureTransform (const PainterRecorder& recorder)
{
    const auto images = recorder.of (Kind::image);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. Without an
    // image the identity is returned, which reads as no rotation.
    EXPECT_EQ (images.size(), 1u);
    return images.empty() ? juce::AffineTransform() : images[0].transform;
}

float pointerDegrees (const Style& style, juce::Slider& slider)
{
    // A square box with no limit and a scale of 1, so that only the slider's value affects the
    // angle.
    return degrees (rotationOf (textureTransform (recordKnob (style.paint8, 0, 0, 100, 100, 0, slider, 1.0f))));
}

juce::uint64 fnv1a (const std::vector<std::uint8_t>& bytes)
{
    // Each byte is mixed in by XOR and then multiplied, so the order of the bytes counts. The
    // product wraps modulo 2^64, which is well defined for unsigned integers.
    juce::uint64 hash = 14695981039346656037ull;
    for (const auto b : bytes)
        hash = (hash ^ b) * 1099511628211ull;
    return hash;
}
} // namespace

TEST (KnobTexture, IsAnOpaqueGreyNoisePngOf800By800)
{
    // Read as unsigned, because a negative char would be sign-extended when be32 shifts and
    // combines the bytes.
    const auto* data = reinterpret_cast<const unsigned char*> (BinaryData::Knob_Noise_png);
    // A PNG starts with an 8-byte signature and a 25-byte IHDR chunk, 33 bytes in all. This must
    // hold before the fixed offsets below are read.
    ASSERT_GT (BinaryData::Knob_Noise_pngSize, 33);
    // The chunk type follows the signature (8 bytes) and the chunk's length (4 bytes).
    EXPECT_EQ (juce::String::fromUTF8 ((const char*)data + 12, 4), "IHDR");
    // PNG stores numbers with the highest byte first: 800 is 0, 0, 3, 32, and 3 * 256 + 32 = 800.
    const auto be32 = [data] (int at)
    { return (data[at] << 24) | (data[at + 1] << 16) | (data[at + 2] << 8) | data[at + 3]; };
    // Width at offset 16, height at 20.
    EXPECT_EQ (be32 (16), 800);
    EXPECT_EQ (be32 (20), 800);
    EXPECT_EQ (data[24], 8); // bits per channel
    EXPECT_EQ (data[25], 6); // RGBA
    EXPECT_EQ (data[28], 0); // not interlaced

    const auto& texture = KnobTexture::get();
    ASSERT_TRUE (texture.isValid());
    // Stops here on a wrong size, as the loops below read 800 by 800 pixels without checking
    // bounds.
    ASSERT_EQ (texture.getBounds(), juce::Rectangle<int> (800, 800));

    // Starting from the opposite ends lets the first pixel replace both values.
    int lowest = 255, highest = 0;
    double sum = 0;
    bool opaqueGrey = true;
    const juce::Image::BitmapData pixels (texture, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x)
        {
            const auto c = pixels.getPixelColour (x, y);
            // Stays false after the first pixel that fails. Since the three channels must be
            // equal, green can stand for the grey level in the lines below.
            opaqueGrey = opaqueGrey && c.getAlpha() == 255 && c.getRed() == c.getGreen() && c.getGreen() == c.getBlue();
            lowest = juce::jmin (lowest, (int)c.getGreen());
            highest = juce::jmax (highest, (int)c.getGreen());
            sum += c.getGreen();
        }
    EXPECT_TRUE (opaqueGrey);
    EXPECT_EQ (lowest, 72);
    EXPECT_EQ (highest, 132);
    // The mean is expected at the middle of the range: (72 + 132) / 2 = 102.
    EXPECT_NEAR (sum / (800.0 * 800.0), 102.0, 0.5);
}

TEST (KnobTexture, EveryBuildEmbedsTheSameGeneratedBytes)
{
    // The generator's levels are pinned; the embedded file is exactly what it writes.
    EXPECT_EQ (fnv1a (knob_noise::makeLevels()), 0x55bf5ccdf418d8e6ull);

    const auto png = knob_noise::makePng();
    // Must stop on a different size, because memcmp reads png.size() bytes from both buffers.
    ASSERT_EQ (png.size(), (size_t)BinaryData::Knob_Noise_pngSize);
    EXPECT_EQ (std::memcmp (png.data(), BinaryData::Knob_Noise_png, png.size()), 0);
}

TEST (KnobTexture, IsDecodedOnceAndAnUndecodableOneDropsOnlyTheOverlay)
{
    // Two images with the same pixel data object share one decoded picture; decoding again would
    // make another object.
    EXPECT_EQ (KnobTexture::get().getPixelData(), KnobTexture::get().getPixelData());

    const char garbage[] = "not an image at all";
    const auto broken = KnobTexture::decode (garbage, sizeof (garbage));
    EXPECT_FALSE (broken.isValid());
    EXPECT_FALSE (KnobTexture::decode (nullptr, 0).isValid());

    juce::Path clip;
    clip.addEllipse (0, 0, 100, 100);
    PainterRecorder recorder;
    {
        juce::Graphics g (recorder);
        KnobTexture::drawOverlay (g, clip, broken, 120, 120, 0.5f, {50, 50});
        // A valid texture with a crop width of 0 must be skipped just like the broken one.
        KnobTexture::drawOverlay (g, clip, KnobTexture::get(), 0, 120, 0.5f, {50, 50});
    }
    // Also shows that the recorder is still empty, so the single image counted below comes from
    // the third call.
    EXPECT_TRUE (recorder.operations.empty());

    // With the texture: a crop larger than the image is the whole image, at 0.08 opacity.
    {
        juce::Graphics g (recorder);
        KnobTexture::drawOverlay (g, clip, KnobTexture::get(), 2000, 120, 0.5f, {50, 50});
    }
    const auto images = recorder.of (Kind::image);
    ASSERT_EQ (images.size(), 1u);
    // Width and height are limited separately: 2000 is cut to the image's 800, while 120 fits and
    // stays.
    EXPECT_EQ (images[0].image.getBounds(), juce::Rectangle<int> (800, 120));
    // The tolerance allows for alpha stored in 8 bits: 0.08 * 255 = 20.4, and 20 / 255 is about
    // 0.078.
    EXPECT_NEAR (images[0].fill.colour.getFloatAlpha(), 0.08f, 0.005f);
    // Any state saved for the clip has been restored.
    EXPECT_EQ (recorder.openStates(), 0);
}

TEST (KnobPainters, PointerSweeps264DegreesAndAnEmptyRangePointsAtTheMinimum)
{
    struct Case
    {
        const char* name;
        double value, minimum, maximum;
        float degrees;
    };
    // The angle is -132 + 264 * (value - minimum) / (maximum - minimum). For 0 in -10..30 that is
    // 10 / 40 = 0.25 and -132 + 66 = -66. The empty range would give 0 / 0 here, and the minimum
    // is expected instead.
    const Case cases[] = {
        {"minimum", 0.0, 0.0, 1.0, -132.0f},     {"middle", 0.5, 0.0, 1.0, 0.0f},
        {"maximum", 1.0, 0.0, 1.0, 132.0f},      {"quarter of -10..30", 0.0, -10.0, 30.0, -66.0f},
        {"empty range", 5.0, 5.0, 5.0, -132.0f},
    };

    for (const auto& style : styles)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (style.name) + ", " + c.name);
            TestSlider slider (c.value, c.minimum, c.maximum);
            EXPECT_NEAR (pointerDegrees (style, slider), c.degrees, 0.01f);
        }

    // A value that is not a number points at the minimum too.
    TestSlider slider (0.5);
    // Written through the value object rather than setValue; the assertion after it confirms that
    // the slider really returns NaN.
    slider.getValueObject() = std::numeric_limits<double>::quiet_NaN();
    ASSERT_TRUE (std::isnan (slider.getValue()));
    for (const auto& style : styles)
        EXPECT_NEAR (pointerDegrees (style, slider), -132.0f, 0.01f) << style.name;
}

TEST (KnobPainters, KnobSquareIsCentredAcrossWideBoxesAndShrunkToTheLimit)
{
    struct Case
    {
        const char* name;
        int x, y, w, h, limit;
        juce::Point<float> centre; // of the knob square
    };
    // For 200 x 100 the square of 100 starts at 10 + 50 = 60, which puts its centre at 110. With
    // limit 61 it starts at 20, and 20 + 30.5 = 50.5. Down the box nothing is centred: the square
    // stays at the top, so the 100 x 200 box has its centre at y 50, not 100.
    const Case cases[] = {
        {"200 x 100 at x 10", 10, 0, 200, 100, 0, {110, 50}}, // square of 100 at 10 + trunc (50.25)
        {"100 x 200: at the top", 0, 0, 100, 200, 0, {50, 50}},
        {"limit 60", 0, 0, 100, 100, 60, {50, 30}},       // square of 60 at x + trunc (20.5)
        {"limit 61", 0, 0, 100, 100, 61, {50.5f, 30.5f}}, // at x + trunc (20)
    };

    // Chicken B turns its texture about the square's centre.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // At the minimum the texture is turned by -132 degrees. The middle value would not do,
        // because a rotation by 0 leaves every point in place and has no centre to find.
        TestSlider slider (0.0);
        const auto transform = textureTransform (
            recordKnob (&LookAndFeelQVL::drawQVLChickenKnobB, c.x, c.y, c.w, c.h, c.limit, slider, 1.0f));
        const auto centre = rotationCentre (transform);
        EXPECT_NEAR (centre.x, c.centre.x, 0.01f);
        EXPECT_NEAR (centre.y, c.centre.y, 0.01f);
    }

    // A limit of 0, or one no smaller than the square, changes nothing; the 7-argument forms
    // are the 8-argument ones with limit 0.
    for (const auto& style : styles)
    {
        SCOPED_TRACE (style.name);
        TestSlider slider (0.3);
        // A negative limit is a mark for this lambda only: it selects the 7-argument form and is
        // not passed to a painter.
        const auto draw = [&] (int limit)
        {
            return render (130, 100, juce::Colour (0xff3a3a3a),
                           [&] (juce::Graphics& g)
                           {
                               if (limit < 0)
                                   style.paint7 (g, 0, 0, 130, 100, slider, 1.5f);
                               else
                                   style.paint8 (g, 0, 0, 130, 100, limit, slider, 1.5f);
                           });
        };
        const auto unlimited = draw (0);
        EXPECT_TRUE (samePixels (draw (-1), unlimited));
        // The 130 x 100 box gives a square of 100, so 100 is the smallest limit that changes
        // nothing.
        EXPECT_TRUE (samePixels (draw (100), unlimited));
        EXPECT_TRUE (samePixels (draw (150), unlimited));
        // Shows that the pixel comparison can fail and that a smaller limit does take effect.
        EXPECT_FALSE (samePixels (draw (60), unlimited));
    }
}

TEST (KnobPainters, KnobBProportionsFollowTheBoxWidthBeforeFitting)
{
    struct Case
    {
        int w, h;
        float scale;
        // Taken off on both sides, so the hub's width is the body's times 1 - 2 * inset.
        float hubInset; // of the hub disc, times the body width
    };
    // The size class follows width / scale: below 70 is small, from 70 to below 77 medium, from 77
    // large. The rows sit on both sides of each limit, as 769 / 10 = 76.9 is still medium and 770
    // / 10 = 77 is large. The 200 x 60 box counts as 200, not as the 60 of its knob.
    const Case cases[] = {
        {699, 699, 10.0f, 27.0f / 94.0f},                                    // 69.9: small
        {700, 700, 10.0f, 0.27f},                                            // 70: medium
        {769, 769, 10.0f, 0.27f},         {770, 770, 10.0f, 27.0f / 105.0f}, // 77: large
        {200, 60, 1.0f, 27.0f / 105.0f},                                     // large although its knob is 60 pixels
        {60, 60, 1.0f, 27.0f / 94.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " at " + juce::String (c.scale));
        TestSlider slider (0.5);
        const auto recorder = recordKnob (&LookAndFeelQVL::drawQVLKnobB, 0, 0, c.w, c.h, 0, slider, c.scale);
        // The parts are found by colour: the rim by the first colour of its gradient, the hub by
        // its solid fill. Changing either colour in the painter means changing it here.
        const auto rim = recorder.gradientFillsFrom (juce::Colour (0xffa0a0a0));
        const auto hub = recorder.fillsIn (juce::Colour (0xff242424));
        ASSERT_EQ (rim.size(), 1u);
        ASSERT_EQ (hub.size(), 1u);
        // Measured from the recorded rim rather than from the box, so the expected hub width does
        // not depend on how the body is fitted.
        const auto body = rim[0].path.getBounds().getWidth();
        EXPECT_NEAR (hub[0].path.getBounds().getWidth(), body * (1.0f - 2.0f * c.hubInset), 0.01f);
    }
}

TEST (KnobPainters, NotchesAndGrowingShadowsFollowTheScale)
{
    const auto countSubPaths = [] (const juce::Path& path) { return subPathBounds (path).size(); };
    TestSlider slider (0.5);

    // About 35 notches per unit of scale, rounded: 35 * 1.5 = 52.5 gives 53, where truncation
    // would give 52.
    for (const auto& [scale, notches] : {std::pair{1.0f, 35u}, std::pair{1.5f, 53u}, std::pair{2.0f, 70u}})
    {
        const auto recorder = recordKnob (&LookAndFeelQVL::drawQVLKnobB, 0, 0, 200, 200, 0, slider, scale);
        const auto fills = recorder.gradientFillsFrom (juce::Colour (0x84101010));
        // All notches are filled as one path, so they are counted by its sub-paths and not by
        // fills.
        ASSERT_EQ (fills.size(), 1u);
        EXPECT_EQ (countSubPaths (fills[0].path), notches) << scale;
    }

    // One outer body shadow and three fixed blade shadows, then trunc (4 s) growing ones.
    for (const auto& [scale, growing] :
         {std::pair{0.2f, 0u}, std::pair{0.25f, 1u}, std::pair{1.0f, 4u}, std::pair{2.0f, 8u}})
    {
        const auto recorder = recordKnob (&LookAndFeelQVL::drawQVLChickenKnob, 0, 0, 200, 200, 0, slider, scale);
        // Fixed and growing shadows share one colour and are counted together: 4 + 4 = 8 at scale
        // 1. At scale 0.2, 4 * 0.2 = 0.8 truncates to 0 and the four fixed ones remain.
        EXPECT_EQ (recorder.fillsIn (juce::Colour (0x18000000)).size(), 4u + growing) << scale;
    }
}

TEST (KnobPainters, GetBrightness)
{
    const float pi = juce::MathConstants<float>::pi;
    struct Case
    {
        float angle, light;
        bool squared;
        float expected;
    };
    // Brightness is 1 where the angle faces the light, 0.5 at a right angle to it and 0 on the
    // opposite side. The squared form turns 0.5 into 0.25 and leaves 0 and 1 as they are.
    const Case cases[] = {
        {0.7f, 0.7f, false, 1.0f},   {0.7f, 0.7f, true, 1.0f},    {0.3f, 0.3f + pi, true, 0.0f},
        {0.0f, pi / 2, false, 0.5f}, {0.0f, pi / 2, true, 0.25f}, {-1.0f, -1.0f + pi, false, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR (LookAndFeelQVL::getBrightness (c.angle, c.light, c.squared), c.expected, 1e-6f)
            << c.angle << " " << c.light << " " << c.squared;
}

TEST (KnobPainters, GraphicsStateAfterwards)
{
    TestSlider slider (0.5);
    const auto red = juce::Colours::red;

    // The plain knob draws nothing at all.
    for (const auto limit : {-1, 0})
    {
        PainterRecorder recorder;
        juce::Graphics g (recorder);
        // As above, -1 only selects the overload without a limit.
        if (limit < 0)
            LookAndFeelQVL::drawQVLKnob (g, 0, 0, 100, 100, slider, 1.0f);
        else
            LookAndFeelQVL::drawQVLKnob (g, 0, 0, 100, 100, limit, slider, 1.0f);
        EXPECT_TRUE (recorder.operations.empty());
    }

    // The chicken knobs restore everything; knob B leaves its cap gradient, the body its sheen.
    for (const auto& style : styles)
    {
        PainterRecorder recorder;
        juce::Graphics g (recorder);
        // A colour set beforehand shows afterwards whether the painter put the fill back.
        g.setColour (red);
        style.paint7 (g, 0, 0, 100, 100, slider, 1.0f);
        EXPECT_EQ (recorder.openStates(), 0) << style.name;
        if (juce::String (style.name) == "knob B")
        {
            // A solid fill has no gradient object, so the test must stop before the pointer is
            // used.
            ASSERT_TRUE (recorder.currentFill().isGradient());
            EXPECT_EQ (recorder.currentFill().gradient->getColour (0), juce::Colour (0xff707070));
            EXPECT_TRUE (recorder.currentFill().gradient->isRadial);
        }
        else
        {
            EXPECT_EQ (recorder.currentFill().colour, red) << style.name;
        }
    }

    PainterRecorder recorder;
    juce::Graphics g (recorder);
    // Called directly, because after a whole knob B the cap's gradient is the current fill and the
    // sheen can no longer be seen.
    LookAndFeelQVL::drawQVLKnobBBase (g, {10, 10, 50, 50}, 1.0f);
    ASSERT_TRUE (recorder.currentFill().isGradient());
    EXPECT_EQ (recorder.currentFill().gradient->getColour (0), juce::Colour (0x20ffffff));
}

TEST (KnobPainters, BoxesWithoutAreaOrUnusableScalesDrawNothing)
{
    TestSlider slider (0.5);
    // NaN needs its own case: comparisons such as scale <= 0 are false for it, so a plain check
    // for a positive scale can miss it.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const auto& style : styles)
        for (const auto& [w, h, scale] :
             {std::tuple{0, 100, 1.0f}, std::tuple{100, 0, 1.0f}, std::tuple{-20, -20, 1.0f},
              std::tuple{100, 100, 0.0f}, std::tuple{100, 100, nan}})
            EXPECT_TRUE (recordKnob (style.paint8, 0, 0, w, h, 0, slider, scale).operations.empty())
                << style.name << " " << w << " x " << h << " at " << scale;

    // Tiny knobs draw empty shapes, never inverted ones, and no geometry that is not a number.
    for (const auto& style : styles)
    {
        // At 3 pixels and scale 2, insets and line widths can exceed the knob itself, which is
        // where sizes could turn negative.
        for (const auto& op : recordKnob (style.paint8, 0, 0, 3, 3, 0, slider, 2.0f).operations)
            EXPECT_TRUE (op.path.getBounds().isFinite()) << style.name;

        // and the renderer takes them.
        for (const auto side : {1, 2, 3, 5})
            render (8, 8, juce::Colours::white,
                    [&] (juce::Graphics& g) { style.paint8 (g, 0, 0, side, side, 0, slider, 2.0f); });
    }
}

TEST (KnobPainters, ChickenTexturesCoverTheBodyAndTheBlade)
{
    // The overlay's clip is the body's ellipse together with the blade: where the two overlap
    // (the centre) it must not cancel out.
    TestSlider slider (0.5); // pointing up
    for (const auto& style : {styles[1], styles[2]})
    {
        SCOPED_TRACE (style.name);
        const auto clips = recordKnob (style.paint8, 0, 0, 100, 100, 0, slider, 1.0f).of (Kind::clip);
        // One clip covers both shapes, so the points below are tested against their union.
        ASSERT_EQ (clips.size(), 1u);
        const auto& clip = clips[0].path;
        EXPECT_TRUE (clip.contains (50, 50)); // body and blade
        EXPECT_TRUE (clip.contains (50, 8));  // the blade's tip, beyond the body
        EXPECT_TRUE (clip.contains (32, 50)); // the body beside the blade
        // This point is as far left of the centre as the blade's tip is above it, 42 pixels. It
        // lies outside, so the clip is not simply the whole square or a circle reaching the tip.
        EXPECT_FALSE (clip.contains (8, 50));
    }
}
