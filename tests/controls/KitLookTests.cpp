/*
 * Calls the drawing methods of a look directly, without installing it on a component, and judges
 * them by the state they leave in the asset (bounds, angle, opacity) or by the pixels of an
 * off-screen image. LookSlider joins a look, an asset and a slider; its images are thrown away and
 * the asset is read instead, so a draw must come before each reading. The ink helpers reduce an
 * image to the rows or the rectangle that was drawn on, which serves the labels, menus, text
 * editors and toggles.
 */
#include "FontManager.h"
#include "KitTestSupport.h"
#include "sliders/KV_LookAndFeel.h"

#include <set>

namespace
{
using Direction = KV_LookAndFeel::linearDirection;

std::shared_ptr<KV_Asset> knob()
{
    // Built on the first call and reused by the later ones.
    static const auto theme = kit_art::blueTheme();
    return kit_art::makeKnob (theme, theme);
}

/** A slider of range 0..1 at `value`, drawn by the look. */
struct LookSlider
{
    explicit LookSlider (juce::Slider::SliderStyle style, double value = 0.0)
    {
        slider.setSliderStyle (style);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setSize (200, 100);
        look.setAsset (asset, 1);
    }

    // The three slider positions are passed as 0, so the look has to work out the position from
    // the slider's own value and range. The tests therefore move it with setValue or setRange.
    void drawLinear()
    {
        kit_test::render (
            200, 100,
            [this] (juce::Graphics& g)
            { look.drawLinearSlider (g, 0, 0, 200, 100, 0.0f, 0.0f, 0.0f, slider.getSliderStyle(), slider); });
    }

    // The start and end angles passed here, 0 and 1, are not the ones the tests expect back: those
    // come from setRotaryParameters.
    void drawRotary (float pos)
    {
        kit_test::render (
            100, 100, [&] (juce::Graphics& g) { look.drawRotarySlider (g, 0, 0, 100, 100, pos, 0.0f, 1.0f, slider); });
    }

    // Stack 0 is read for the whole asset: its bounds are the area that the last draw laid out.
    juce::Rectangle<float> assetArea() const { return asset->getStack (0)->getBoundsFloat(); }

    // Shared with the look, so a test can read here what drawing did to it.
    std::shared_ptr<KV_Asset> asset = knob();
    KV_LookAndFeel look;
    juce::Slider slider;
};

/** Rows of an image whose pixels differ from the background. */
std::vector<int> inkedRows (const juce::Image& image, juce::Colour background)
{
    std::vector<int> rows;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) != background)
            {
                rows.push_back (y);
                // One differing pixel is enough. Leaving the row at once keeps it from being
                // listed twice, and the rows come out in ascending order.
                break;
            }
    return rows;
}

// Works only on an image that starts out transparent, since any opacity counts as ink. An
// untouched image gives an empty rectangle, which several tests use to show that nothing was
// drawn.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    juce::RectangleList<int> ink;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                ink.add ({x, y, 1, 1});
    return ink.getBounds();
}
} // namespace

TEST (KitLook, RotarySlidersTurnTheAssetBetweenTheirAngles)
{
    LookSlider s (juce::Slider::RotaryVerticalDrag);
    // The angle runs evenly between the two limits: -135 + 270 * pos, which is 0 at pos 0.5.
    s.look.setRotaryParameters (-135.0f, 135.0f, true);
    const struct
    {
        float pos, angle;
    } cases[] = {{0.0f, -135.0f}, {0.5f, 0.0f}, {1.0f, 135.0f}};
    for (const auto& c : cases)
    {
        s.drawRotary (c.pos);
        EXPECT_EQ (s.look.getRotaryAngle(), c.angle);
        EXPECT_EQ (s.asset->getStack (0)->getLayer (2)->getAngle(), c.angle); // the cap turns
        EXPECT_EQ (s.asset->getStack (0)->getLayer (0)->getAngle(), 0.0f);    // the base does not
    }
    EXPECT_EQ (s.assetArea(), juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 100.0f));

    // Without an asset nothing is drawn.
    KV_LookAndFeel bare;
    const auto image = kit_test::render (
        50, 50, [&] (juce::Graphics& g) { bare.drawRotarySlider (g, 0, 0, 50, 50, 0.5f, 0.0f, 1.0f, s.slider); });
    EXPECT_TRUE (inkBounds (image).isEmpty());
}

TEST (KitLook, LinearPositionsMapOntoTheMinMaxRange)
{
    LookSlider s (juce::Slider::LinearBarVertical);
    // The slider's 0..1 is squeezed into 0.2..0.8, as 0.2 + 0.6 * value, so the ends of the slider
    // give exactly the two limits.
    s.look.setMinMaxVal (0.2f, 0.8f);
    s.drawLinear();
    EXPECT_FLOAT_EQ (s.look.getLinearPosition(), 0.2f);
    s.slider.setValue (1.0, juce::dontSendNotification);
    s.drawLinear();
    EXPECT_FLOAT_EQ (s.look.getLinearPosition(), 0.8f);

    // Padding (0.1, 0.1, 0, 0) on 200 x 100: the area starts at 20 and is 160 wide.
    s.look.setPadding (0.1f, 0.1f, 0.0f, 0.0f);
    s.drawLinear();
    EXPECT_EQ (s.assetArea(), juce::Rectangle<float> (20.0f, 0.0f, 160.0f, 100.0f));
    // The last two paddings are top and bottom, as fractions of the height: the area starts at 100
    // * 0.25 = 25 and keeps 100 * (1 - 0.25 - 0.5) = 25 pixels.
    s.look.setPadding (0.0f, 0.0f, 0.25f, 0.5f);
    s.drawLinear();
    EXPECT_EQ (s.assetArea(), juce::Rectangle<float> (0.0f, 25.0f, 200.0f, 25.0f));
}

TEST (KitLook, AnEmptyRangeSitsAtTheStartOfTheMappedRange)
{
    LookSlider s (juce::Slider::LinearBarVertical);
    s.look.setMinMaxVal (0.3f, 0.9f);
    s.look.setLinearDirection (KV_LookAndFeel::growRight);
    // With equal ends the value's share of the range would be 0 / 0. The look takes the start of
    // the mapped range instead, and growRight turns that 0.3 into a width of 0.3 * 200 = 60.
    s.slider.setRange (0.5, 0.5);
    s.drawLinear();
    EXPECT_EQ (s.look.getLinearPosition(), 0.3f);
    EXPECT_FLOAT_EQ (s.assetArea().getWidth(), 60.0f);
}

TEST (KitLook, LinearDirections)
{
    const juce::Rectangle<float> r (10.0f, 20.0f, 200.0f, 100.0f);
    // The asset width matters to the two move directions, where the asset travels only through the
    // space it leaves free: 10 + 0.25 * (200 - 40) = 50 for moveRight, and 10 + 0.75 * 160 = 130
    // for moveLeft.
    const float aw = 40.0f;
    // The grow directions scale one side by p and keep an edge or the centre in place. At 0.25
    // growUp is 25 high and ends at the bottom edge 120, so it starts at 95; growHorizontalCentre
    // is 50 wide around x = 110, so it starts at 85.
    const struct
    {
        Direction direction;
        float p;
        juce::Rectangle<float> area;
        // The half-range fades run at double speed: fadeInFirstHalf gives 2 * 0.25 = 0.5 and is
        // full from the middle on, while fadeOutSecondHalf stays at 1 up to the middle and reaches
        // 0 at the end.
        float opacity; // below 0: unchanged
    } cases[] = {
        {KV_LookAndFeel::none, 0.25f, r, -1.0f},
        {KV_LookAndFeel::moveRight, 0.25f, {50.0f, 20.0f, 40.0f, 100.0f}, -1.0f},
        {KV_LookAndFeel::moveLeft, 0.25f, {130.0f, 20.0f, 40.0f, 100.0f}, -1.0f},
        {KV_LookAndFeel::growDown, 0.25f, {10.0f, 20.0f, 200.0f, 25.0f}, -1.0f},
        {KV_LookAndFeel::growUp, 0.25f, {10.0f, 95.0f, 200.0f, 25.0f}, -1.0f},
        {KV_LookAndFeel::growRight, 0.25f, {10.0f, 20.0f, 50.0f, 100.0f}, -1.0f},
        {KV_LookAndFeel::growLeft, 0.25f, {160.0f, 20.0f, 50.0f, 100.0f}, -1.0f},
        {KV_LookAndFeel::growHorizontalCentre, 0.25f, {85.0f, 20.0f, 50.0f, 100.0f}, -1.0f},
        {KV_LookAndFeel::growVerticalCentre, 0.25f, {10.0f, 57.5f, 200.0f, 25.0f}, -1.0f},
        {KV_LookAndFeel::fadeIn, 0.25f, r, 0.25f},
        {KV_LookAndFeel::fadeOut, 0.25f, r, 0.75f},
        {KV_LookAndFeel::fadeInFirstHalf, 0.25f, r, 0.5f},
        {KV_LookAndFeel::fadeInFirstHalf, 0.75f, r, 1.0f},
        {KV_LookAndFeel::fadeOutSecondHalf, 0.25f, r, 1.0f},
        {KV_LookAndFeel::fadeOutSecondHalf, 0.5f, r, 1.0f},
        {KV_LookAndFeel::fadeOutSecondHalf, 1.0f, r, 0.0f},
        {KV_LookAndFeel::growDown, -0.5f, {10.0f, 20.0f, 200.0f, 0.0f}, -1.0f}, // never below 0
        {(Direction)42, 0.25f, r, -1.0f},
    };
    for (const auto& c : cases)
    {
        // Starts at 0, not at -1, so a result of -1 shows that the function itself reports
        // "unchanged".
        float opacity = 0.0f;
        const auto area = KV_LookAndFeel::linearArea (c.direction, r, c.p, aw, opacity);
        EXPECT_EQ (area, c.area) << "direction " << (int)c.direction << " at " << c.p;
        EXPECT_FLOAT_EQ (opacity, c.opacity) << "direction " << (int)c.direction << " at " << c.p;
    }
}

TEST (KitLook, AFadingDirectionSetsTheAssetsOpacityOnlyWhenItChanges)
{
    LookSlider s (juce::Slider::LinearBarVertical, 0.3);
    // With fadeIn the opacity is the position itself, here the slider's 0.3.
    s.look.setLinearDirection (KV_LookAndFeel::fadeIn);
    kit_test::CountingAssetListener listener;
    s.asset->addListener (&listener);
    s.drawLinear();
    s.drawLinear();
    EXPECT_FLOAT_EQ (s.asset->getAlpha(), 0.3f);
    EXPECT_EQ (listener.calls, 1); // a repaint asked for by the change does not ask again
    // The listener is destroyed before `s` and its asset, so it must be taken off first.
    s.asset->removeListener (&listener);
}

TEST (KitLook, TheInfinitySignIsLargerAndTheLineCentred)
{
    // At scale 3 (fonts of 48 and 81.6 pixels), so that glyph sizes compare well.
    KV_LookAndFeel look;
    look.setScale (3.0f);
    // An outline would count as ink and stretch the bounds to the whole label, so only the text
    // may be visible.
    look.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    juce::Label label;
    label.setColour (juce::Label::textColourId, juce::Colours::white);
    label.setSize (480, 150);
    const auto draw = [&] (const juce::String& text)
    {
        label.setText (text, juce::dontSendNotification);
        return inkBounds (kit_test::render (480, 150, [&] (juce::Graphics& g) { look.drawLabel (g, label); }));
    };

    const auto infinity = juce::String::charToString ((juce::juce_wchar)0x221e);
    const auto large = draw (infinity);
    // Mixes both sizes in one line: the sign in the large font, the rest in the normal one.
    const auto line = draw ("-" + infinity + " dB");
    const auto plain =
        inkBounds (kit_test::render (480, 150,
                                     [&] (juce::Graphics& g)
                                     {
                                         g.setColour (juce::Colours::white);
                                         g.setFont (FontManager::getSemiBoldFont (48.0f, false));
                                         g.drawText (infinity, 0, 0, 480, 150, juce::Justification::centred);
                                     }));
    // The expected ratio is 81.6 / 48 = 1.7. The tolerance allows for ink bounds being whole
    // pixels.
    EXPECT_NEAR ((float)large.getWidth() / (float)plain.getWidth(), 1.7f, 0.1f);
    EXPECT_NEAR ((float)large.getHeight() / (float)plain.getHeight(), 1.7f, 0.1f);
    // Compares the gap on the left with the gap on the right. The line is centred although a label
    // is left-justified unless told otherwise.
    EXPECT_LE (std::abs (line.getX() - (480 - line.getRight())), 3);
    // The test never sets a font, so this is the one drawing left in the label: the base size 16
    // times the scale 3, not the larger size of the sign.
    EXPECT_EQ (label.getFont().getHeight(), 48.0f);

    // Without the sign the label's own justification holds.
    label.setJustificationType (juce::Justification::centredLeft);
    EXPECT_LE (draw ("-12 dB").getX(), 4);
}

TEST (KitLook, PopupMenuSeparatorsAndItemHeights)
{
    KV_LookAndFeel look;
    const juce::Colour grey (0xff808080);
    const auto separator = [&] (juce::Rectangle<int> item)
    {
        auto image = kit_test::render (100, 20, [&] (juce::Graphics& g) { g.fillAll (grey); });
        juce::Graphics g (image);
        // The first flag makes the item a separator, so the empty text and the null icon and
        // colour play no part.
        look.drawPopupMenuItem (g, item, true, true, false, false, false, {}, {}, nullptr, nullptr);
        return image;
    };

    // A 10-pixel row: the dark line on row 4, the light one on row 5.
    const auto ten = separator ({0, 0, 100, 10});
    EXPECT_EQ (inkedRows (ten, grey), (std::vector<int>{4, 5}));
    EXPECT_LT (ten.getPixelAt (50, 4).getBrightness(), grey.getBrightness());
    EXPECT_GT (ten.getPixelAt (50, 5).getBrightness(), grey.getBrightness());
    EXPECT_EQ (ten.getPixelAt (4, 4), grey); // 5 pixels left out at each side
    EXPECT_NE (ten.getPixelAt (5, 4), grey);

    // Rows too low for h / 2 - 1 stay inside the item.
    EXPECT_EQ (inkedRows (separator ({0, 8, 100, 1}), grey), (std::vector<int>{8}));
    EXPECT_TRUE (inkedRows (separator ({0, 8, 100, 0}), grey).empty());

    for (const auto scale : {1.0f, 2.0f})
    {
        look.setScale (scale);
        for (const auto standard : {0, 17, 40})
        {
            int w = 0, h = 0;
            look.getIdealPopupMenuItemSize ("Item", false, standard, w, h);
            // The standard height asked for has no effect on a text item, which is 22 pixels high
            // times the scale. Its width is that of the text plus one item height at each side.
            EXPECT_EQ (h, (int)(22 * scale));
            EXPECT_EQ (w, FontManager::getRegularFont (14.0f * scale, false).getStringWidth ("Item") + 2 * h);
        }
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize ({}, true, 0, w, h);
        EXPECT_EQ (h, (int)(10 * scale));
        EXPECT_EQ (w, (int)(50 * scale));
        look.getIdealPopupMenuItemSize ({}, true, 30, w, h);
        // A separator does heed a standard height above 0: it takes half of it, 30 / 2 = 15, at
        // either scale. The scaled 10 pixels apply when none is given.
        EXPECT_EQ (h, 15);
    }
}

TEST (KitLook, DisabledTextEditorsHaveNoOutline)
{
    KV_LookAndFeel look;
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::red);
    const auto draw = [&]
    { return kit_test::render (40, 20, [&] (juce::Graphics& g) { look.drawTextEditorOutline (g, 40, 20, editor); }); };
    // This pixel lies on the left edge, halfway down, so only the outline can colour it.
    EXPECT_EQ (draw().getPixelAt (0, 10), juce::Colours::red);
    editor.setEnabled (false);
    EXPECT_TRUE (inkBounds (draw()).isEmpty());
}

TEST (KitLook, TogglesTooLowForATickBoxDrawOnlyText)
{
    KV_LookAndFeel look;
    juce::ToggleButton toggle;
    toggle.setToggleState (true, juce::dontSendNotification);
    const auto draw = [&] (int height)
    {
        toggle.setSize (100, height);
        // The toggle has no text, so all the ink found belongs to the tick box. The image is kept
        // at least 1 pixel high because JUCE images cannot be empty.
        return inkBounds (kit_test::render (
            100, juce::jmax (height, 1), [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle, false, false); }));
    };
    // 28 high: a 20-pixel box at (4, 4): its 9 x 9 design space, the tick's stroke a little above.
    const auto box = draw (28);
    EXPECT_FALSE (box.isEmpty());
    // The allowed area reaches from (3, 1) to (24, 24): the box from (4, 4) to (24, 24), with one
    // more pixel on the left and three above for the stroke.
    EXPECT_TRUE (juce::Rectangle<int> (3, 1, 21, 23).contains (box)) << box.toString();
    EXPECT_TRUE (draw (3).isEmpty());
}

TEST (KitLook, TheColourTableAndInit)
{
    std::set<int> ids;
    // A set drops repeated ids, so the count below is of different colours, not of table rows.
    for (const auto& entry : KV_LookAndFeel::standardColours)
        ids.insert (entry.colourId);
    EXPECT_EQ (ids.size(), 98u);

    KV_LookAndFeel look;
    const struct
    {
        int id;
        juce::uint32 argb;
    } samples[] = {
        {juce::TextButton::buttonColourId, 0xffffffff},
        {juce::TextEditor::backgroundColourId, 0xffe0e0e0},
        {juce::TextEditor::highlightColourId, 0xffaaaaaa},
        {juce::Label::textColourId, 0xffd9d8d9},
        {juce::Label::outlineColourId, 0xff111111},
        {juce::Label::textWhenEditingColourId, 0xff000000},
        {juce::PopupMenu::backgroundColourId, 0xff151515},
        {juce::PopupMenu::headerTextColourId, 0x66ffffff},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xff323232},
        {juce::ComboBox::backgroundColourId, 0xff000000},
        {juce::Slider::textBoxOutlineColourId, 0xb2808080},
        {juce::AlertWindow::outlineColourId, 0xff666666},
        {juce::TooltipWindow::backgroundColourId, 0xffffffff},
        {juce::DirectoryContentsDisplayComponent::highlightColourId, 0xffaaaaaa},
        {0x1004502, 0xffaaaaaa}, // CodeEditorComponent::highlightColourId
        {0x1005006, 0xffd3d3d3},
        {juce::FileChooserDialogBox::titleTextColourId, 0xff000000},
    };
    // Compares the full ARGB value, so the opacity of translucent entries such as 0x66ffffff is
    // checked too. Ids are printed in hex, as JUCE writes them.
    for (const auto& s : samples)
        EXPECT_EQ (look.findColour (s.id).getARGB(), s.argb) << std::hex << s.id;

    // Overwrites one entry first, so that the next check shows init() putting the table's colour
    // back, not merely leaving it alone.
    look.setColour (juce::Label::textColourId, juce::Colours::red);
    look.init();
    EXPECT_EQ (look.findColour (juce::Label::textColourId).getARGB(), 0xffd9d8d9u);
    EXPECT_EQ (look.getFontSize(), 16.0f);
    EXPECT_EQ (look.backgroundColour, KV::BG);
    juce::Component component;
    EXPECT_EQ (look.createDropShadowerForComponent (component), nullptr);
}
