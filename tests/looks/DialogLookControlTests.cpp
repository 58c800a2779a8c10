/*
 * Checks the dialog, context-menu and text-field looks by calling their methods directly and
 * measuring what comes back. Drawing tests paint into an image through render, then compare single
 * pixels or the bounds and centre of the ink; font and layout tests read the returned values. The
 * looks share a scale factor that is set before the call under test, because many fonts, insets
 * and shapes are worked out from it. Several expected figures are truncated to int term by term,
 * so a table row holds only for its own scale and size.
 */
#include "FontManager.h"
#include "LookAndFeelContextMenu.h"
#include "LookAndFeelOverlay.h"
#include "LookAndFeelOverlayVariants.h"
#include "LooksTestSupport.h"

using namespace looks_test;

namespace
{
// 1.0 has to stay first: the button text test takes its reference height in that pass. 1.5 is the
// factor that exposes truncation, for example (int)(15 * 1.5) = 22.
const float scales[] = {1.0f, 1.5f, 2.0f};

// Takes an 8-bit level, so grey (0x80) is 128 / 255 = 0.502 and comes out as the opaque colour
// 0xff808080.
juce::Colour grey (int level) { return juce::Colour::greyLevel ((float)level / 255.0f); }
} // namespace

// Renders the same two widgets through both looks and demands equal images. With the scale at 2
// instead of its default of 1, an inherited drawing method that picked up the scale would show as
// a difference from V4.
TEST (ScalableLookAndFeel, DrawsWhatItDoesNotOverrideAsTheV4LookAtAnyScale)
{
    juce::ScalableLookAndFeel scalable;
    EXPECT_FLOAT_EQ (scalable.scale, 1.0f);
    scalable.scale = 2.0f;
    juce::LookAndFeel_V4 v4;

    juce::Slider slider;
    slider.setSize (80, 80);
    juce::ToggleButton toggle ("Toggle");
    toggle.setSize (120, 30);
    toggle.setToggleState (true, juce::dontSendNotification);

    const auto draw = [&] (juce::LookAndFeel& look)
    {
        return render (200, 80, juce::Colours::black,
                       [&] (juce::Graphics& g)
                       {
                           look.drawRotarySlider (g, 0, 0, 80, 80, 0.3f, 0.0f, 5.0f, slider);
                           // The dial takes x from 0 to 80, so the shifted toggle button fills 80
                           // to 200, the rest of the image.
                           g.setOrigin (80, 0);
                           look.drawToggleButton (g, toggle, true, false);
                       });
    };

    EXPECT_TRUE (samePixels (draw (scalable), draw (v4)));
}

TEST (LookFonts, AreOpenSansRegularAtTheirSizePerScale)
{
    juce::TextButton button;
    juce::Label label;
    juce::ComboBox box;
    // The height matters to the menu look's combo box font: 0.85 * 20 = 17 is above its limit of
    // 15, so the table expects 15. The layout test below covers a box low enough to get a smaller
    // font.
    box.setSize (120, 20);

    for (const auto s : scales)
    {
        SCOPED_TRACE (s);
        LookAndFeelOverlay overlay;
        LookAndFeelContextMenu menu;
        LfTextEditor textEditor;
        LfBubbleTextEditor bubble;
        // The casts give the list a single element type; a range-for cannot deduce one from four
        // different pointer types.
        for (juce::ScalableLookAndFeel* look :
             {(juce::ScalableLookAndFeel*)&overlay, (juce::ScalableLookAndFeel*)&menu,
              (juce::ScalableLookAndFeel*)&textEditor, (juce::ScalableLookAndFeel*)&bubble})
            look->scale = s;

        struct Case
        {
            const char* name;
            juce::Font font;
            float height;
        };
        // Built inside the loop because the fonts have to be fetched after the scale is set. Rows
        // without a factor of s pin fonts that ignore the scale: at 1.5 the message title is 27
        // high while the dialog combo box stays at 14.
        const Case cases[] = {
            {"dialog button", overlay.getTextButtonFont (button), 14.0f * s},
            {"dialog label", overlay.getLabelFont (label), 14.0f * s},
            {"dialog message", overlay.getAlertWindowMessageFont(), 14.0f * s},
            {"dialog message title", overlay.getAlertWindowTitleFont(), 18.0f * s},
            {"dialog alert", overlay.getAlertWindowFont(), 14.0f * s},
            {"dialog menu", overlay.getPopupMenuFont(), 14.0f * s},
            {"dialog combo box", overlay.getComboBoxFont (box), 14.0f},
            {"menu items", menu.getPopupMenuFont(), 14.0f * s},
            {"menu button", menu.getTextButtonFont (button), 14.0f},
            {"menu label", menu.getLabelFont (label), 14.0f},
            {"menu combo box", menu.getComboBoxFont (box), 15.0f},
            {"text field label", textEditor.getLabelFont (label), 15.0f * s},
            {"bubble label", bubble.getLabelFont (label), 15.0f * s},
        };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.name);
            EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
            // Compares pointers, so the font must resolve to the very typeface object that
            // FontManager hands out, not to another one of the same name.
            EXPECT_EQ (c.font.getTypefacePtr(), FontManager::getInstance()->getRegularTypeFace (false));
        }

        // Fonts that name another typeface are drawn in Open Sans Regular too.
        const juce::Font other ("Serif", 20.0f, juce::Font::bold | juce::Font::italic);
        EXPECT_EQ (overlay.getTypefaceForFont (other), FontManager::getInstance()->getRegularTypeFace (false));
        EXPECT_EQ (menu.getTypefaceForFont (other), FontManager::getInstance()->getRegularTypeFace (false));
    }
}

// Each row gives both ends of the face gradient and the number of shadow layers for one pair of
// flags. Pressing removes a shadow layer and takes priority over highlighting, so the last two
// rows expect the same figures.
TEST (DialogLook, ButtonBodyFaceAndShadowPerState)
{
    struct Case
    {
        const char* name;
        bool highlighted;
        bool down;
        juce::uint32 top;
        juce::uint32 bottom;
        bool secondShadow;
    };
    const Case cases[] = {
        {"plain", false, false, 0xffeaeaea, 0xffdddddd, true},
        {"highlighted", true, false, 0xfff9f9f9, 0xffebebeb, true},
        {"down", false, true, 0xffe7e7e7, 0xffd9d9d9, false},
        {"down wins over highlighted", true, true, 0xffe7e7e7, 0xffd9d9d9, false},
    };

    LookAndFeelOverlay look;
    juce::TextButton button;
    button.setSize (100, 40);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image = render (100, 40, juce::Colours::white,
                                   [&] (juce::Graphics& g) {
                                       // Red is passed as the background colour although the
                                       // expected faces are all grey: the argument must not tint
                                       // the button.
                                       look.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, c.down);
                                   });

        // The face gradient runs from (0, 2) to (0, h - 4).
        EXPECT_TRUE (nearColour (image.getPixelAt (50, 2), juce::Colour (c.top), 2));
        // Row 35 is just short of the gradient's end at 36. The colours differ by 13 or 14 levels
        // over 34 rows, so the pixel is within one level of the bottom colour.
        EXPECT_TRUE (nearColour (image.getPixelAt (50, 35), juce::Colour (c.bottom), 2));

        // The right-hand column shows the shadow only: one layer of 0x33 black, or two.
        const auto shadow =
            c.secondShadow ? blendOverGrey (blendOverGrey (255, 0, 0.2f), 0, 0.2f) : blendOverGrey (255, 0, 0.2f);
        // One layer of 0.2 black turns 255 into 204 and a second turns that into about 163, so a
        // tolerance of 2 cannot confuse the two cases.
        EXPECT_NEAR (image.getPixelAt (99, 20).getGreen(), shadow, 2);
    }
}

TEST (DialogLook, ButtonColourOnlyDecidesWhetherThereIsABody)
{
    LookAndFeelOverlay look;
    juce::TextButton button;
    button.setSize (100, 40);

    // The green argument is the same in each call, so a change in the image can only come from the
    // colour set on the button.
    const auto draw = [&]
    {
        return render (100, 40, juce::Colours::white,
                       [&] (juce::Graphics& g)
                       { look.drawButtonBackground (g, button, juce::Colours::green, false, false); });
    };

    const auto standard = draw();
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    EXPECT_TRUE (samePixels (draw(), standard));

    // The argument is still opaque green here. An empty image therefore shows that the look
    // decides on the body from the button's own colour, and that the shadow goes with the body.
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    EXPECT_TRUE (inkBounds (draw(), differsFrom (juce::Colours::white, 0)).isEmpty());
}

TEST (DialogLook, ButtonTextIsEmbossedBelowAndGrowsWithTheScale)
{
    LookAndFeelOverlay look;
    // HH is symmetrical with a flat top and bottom, so its ink bounds and centre give the position
    // of the text without a bias from the letter shapes.
    juce::TextButton button ("HH");
    button.setSize (160, 60);
    button.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);

    // Filled in the pass at scale 1 and compared against in the later ones, which is why the order
    // of the scales matters.
    int heightAtDesignSize = 0;
    for (const auto s : scales)
    {
        SCOPED_TRACE (s);
        look.scale = s;
        const auto draw = [&] (juce::Colour background, juce::Colour textColour)
        {
            // The button is not toggled on, so the "off" text colour is the one that applies.
            button.setColour (juce::TextButton::textColourOffId, textColour);
            return render (160, 60, background,
                           [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); });
        };

        // The coloured text alone shows on white, the white copy alone on black with invisible text.
        const auto colouredImage = draw (juce::Colours::white, juce::Colours::black);
        const auto whiteImage = draw (juce::Colours::black, juce::Colours::transparentBlack);
        // On white the embossed copy leaves no ink, so these bounds belong to the coloured text
        // alone.
        const auto coloured = inkBounds (colouredImage, darkerThan (128));
        // Stops the test here, because centres and heights taken from an image without ink would
        // mean nothing.
        ASSERT_FALSE (coloured.isEmpty());
        // (JUCE's glyph rasteriser places a glyph one pixel lower only up to a fraction of a pixel.)
        EXPECT_NEAR (inkCentre (whiteImage, 0).y - inkCentre (colouredImage, 255).y, 1.0f, 0.25f);
        // The second argument of inkCentre is the grey level of the background, 0 for the black
        // image and 255 for the white one. Horizontally the two copies must coincide; only the
        // vertical position may differ.
        EXPECT_NEAR (inkCentre (whiteImage, 0).x, inkCentre (colouredImage, 255).x, 0.02f);
        EXPECT_NEAR (coloured.getCentreX(), 80, 1);

        // The 1.5 pixels of slack below allow for anti-aliased edges, which can move the measured
        // top and bottom by a fraction of a pixel each.
        if (s == 1.0f)
            heightAtDesignSize = coloured.getHeight();
        else
            EXPECT_NEAR ((float)coloured.getHeight(), (float)heightAtDesignSize * s, 1.5f);
    }
}

TEST (DialogLook, ToggleButtonTickBoxAndTextPerScale)
{
    for (const auto s : scales)
    {
        SCOPED_TRACE (s);
        LookAndFeelOverlay look;
        look.scale = s;

        juce::ToggleButton button ("HH");
        button.setSize (200, (int)(30 * s));
        button.setToggleState (true, juce::dontSendNotification);
        const auto draw = [&] (juce::Colour background, juce::Colour textColour)
        {
            button.setColour (juce::ToggleButton::textColourId, textColour);
            return render (200, button.getHeight(), background,
                           [&] (juce::Graphics& g) { look.drawToggleButton (g, button, false, false); });
        };
        // Mid-grey keeps the background well above the 0x20 threshold used for the dot, so only
        // nearly black pixels are counted.
        const auto image = draw (grey (0x80), juce::Colours::black);

        // Tick box (0, 2 + s, 17 s, 17 s); the tick is a black dot inset by 6 s.
        const auto box = juce::Rectangle<float> (0.0f, 2.0f + s, 17.0f * s, 17.0f * s);
        // At scale 1 the box is (0, 3, 17, 17) and the dot (6, 9, 5, 5); at scale 2 they are (0,
        // 4, 34, 34) and (12, 16, 10, 10).
        const auto dot = box.reduced (6.0f * s);
        // Ends before the text begins, since the black letters would otherwise be measured as part
        // of the dot. At 1.5 it is 25 + 2 = 27 wide and the text starts at 33.
        const auto boxArea = juce::Rectangle<int> (0, 0, (int)(17 * s) + 2, button.getHeight());
        const auto black = inkBounds (image, darkerThan (0x20), boxArea);
        EXPECT_NEAR (black.getX(), dot.getX(), 1.0f);
        EXPECT_NEAR (black.getY(), dot.getY(), 1.0f);
        EXPECT_NEAR (black.getRight(), dot.getRight(), 1.0f);
        EXPECT_NEAR (black.getBottom(), dot.getBottom(), 1.0f);

        // Text from x = int(4.5 s) + int(15 s) + int(3.5 s), its white copy one pixel above.
        const auto textX = (int)(4.5f * s) + (int)(15.0f * s) + (int)(3.5f * s);
        const auto textArea =
            juce::Rectangle<int> (boxArea.getRight(), 0, 200 - boxArea.getRight(), button.getHeight());
        const auto colouredImage = draw (juce::Colours::white, juce::Colours::black);
        const auto whiteImage = draw (juce::Colours::black, juce::Colours::transparentBlack);
        const auto coloured = inkBounds (colouredImage, darkerThan (128), textArea);
        EXPECT_GE (coloured.getX(), textX);
        // The ink may start a little after textX because a glyph has some blank space on its left
        // side.
        EXPECT_LE (coloured.getX(), textX + (int)(3 * s));
        // The sign is the opposite of the button text test: here the white copy lies above the
        // coloured text.
        EXPECT_NEAR (inkCentre (whiteImage, 0, textArea).y - inkCentre (colouredImage, 255, textArea).y, -1.0f, 0.25f);
    }
}

TEST (DialogLook, TickBoxFaceIsLightOnlyWhenHighlightedAndNotPressed)
{
    struct Case
    {
        const char* name;
        bool viaToggleButton;
        bool highlighted;
        bool down;
        juce::uint32 face;
    };
    // The first two rows pass highlighted as false through drawToggleButton and still expect the
    // light face unless pressed. The same flags given straight to drawTickBox, in the row
    // "neither", expect the dark one.
    const Case cases[] = {
        {"toggle button, not pressed", true, false, false, 0xffebebeb},
        {"toggle button, pressed", true, false, true, 0xffd9d9d9},
        {"highlighted", false, true, false, 0xffebebeb},
        {"neither", false, false, false, 0xffd9d9d9},
        {"pressed", false, false, true, 0xffd9d9d9},
        {"pressed and highlighted", false, true, true, 0xffd9d9d9},
    };

    LookAndFeelOverlay look;
    // Left untoggled, and the direct call passes ticked as false too, so no black dot covers the
    // pixel sampled below.
    juce::ToggleButton button;
    button.setSize (100, 30);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto image =
            render (100, 30, juce::Colours::white,
                    [&] (juce::Graphics& g)
                    {
                        if (c.viaToggleButton)
                            look.drawToggleButton (g, button, false, c.down);
                        else
                            look.drawTickBox (g, button, 0.0f, 2.0f, 15.0f, 15.0f, false, true, c.highlighted, c.down);
                    });

        // Below the gradient's end (h - 4 = 11) the face has its second colour.
        EXPECT_TRUE (nearColour (image.getPixelAt (8, 14), juce::Colour (c.face), 1));
    }
}

TEST (DialogLook, ToggleButtonWidthFitsTheText)
{
    struct Case
    {
        float s;
        int height;
        int extra;
    };
    // Text width in the default font of min(0.6 h, 13), + int((min(h, 24) + 0.5) s) + int(8.5 s).
    const Case cases[] = {{1.0f, 20, 20 + 8}, {1.5f, 30, 36 + 12}, {2.0f, 40, 49 + 17}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.s);
        LookAndFeelOverlay look;
        look.scale = c.s;
        juce::ToggleButton button ("Snap to grid");
        // The width of 10 is far too narrow for the text, so the expected width can only come from
        // the call that follows.
        button.setSize (10, c.height);
        look.changeToggleButtonWidthToFitText (button);

        // The text is measured in a font that ignores the scale: 12 high for the 20 pixel button,
        // then capped at 13 for 30 and 40. Only the extra width scales; at 1.5 it is int(24.5 *
        // 1.5) = 36 plus int(12.75) = 12.
        const juce::Font font (juce::jmin (0.6f * (float)c.height, 13.0f));
        EXPECT_EQ (button.getWidth(), font.getStringWidth ("Snap to grid") + c.extra);
        EXPECT_EQ (button.getHeight(), c.height);
    }
}

TEST (DialogLook, ComboBoxArrowPerScale)
{
    struct Case
    {
        float s;
        juce::Rectangle<int> buttonArea;
        juce::Rectangle<int> arrow; // left, top, width, height of the downward triangle
    };
    // The arrow is the button area less int(4.5 s) on both sides, moved left by int(2.5 s): at 1.5
    // the width is 30 - 12 = 18 and the left edge 70 + 6 - 3 = 73. The margins above and below are
    // equal, as in 40 - 2 * 15 = 10. In the last row 16 - 18 is negative, so nothing is left to
    // draw.
    const Case cases[] = {
        {1.0f, {70, 0, 30, 30}, {72, 10, 22, 10}},
        {1.5f, {70, 0, 30, 40}, {73, 15, 18, 10}},
        {2.0f, {60, 0, 40, 60}, {64, 21, 22, 18}},
        {2.0f, {84, 0, 16, 60}, {}}, // narrower than 2 int(4.5 s): no arrow
    };

    LookAndFeelOverlay look;
    juce::ComboBox box;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.s);
        look.scale = c.s;
        const auto b = c.buttonArea;
        const auto image = render (100, b.getHeight(), juce::Colours::white,
                                   [&] (juce::Graphics& g) {
                                       look.drawComboBox (g, 100, b.getHeight(), false, b.getX(), b.getY(),
                                                          b.getWidth(), b.getHeight(), box);
                                   });

        // The threshold is just above the arrow's own level of 0x80, so faint edge pixels do not
        // count. Three rows at the top and bottom are left out so that anything dark along those
        // edges is not taken for the arrow.
        const auto arrow = inkBounds (image, darkerThan (0x90), b.reduced (0, 3));
        if (c.arrow.isEmpty())
        {
            EXPECT_TRUE (arrow.isEmpty());
            continue;
        }

        EXPECT_NEAR (arrow.getX(), c.arrow.getX(), 1);
        EXPECT_NEAR (arrow.getRight(), c.arrow.getRight(), 1);
        EXPECT_NEAR (arrow.getY(), c.arrow.getY(), 1);
        EXPECT_LE (arrow.getBottom(), c.arrow.getBottom() + 1);
        // The tip of the triangle is so narrow that its pixels are mostly background and miss the
        // threshold, hence up to three rows may be lacking.
        EXPECT_GE (arrow.getBottom(), c.arrow.getBottom() - 3);
        // Two rows below the top the triangle is still wide, so the centre pixel is fully covered
        // and shows the plain colour.
        EXPECT_TRUE (
            nearColour (image.getPixelAt (c.arrow.getCentreX(), c.arrow.getY() + 2), juce::Colour (0xff808080), 2));
    }
}

TEST (LookLayout, PositionComboBoxTextPerLookAndScale)
{
    struct Case
    {
        const char* name;
        Look look;
        float s;
        int width;
        int height;
        juce::Rectangle<int> bounds;
        float fontHeight;
    };
    // The dialog rows follow int(8.5 s) for x, int(2.5 s) for y, and the box size less int(24.5 s)
    // and int(4.5 s). At 2 that gives 17, 5, 120 - 49 = 71 and 24 - 9 = 15, while the font stays
    // at 14. The menu look ignores the scale: a border of one pixel, and a font of 0.85 times the
    // height up to 15, so 12 gives 10.2.
    const Case cases[] = {
        {"dialog 1", Look::dialog, 1.0f, 120, 24, {8, 2, 96, 20}, 14.0f},
        {"dialog 1.5", Look::dialog, 1.5f, 120, 24, {12, 3, 84, 18}, 14.0f},
        {"dialog 2", Look::dialog, 2.0f, 120, 24, {17, 5, 71, 15}, 14.0f},
        {"menu 20 high", Look::contextMenu, 1.0f, 120, 20, {1, 1, 118, 18}, 15.0f},
        {"menu 12 high", Look::contextMenu, 2.0f, 120, 12, {1, 1, 118, 10}, 10.2f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Created anew for each row, so a scale set in one case cannot carry over into the next.
        EachLook looks;
        auto& look = looks[c.look];
        look.scale = c.s;

        juce::ComboBox box;
        box.setSize (c.width, c.height);
        juce::Label label;
        look.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), c.bounds);
        EXPECT_NEAR (label.getFont().getHeight(), c.fontHeight, 1.0e-4f);
    }
}

TEST (DialogLook, LabelsShowOnlyTheirBackgroundWhileEditedAndHaveNoFrame)
{
    LookAndFeelOverlay look;
    juce::Label label ({}, "HH");
    label.setSize (100, 30);
    label.setColour (juce::Label::backgroundColourId, juce::Colour (0xff336699));
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setEditable (true);

    const auto draw = [&]
    { return render (100, 30, juce::Colours::black, [&] (juce::Graphics& g) { look.drawLabel (g, label); }); };

    const auto shown = draw();
    // The corner pixel would be the first to show a frame, so finding the background there rules
    // one out.
    EXPECT_EQ (shown.getPixelAt (0, 0), juce::Colour (0xff336699));
    // The brightest channel of the background is 0x99, so anything above 0xe0 must be the white
    // text.
    EXPECT_FALSE (inkBounds (shown, brighterThan (0xe0)).isEmpty());

    label.showEditor();
    // Without an open editor the next check would look at the wrong state, so the test ends here
    // if it failed to open.
    ASSERT_TRUE (label.isBeingEdited());
    // drawLabel is called directly and does not paint the editor, so a tolerance of 0 proves that
    // the look itself adds neither text nor frame.
    EXPECT_TRUE (inkBounds (draw(), differsFrom (juce::Colour (0xff336699), 0)).isEmpty());
}

TEST (DialogLook, TextFieldsPerLookAndEnabledState)
{
    struct Case
    {
        const char* name;
        Look look;
        bool enabled;
        juce::uint32 fill;
        bool bevel;
    };
    // The canvas is grey 0x80, so a fill of 0xff808080 in the disabled dialog row means that
    // nothing was painted.
    const Case cases[] = {
        {"dialog: white with a bevel", Look::dialog, true, 0xffffffff, true},
        {"dialog disabled: nothing at all", Look::dialog, false, 0xff808080, false},
        {"text field", Look::textField, true, 0xffeeeeee, false},
        {"text field disabled", Look::textField, false, 0xffeeeeee, false},
        {"bubble", Look::bubble, true, 0xffffffff, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EachLook looks;
        auto& look = looks[c.look];

        juce::TextEditor editor;
        editor.setLookAndFeel (&look);
        editor.setSize (100, 30);
        editor.setEnabled (c.enabled);
        // Fill and outline go into the same image in this order, so the edge pixels show the
        // outline on top of the fill.
        const auto image = render (100, 30, grey (0x80),
                                   [&] (juce::Graphics& g)
                                   {
                                       look.fillTextEditorBackground (g, 100, 30, editor);
                                       look.drawTextEditorOutline (g, 100, 30, editor);
                                   });
        // JUCE expects a look to have no users left when it is destroyed; letting go here keeps
        // that true whatever order the locals are destroyed in.
        editor.setLookAndFeel (nullptr);

        EXPECT_TRUE (nearColour (image.getPixelAt (50, 15), juce::Colour (c.fill), 1));
        // The bevel (shadow colour 0x30000000) darkens the edges; no frame is ever visible.
        for (const auto edge : {juce::Point<int> (0, 15), juce::Point<int> (50, 0), juce::Point<int> (99, 15)})
        {
            const auto level = (int)image.getPixelAt (edge.x, edge.y).getGreen();
            // Black at alpha 0x30 over white gives 255 - 48 = 207, inside the range from 0xc0
            // (192) to 0xf8 (248). Without a bevel the edge must equal the centre exactly, which
            // would reveal even a faint frame.
            if (c.bevel)
                EXPECT_TRUE (level > 0xc0 && level < 0xf8) << level;
            else
                EXPECT_EQ (image.getPixelAt (edge.x, edge.y), image.getPixelAt (50, 15));
        }
    }
}

TEST (DialogLook, SliderTextBoxColoursFollowTheStyle)
{
    LookAndFeelOverlay look;

    for (const auto style : {juce::Slider::LinearBar, juce::Slider::LinearHorizontal})
    {
        const auto isBar = style == juce::Slider::LinearBar;
        SCOPED_TRACE (isBar ? "bar" : "horizontal");
        juce::Slider slider (style, juce::Slider::TextBoxLeft);
        // Three different colours, so that a mix-up between label text, box background and editor
        // text shows. The label takes its text colour from the Label id, its editor from the
        // Slider id.
        slider.setColour (juce::Label::textColourId, juce::Colour (0xff102030));
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff405060));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xff708090));

        // The method returns a bare pointer to a new label and here no slider takes it over, so
        // the test has to own it.
        std::unique_ptr<juce::Label> box (look.createSliderTextBox (slider));
        EXPECT_EQ (box->getFont().getHeight(), 14.0f);
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (box->getWidth(), 50);
        EXPECT_EQ (box->getHeight(), 20);
        EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colour (0xff102030));
        // In the bar style the label has no background of its own and the editor's is 0.7 opaque,
        // so what lies behind the box stays visible; otherwise both use the full background
        // colour.
        EXPECT_EQ (box->findColour (juce::Label::backgroundColourId),
                   isBar ? juce::Colours::transparentBlack : juce::Colour (0xff405060));
        EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (box->findColour (juce::TextEditor::textColourId), juce::Colour (0xff708090));
        EXPECT_EQ (box->findColour (juce::TextEditor::backgroundColourId),
                   juce::Colour (0xff405060).withAlpha (isBar ? 0.7f : 1.0f));
        EXPECT_EQ (box->findColour (juce::TextEditor::outlineColourId), juce::Colours::transparentBlack);
    }
}
