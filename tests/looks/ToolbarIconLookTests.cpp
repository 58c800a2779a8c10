/*
 * Checks the toolbar looks: icon glyphs on toggle and text buttons, and the "A" and "B" letters of
 * the AB and BA looks. A test sets the look's scale, puts the look on a button through
 * LookedButton, calls the drawing method inside render, and compares the image with a reference
 * drawn by plain fitted text, or with measured ink and colour levels. Colours are chosen to
 * separate what is drawn: a transparent body leaves the glyph and shadow, a transparent text
 * colour leaves the shadow, and black or white backgrounds hide shadows or letters.
 */
#include "FontAwesomeIcons.h"
#include "FontManager.h"
#include "LooksTestSupport.h"
#include "toolbar/LookAndFeelToolbarSymbol.h"

using namespace looks_test;

namespace
{
juce::String glyph (int codePoint) { return juce::String::charToString ((juce::juce_wchar)codePoint); }

/** The largest excess of red over green: 255 times the strongest red coverage. */
int maxRedness (const juce::Image& image)
{
    // Red over white keeps its red at 255 while green falls with coverage, so full red gives 255
    // and red at half alpha about 128. An image with no excess of red gives 0.
    int most = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            most = juce::jmax (most, (int)image.getPixelAt (x, y).getRed() - (int)image.getPixelAt (x, y).getGreen());
    return most;
}

/** A button with a given look, detached again when the helper goes. */
template <typename ButtonType>
struct LookedButton
{
    LookedButton (juce::LookAndFeel& look, const juce::String& text, int w, int h) : button (text)
    {
        // The button keeps only a pointer to the look, so the look must be declared before this
        // helper and outlive it.
        button.setLookAndFeel (&look);
        button.setSize (w, h);
    }
    // JUCE expects no component to use a look when that look is destroyed, so the button lets go
    // of it here, before the look's turn comes.
    ~LookedButton() { button.setLookAndFeel (nullptr); }

    ButtonType button;
};

/** Text drawn fitted and centred in a box, in a font and colour, over white. */
juce::Image fittedText (int w, int h, const juce::Font& font, juce::Colour colour, const juce::String& text,
                        juce::Rectangle<int> box)
{
    // Serves as the reference for the looks' own text. The limit of 2 lines and the centring have
    // to match theirs, or wrapped texts would break in other places.
    return render (w, h, juce::Colours::white,
                   [&] (juce::Graphics& g)
                   {
                       g.setFont (font);
                       g.setColour (colour);
                       g.drawFittedText (text, box, juce::Justification::centred, 2);
                   });
}
} // namespace

TEST (ToolbarIconLook, SymbolToggleGlyphShadowAndBox)
{
    struct Case
    {
        const char* name;
        float s;
        // v is the inset of the text box at top and bottom: 10 high gives round(3.0) = 3, 12 high
        // gives round(3.6) = 4, and from there on it stays at 4.
        int height, v;
        juce::String text;
        // The font height after scaling, 12.4 x s: 24.8 at scale 2 and 18.6 at 1.5.
        float fontHeight;
        bool enabled;
    };
    const auto arrows = glyph (0xf060) + " " + glyph (0xf061) + " " + glyph (0xf062) + " " + glyph (0xf063);
    // v = min(4, round(0.3 H)) whatever the scale; texts of several glyphs wrap into the box.
    const Case cases[] = {
        {"cog", 1.0f, 24, 4, glyph (0xf013), 12.4f, true},
        {"cog at scale 2", 2.0f, 48, 4, glyph (0xf013), 24.8f, true},
        {"disabled", 1.5f, 36, 4, glyph (0xf013), 18.6f, false},
        {"10 high", 1.0f, 10, 3, glyph (0xf00d), 12.4f, true},
        {"12 high, wrapped", 2.0f, 12, 4, arrows, 24.8f, true},
        {"30 high, wrapped", 2.0f, 30, 4, arrows, 24.8f, true},
        {"40 high, wrapped", 2.0f, 40, 4, arrows, 24.8f, true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LookAndFeelToolbarSymbol look;
        look.scale = c.s;
        const auto width = 70;
        LookedButton<juce::ToggleButton> b (look, c.text, width, c.height);
        b.button.setEnabled (c.enabled);
        // With no body behind them, glyph and shadow can be compared with text drawn over plain
        // white.
        b.button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);

        // Red makes the glyph stand out from its grey shadow. Transparent black removes the glyph
        // and leaves the shadow alone, which is how the last check of the loop sees it.
        const auto draw = [&] (juce::Colour colour)
        {
            b.button.setColour (juce::TextButton::textColourOffId, colour);
            return render (width, c.height, juce::Colours::white,
                           [&] (juce::Graphics& g) { look.drawToggleButton (g, b.button, false, false); });
        };
        const auto font = FontManager::getIconFont (c.fontHeight);
        // For the 12 high button this is (1, 4, 68, 4), far lower than its 24.8 font, so those
        // rows test how the text is fitted as well as where it goes.
        const juce::Rectangle<int> box (1, c.v, width - 2, c.height - 2 * c.v);

        // The glyph in its box, at half alpha when disabled: pixels more than half covered.
        const auto alpha = c.enabled ? 1.0f : 0.5f;
        // The excess of red over green is the glyph's coverage times its alpha whatever grey lies
        // beneath, so the shadow does not disturb the test. Half coverage gives about 127 when
        // enabled and 64 when disabled.
        const auto covered = [alpha] (juce::Colour p) { return (int)p.getRed() - (int)p.getGreen() > 127.0f * alpha; };
        const auto glyphImage = draw (juce::Colours::red);
        const auto glyphInk = inkBounds (glyphImage, covered);
        ASSERT_FALSE (glyphInk.isEmpty());
        EXPECT_EQ (
            glyphInk,
            inkBounds (fittedText (width, c.height, font, juce::Colours::red.withAlpha (alpha), c.text, box), covered));
        EXPECT_NEAR (maxRedness (glyphImage), 255.0f * alpha, 2.0f);

        // The shadow, 0x99000000 one pixel right and down, is not dimmed when disabled.
        EXPECT_TRUE (
            samePixels (draw (juce::Colours::transparentBlack),
                        fittedText (width, c.height, font, juce::Colour (0x99000000), c.text, box.translated (1, 1))));
    }
}

TEST (ToolbarIconLook, SymbolToggleGlyphHeights)
{
    struct Case
    {
        juce::String text;
        // The code point whose outline is measured. It is separate from text because the last case
        // holds two glyphs but is measured by one of them.
        int outlineOf;
        float designHeight;
    };
    // A single U+F004 is drawn at 10, but two of them in one text at 12.4, so the special sizes
    // apply to the whole text and not to each character.
    const Case cases[] = {
        {glyph (0xf060), 0xf060, 10.0f}, {glyph (0xf061), 0xf061, 10.0f},
        {glyph (0xf062), 0xf062, 10.0f}, {glyph (0xf063), 0xf063, 10.0f},
        {glyph (0xf0d8), 0xf0d8, 10.0f}, {glyph (0xf004), 0xf004, 10.0f},
        {glyph (0xf27e), 0xf27e, 13.0f}, {glyph (0xf0d7), 0xf0d7, 12.4f},
        {glyph (0xf013), 0xf013, 12.4f}, {glyph (0xf004) + glyph (0xf004), 0xf004, 12.4f},
    };

    // At scale 8 the three sizes lie pixels apart.
    const auto s = 8.0f;
    // The font heights become 80, 99.2 and 104, so that even 12.4 and 13 differ by more than the
    // tolerance below can hide.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.outlineOf) + " x " + juce::String (c.text.length()));
        LookAndFeelToolbarSymbol look;
        look.scale = s;
        LookedButton<juce::ToggleButton> b (look, c.text, 300, 200);
        b.button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
        b.button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);

        const auto image = render (300, 200, juce::Colours::white,
                                   [&] (juce::Graphics& g) { look.drawToggleButton (g, b.button, false, false); });
        const auto ink = inkBounds (image, darkerThan (128));
        ASSERT_FALSE (ink.isEmpty());

        juce::Path outline;
        FontAwesomeIcons::getTypeface()->getOutlineForGlyph (c.outlineOf, outline);
        // The typeface gives outlines for a font of height 1, so the bounds are multiplied by the
        // real font height. The shadow is dark enough to count as ink and lies one pixel lower,
        // which the tolerance of 1.5 takes in.
        EXPECT_NEAR ((float)ink.getHeight(), outline.getBounds().getHeight() * c.designHeight * s, 1.5f);
    }
}

TEST (ToolbarIconLook, SymbolTextButtonBoxPerScale)
{
    struct Case
    {
        float s;
        // The box may run past the button, at scale 1 down to y = 41 of 40. Its centre is what
        // places the glyph.
        juce::Rectangle<int> box; // B(0), for a 60 x 40 button
        // int(0.5 s), which stays 0 until scale 2 gives 1.
        int pressedDrop;
    };
    // Inset int(1.5 s); B(d) = (inset, inset + d, W - int(2.5 s), H - int(0.5 s)).
    const Case cases[] = {
        {1.0f, {1, 1, 58, 40}, 0}, {1.25f, {1, 1, 57, 40}, 0}, {1.5f, {2, 2, 57, 40}, 0}, {2.0f, {3, 3, 55, 39}, 1}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.s);
        LookAndFeelToolbarSymbol look;
        look.scale = c.s;
        LookedButton<juce::TextButton> b (look, glyph (0xf013), 60, 40);
        b.button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffff0000));
        // Half transparent on purpose: the pressed glyph is expected in full 0xffff0000, so the
        // look has to drop this alpha.
        b.button.setColour (juce::TextButton::textColourOnId, juce::Colour (0x80ff0000));
        // The font stops growing at 20: scale 1 gives 18, while 1.25 would give 22.5 and is held
        // at 20.
        const auto font = FontManager::getIconFont (juce::jmin (20.0f, 18.0f * c.s));

        const auto draw = [&] (bool down)
        {
            return render (60, 40, juce::Colours::white,
                           [&] (juce::Graphics& g) { look.drawButtonText (g, b.button, false, down); });
        };

        // Pressed: the on-colour made opaque, the glyph int(0.5 s) lower, no shadow.
        EXPECT_TRUE (
            samePixels (draw (true), fittedText (60, 40, font, juce::Colour (0xffff0000), b.button.getButtonText(),
                                                 c.box.translated (0, c.pressedDrop))));

        // Not pressed: the off-colour at alpha 0.65 over a black shadow at 0.15, one pixel off.
        const auto half = [] (juce::Colour p) { return (int)p.getRed() - (int)p.getGreen() > 83; };
        // The threshold 83 is half of 255 x 0.65 = 166, so it picks pixels at least half covered
        // by the glyph. The shadow is grey and adds no red excess, so the reference can do without
        // it.
        EXPECT_EQ (inkBounds (draw (false), half),
                   inkBounds (fittedText (60, 40, font, juce::Colour (0xffff0000).withAlpha (0.65f),
                                          b.button.getButtonText(), c.box),
                              half));
    }
}

TEST (ToolbarIconLook, SymbolTextButtonStates)
{
    struct Case
    {
        const char* name;
        bool on, highlighted, down, enabled;
        // In the table an enabled button loses its shadow when it is on, highlighted or pressed,
        // and a disabled one keeps it even when highlighted.
        bool shadow;
        juce::uint32 glyph; // the glyph's colour as drawn
    };
    // 0xa6 is 166, or 0.65 of 255: the off-colour at its reduced alpha. The rows in 0xffff0000
    // show the on-colour made opaque, although it is set below with alpha 0x40.
    const Case cases[] = {
        {"plain", false, false, false, true, true, 0xa600ff00},
        {"disabled: as plain", false, false, false, false, true, 0xa600ff00},
        {"highlighted", false, true, false, true, false, 0xffff0000},
        {"highlighted, disabled", false, true, false, false, true, 0xffff0000},
        {"on", true, false, false, true, false, 0xffff0000},
        {"pressed", false, true, true, true, false, 0xffff0000},
    };

    const auto s = 3.0f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LookAndFeelToolbarSymbol look;
        look.scale = s;
        // At scale 3 the text box is (4, 4, 113, 119), so its centre (60.5, 63.5) lies close to
        // the pixel (60, 60) sampled below, well inside the square.
        LookedButton<juce::TextButton> b (look, glyph (0xf0c8), 120, 120);
        b.button.setToggleState (c.on, juce::dontSendNotification);
        b.button.setEnabled (c.enabled);
        b.button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff00ff00));
        b.button.setColour (juce::TextButton::textColourOnId, juce::Colour (0x40ff0000));

        const auto image =
            render (120, 120, juce::Colours::white,
                    [&] (juce::Graphics& g) { look.drawButtonText (g, b.button, c.highlighted, c.down); });

        // U+F0C8 is a filled square: its middle shows the glyph colour over white (and over the
        // shadow when there is one).
        const auto under = c.shadow ? juce::Colours::white.overlaidWith (juce::Colours::black.withAlpha (0.15f))
                                    : juce::Colours::white;
        // For the plain case the shadow takes white to about 217, and green at 0.65 over that
        // gives about 76 in red and blue and 242 in green.
        const auto expected = under.overlaidWith (juce::Colour (c.glyph));
        EXPECT_TRUE (nearColour (image.getPixelAt (60, 60), expected, 2));

        // Shadow-only pixels: grey, at 0.15 black over white.
        const auto shadowOnly = inkBounds (image,
                                           [] (juce::Colour p)
                                           {
                                               // Black at 0.15 over white is about 217, under the
                                               // limit of 240, with equal channels. White is too
                                               // bright to pass, and the red or green of the glyph
                                               // is not grey.
                                               return p.getGreen() < 240 && std::abs (p.getRed() - p.getGreen()) < 6 &&
                                                      std::abs (p.getBlue() - p.getGreen()) < 6;
                                           });
        EXPECT_EQ (!shadowOnly.isEmpty(), c.shadow);
    }
}

TEST (ToolbarIconLook, EmptySymbolTextsDrawBodyOrNothing)
{
    LookAndFeelToolbarSymbol look;
    LookedButton<juce::ToggleButton> toggle (look, {}, 40, 30);
    LookedButton<juce::TextButton> button (look, {}, 40, 30);

    const auto toggleImage =
        render (40, 30, juce::Colours::white,
                [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle.button, true, false); });
    // The toggle's colours are left as the look gives them, so the images agree only if its body
    // colour is 0xff666666. The toggle was drawn highlighted, and the body is asked for in the
    // same state.
    const auto bodyImage =
        render (40, 30, juce::Colours::white,
                [&] (juce::Graphics& g)
                { look.drawAwesomeButtonBackground (g, 0, 0, 40, 30, true, false, true, juce::Colour (0xff666666)); });
    EXPECT_TRUE (samePixels (toggleImage, bodyImage));

    for (const auto down : {false, true})
    {
        const auto image = render (40, 30, juce::Colours::white,
                                   [&] (juce::Graphics& g) { look.drawButtonText (g, button.button, false, down); });
        // With a tolerance of 0 no pixel may change, so an empty text button leaves out body and
        // shadow, pressed or not.
        EXPECT_TRUE (inkBounds (image, differsFrom (juce::Colours::white, 0)).isEmpty());
    }
}

TEST (ToolbarIconLook, SymbolToggleOnKeepsThePlainBody)
{
    LookAndFeelToolbarSymbol look;
    LookedButton<juce::ToggleButton> b (look, glyph (0xf013), 40, 30);
    const auto draw = [&]
    {
        return render (40, 30, juce::Colours::white,
                       [&] (juce::Graphics& g) { look.drawToggleButton (g, b.button, false, false); });
    };

    // With the table's white on- and off-colours an icon toggle that is on looks as one that is off.
    const auto off = draw();
    // The first image has to be taken before this line, since draw reads the button's state at
    // each call.
    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (samePixels (draw(), off));
}

TEST (ToolbarIconLook, StateLettersSitAtEqualDistancesFromTheCentre)
{
    struct Case
    {
        float s;
        // The shift of each letter from the centre in whole pixels, int(5.5 s): 6.875 is cut to 6
        // at scale 1.25, and 8.25 to 8 at 1.5.
        int k;
    };
    const Case cases[] = {{1.0f, 5}, {1.25f, 6}, {1.5f, 8}, {2.0f, 11}};

    ScopedDefaultDialogLook defaultLook;
    for (const auto& c : cases)
    {
        for (const auto aLit : {true, false})
        {
            SCOPED_TRACE (juce::String (aLit ? "AB at " : "BA at ") + juce::String (c.s));
            LookAndFeelToolbarAB ab;
            LookAndFeelToolbarBA ba;
            // Both branches are cast to the base class because two different derived types have no
            // common type for the conditional. Both looks exist, but only the chosen one draws.
            LookAndFeelToolbar& look = aLit ? (LookAndFeelToolbar&)ab : (LookAndFeelToolbar&)ba;
            look.scale = c.s;
            LookedButton<juce::ToggleButton> b (look, "ignored", 120, 40);
            b.button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);

            // White letters over black; the black shadows do not show.
            const auto image = render (120, 40, juce::Colours::black,
                                       [&] (juce::Graphics& g) { look.drawToggleButton (g, b.button, false, false); });
            // Draws one letter in the centred box without any shift, so its centre is the zero
            // point from which k is measured.
            const auto letter = [&] (const juce::String& text)
            {
                return render (120, 40, juce::Colours::black,
                               [&] (juce::Graphics& g)
                               {
                                   g.setFont (FontManager::getRegularFont (14.0f * c.s, false));
                                   g.setColour (juce::Colours::white);
                                   g.drawFittedText (text, 1, 4, 118, 32, juce::Justification::centred, 2);
                               });
            };

            // Each half of the 120 wide image holds one letter, "A" on the left and "B" on the
            // right, so their centres can be measured apart.
            const auto a = inkCentre (image, 0, {0, 0, 60, 40});
            const auto b2 = inkCentre (image, 0, {60, 0, 60, 40});
            // Equal and opposite shifts from each letter's own centred position. Measuring from
            // the letter itself cancels the uneven shapes of "A" and "B".
            EXPECT_NEAR (a.x - inkCentre (letter ("A"), 0).x, (float)-c.k, 0.05f);
            EXPECT_NEAR (b2.x - inkCentre (letter ("B"), 0).x, (float)c.k, 0.05f);
            EXPECT_NEAR (a.y, inkCentre (letter ("A"), 0).y, 0.05f);
        }
    }
}

TEST (ToolbarIconLook, StateLetterColoursPerLookAndEnabledState)
{
    struct Case
    {
        const char* name;
        bool aLit, enabled;
        int a, b; // the brightest level of each letter over black
    };
    // The unlit letter is white at half alpha, 128 over black. Disabling halves both letters
    // again, to 128 and 64.
    const Case cases[] = {
        {"AB", true, true, 255, 128},
        {"BA", false, true, 128, 255},
        {"AB disabled", true, false, 128, 64},
        {"BA disabled", false, false, 64, 128},
    };

    ScopedDefaultDialogLook defaultLook;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LookAndFeelToolbarAB ab;
        LookAndFeelToolbarBA ba;
        LookAndFeelToolbar& look = c.aLit ? (LookAndFeelToolbar&)ab : (LookAndFeelToolbar&)ba;
        // The letters are 56 high here, so their strokes have fully covered pixels and the
        // brightest level is the true colour, not a soft edge.
        look.scale = 4.0f;
        LookedButton<juce::ToggleButton> b (look, {}, 160, 80);
        b.button.setEnabled (c.enabled);
        b.button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);

        const auto draw = [&] (juce::Colour background)
        {
            return render (160, 80, background,
                           [&] (juce::Graphics& g) { look.drawToggleButton (g, b.button, false, false); });
        };

        const auto overBlack = draw (juce::Colours::black);
        EXPECT_NEAR (brightestLevel (overBlack, {0, 0, 80, 80}), c.a, 2);
        EXPECT_NEAR (brightestLevel (overBlack, {80, 0, 80, 80}), c.b, 2);

        // Shadows stay 0x55000000: over white they show where no letter covers them.
        EXPECT_NEAR (darkestLevel (draw (juce::Colours::white)), blendOverGrey (255, 0, (float)0x55 / 255.0f), 3);

        // The four texts: "A" and "B" shadows at 0x55000000 one pixel down, and one pixel right
        // except for the dim "A"; the letters k = int(5.5 s) = 22 left and right of the centre.
        const auto reference =
            render (160, 80, juce::Colour (0xff808080),
                    [&] (juce::Graphics& g)
                    {
                        g.setFont (FontManager::getRegularFont (56.0f, false));
                        // Takes the top left corner of the box. Unshifted it would be (1, 4), so x
                        // is 1 - 22 = -21 for "A" and 1 + 22 = 23 for "B"; 158 x 72 is the button
                        // less 1 at each side and 4 above and below.
                        const auto text = [&] (const char* letter, juce::Colour colour, int x, int y)
                        {
                            g.setColour (colour);
                            g.drawFittedText (letter, x, y, 158, 72, juce::Justification::centred, 2);
                        };
                        const auto enabledAlpha = c.enabled ? 1.0f : 0.5f;
                        const auto lit = juce::Colours::white.withMultipliedAlpha (enabledAlpha);
                        const auto dim = juce::Colours::white.withAlpha (0.5f * enabledAlpha);
                        // Each shadow goes before its letter, as it would otherwise darken it.
                        // Under a lit "A" it is at -20, one pixel right; under a dim one at -21,
                        // straight below.
                        text ("A", juce::Colour (0x55000000), c.aLit ? -20 : -21, 5);
                        text ("A", c.aLit ? lit : dim, -21, 4);
                        text ("B", juce::Colour (0x55000000), 24, 5);
                        text ("B", c.aLit ? dim : lit, 23, 4);
                    });
        // Mid grey shows the black shadows and the white letters at once, so one comparison covers
        // place, alpha and drawing order.
        EXPECT_TRUE (samePixels (draw (juce::Colour (0xff808080)), reference));

        // Neither the toggle state nor the text changes a pixel.
        b.button.setToggleState (true, juce::dontSendNotification);
        // "B" is a letter the look draws itself, so a look that used the button's text would give
        // itself away here.
        b.button.setButtonText ("B");
        EXPECT_TRUE (samePixels (draw (juce::Colours::black), overBlack));
    }
}
