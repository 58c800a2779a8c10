// The settings look at the interface scales 1 and 2: where toggles, text buttons, sliders and
// scroll-bar thumbs put their boxes, outlines and text, in which colours and fonts; the slider
// text box; the theming functions; the static text editor and the settings fonts.

#include "DrawRecorder.h"
#include "FontAwesomeIcons.h"
#include "settings/KV_Fonts.h"
#include "settings/KV_SettingsLF.h"
#include "settings/KV_SettingsTheming.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

using editorbase_test::recordDrawing;
using looks_test::nearRectangle;

namespace
{
// The tests write their expected measures as a multiple of s, so a length the look forgets to
// scale still passes at 1 but fails at 2. The scroll-bar test is the exception: it expects the
// same pixels at both scales.
const float SCALES[] = {1.0f, 2.0f};

/** The bounds of an outline stroked along r with the look's stroke (1.5 s). */
juce::Rectangle<float> outlineOf (juce::Rectangle<float> r, float s) { return r.expanded (0.75f * s); }

// A look set to one scale, made anew inside the loops so that no state carries over from one case
// to the next. theme() returns a reference into the look held here, so it must not be kept longer
// than the LookAt.
struct LookAt
{
    explicit LookAt (float s) { look.scale = s; }
    KV_SettingsLF look;
    const KV_SettingsTheme& theme() const { return look.theme; }
};

// One state of a toggle. The button itself holds only the on state; highlighted goes to the look
// as an argument, so no mouse or window is needed.
struct ToggleCase
{
    const char* name;
    bool on;
    bool highlighted;
};

// All four combinations of on and highlighted, because either alone is enough for the accent
// colour while only "on" adds a fill.
const ToggleCase toggleCases[] = {
    {"off", false, false},
    {"off under the mouse", false, true},
    {"on", true, false},
    {"on under the mouse", true, true},
};

/** What the look draws for a toggle of a style (the kv_style text), radio group and size. */
editorbase_test::DrawRecorder drawToggle (KV_SettingsLF& look, const juce::String& style, int radioGroup,
                                          juce::Rectangle<int> size, const ToggleCase& c,
                                          const juce::String& text = "Check updates")
{
    juce::ToggleButton button (text);
    // With an empty style the property is left unset instead of being set to an empty text. The
    // look then has only the radio group to go by: group 0 is expected to give a check box, group
    // 7 a text box with an outline.
    if (style.isNotEmpty())
        button.getProperties().set (KV_SettingsLF::STYLE_PROPERTY, style);
    button.setRadioGroupId (radioGroup);
    button.setSize (size.getWidth(), size.getHeight());
    button.setToggleState (c.on, juce::dontSendNotification);
    // The drawing method is called directly on a recorder. The last argument, the pressed state,
    // is false throughout.
    return recordDrawing ([&] (juce::Graphics& g) { look.drawToggleButton (g, button, c.highlighted, false); });
}
} // namespace

TEST (SettingsLook, CheckBoxAndRadioCirclePlaceMarkAndTextByScaleAndShowTheirState)
{
    struct Style
    {
        const char* name;
        const char* kvStyle;
        float inner; // the inset of the filled mark, times the scale
    };
    // A 28 s high row: the check box's b x b box at (1.5 s, 7 s), b = int(14 s); the circle of
    // 14 s likewise. Text from int(14 s) + int(8 s), 22 s at both scales.
    const Style styles[] = {{"check box", "", 2.0f}, {"radio circle", "radio_circle", 3.5f}};
    for (const auto& style : styles)
        for (const auto s : SCALES)
            for (const auto& c : toggleCases)
            {
                SCOPED_TRACE (juce::String (style.name) + ", " + c.name + " at scale " + juce::String (s));
                LookAt at (s);
                const auto rec = drawToggle (at.look, style.kvStyle, 0, {200, (int)(28.0f * s)}, c);

                // The mark is centred in the row: (28 s - 14 s) / 2 = 7 s from the top. At scale 1
                // that is (1.5, 7, 14, 14), and the outline stroked along it covers (0.75, 6.25,
                // 15.5, 15.5).
                const juce::Rectangle<float> mark (1.5f * s, 7.0f * s, 14.0f * s, 14.0f * s);
                const bool active = c.on || c.highlighted;
                // Operations are picked by colour, and the outline and the filled mark share one.
                // The size is asserted before indexing, and the indices rely on the look drawing
                // the outline first and the mark second.
                const auto fills = rec.fillBoundsIn (active ? at.theme().accent : at.theme().dim_text);
                ASSERT_EQ (fills.size(), c.on ? 2u : 1u) << "the outline, and the mark only when on";
                EXPECT_TRUE (nearRectangle (fills[0], outlineOf (mark, s), 0.05f));
                if (c.on)
                {
                    // At scale 2 the area is (3, 14, 28, 28). The check box's inset of 2 x 2 = 4
                    // leaves (7, 18, 20, 20), the circle's inset of 3.5 x 2 = 7 leaves (10, 21,
                    // 14, 14).
                    EXPECT_TRUE (nearRectangle (fills[1], mark.reduced (style.inner * s), 0.05f));
                }

                ASSERT_FALSE (rec.glyphs.empty());
                EXPECT_FLOAT_EQ (rec.glyphs.front().origin.x, 22.0f * s);
                // The size asked for here does not matter: a face has one typeface object at every
                // size, so the pointer tells the face and the height is compared separately.
                EXPECT_EQ (rec.glyphs.front().font.getTypefacePtr(), KV_Fonts::getRegular (1.0f).getTypefacePtr());
                EXPECT_FLOAT_EQ (rec.glyphs.front().font.getHeight(), 14.0f * s);
                // Unlike the outline, the text keeps the plain text colour in every state.
                EXPECT_EQ (rec.glyphs.front().fill.colour, at.theme().text);
            }
}

TEST (SettingsLook, RadioGroupToggleWithoutStyleIsABoxFilledWhenOn)
{
    for (const auto s : SCALES)
        for (const auto& c : toggleCases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at scale " + juce::String (s));
            LookAt at (s);
            const juce::Rectangle<int> bounds ((int)(90.0f * s), (int)(28.0f * s));
            const auto rec = drawToggle (at.look, {}, 7, bounds, c, "Dark");

            // The inset keeps the stroke inside the button. At scale 1 a 90 x 28 button gives r =
            // (1.5, 1.5, 87, 25) and an outline of (0.75, 0.75, 88.5, 26.5).
            const auto r = bounds.toFloat().reduced (1.5f * s);
            // The fill is the accent at 15 % opacity, a different colour from the outline's full
            // accent, so the two can be counted apart. Highlighting alone brings the accent
            // outline but no fill.
            const auto filled = rec.fillBoundsIn (at.theme().accent.withAlpha (0.15f));
            ASSERT_EQ (filled.size(), c.on ? 1u : 0u);
            if (c.on)
            {
                EXPECT_TRUE (nearRectangle (filled[0], r));
            }
            const auto outline = rec.fillBoundsIn ((c.on || c.highlighted) ? at.theme().accent : at.theme().dim_text);
            ASSERT_EQ (outline.size(), 1u);
            EXPECT_TRUE (nearRectangle (outline[0], outlineOf (r, s)));

            // The text is centred in the whole button.
            ASSERT_FALSE (rec.glyphs.empty());
            // Where centred text starts depends on the width of the word, so only a range is
            // checked: between 18 and 45 pixels for the 90 pixel button at scale 1.
            const auto left = rec.glyphs.front().origin.x;
            EXPECT_GT (left, 0.2f * (float)bounds.getWidth());
            EXPECT_LT (left, 0.5f * (float)bounds.getWidth());
        }
}

TEST (SettingsLook, TextButtonsPickTheirFontColourAndOutlineFromState)
{
    // A character from Unicode's private use area. Having it in the text is what makes the look
    // change to the icon typeface in the two icon cases.
    const juce::String bin = juce::String::charToString ((juce::juce_wchar)0xF1F8);
    struct Case
    {
        const char* name;
        juce::String text;
        int height;
        bool enabled, on, highlighted;
        bool icon;
    };
    // The disabled cases are also highlighted, and one is on as well, to show that disabled wins
    // over both.
    const Case cases[] = {
        {"plain", "Export", 24, true, false, false, false},
        {"under the mouse", "Export", 24, true, false, true, false},
        {"on", "Export", 24, true, true, false, false},
        {"disabled under the mouse", "Export", 24, false, false, true, false},
        {"disabled and on", "Export", 24, false, true, true, false},
        {"icon in a low button", bin + " Delete", 20, true, false, false, true},
        {"icon in a tall button", bin, 40, true, false, true, true},
    };

    for (const auto s : SCALES)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at scale " + juce::String (s));
            LookAt at (s);
            const auto& theme = at.theme();
            juce::TextButton button (c.text);
            button.setSize ((int)(100.0f * s), (int)((float)c.height * s));
            button.setEnabled (c.enabled);
            button.setToggleState (c.on, juce::dontSendNotification);

            const auto rec = recordDrawing (
                [&] (juce::Graphics& g)
                {
                    // The red is the background colour handed in by the caller. The colours
                    // expected below come from the theme alone.
                    at.look.drawButtonBackground (g, button, juce::Colours::red, c.highlighted, false);
                    at.look.drawButtonText (g, button, c.highlighted, false);
                });

            const auto r = button.getLocalBounds().toFloat().reduced (1.5f * s);
            // A disabled button is never lit. Its outline and text are the dim colour at two
            // different opacities, 0.35 and 0.4, so they need separate expectations.
            const bool lit = c.enabled && (c.on || c.highlighted);
            const auto outlineColour = !c.enabled ? theme.dim_text.withAlpha (0.35f) : lit ? theme.accent : theme.dim_text;
            const auto textColour = !c.enabled ? theme.dim_text.withAlpha (0.4f) : lit ? theme.accent : theme.text;

            const auto outline = rec.fillBoundsIn (outlineColour);
            ASSERT_EQ (outline.size(), 1u);
            EXPECT_TRUE (nearRectangle (outline[0], outlineOf (r, s)));
            // The condition groups as (enabled and on): a highlighted button gets no fill, and
            // neither does a disabled one that is on.
            EXPECT_EQ (rec.fillBoundsIn (theme.accent.withAlpha (0.15f)).size(), c.enabled && c.on ? 1u : 0u);

            ASSERT_FALSE (rec.glyphs.empty());
            for (const auto& glyph : rec.glyphs)
                EXPECT_EQ (glyph.fill.colour, textColour);
            // Only the first glyph's font is compared. In the icon cases that glyph is the icon
            // itself, so nothing is said here about the font of the word after it.
            const auto& font = rec.glyphs.front().font;
            if (c.icon)
            {
                EXPECT_EQ (font.getTypefacePtr(), FontAwesomeIcons::getTypeface());
                // The icon is 16 s high unless the button is too low for it. At scale 1 a height
                // of 20 gives 0.6 x 20 = 12, while a height of 40 would give 24 and is capped at
                // 16.
                EXPECT_FLOAT_EQ (font.getHeight(), juce::jmin (16.0f * s, 0.6f * (float)button.getHeight()));
            }
            else
            {
                EXPECT_EQ (font.getTypefacePtr(), KV_Fonts::getRegular (1.0f).getTypefacePtr());
                EXPECT_FLOAT_EQ (font.getHeight(), 14.0f * s);
            }
        }
}

TEST (SettingsLook, LinearSliderDrawsOnlyItsOutline)
{
    for (const auto s : SCALES)
    {
        LookAt at (s);
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        const auto rec = recordDrawing (
            [&] (juce::Graphics& g)
            { at.look.drawLinearSlider (g, 10, 4, 200, 24, 120.0f, 10.0f, 210.0f, slider.getSliderStyle(), slider); });

        // Fills of every colour are taken, so a track, a thumb or a value bar would raise the
        // count above one. The slider position (120 between 10 and 210) must leave no trace. At
        // scale 1 the outline covers (10.75, 4.75, 198.5, 22.5).
        const auto fills = rec.of (looks_test::PainterRecorder::Kind::fill);
        ASSERT_EQ (fills.size(), 1u);
        EXPECT_EQ (fills[0].fill.colour, at.theme().dim_text);
        EXPECT_TRUE (nearRectangle (looks_test::filledBounds (fills[0].path),
                                    outlineOf (juce::Rectangle<float> (10, 4, 200, 24).reduced (1.5f * s), s)));
    }
}

TEST (SettingsLook, ScrollBarThumbIsShrunkByOnePixelAndVanishesWhenNarrow)
{
    struct Case
    {
        bool vertical;
        int width, height, start, size;
        juce::Rectangle<float> thumb;
    };
    // The thumb spans the bar's full width across and runs from start for size along it, then
    // loses one pixel on each side: 10 wide at 40 for 80 becomes (1, 41, 8, 78). A side of 2
    // shrinks to 0, and a side of 1 stops at 0 instead of going to -1.
    const Case cases[] = {
        {true, 10, 300, 40, 80, {1, 41, 8, 78}},
        {false, 300, 10, 40, 80, {41, 1, 78, 8}},
        {true, 2, 300, 40, 80, {1, 41, 0, 78}},
        {true, 1, 300, 40, 80, {1, 41, 0, 78}},
        {false, 300, 12, 40, 2, {41, 1, 0, 10}},
    };
    // The bar is vertical even for the horizontal cases: the look must follow the direction it is
    // passed, not the bar's own.
    juce::ScrollBar bar (true);
    for (const auto s : SCALES)
        for (const auto& c : cases)
        {
            LookAt at (s);
            const auto rec = recordDrawing (
                [&] (juce::Graphics& g)
                { at.look.drawScrollbar (g, bar, 0, 0, c.width, c.height, c.vertical, c.start, c.size, true, false); });
            // Nothing but the thumb: no track, no buttons.
            for (const auto& op : rec.of (looks_test::PainterRecorder::Kind::fill))
            {
                EXPECT_EQ (op.fill.colour, at.theme().accent.withAlpha (0.6f));
                EXPECT_TRUE (nearRectangle (looks_test::filledBounds (op.path), c.thumb))
                    << c.width << " x " << c.height;
            }
        }
}

TEST (SettingsLook, SliderTextBoxIsCentredInTheLookColoursAlsoWhileTyping)
{
    for (const auto s : SCALES)
    {
        LookAt at (s);
        juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
        slider.setSize (300, 30);
        // Changing the look makes the slider build its text box again through that look, so the
        // box may be looked up only after this line.
        slider.setLookAndFeel (&at.look);

        juce::Label* box = nullptr;
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        // The cast of a null pointer is null too, so this also stops the test when no label was
        // found.
        ASSERT_NE (dynamic_cast<KV_CenteredSliderLabel*> (box), nullptr);
        EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
        EXPECT_EQ (box->getFont().getTypefacePtr(), KV_Fonts::getRegular (1.0f).getTypefacePtr());
        EXPECT_FLOAT_EQ (box->getFont().getHeight(), 14.0f * s);

        const auto& theme = at.theme();
        // The TextEditor colours are asked of the label itself, before any editor is open.
        const std::pair<int, juce::Colour> colours[] = {
            {juce::Label::textColourId, theme.text},
            {juce::Label::backgroundColourId, juce::Colours::transparentBlack},
            {juce::Label::outlineColourId, juce::Colours::transparentBlack},
            {juce::Label::textWhenEditingColourId, theme.text},
            {juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack},
            {juce::Label::outlineWhenEditingColourId, theme.accent},
            {juce::TextEditor::textColourId, theme.text},
            {juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack},
            {juce::TextEditor::highlightColourId, theme.accent.withAlpha (0.3f)},
            {juce::TextEditor::highlightedTextColourId, theme.text},
        };
        for (const auto& [id, colour] : colours)
            EXPECT_EQ (box->findColour (id), colour) << std::hex << id;

        box->setEditable (true);
        box->showEditor();
        ASSERT_NE (box->getCurrentTextEditor(), nullptr);
        EXPECT_EQ (box->getCurrentTextEditor()->getJustificationType(), juce::Justification::centred);
        box->hideEditor (true);
        // The slider lets go of the look, which lives only as long as this pass of the loop.
        slider.setLookAndFeel (nullptr);
    }
}

TEST (SettingsLook, ThemingFunctionsSetColoursAndScaledFonts)
{
    KV_SettingsTheme theme;
    theme.text = juce::Colour (0xfff0f0e0u);
    theme.accent = juce::Colour (0xff33aa77u);
    theme.button = juce::Colour (0xff282828u);

    for (const auto s : SCALES)
    {
        juce::Label label;
        kv_themeLabel (label, theme, s, true);
        EXPECT_EQ (label.findColour (juce::Label::textColourId), theme.text);
        EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
        EXPECT_EQ (label.getFont().getTypefacePtr(), KV_Fonts::getBold (1.0f).getTypefacePtr());
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 15.0f * s);

        juce::TextEditor editor;
        editor.setText ("already there");
        // Measured before theming, so that the comparison after it proves the font of the existing
        // text really changed.
        const int unthemedHeight = editor.getTextHeight();
        kv_themeTextEditor (editor, theme, s);
        EXPECT_NE (editor.getTextHeight(), unthemedHeight);
        EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), theme.text);
        EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId), theme.accent.withAlpha (0.3f));
        EXPECT_EQ (editor.findColour (juce::ScrollBar::thumbColourId), theme.accent.withAlpha (0.6f));
        // The ids come from enums of two classes; the casts give the list a single type.
        for (const int id : {(int)juce::TextEditor::backgroundColourId, (int)juce::TextEditor::outlineColourId,
                             (int)juce::TextEditor::focusedOutlineColourId, (int)juce::ScrollBar::trackColourId})
            EXPECT_EQ (editor.findColour (id), juce::Colours::transparentBlack) << std::hex << id;
        EXPECT_EQ (editor.getFont().getTypefacePtr(), KV_Fonts::getRegular (1.0f).getTypefacePtr());
        EXPECT_FLOAT_EQ (editor.getFont().getHeight(), 13.0f * s);
        // The text already there takes the font too.
        juce::TextEditor expected;
        // In JUCE setting an editor's font affects only text added later, so getFont() alone would
        // not show whether the old text changed. The reference height comes from a second editor
        // with the font applied to all its text.
        expected.setText ("already there");
        expected.applyFontToAllText (KV_Fonts::getRegular (13.0f * s));
        EXPECT_EQ (editor.getTextHeight(), expected.getTextHeight());
    }

    // Outside the scale loop because this function takes no scale and sets only colours.
    juce::TextButton button ("Export");
    kv_themeTextButton (button, theme);
    EXPECT_EQ (button.findColour (juce::TextButton::buttonColourId), theme.button);
    EXPECT_EQ (button.findColour (juce::TextButton::buttonOnColourId), theme.accent);
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOnId), theme.text);
    EXPECT_EQ (button.findColour (juce::TextButton::textColourOffId), theme.text);
}

// JUCE keeps a component's repaint-on-mouse-activity flag to itself: the focus settings
// show which children were visited.
TEST (SettingsLook, HoverIsEnabledOnDirectChildButtonsOnly)
{
    juce::Component parent, inner;
    juce::TextButton direct ("a"), nested ("b");
    juce::ToggleButton toggle ("c");
    juce::Label label;
    for (auto* c : std::initializer_list<juce::Component*>{&direct, &toggle, &label, &inner})
        parent.addAndMakeVisible (c);
    // A grandchild of parent, there to show that the call does not descend into children's
    // children.
    inner.addAndMakeVisible (nested);

    kv_enableHoverOnButtons (parent);

    for (auto* b : std::initializer_list<juce::Button*>{&direct, &toggle})
    {
        // JUCE buttons want keyboard focus by default, so false here means the button was visited,
        // and the nested button's true below means it was not.
        EXPECT_FALSE (b->getWantsKeyboardFocus());
        EXPECT_FALSE (b->getMouseClickGrabsKeyboardFocus());
    }
    EXPECT_TRUE (nested.getWantsKeyboardFocus());
    EXPECT_TRUE (label.getMouseClickGrabsKeyboardFocus());
}

TEST (SettingsLook, StaticTextEditorOnlyShowsText)
{
    KV_StaticTextEditor text;
    text.setSize (200, 60);
    text.setText ("Latency: 4095 samples");
    EXPECT_TRUE (text.getName().isEmpty());
    EXPECT_EQ (text.getPasswordCharacter(), (juce::juce_wchar)0);
    EXPECT_TRUE (text.isReadOnly());
    EXPECT_FALSE (text.isCaretVisible());
    EXPECT_EQ (text.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // A press, a drag and a double click select nothing.
    const auto now = juce::Time::getCurrentTime();
    // Builds an event whose press was at x = 2. Any x beyond that is marked as dragged, so x = 150
    // stands for a drag of 148 pixels. The events go straight to the editor's handlers, without a
    // window.
    const auto at = [&] (float x, int clicks)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {x, 10.0f}, juce::ModifierKeys::leftButtonModifier,
                                 juce::MouseInputSource::defaultPressure, 0, 0, 0, 0, &text, &text, now, {2.0f, 10.0f}, now,
                                 clicks, x > 2.0f);
    };
    text.mouseDown (at (2.0f, 1));
    text.mouseDrag (at (150.0f, 1));
    text.mouseDoubleClick (at (40.0f, 2));
    // Being read-only would not be enough for this: a read-only JUCE editor still lets the mouse
    // select text.
    EXPECT_TRUE (text.getHighlightedRegion().isEmpty());
}

TEST (SettingsLook, FontsAreTheEmbeddedFacesMadeOnceAlsoWhenThreadsAskTogether)
{
    struct Face
    {
        juce::Font (*get) (float);
        const char* style;
    };
    const Face faces[] = {{&KV_Fonts::getRegular, "Regular"}, {&KV_Fonts::getBold, "Semibold"}, {&KV_Fonts::getItalic, "Italic"}};

    for (const auto& face : faces)
    {
        // One slot per thread, sized beforehand: each thread writes only its own element, so no
        // lock is needed. The pointers are merely compared, never followed.
        std::vector<juce::Typeface*> seen (8);
        std::vector<std::thread> threads;
        // The index is captured by value because the loop goes on changing it while the thread
        // runs.
        for (size_t i = 0; i < seen.size(); ++i)
            threads.emplace_back ([&, i] { seen[i] = face.get (12.0f).getTypefacePtr().get(); });
        // The slots may be read only after every thread has been joined.
        for (auto& t : threads)
            t.join();
        EXPECT_EQ (std::set<juce::Typeface*> (seen.begin(), seen.end()).size(), 1u) << face.style;

        const auto font = face.get (21.0f);
        EXPECT_EQ (font.getTypefacePtr()->getName(), "Open Sans");
        EXPECT_EQ (font.getTypefacePtr()->getStyle(), face.style);
        EXPECT_FLOAT_EQ (font.getHeight(), 21.0f);
        // A later request at another size still yields the typeface the threads got at size 12.
        EXPECT_EQ (font.getTypefacePtr().get(), seen.front());
    }
}
