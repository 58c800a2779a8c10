/*
 * Checks the overlay looks by comparing pixels: a drawing method is called directly on a graphics
 * context over a flat backdrop, and the picture has to match the same caption drawn by hand with
 * `passes`. Both sides use the same fitted-text call and bold font, so what is pinned down is the
 * box, colour, height and order of the text passes, with nothing else painted. `Looked` ties a
 * component to the look under test. The font test works differently and reads the font that a draw
 * call leaves set.
 */
#include "FontManager.h"
#include "LooksTestSupport.h"
#include "overlay/LookAndFeelOverlayButton.h"

#include <optional>

using namespace looks_test;

namespace
{
// Opaque mid grey, so that white and dark passes both show and a translucent colour blends to one
// fixed result.
const juce::Colour backdrop (0xff808080);

/** One pass of fitted text: colour and box. */
struct Pass
{
    juce::Colour colour;
    juce::Rectangle<int> box;
};

/** The passes drawn in order with one bold font over the backdrop. */
juce::Image passes (int w, int h, float fontHeight, const juce::String& text, juce::Justification justification,
                    int lines, float minimumHorizontalScale, std::initializer_list<Pass> list)
{
    return render (w, h, backdrop,
                   [&] (juce::Graphics& g)
                   {
                       g.setFont (FontManager::getBoldFont (fontHeight, false));
                       for (const auto& pass : list)
                       {
                           // A later pass covers an earlier one, so the list order matters: white
                           // first, then dark a pixel higher, leaves white showing only along the
                           // lower edges of the glyphs.
                           g.setColour (pass.colour);
                           g.drawFittedText (text, pass.box, justification, lines, minimumHorizontalScale);
                       }
                   });
}

/** A component with a look, detached again when the helper goes. */
template <typename ComponentType>
struct Looked
{
    template <typename... Args>
    Looked (juce::LookAndFeel& look, int w, int h, Args&&... args) : component (std::forward<Args> (args)...)
    {
        component.setLookAndFeel (&look);
        component.setSize (w, h);
    }
    // A component does not own its look, and JUCE asserts when a look is destroyed while still in
    // use. So the look has to be declared before its `Looked`: locals are destroyed in reverse
    // order, and this then runs first.
    ~Looked() { component.setLookAndFeel (nullptr); }

    ComponentType component;
};

const juce::Colour dark (0xff111111);
} // namespace

TEST (OverlayButtonLook, CaptionsAreEmbossedTheSameInEveryStateWithoutABody)
{
    struct Case
    {
        float s;
        int w, h;
        // One pixel in at the sides, and at top and bottom 30 % of the height, at most 4. A height
        // of 20 gives 6, capped to 4, which leaves 12; a height of 10 gives 3 and leaves 4.
        juce::Rectangle<int> box; // the dark pass; the white one lies a pixel lower
    };
    // The indent cap of 4 does not scale.
    const Case cases[] = {
        {1.0f, 100, 20, {1, 4, 98, 12}}, {1.0f, 100, 10, {1, 3, 98, 4}}, {1.5f, 200, 40, {1, 4, 198, 32}}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " at " + juce::String (c.s));
        LookAndFeelOverlayButton look;
        look.scale = c.s;
        Looked<juce::TextButton> button (look, c.w, c.h, "Save");
        // Built once per size, outside the state loop, because every state has to match this one
        // picture. The font does follow the scale: 14 * 1.5 = 21.
        const auto expected = passes (c.w, c.h, 14.0f * c.s, "Save", juce::Justification::centred, 2, 0.0f,
                                      {{juce::Colours::white, c.box.translated (0, 1)}, {dark, c.box}});

        struct State
        {
            const char* name;
            bool on, highlighted, down, enabled;
        };
        const State states[] = {{"plain", false, false, false, true},
                                {"on", true, false, false, true},
                                {"hovered", false, true, false, true},
                                {"pressed", false, true, true, true},
                                {"disabled", false, false, false, false}};
        for (const auto& state : states)
        {
            SCOPED_TRACE (state.name);
            auto& b = button.component;
            // The states share one button, so both settings are made in each round. Hover and
            // press are handed to the draw calls as arguments instead.
            b.setToggleState (state.on, juce::dontSendNotification);
            b.setEnabled (state.enabled);
            const auto image =
                render (c.w, c.h, backdrop,
                        [&] (juce::Graphics& g)
                        {
                            // Red would show up here if a body were drawn, and the expected
                            // picture holds text only.
                            look.drawButtonBackground (g, b, juce::Colours::red, state.highlighted, state.down);
                            look.drawButtonText (g, b, state.highlighted, state.down);
                        });
            EXPECT_TRUE (samePixels (image, expected));
        }
    }
}

// Hovering or being on turns the text from grey to black; a press without hover leaves it grey.
// The white pass beneath does not change.
TEST (OverlayButtonLook, ToggleTextColourFollowsHoverAndToggleStateOnly)
{
    struct Case
    {
        const char* name;
        bool highlighted, down, on;
        juce::uint32 colour;
    };
    const Case cases[] = {{"off", false, false, false, 0xff999999},
                          {"hovered", true, false, false, 0xff000000},
                          {"on", false, false, true, 0xff000000},
                          {"down alone", false, true, false, 0xff999999}};

    LookAndFeelOverlayButton look;
    look.scale = 1.5f;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Looked<juce::ToggleButton> toggle (look, 160, 30, "Show tips");
        toggle.component.setToggleState (c.on, juce::dontSendNotification);
        const auto image =
            render (160, 30, backdrop,
                    [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle.component, c.highlighted, c.down); });
        // The text is 16 * 1.5 = 24 high and its box is the whole component from x = 0, so a tick
        // box, or room left for one, would fail the comparison.
        EXPECT_TRUE (samePixels (
            image, passes (160, 30, 24.0f, "Show tips", juce::Justification::centredLeft, 10, 0.0f,
                           {{juce::Colours::white, {0, 1, 160, 30}}, {juce::Colour (c.colour), {0, 0, 160, 30}}})));
    }
}

// The border shifts the text box without shrinking it. Disabling fades the text of the button look
// but not that of the big label, and the white pass keeps its full strength either way.
TEST (OverlayButtonLook, LabelsAreEmbossedInTheirFullSizeAtTheirBorder)
{
    struct Case
    {
        const char* name;
        bool big, enabled;
        juce::BorderSize<int> border;
        juce::Rectangle<int> box; // the text pass; the white one lies a pixel lower
        juce::Colour text;
    };
    // The order is top, left, bottom, right, so the text starts at (5, 1). Its box keeps 100 x 20
    // and ends at (105, 21), past the component, which puts the text a pixel lower than centring
    // inside the border would.
    const juce::BorderSize<int> labelDefault (1, 5, 1, 5);
    const Case cases[] = {
        {"default border", false, true, labelDefault, {5, 1, 100, 20}, juce::Colours::black},
        {"disabled: text at half alpha",
         false,
         false,
         labelDefault,
         {5, 1, 100, 20},
         juce::Colours::black.withAlpha (0.5f)},
        {"big, zero border", true, true, {}, {0, 0, 100, 20}, dark},
        {"big, disabled: the same", true, false, {}, {0, 0, 100, 20}, dark},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LookAndFeelOverlayButton buttonLook;
        LookAndFeelBigLabel bigLook;
        juce::LookAndFeel& look = c.big ? (juce::LookAndFeel&)bigLook : (juce::LookAndFeel&)buttonLook;
        Looked<juce::Label> label (look, 100, 20, juce::String(), "Hg");
        label.component.setBorderSize (c.border);
        label.component.setEnabled (c.enabled);

        const auto image = render (100, 20, backdrop, [&] (juce::Graphics& g) { look.drawLabel (g, label.component); });
        // Neither look has its scale set, so 16 and 24 are the heights at the default scale. The
        // minimum horizontal scale of 1 keeps the glyphs from being squeezed.
        EXPECT_TRUE (
            samePixels (image, passes (100, 20, c.big ? 24.0f : 16.0f, "Hg", juce::Justification::centredLeft, 1, 1.0f,
                                       {{juce::Colours::white, c.box.translated (0, 1)}, {c.text, c.box}})));

        // While edited, only the background.
        label.component.setColour (juce::Label::backgroundColourId, juce::Colour (0xff336699));
        label.component.setEditable (true);
        // The editor is a child component and `drawLabel` paints only the label, so the editor
        // itself is not in the picture below.
        label.component.showEditor();
        ASSERT_TRUE (label.component.isBeingEdited());
        const auto edited =
            render (100, 20, backdrop, [&] (juce::Graphics& g) { look.drawLabel (g, label.component); });
        EXPECT_TRUE (inkBounds (edited, differsFrom (juce::Colour (0xff336699), 0)).isEmpty());
    }
}

// At scale 1.5 the design heights of 16, 14 and 24 become 24, 21 and 36.
TEST (OverlayButtonLook, FontsAreBoldAtTheirScaledHeights)
{
    LookAndFeelOverlayButton look;
    LookAndFeelBigLabel bigLook;
    look.scale = 1.5f;
    bigLook.scale = 1.5f;
    Looked<juce::Label> label (look, 100, 30, juce::String(), "Label");
    Looked<juce::TextButton> button (look, 100, 30, "Caption");
    Looked<juce::ToggleButton> toggle (look, 100, 30, "Toggle");
    Looked<juce::Label> heading (bigLook, 200, 50, juce::String(), "Lumbra");

    struct Case
    {
        const char* name;
        std::function<void (juce::Graphics&)> draw;
        float height;
    };
    const Case cases[] = {
        {"label", [&] (juce::Graphics& g) { look.drawLabel (g, label.component); }, 24.0f},
        {"caption", [&] (juce::Graphics& g) { look.drawButtonText (g, button.component, false, false); }, 21.0f},
        {"toggle", [&] (juce::Graphics& g) { look.drawToggleButton (g, toggle.component, false, false); }, 24.0f},
        {"big label", [&] (juce::Graphics& g) { bigLook.drawLabel (g, heading.component); }, 36.0f},
    };

    // Typefaces are compared as pointers, so a look has to use the very object that the font
    // manager hands out.
    const auto bold = FontManager::getInstance()->getBoldTypeFace (false);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::Font font;
        // The picture is thrown away; only the font left in the context counts. That works as long
        // as a painter does not restore a saved state after setting its font.
        render (10, 10, backdrop,
                [&] (juce::Graphics& g)
                {
                    c.draw (g);
                    font = g.getCurrentFont();
                });
        EXPECT_FLOAT_EQ (font.getHeight(), c.height);
        EXPECT_EQ (font.getTypefacePtr(), bold);
    }

    for (const auto s : {1.0f, 2.0f})
    {
        LookAndFeelOverlayButton overlayButton;
        LookAndFeelOverlayButtonDark darkLook;
        overlayButton.scale = s;
        darkLook.scale = s;
        for (const auto& font :
             {overlayButton.getTextButtonFont (button.component), darkLook.getTextButtonFont (button.component)})
        {
            // The scale is that of the look being asked, not the 1.5 of the look attached to the
            // button. The button's height sets no limit either: at scale 2 the font is 28 high in
            // a button of 30.
            EXPECT_FLOAT_EQ (font.getHeight(), 14.0f * s);
            EXPECT_EQ (font.getTypefacePtr(), bold);
        }
    }
}

// The cap grows with the scale and loses its fraction: 4.5 * 1.25 = 5.625 gives 5, and 4.5 * 1.5 =
// 6.75 gives 6. An indent of 6 at both ends leaves 28 of a height of 40.
TEST (DarkOverlayButtonLook, CaptionIndentGrowsWithTheScale)
{
    struct Case
    {
        float s;
        int w, h;
        juce::Rectangle<int> box;
    };
    // Indent min(round(0.3 h), int(4.5 s)): caps 4, 5, 6 and 9.
    const Case cases[] = {
        {1.0f, 200, 40, {1, 4, 198, 32}}, {1.25f, 200, 40, {1, 5, 198, 30}}, {1.5f, 200, 40, {1, 6, 198, 28}},
        {2.0f, 200, 40, {1, 9, 198, 22}}, {1.0f, 100, 20, {1, 4, 98, 12}},   {1.0f, 100, 10, {1, 3, 98, 4}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.w) + " x " + juce::String (c.h) + " at " + juce::String (c.s));
        LookAndFeelOverlayButtonDark look;
        look.scale = c.s;
        Looked<juce::TextButton> button (look, c.w, c.h, "Copy");
        const auto image =
            render (c.w, c.h, backdrop,
                    [&] (juce::Graphics& g)
                    {
                        look.drawButtonBackground (g, button.component, juce::Colours::red, false, false);
                        look.drawButtonText (g, button.component, false, false);
                    });
        EXPECT_TRUE (samePixels (image, passes (c.w, c.h, 14.0f * c.s, "Copy", juce::Justification::centred, 2, 0.0f,
                                                {{juce::Colour (0xaa000000), c.box}})));
    }
}

// The caption is opaque black when on and alpha 0xaa when off, whatever the hover and press.
// Disabling multiplies the alpha by 0.7: 170 * 0.7 = 119 = 0x77, and 255 * 0.7 = 178.5 is cut to
// 178 = 0xb2.
TEST (DarkOverlayButtonLook, CaptionColourPerStateInOneFlatPass)
{
    struct Case
    {
        const char* name;
        bool on, enabled, highlighted, down;
        // A colour set on the button itself for its off state; when empty, the look's default
        // applies.
        std::optional<juce::Colour> ownOff;
        juce::uint32 expected;
    };
    const Case cases[] = {
        {"on", true, true, false, false, {}, 0xff000000},
        {"off", false, true, false, false, {}, 0xaa000000},
        {"off, hovered and pressed", false, true, true, true, {}, 0xaa000000},
        {"off, disabled", false, false, false, false, {}, 0x77000000},
        {"on, disabled", true, false, false, false, {}, 0xb2000000},
        {"own colour", false, true, false, false, juce::Colour (0xffff0000), 0xffff0000},
        {"own colour, disabled", false, false, false, false, juce::Colour (0xffff0000), 0xb2ff0000},
    };

    LookAndFeelOverlayButtonDark look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new button for each case, since a colour set on a component stays and would carry
        // over.
        Looked<juce::TextButton> button (look, 100, 20, "Copy");
        auto& b = button.component;
        b.setToggleState (c.on, juce::dontSendNotification);
        b.setEnabled (c.enabled);
        if (c.ownOff)
            b.setColour (juce::TextButton::textColourOffId, *c.ownOff);

        const auto image = render (100, 20, backdrop,
                                   [&] (juce::Graphics& g)
                                   {
                                       look.drawButtonBackground (g, b, juce::Colours::red, c.highlighted, c.down);
                                       look.drawButtonText (g, b, c.highlighted, c.down);
                                   });
        EXPECT_TRUE (samePixels (image, passes (100, 20, 14.0f, "Copy", juce::Justification::centred, 2, 0.0f,
                                                {{juce::Colour (c.expected), {1, 4, 98, 12}}})));
    }
}
