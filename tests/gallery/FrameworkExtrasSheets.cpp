// Sheets of the framework pieces the product does not show: the rotary ruler, the range
// sliders, the loading spinner with a fitted web picture, and the hover-help tip.

#include "Gallery.h"
#include "Parameter.h"
#include "SheetHelpers.h"
#include "help/DynamicHelpTip.h"
#include "widgets/CachedUrlImage.h"
#include "widgets/RotaryVUSlider.h"

#include <memory>
#include <vector>

namespace
{
// Draws four sheets, each by a function of the scale that sets up framework components by hand and
// returns one image. The components live on the heap in a vector, because the canvas keeps only
// references to them and paints them in finish(), at the end of the function. Timer steps and web
// results are fed in directly, so no message loop or network is needed. The registrations at the
// end pass the functions to the gallery before main starts.
const juce::Colour DARK (0xff2b2f33);

juce::Image drawRulers (float scale)
{
    gallery::Canvas canvas;
    std::vector<std::unique_ptr<RotaryRuler>> shown; // drawn by finish()
    const auto add = [&] (const juce::String& caption, int size, int style, float value, bool ring)
    {
        // The reference stays valid when the vector grows: only the unique_ptr moves, not the
        // ruler, so the paint function may use it until finish().
        auto& ruler = *shown.emplace_back (std::make_unique<RotaryRuler>());
        ruler.m_scale = scale;
        ruler.m_style = style;
        ruler.m_value = value;
        ruler.m_draw_ring = ring;
        const int px = (int)((float)size * scale);
        ruler.setSize (px, px);
        canvas.add (caption, px, px,
                    [&ruler] (juce::Graphics& g)
                    {
                        g.fillAll (DARK);
                        ruler.paintEntireComponent (g, false);
                    });
    };
    for (const int style : {0, 1, 2})
    {
        for (const int size : {50, 70, 100})
            add ("style " + juce::String (style) + ", " + juce::String (size), size, style, -1.0f, false);
        canvas.newRow();
    }
    add ("value 0.3", 100, 0, 0.3f, false);
    add ("value 0.8, ring", 100, 2, 0.8f, true);
    add ("ring, 70", 70, 1, -1.0f, true);
    return canvas.finish();
}

juce::Image drawRangeSliders (float scale)
{
    gallery::Canvas canvas (DARK.brighter (0.6f));
    // One parameter serves all the sliders, which get its address below; declared before them, it
    // is destroyed after them.
    Parameter level ("level", "Level", "dB", -60.0, 0.0, -12.0, 1, "", 0);
    std::vector<std::unique_ptr<RotaryVUSlider>> shown; // drawn by finish()

    struct Demo
    {
        const char* caption;
        bool secondStyle;
        float lo, hi, lo2, hi2;
        bool showSecond, marker, bodyAfter;
        float thickness, inset;
    };
    const Demo demos[] = {
        {"range 1", false, 0.1f, 0.55f, 0.0f, 0.0f, false, false, false, 1.0f, 0.0f},
        {"both ranges, thick, marker", false, 0.2f, 0.5f, 0.6f, 0.9f, true, true, false, 2.0f, 0.0f},
        {"range 2 switched off", false, 0.2f, 0.5f, 0.6f, 0.9f, false, false, false, 1.0f, 0.0f},
        {"body after, inset 6", false, 0.0f, 1.0f, 0.0f, 0.0f, false, false, true, 1.0f, 6.0f},
        {"second style, marker 2", true, 0.0f, 0.4f, 0.4f, 0.7f, true, true, false, 1.0f, 0.0f},
        {"second style, full range", true, 0.0f, 1.0f, 0.0f, 0.0f, false, true, false, 1.0f, 0.0f},
    };
    bool secondRow = false;
    for (const auto& d : demos)
    {
        // A RotaryVUSlider2 pointer converts to the base pointer, so one vector and one set-up
        // serve both styles.
        auto& slider = *shown.emplace_back (d.secondStyle ? std::make_unique<RotaryVUSlider2> ("range")
                                                          : std::make_unique<RotaryVUSlider> ("range"));
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int)(80 * scale), (int)(18 * scale));
        slider.setParameterInfo (&level, 0);
        slider.setScale (scale);
        // The height of 98 is 80 for the dial plus 18 for the text box: at scale 1.5 the box takes
        // 27 of 147 px and leaves a square of 120.
        slider.setSize ((int)(80 * scale), (int)(98 * scale));
        slider.m_marker_value = (float)slider.valueToProportionOfLength (slider.getValue());
        slider.m_draw_marker = d.marker;
        slider.m_body_after = d.bodyAfter;
        slider.m_thickness = d.thickness;
        slider.m_inset = d.inset;
        slider.m_range2_colour = juce::Colour (0xff30c0ff);
        slider.setVUValue (d.lo, d.hi, false);
        // "Range 2 switched off" passes the same 0.6 to 0.9 as "both ranges" with the flag false,
        // so a second range showing there would mean that the flag is ignored.
        slider.setVUValue2 (d.lo2, d.hi2, d.showSecond);
        // Breaks the row once, before the first slider of the second style; this works because
        // those rows come last in demos.
        if (d.secondStyle && !secondRow)
        {
            canvas.newRow(); // the second style on a row of its own
            secondRow = true;
        }
        canvas.addComponent (d.caption, slider);
    }
    return canvas.finish();
}

juce::Image drawSpinner (float scale)
{
    gallery::Canvas canvas;
    std::vector<std::unique_ptr<LoaderSpinner>> spinners;
    for (const int phase : {0, 5, 10, 15, 20, 25})
    {
        auto& spinner = *spinners.emplace_back (std::make_unique<LoaderSpinner>());
        // The timer is stepped by hand, so each cell shows an exact number of ticks whatever time
        // the drawing takes.
        for (int i = 0; i < phase; ++i)
            spinner.timerCallback();
        spinner.setSize (40, 40);
        canvas.addComponent ("phase " + juce::String (phase), spinner);
    }
    auto& coloured = *spinners.emplace_back (std::make_unique<LoaderSpinner>());
    coloured.m_colour = juce::Colours::orange;
    coloured.setSize (40, 40);
    canvas.addComponent ("orange", coloured);
    canvas.newRow();

    // Pictures fitted to cover their component, as they arrive from the web.
    std::vector<std::unique_ptr<CachedUrlImage>> images;
    // The frame and the diagonals show what gets cut off: to cover a square of 100, a 400 x 200
    // picture shrinks to 200 x 100 and half its width falls outside.
    const auto picture = [] (int w, int h)
    {
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        g.fillAll (juce::Colour (0xff4070c0));
        g.setColour (juce::Colours::white);
        g.drawRect (image.getBounds(), 4);
        g.drawLine (0.0f, 0.0f, (float)w, (float)h, 4.0f);
        g.drawLine ((float)w, 0.0f, 0.0f, (float)h, 4.0f);
        return image;
    };
    const int side = (int)(100 * scale);
    for (const auto& size : {juce::Point<int> (400, 200), {200, 400}, {300, 300}})
    {
        auto& image = *images.emplace_back (std::make_unique<CachedUrlImage>());
        image.setSize (side, side);
        // Delivers the picture as the answer to the component's own request, in place of a
        // download.
        image.asyncUrlImageResult (&image.getRequest(), picture (size.x, size.y));
        canvas.addComponent (juce::String (size.x) + " x " + juce::String (size.y) + " covering", image);
    }
    auto& loading = *images.emplace_back (std::make_unique<CachedUrlImage>());
    loading.setSize (side, side);
    loading.getSpinner().m_colour = juce::Colours::darkgrey;
    // This component gets no result, so its spinner is switched on by hand.
    loading.getSpinner().setVisible (true);
    canvas.addComponent ("loading", loading);
    return canvas.finish();
}

juce::Image drawHelpTips (float scale)
{
    gallery::Canvas canvas (juce::Colour (0xff9aa3ab));
    std::vector<std::unique_ptr<DynamicHelpTip>> tips; // drawn by finish()
    const juce::String text = "Sets how strongly the correction acts. Higher values centre the panning more.\n\n"
                              "Tip: Hold SHIFT while dragging to scale the handles together.";
    const auto add = [&] (const juce::String& caption, int side, juce::Rectangle<int> target)
    {
        auto& tip = *tips.emplace_back (std::make_unique<DynamicHelpTip> (nullptr));
        tip.setScale (scale);
        tip.width = 300;
        tip.layoutFor ("Depth", text, target, side);
        // Tip and target share one coordinate system, so their union covers both on whichever side
        // the tip lands. It is read after layoutFor, with a margin of 12 px at scale 1.5.
        const auto shown = tip.getBounds().getUnion (target).expanded ((int)(8 * scale));
        gallery::addTipCell (canvas, caption, tip, target, shown);
    };
    // The target: a control of 60 x 30 (scaled) in the middle of the headless 1920 x 1080 display.
    const juce::Rectangle<int> control (900, 500, (int)(60 * scale), (int)(30 * scale));
    add ("side 0: below", 0, control);
    add ("side 1: left", 1, control);
    add ("side 2: above", 2, control);
    canvas.newRow();
    add ("side 3: right", 3, control);
    add ("side 4: below the centre", 4, control);
    // Side 0 as in the first cell, with only x changed from 900 to 4, so any difference between
    // the two comes from the nearby screen edge.
    add ("below, moved onto the screen", 0, {4, 500, (int)(60 * scale), (int)(30 * scale)});
    return canvas.finish();
}

// The constructors add to the list behind sheets(), which is created on first use, so the order in
// which source files are initialised does not matter. Names must be unique in the whole program,
// or main stops with an error.
const gallery::Registration rulers{"editor-rulers", &drawRulers};
const gallery::Registration rangeSliders{"editor-range-sliders", &drawRangeSliders};
const gallery::Registration spinner{"editor-spinner-and-image", &drawSpinner};
const gallery::Registration helpTips{"editor-help-tip", &drawHelpTips};
} // namespace
