/*
 * Covers the looks that vary the dialog look: text field and bubble labels, the check box, and
 * buttons that show a colour swatch or a closed combo box. Each case draws one widget directly
 * through its look into an image, then checks exact corner pixels or the bounds of ink picked out
 * by colour. The scaled cases use factors 1 and 2 and set the factor before drawing. Some offsets
 * are multiplied by it and others are fixed pixel counts, so the expected figures keep the two
 * apart.
 */
#include "FontAwesomeIcons.h"
#include "FontManager.h"
#include "LookAndFeelOverlay.h"
#include "LookAndFeelOverlayVariants.h"
#include "LooksTestSupport.h"

using namespace looks_test;

TEST (DialogLookVariants, LabelFramesPerLookAndEditingState)
{
    struct Case
    {
        const char* name;
        Look look;
        bool editing;
        juce::uint32 corner;
        juce::uint32 inside;
    };
    // The corner tells the frame colour and the inside pixel the background. For the bubble the
    // inside is 0xff808080, the canvas colour, although the label has a background colour set.
    const Case cases[] = {
        {"dialog: no frame", Look::dialog, false, 0xff336699, 0xff336699},
        {"text field: black frame", Look::textField, false, 0xff000000, 0xff336699},
        {"text field, edited: frame in the outline colour", Look::textField, true, 0xff00ff00, 0xff336699},
        {"bubble: black frame, no background", Look::bubble, false, 0xff000000, 0xff808080},
        {"bubble, edited", Look::bubble, true, 0xff00ff00, 0xff808080},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EachLook looks;

        juce::Label label ({}, "HH");
        label.setSize (100, 30);
        label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff336699));
        label.setColour (juce::Label::outlineColourId, juce::Colour (0xff00ff00));
        label.setEditable (true);
        if (c.editing)
            label.showEditor();

        const auto image = render (100, 30, juce::Colour (0xff808080),
                                   [&] (juce::Graphics& g) { looks[c.look].drawLabel (g, label); });
        EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (c.corner));
        // The opposite corner is checked as well, so the frame has to span the full bounds of the
        // label.
        EXPECT_EQ (image.getPixelAt (99, 29), juce::Colour (c.corner));
        // Two pixels in from the corner the frame must have ended, which limits its thickness to
        // two.
        EXPECT_EQ (image.getPixelAt (2, 2), juce::Colour (c.inside));
    }
}

TEST (DialogLookVariants, CheckboxIsAButtonBodyWithACheckGlyph)
{
    for (const auto s : {1.0f, 2.0f})
    {
        SCOPED_TRACE (s);
        LookAndFeelOverlayCheckbox look;
        look.scale = s;
        juce::ToggleButton button;
        const auto w = 15.0f * s;

        const auto draw = [&] (bool ticked)
        {
            return render (100, 100, juce::Colours::white,
                           [&] (juce::Graphics& g)
                           { look.drawTickBox (g, button, 20.0f, 20.0f, w, w, ticked, true, false, false); });
        };

        // The body lies three pixels lower than asked: its shadow starts at y = 23.
        const auto unticked = draw (false);
        const auto body = inkBounds (unticked, differsFrom (juce::Colours::white, 2));
        // The offset of three is the same at both scales, while the width and height passed in
        // grow with s.
        EXPECT_EQ (body.getY(), 23);
        EXPECT_EQ (body.getX(), 20);
        EXPECT_TRUE (inkBounds (unticked, darkerThan (0x80)).isEmpty());

        // The black check mark (13 s high) is centred on the body, one pixel right and two up.
        const auto ticked = draw (true);
        const auto glyph = inkBounds (ticked, darkerThan (0x60));
        ASSERT_FALSE (glyph.isEmpty());
        // At scale 1 the centre is expected at 20 + 7.5 + 1 = 28.5 across and 23 + 7.5 - 2 = 28.5
        // down; at scale 2 both are 36. The shifts of one and two pixels do not scale.
        EXPECT_NEAR (inkCentre (ticked, 0xff, glyph).x, 20.0f + w / 2.0f + 1.0f, 1.5f);
        EXPECT_NEAR (glyph.getCentreY(), 23.0f + w / 2.0f - 2.0f, 1.5f * s);

        juce::Path outline;
        FontAwesomeIcons::getTypeface()->getOutlineForGlyph (0xf00c, outline);
        // A typeface returns outlines for a font height of 1, so multiplying by 13 s gives the
        // height in pixels.
        EXPECT_NEAR ((float)glyph.getHeight(), outline.getBounds().getHeight() * 13.0f * s, 1.5f);
    }
}

TEST (DialogLookVariants, ColourAndComboButtonsDrawInsteadOfTheirText)
{
    for (const auto s : {1.0f, 2.0f})
    {
        SCOPED_TRACE (s);
        juce::TextButton button ("HH");
        button.setSize (150, 40);
        // The two looks read different colours from the same button: the swatch takes the "on"
        // text colour even though the button is off, the combo button takes the ComboBox text
        // colour.
        button.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffff0000));
        button.setColour (juce::ComboBox::textColourId, juce::Colour (0xff0000ff));

        // A colour swatch: the bounds reduced by 6 s.
        LfColourComboButton swatchLook;
        swatchLook.scale = s;
        const auto swatch = render (150, 40, juce::Colours::white,
                                    [&] (juce::Graphics& g) { swatchLook.drawButtonText (g, button, false, false); });
        const auto inset = (int)(6 * s);
        // The match is exact, so no text may appear outside the swatch. The result is (6, 6, 138,
        // 28) at scale 1 and (12, 12, 126, 16) at scale 2.
        EXPECT_EQ (inkBounds (swatch, differsFrom (juce::Colours::white, 0)),
                   juce::Rectangle<int> (inset, inset, 150 - 2 * inset, 40 - 2 * inset));
        EXPECT_EQ (swatch.getPixelAt (75, 20), juce::Colour (0xffff0000));

        // A closed combo box: the text from int(8.5 s), an arrow from 12 s to 6 s left of the
        // right edge at int(int(2.5 s) + 8 s), pointing 5 s down.
        LookAndFeelOverlayComboButton comboLook;
        comboLook.scale = s;
        const auto combo = render (150, 40, juce::Colours::white,
                                   [&] (juce::Graphics& g) { comboLook.drawButtonText (g, button, false, false); });
        // Blue blended over white keeps its blue channel at full while red falls, so red below 128
        // selects pixels that are at least half covered.
        const auto blue = [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 128; };
        // The inner term is truncated first: 2 + 8 = 10 at scale 1, 5 + 16 = 21 at scale 2.
        const auto arrowTop = (int)((float)(int)(2.5f * s) + 8.0f * s);
        // Text and arrow share a colour, so they are told apart by area: the arrow lies in the
        // last 50 columns, the text in the first 100.
        const auto arrow = inkBounds (combo, blue, {100, 0, 50, 40});
        EXPECT_NEAR (arrow.getX(), 150 - 12 * s, 1.0f);
        EXPECT_NEAR (arrow.getRight(), 150 - 6 * s, 1.0f);
        EXPECT_EQ (arrow.getY(), arrowTop);
        EXPECT_NEAR (arrow.getBottom(), arrowTop + 5 * s, 1.5f);

        const auto text = inkBounds (combo, blue, {0, 0, 100, 40});
        EXPECT_GE (text.getX(), (int)(8.5f * s));
        EXPECT_LE (text.getX(), (int)(8.5f * s) + (int)(3 * s));
    }
}
