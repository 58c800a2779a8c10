/*
 * Checks that KV_RecordedDrawing can stand in for direct drawing. Each comparison runs a drawing
 * callback through record() and render(), draws the same content straight into a JUCE image, and
 * requires every row of the two to match byte for byte. The second test also renders on a worker
 * thread after the source drawable is gone, and stops a render through its callback. Both tests
 * need JUCE's GUI initialised before they create a drawable.
 */
#include "painters/KV_RecordedDrawing.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A drawing recorded on the message thread and rendered later (on any thread) gives the pixels
// of the drawing itself: drawables with gradients, strokes, transforms, group opacity and clip
// paths, the panel artwork at several sizes and pixel scales, and plain Graphics calls.
namespace
{
// Returns the number of rows that differ, not of pixels: a row with one wrong pixel and a row with
// a hundred both count once. Images of different size give -1, so a comparison with 0 fails for
// them as well.
int differingPixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return -1;
    int n = 0;
    const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
    // Compares only the visible part of each row, since a line may be padded beyond it. The factor
    // 4 holds for images with four bytes a pixel, such as ARGB.
    for (int y = 0; y < a.getHeight(); ++y)
        n += std::memcmp (da.getLinePointer (y), db.getLinePointer (y), (size_t)a.getWidth() * 4) != 0 ? 1 : 0;
    return n;
}

// Only the width and height of size matter, not its position. The image starts cleared to
// transparent, so pixels that draw leaves alone have a known value.
juce::Image drawnDirectly (juce::Rectangle<int> size, const std::function<void (juce::Graphics&)>& draw)
{
    juce::Image image (juce::Image::ARGB, size.getWidth(), size.getHeight(), true);
    juce::Graphics g (image);
    draw (g);
    return image;
}

// The blue stop has an opacity of 0.4, so the black that the test paints first shows through and
// the blending with it is compared too.
constexpr const char* layeredSvg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="120" viewBox="0 0 200 120">
  <defs>
    <linearGradient id="lg" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ff0000"/><stop offset="1" stop-color="#0000ff" stop-opacity="0.4"/></linearGradient>
    <radialGradient id="rg" cx="0.5" cy="0.5" r="0.5"><stop offset="0" stop-color="#ffffff"/><stop offset="1" stop-color="#203040"/></radialGradient>
    <clipPath id="cp"><circle cx="100" cy="60" r="45"/></clipPath>
  </defs>
  <rect x="0" y="0" width="200" height="120" fill="url(#lg)"/>
  <g opacity="0.6" transform="rotate(12 100 60)"><rect x="40" y="20" width="120" height="80" rx="14" fill="url(#rg)"/></g>
  <g clip-path="url(#cp)"><path d="M10 110 L100 5 L190 110 Z" fill="#33cc66" stroke="#111111" stroke-width="3"/></g>
  <path d="M5 60 C 50 0, 150 120, 195 60" fill="none" stroke="#ffcc00" stroke-width="2.5" stroke-linecap="round"/>
</svg>)svg";
} // namespace

TEST (RecordedDrawing, RendersThePixelsOfTheDrawingItself)
{
    // Declared first so that it is destroyed last, after the drawables that depend on it.
    juce::ScopedJuceInitialiser_GUI juce;
    auto layered = juce::Drawable::createFromSVG (*juce::parseXML (layeredSvg));
    auto panel = juce::Drawable::createFromImageData (BinaryData::layer_1_bg_svg, (size_t)BinaryData::layer_1_bg_svgSize);
    ASSERT_NE (layered, nullptr);
    ASSERT_NE (panel, nullptr);

    struct Case
    {
        const char* what;
        // Not owned: the pointers come from layered and panel, which live until the end of the
        // test.
        const juce::Drawable* drawable;
        juce::Rectangle<int> size;
        float pixelScale;
    };
    const Case cases[] = {
        {"layered artwork", layered.get(), {0, 0, 200, 120}, 1.0f},
        {"layered artwork, stretched, 1.5x", layered.get(), {0, 0, 333, 97}, 1.5f},
        {"the panel at 100 %", panel.get(), {0, 0, 639, 584}, 1.0f},
        {"the panel at 125 %", panel.get(), {0, 0, 799, 729}, 1.0f},
        {"the panel at 100 % on a 2x display", panel.get(), {0, 0, 639, 584}, 2.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Rounded outwards to whole pixels: 333 x 97 at 1.5 is 499.5 x 145.5 and gives an image of
        // 500 x 146.
        const auto pixels = (c.size.toFloat() * c.pixelScale).getSmallestIntegerContainer();
        const auto draw = [&] (juce::Graphics& g)
        {
            g.fillAll (juce::Colours::black);
            g.addTransform (juce::AffineTransform::scale (c.pixelScale));
            c.drawable->drawWithin (g, c.size.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
        };
        const auto recorded = KV_RecordedDrawing::record (pixels, draw);
        // Rules out a nearly empty recording, and gives a clearer failure than the pixel
        // comparison would.
        EXPECT_GT (recorded.getNumCalls(), 3u);
        EXPECT_EQ (differingPixels (recorded.render(), drawnDirectly (pixels, draw)), 0);
    }

    // Plain calls: clips, states, a transparency layer, rectangles, lines.
    const juce::Rectangle<int> size (0, 0, 90, 70);
    const auto plain = [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::darkslateblue);
        g.fillRect (3, 4, 50, 30);
        g.saveState();
        // The clip cuts the ellipse on the left, right and top, and the next line punches a hole
        // in it. The layer has to end before restoreState(), which then brings back the whole clip
        // and the earlier colour.
        g.reduceClipRegion (juce::Rectangle<int> (10, 10, 60, 40));
        g.excludeClipRegion ({20, 20, 10, 10});
        g.beginTransparencyLayer (0.5f);
        g.setColour (juce::Colours::orange);
        g.fillEllipse (5.5f, 8.25f, 70.0f, 40.0f);
        g.endTransparencyLayer();
        g.restoreState();
        g.setColour (juce::Colours::white.withAlpha (0.7f));
        g.drawLine (0.0f, 69.0f, 89.0f, 2.5f, 1.7f);
        // The callback branches on this answer, so it is needed while recording, not when
        // rendering. The full clip is back by now, so the small rectangle must be drawn.
        if (g.clipRegionIntersects ({80, 60, 5, 5}))
            g.fillRect (juce::Rectangle<float> (80.2f, 60.4f, 4.5f, 4.5f));
    };
    EXPECT_EQ (differingPixels (KV_RecordedDrawing::record (size, plain).render(), drawnDirectly (size, plain)), 0);
}

TEST (RecordedDrawing, RendersOnAnotherThreadAndStopsWhenAsked)
{
    juce::ScopedJuceInitialiser_GUI juce;
    auto panel = juce::Drawable::createFromImageData (BinaryData::layer_1_bg_svg, (size_t)BinaryData::layer_1_bg_svgSize);
    const juce::Rectangle<int> size (0, 0, 639, 584);
    // Captures panel by reference, so it must not be called again once panel has been reset.
    const auto draw = [&] (juce::Graphics& g)
    {
        g.fillAll (juce::Colours::black);
        panel->drawWithin (g, size.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
    };
    const auto recorded = KV_RecordedDrawing::record (size, draw);
    panel.reset(); // the recording needs the drawable no more

    juce::Image rendered;
    // join() makes the finished image visible to this thread, so rendered needs no lock.
    std::thread worker ([&] { rendered = recorded.render(); });
    worker.join();
    ASSERT_TRUE (rendered.isValid());

    // The first drawable is gone, so the picture to compare with is drawn from a new one made of
    // the same data.
    auto again = juce::Drawable::createFromImageData (BinaryData::layer_1_bg_svg, (size_t)BinaryData::layer_1_bg_svgSize);
    EXPECT_EQ (differingPixels (rendered, drawnDirectly (size, [&] (juce::Graphics& g) {
                   g.fillAll (juce::Colours::black);
                   again->drawWithin (g, size.toFloat(), juce::RectanglePlacement::stretchToFit, 1.0f);
               })),
               0);

    int asked = 0;
    // The callback says no twice and yes the third time. The count of exactly 3 shows that
    // render() asks repeatedly as it goes and asks no more once told to stop; the result is then
    // an invalid image.
    EXPECT_FALSE (recorded.render ([&asked] { return ++asked > 2; }).isValid());
    EXPECT_EQ (asked, 3);
}
