// Sheets of the editor framework's dialog frame, notice banners and parameter sliders.

#include "Gallery.h"
#include "Parameter.h"
#include "dialogs/WindowOverlay.h"
#include "widgets/BetterSlider.h"
#include "widgets/InfoBanner.h"

#include <memory>
#include <vector>

namespace
{
// A dialog body as the preset dialogs lay theirs out: texts from (margin, 0), a button row.
struct DemoDialog : WindowOverlay
{
    // The buttons share the look inherited from the base class, so the one scale set in setScale()
    // reaches both of them.
    DemoDialog() : WindowOverlay ("Save Preset")
    {
        for (auto* b : {&ok, &cancel})
        {
            b->setLookAndFeel (&overlayLook);
            addAndMakeVisible (*b);
        }
    }
    // JUCE components keep only a reference to a custom look, so the buttons let go of it here,
    // before the base class that owns it is destroyed.
    ~DemoDialog() override
    {
        for (auto* b : {&ok, &cancel})
            b->setLookAndFeel (nullptr);
    }

    // The size is set last because a changed size calls resized(), which already needs the new
    // scale for the margin and the button sizes.
    void setScale (float s) override
    {
        WindowOverlay::setScale (s);
        overlayLook.scale = s;
        setSize (scaled (340.5f), scaled (150.5f));
    }

    void resized() override
    {
        WindowOverlay::resized();
        // The row is laid out from the right edge. With a width of 340, a margin of 10, buttons 90
        // wide and a gap of 8, Cancel starts at 240 and Save at 240 - 8 - 90 = 142.
        const int h = scaled (26.5f), w = scaled (90.5f);
        cancel.setBounds (getWidth() - margin - w, getHeight() - margin - h, w, h);
        ok.setBounds (cancel.getX() - scaled (8.5f) - w, cancel.getY(), w, h);
    }

    void paint (juce::Graphics& g) override
    {
        // The base class paints first, so the texts land on top of the frame and its background.
        WindowOverlay::paint (g);
        drawText (g, "Preset name", margin, scaled (10.5f), getWidth() - 2 * margin, scaled (20.5f), true,
                  juce::Justification::centredLeft, false, {}, 15.0f * scale);
        drawMultiLineText (g, "The preset is saved as a user preset and shows in the preset menu of every instance.",
                           margin, scaled (52.5f), getWidth() - 2 * margin, juce::Colour (0xff333333));
    }

    juce::TextButton ok {"Save"}, cancel {"Cancel"};
};

juce::Image drawDialogFrame (float scale)
{
    gallery::Canvas canvas;
    DemoDialog dialog;
    // Scaling comes before the caption is built: it gives the dialog its size, and the caption
    // then reports the margin in force at this scale.
    dialog.setScale (scale);
    canvas.addComponent ("WindowOverlay: frame, margin " + juce::String (dialog.getMargin()) + ", texts, buttons", dialog);

    WindowOverlay bare ("T");
    bare.setScale (scale);
    // Unlike DemoDialog, the plain overlay is given its size by hand: 160 by 40 at scale 1, 320 by
    // 80 at scale 2.
    bare.setSize ((int)(160 * scale), (int)(40 * scale));
    canvas.addComponent ("frame alone", bare);
    return canvas.finish();
}

juce::Image drawBanners (float scale)
{
    gallery::Canvas canvas;
    // The editor's width and its toolbar's height.
    const int width = (int)(639 * scale), height = (int)(28 * scale);
    struct Banner
    {
        const char* caption;
        juce::Colour colour;
        juce::String text;
        bool closable;
    };
    const Banner banners[] = {
        {"latency notice (closable)", juce::Colours::greenyellow.withSaturation (0.5f), "Plugin latency changed to 4095 samples.", true},
        {"update notice (closable)", juce::Colours::yellowgreen,
         "Version 1.2.0 now available! Click here to open the product page.", true},
        {"not closable", juce::Colours::orange, "A notice without a close glyph.", false},
        {"a failure (closable)", juce::Colours::orangered.withSaturation (0.6f),
         "The default preset was not reverted: the preset file (Lumbra.conf) could not be written.", true},
        {"a failure naming the widest name: two lines", juce::Colours::orangered.withSaturation (0.6f),
         "The preset \"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWM\" was not created: the preset file (Lumbra.conf) could not "
         "be written.",
         true},
        {"long text, closable: it wraps", juce::Colours::lightblue,
         "A notice whose text is far too long for the strip, so that it has to go on in a second line before the "
         "glyph, whatever the scale of the strip; the banner grows below the toolbar.",
         true},
    };
    std::vector<std::unique_ptr<InfoBanner>> shown; // drawn by finish()
    for (const auto& b : banners)
    {
        // The reference stays valid while the vector grows, because the vector moves only the
        // pointers and not the banners.
        auto& banner = *shown.emplace_back (std::make_unique<InfoBanner> (b.colour, b.text, juce::String(), b.closable, 0));
        banner.setScale (scale);
        // The height depends on how the text fits the width, so a wrapped notice becomes taller
        // than the toolbar. At scale 1.25 the toolbar measures 798 (798.75 cut) by 35.
        banner.setSize (width, banner.getHeightFor (width, height));
        canvas.addComponent (b.caption, banner);
        canvas.newRow();
    }
    return canvas.finish();
}

juce::Image drawSliders (float scale)
{
    gallery::Canvas canvas;
    // The parameters are declared before the sliders that receive their addresses, and so outlive
    // them.
    Parameter depth ("depth", "Depth", "dB", 0.0, 24.0, 7.5, 1, "", 0);
    Parameter inverted ("target", "Target", "dB", -30.0, 0.0, -12.0, 1, "", PARAM_INVERTED);

    std::vector<std::unique_ptr<BetterSlider>> shown; // drawn by finish()
    // Sizes are passed unscaled, and the lambda multiplies them by the scale and cuts the
    // fraction.
    const auto add = [&] (const juce::String& caption, Parameter& p, juce::Slider::SliderStyle style, int w, int h,
                          bool dot, bool marker = false)
    {
        auto& slider = *shown.emplace_back (std::make_unique<BetterSlider> (caption));
        slider.setSliderStyle (style);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int)(w * scale), (int)(18 * scale));
        slider.setParameterInfo (&p, 0);
        slider.setScale (scale);
        slider.m_draw_dot = dot;
        slider.m_draw_marker = marker;
        // This has to follow setParameterInfo(), which gives the slider its range and value. The
        // marker sits at the current value: 7.5 in 0..24 is 0.3125 of the length if the range is
        // linear.
        slider.m_marker_value = (float)slider.valueToProportionOfLength (slider.getValue());
        slider.m_dot_colour = juce::Colour (0xffd08030);
        // The dot area below is computed from this size. At scale 2 the dotted knob is 108 by 148
        // with a text box of 36, so the dot's centre is at (54, 56).
        slider.setSize ((int)(w * scale), (int)(h * scale));
        // The knob's centre; without an area the dot has a fixed place only at 54 px.
        if (dot && slider.getWidth() != 54)
            slider.m_dot_area = juce::Rectangle<float> (8.0f * scale, 8.0f * scale).withCentre (
                slider.getLocalBounds().withTrimmedBottom (slider.getTextBoxHeight()).getCentre().toFloat());
        canvas.addComponent (caption, slider);
    };
    // Three of the four sliders show the same depth parameter, so they differ in style and
    // decoration but not in value.
    add ("linear, 7.5 dB of 0..24", depth, juce::Slider::LinearHorizontal, 200, 44, false);
    add ("linear, inverted -12 dB", inverted, juce::Slider::LinearHorizontal, 200, 44, false);
    add ("rotary with dot", depth, juce::Slider::RotaryHorizontalVerticalDrag, 54, 74, true);
    add ("rotary with marker", depth, juce::Slider::RotaryHorizontalVerticalDrag, 64, 84, false, true);
    return canvas.finish();
}

// The dialog frame and slider sheets name no scales and so take the default of Registration; the
// banners list theirs because wrapping depends on the scaled width.
const gallery::Registration dialogFrame{"editor-dialog-frame", &drawDialogFrame};
const gallery::Registration banners{"editor-banners", &drawBanners, {1.0f, 1.25f, 1.5f, 2.0f}};
const gallery::Registration sliders{"editor-slider", &drawSliders};
} // namespace
