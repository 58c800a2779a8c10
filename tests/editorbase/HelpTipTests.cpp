// The help tips: the body markup and its layout, the bubble's size, place and screen fit, its
// pointer triangle, the shortcut sentences built from the shortcut rows (also as stored in the
// configuration), and the settings' instruction texts.

#include "DrawRecorder.h"
#include "KV_Geometry.h"
#include "ProductShortcutRows.h"
#include "UberParamManager.h"
#include "help/KV_HelpOverlay.h"
#include "help/KV_HelpTip.h"
#include "help/KV_InstructionsText.h"
#include "settings/KV_Fonts.h"
#include "shortcuts/KV_KeyCodes.h"
#include "shortcuts/KV_ShortcutRows.h"

#include <gtest/gtest.h>

#include <functional>

using editorbase_test::DrawRecorder;
using editorbase_test::recordDrawing;

namespace
{
// Tips are drawn at 1 and 2 only, so every rounded part below comes out as an exact whole number
// of pixels at both scales.
const float SCALES[] = {1.0f, 2.0f};

/** A screen far larger than any tip: nothing is moved to fit. */
juce::RectangleList<int> hugeScreen() { return juce::RectangleList<int> ({-100000, -100000, 200000, 200000}); }

/** The runs of attributed text as "[R]regular[B]bold[I]italic", neighbouring runs of one
    style merged; `style` names a run's font. */
juce::String runsOf (const juce::AttributedString& text, const std::function<juce::String (const juce::Font&)>& style)
{
    // A new tag is written only when the style name differs from the last one, so how finely the
    // text is split into attributes does not affect the comparison.
    juce::String result, last;
    for (int i = 0; i < text.getNumAttributes(); ++i)
    {
        const auto& a = text.getAttribute (i);
        const auto name = style (a.font);
        if (name != last)
            result << "[" << name << "]";
        result << text.getText().substring (a.range.getStart(), a.range.getEnd());
        last = name;
    }
    return result;
}

// Fonts are told apart by their typeface pointer, not by height, so the scale 1 fonts also
// recognise runs made at scale 2. This relies on KV_Fonts handing out the same typeface at each
// scale.
juce::String tipStyle (const juce::Font& font)
{
    const auto* typeface = font.getTypefacePtr().get();
    if (typeface == KV_Fonts::getRegular (1.0f).getTypefacePtr().get())
        return "R";
    if (typeface == KV_Fonts::getBold (1.0f).getTypefacePtr().get())
        return "B";
    if (typeface == KV_Fonts::getItalic (1.0f).getTypefacePtr().get())
        return "I";
    // An unexpected typeface gets a name that no expected string contains, so it shows up as a
    // failed comparison.
    return "?";
}

/** The number of characters that draw a glyph (all but white space). */
int inkCharacters (const juce::String& text) { return text.removeCharacters (" \t").length(); }

// Gives tests write access to a slot so they can change its key in place. The id must belong to a
// row that has already been added, since the result is dereferenced directly.
KV_ShortcutRows::SlotDef& slotOf (KV_ShortcutRows& rows, const juce::String& id)
{
    return *const_cast<KV_ShortcutRows::SlotDef*> (rows.findSlot (id));
}

KV_ShortcutRows::RowDef& rowOf (KV_ShortcutRows& rows, const juce::String& label)
{
    for (auto& row : rows.m_rows)
        if (row.label == label)
            return row;
    // A mistyped label ends the test here instead of handing back a reference to nothing.
    throw std::runtime_error ("no row");
}

// A control reduced to what the shortcut sentence needs: one action id, or two for a down and up
// pair. An empty second id means a single action.
struct Provider : KV_HelpProvider
{
    Provider (const juce::String& id, const juce::String& second)
    {
        helpTitle = "Control";
        shortcutId = id;
        secondShortcutId = second;
    }
};

/** The corner points of the tip's white triangle, or none. */
std::vector<juce::Point<float>> trianglePoints (const DrawRecorder& rec)
{
    // White text does not get mixed in, because the recorder keeps glyphs in a list of their own.
    // The first white fill is therefore the triangle.
    const auto fills = rec.fillsIn (juce::Colours::white);
    if (fills.empty())
        return {};
    auto points = looks_test::pathPoints (fills.front().path);
    // Later path points are cut off, while a shorter list keeps its length, so the callers' check
    // for exactly three points still means something. Points 0 and 1 are the base and point 2 is
    // the apex.
    points.resize (juce::jmin ((size_t)3, points.size()));
    return points;
}

// Paints with the tip's current bounds, so a test has to call setBounds first; setContent alone
// does not place the window.
DrawRecorder paintTip (KV_HelpTip& tip) { return recordDrawing ([&] (juce::Graphics& g) { tip.paint (g); }); }
} // namespace

TEST (HelpTip, BodyMarkupGivesBoldItalicAndPlainRuns)
{
    // Markers pair from left to right. In "3 * 4 = *12*" the first asterisk pairs with the one
    // before 12, so " 4 = " turns italic and the last asterisk, left without a partner, stays as
    // typed. A line starting with "note:" in either case is italic throughout and its markers are
    // kept.
    const std::pair<const char*, const char*> cases[] = {
        {"Press **Enter** now", "[R]Press [B]Enter[R] now"},
        {"an *italic* word and **bold**", "[R]an [I]italic[R] word and [B]bold"},
        {"**a** *b* **c**", "[B]a[R] [I]b[R] [B]c"},
        {"Note: **not bold** here", "[I]Note: **not bold** here"},
        {"note: lower case *too*", "[I]note: lower case *too*"},
        {"a **never closed", "[R]a **never closed"},
        {"one * star", "[R]one * star"},
        {"**", "[R]**"},
        {"***", "[R]***"},
        {"x ** y", "[R]x ** y"},
        {"3 * 4 = *12*", "[R]3 [I] 4 = [R]12*"},
    };
    for (const auto& [content, expected] : cases)
        EXPECT_EQ (runsOf (KV_HelpTip::markupLine (content, 1.0f), tipStyle), juce::String (expected)) << content;

    const auto line = KV_HelpTip::markupLine ("a **b** *c*", 2.0f);
    for (int i = 0; i < line.getNumAttributes(); ++i)
    {
        // The body font is 15 high at scale 1, hence 30 here; bold and italic runs must have the
        // same height as plain ones.
        EXPECT_FLOAT_EQ (line.getAttribute (i).font.getHeight(), 30.0f);
        EXPECT_EQ (line.getAttribute (i).colour, juce::Colours::white);
    }
}

TEST (HelpTip, BodyLayoutDrawsMarkupBulletsNotesAndParagraphGapsByScale)
{
    for (const auto s : SCALES)
    {
        SCOPED_TRACE (s);
        KV_HelpTip tip;
        tip.setScale (s);
        // 304 is the 320 wide bubble less 8 of padding on each side. The origin is not zero, so a
        // layout that ignored x or y would be noticed.
        const float x = 10.0f, y = 20.0f, width = 304.0f * s;
        const auto draw = [&] (const juce::String& text)
        { return recordDrawing ([&] (juce::Graphics& g) { tip.layoutBody (&g, text, x, y, width, true); }); };
        // Without a context the same method only returns the height, which is how the bubble can
        // be sized before anything is painted.
        const auto measure = [&] (const juce::String& text) { return tip.layoutBody (nullptr, text, x, y, width, false); };

        // A bold word loses its asterisks.
        const juce::String bold = "Press **Enter** now";
        const auto boldRec = draw (bold);
        // White space draws no glyph: 5 + 9 + 3 characters remain, and without the four asterisks
        // 13 glyphs are expected.
        EXPECT_EQ ((int)boldRec.glyphs.size(), inkCharacters (bold) - 4);
        EXPECT_EQ (boldRec.glyphsOn (KV_Fonts::getBold (1.0f)).size(), 5u);
        EXPECT_FLOAT_EQ (boldRec.glyphs.front().origin.x, x);

        // An unclosed pair shows its asterisks.
        const juce::String open = "a **b";
        EXPECT_EQ ((int)draw (open).glyphs.size(), inkCharacters (open));

        // A note line is all italic, asterisks included.
        const juce::String note = "note: keep *this* as **typed**";
        const auto noteRec = draw (note);
        EXPECT_EQ ((int)noteRec.glyphs.size(), inkCharacters (note));
        EXPECT_EQ ((int)noteRec.glyphsOn (KV_Fonts::getItalic (1.0f)).size(), inkCharacters (note));

        // A bullet: the sign in the first 10 s, the word from 12 s.
        const auto bullet = draw ("   - word");
        // One sign and four letters; the leading spaces and the space after the dash draw nothing.
        // This has to stop the test on failure because the glyphs are indexed next.
        ASSERT_EQ (bullet.glyphs.size(), 5u);
        EXPECT_GE (bullet.glyphs[0].origin.x, x);
        // Only the column is checked, not the exact position of the sign within it. At scale 2 the
        // column runs from 10 to 30 and the word starts at 34.
        EXPECT_LT (bullet.glyphs[0].origin.x, x + 10.0f * s);
        EXPECT_FLOAT_EQ (bullet.glyphs[1].origin.x, x + 12.0f * s);
        EXPECT_FLOAT_EQ (bullet.glyphs[0].font.getHeight(), 15.0f * s);
        for (const auto& glyph : bullet.glyphs)
            EXPECT_EQ (glyph.fill.colour, juce::Colours::white);

        // Each line adds its height and 2 s; an empty line 9 s more.
        const float oneLine = measure ("a");
        juce::TextLayout layout;
        // Laying out the same line independently gives the expected height without writing font
        // metrics into the test.
        layout.createLayout (KV_HelpTip::markupLine ("a", s), width);
        EXPECT_FLOAT_EQ (oneLine, layout.getHeight() + 2.0f * s);
        // Both texts hold the same two lines, so their heights cancel out and only the empty
        // line's share is left: 9 at scale 1, 18 at scale 2.
        EXPECT_FLOAT_EQ (measure ("a\n\nb") - measure ("a\nb"), 9.0f * s);
        // Glyph 1 is the "b" in both texts, since line breaks draw nothing. The gap must move the
        // drawn text as well as the measured height.
        EXPECT_FLOAT_EQ (draw ("a\n\nb").glyphs[1].origin.y - draw ("a\nb").glyphs[1].origin.y, 9.0f * s);
        // An empty body has no lines at all, so it does not even get the gap of an empty line.
        EXPECT_FLOAT_EQ (measure (""), 0.0f);
        // Measuring and drawing agree.
        EXPECT_FLOAT_EQ (measure ("- one\ntwo **three** four five six seven eight nine ten eleven twelve thirteen"),
                         tip.layoutBody (nullptr, "- one\ntwo **three** four five six seven eight nine ten eleven twelve thirteen",
                                         x, y, width, true));
    }
}

// Sides say where the tip lies: 0 below the target, 1 to its left, 2 above it, 3 to its right.
// Negative sides act like 2, and values above 3 put the bubble at the origin, so the window starts
// one margin before it.
TEST (HelpTip, BoundsPlaceTheBubbleOnItsSideWithTheMargin)
{
    struct Case
    {
        float scale;
        int side;
        // The window adds a margin of 12 times the scale around the bubble: 320 x 50 becomes 344 x
        // 74. On side 0 it is centred on x 1050, so its left is 1050 - 172 = 878 and its top is
        // the target's bottom, 1040. On side 1 it ends at the target's left edge: 1000 - 344 =
        // 656.
        juce::Rectangle<int> expected;
    };
    // Target (1000, 1000, 100, 40), empty body: the bubble is 320 x 50 at scale 1, 640 x 100 at 2.
    const Case cases[] = {
        {1.0f, 0, {878, 1040, 344, 74}},  {1.0f, 1, {656, 983, 344, 74}},   {1.0f, 2, {878, 926, 344, 74}},
        {1.0f, -1, {878, 926, 344, 74}},  {1.0f, 3, {1100, 983, 344, 74}},  {1.0f, 7, {-12, -12, 344, 74}},
        {2.0f, 0, {706, 1040, 688, 148}}, {2.0f, 1, {312, 946, 688, 148}},  {2.0f, 2, {706, 852, 688, 148}},
        {2.0f, -3, {706, 852, 688, 148}}, {2.0f, 3, {1100, 946, 688, 148}}, {2.0f, 4, {-24, -24, 688, 148}},
    };
    for (const auto& c : cases)
    {
        KV_HelpTip tip;
        // With ordinary screen areas the windows at negative positions would be moved, and the raw
        // placement could not be checked.
        tip.setScreenAreas (hugeScreen);
        tip.setScale (c.scale);
        tip.setContent ("Depth", {}, {1000, 1000, 100, 40}, c.side);
        EXPECT_EQ (tip.calcBounds(), c.expected) << "side " << c.side << " at scale " << c.scale;
    }

    // The body's height goes into the bubble's.
    for (const auto s : SCALES)
    {
        KV_HelpTip tip;
        tip.setScreenAreas (hugeScreen);
        tip.setScale (s);
        // One text with a plain line, an empty line, bullets, bold and a note, so each kind of
        // line adds to the height being compared.
        const juce::String text = "Sets how strongly the correction acts.\n\n- per band\n- **per** curve\nNote: *slow*";
        tip.setContent ("Depth", text, {1000, 1000, 100, 40}, 0);
        // Each part is rounded to whole pixels on its own before adding up; rounding the total
        // instead could differ by a pixel at fractional scales.
        const auto r = [s] (float v) { return (int)(v * s + 0.5f); };
        const float body = tip.layoutBody (nullptr, text, 0, 0, (float)r (304), false);
        const auto bounds = tip.calcBounds();
        EXPECT_EQ (bounds.getWidth(), r (320) + 2 * r (12));
        // From top to bottom: padding, title, gap, body and bottom padding, then the margin twice.
        // With an empty body that is 18 + 16 + 4 + 4 + 8 = 50, the bubble height used in the table
        // above.
        EXPECT_EQ (bounds.getHeight(), r (18) + r (16) + r (4) + (int)(body + 4.0f * s + 0.5f) + r (8) + 2 * r (12));
    }
}

TEST (HelpTip, TipWindowStaysWithinTheUserAreaOfTheScreenItOverlaps)
{
    // The whole window, margin included, is kept inside a user area: the first one it
    // overlaps, or, when it overlaps none, the one nearest the control.
    using Areas = std::vector<juce::Rectangle<int>>;
    struct Case
    {
        const char* name;
        Areas areas;
        juce::Rectangle<int> target;
        int side;
        juce::Point<int> expected; // the window's top left; the window is 344 x 74
    };
    // The screens share the edge at x 1280, and the second is taller, so a window across that edge
    // can be covered by the two together.
    const Areas twoScreens = {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}};
    // At the right edge the centred window would span 1083 to 1427, so it moves to 1280 - 344 =
    // 936. Across two screens the same span stays put, because both areas together cover it. Once
    // the second screen ends at y 530 they no longer cover the window's 520 to 594, and it moves
    // into the first screen it overlaps.
    const Case cases[] = {
        {"inside", {{0, 0, 1280, 1024}}, {600, 500, 40, 20}, 0, {448, 520}},
        {"right edge", {{0, 0, 1280, 1024}}, {1240, 500, 30, 20}, 0, {936, 520}},
        {"left edge", {{0, 0, 1280, 1024}}, {5, 500, 30, 20}, 0, {0, 520}},
        {"top edge", {{0, 0, 1280, 1024}}, {600, 20, 40, 20}, 2, {448, 0}},
        {"bottom edge", {{0, 0, 1280, 1024}}, {600, 990, 40, 20}, 0, {448, 950}},
        {"beside a control at the top of the screen", {{0, 0, 1280, 1024}}, {1200, 0, 30, 30}, 1, {856, 0}},
        {"below a panel at the top", {{0, 30, 1280, 994}}, {600, 40, 40, 20}, 2, {448, 30}},
        {"beyond every screen", {{0, 0, 1280, 1024}}, {600, 1100, 40, 20}, 0, {448, 950}},
        {"beyond every screen, nearest the second", twoScreens, {1500, 1100, 40, 20}, 0, {1348, 1006}},
        {"across two screens", twoScreens, {1240, 500, 30, 20}, 0, {1083, 520}},
        {"partly off the second screen", {{0, 0, 1280, 1024}, {1280, 0, 1920, 530}}, {1240, 500, 30, 20}, 0, {936, 520}},
    };
    for (const auto& c : cases)
    {
        KV_HelpTip tip;
        // The areas are copied into the callback, so it does not depend on the table entry.
        tip.setScreenAreas (
            [areas = c.areas]
            {
                // Plain adding may clip or merge rectangles; this keeps the screens separate and
                // in order, which matters because the first overlapping one is chosen.
                juce::RectangleList<int> list;
                for (const auto& a : areas)
                    list.addWithoutMerging (a);
                return list;
            });
        tip.setContent ("Depth", {}, c.target, c.side);
        EXPECT_EQ (tip.calcBounds(), juce::Rectangle<int> (c.expected.x, c.expected.y, 344, 74)) << c.name;
    }
}

// The triangle sits on the edge facing the control, opposite to the side the tip lies on: a tip
// below its target has it on top, and a tip to the left has it on the right.
TEST (HelpTip, TrianglePointsAtTheTargetFromTheFacingEdge)
{
    const juce::Rectangle<int> target (1000, 1000, 100, 40);
    const auto centre = juce::Point<float> (1050.0f, 1020.0f);
    struct Case
    {
        int side;
        const char* edge;
    };
    const Case cases[] = {{0, "top"}, {1, "right"}, {2, "bottom"}, {3, "left"}};
    for (const auto s : SCALES)
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.edge) + " at scale " + juce::String (s));
            KV_HelpTip tip;
            tip.setScreenAreas (hugeScreen);
            tip.setScale (s);
            tip.setContent ("Depth", "Sets how strongly the correction acts.", target, c.side);
            // Painting needs the real position, as the triangle is aimed at the target in screen
            // coordinates.
            tip.setBounds (tip.calcBounds());

            const auto points = trianglePoints (paintTip (tip));
            ASSERT_EQ (points.size(), 3u);
            // Recorded points are relative to the tip's window; adding its position makes them
            // comparable with the target's centre.
            const auto apex = points[2] + tip.getPosition().toFloat();
            const auto w = (float)tip.getWidth(), h = (float)tip.getHeight();
            const juce::String edge = c.edge;
            if (edge == "top" || edge == "bottom")
            {
                // The apex reaches the edge of the window, not just of the bubble. It uses the
                // margin to touch the control, which the window borders directly.
                EXPECT_FLOAT_EQ (points[2].y, edge == "top" ? 0.0f : h);
                EXPECT_FLOAT_EQ (apex.x, centre.x);
                // The base is 8 wide times the scale and runs from left to right, so the
                // difference is positive: 8, then 16.
                EXPECT_FLOAT_EQ (points[1].x - points[0].x, (float)(int)(8.0f * s + 0.5f));
            }
            else
            {
                EXPECT_FLOAT_EQ (points[2].x, edge == "left" ? 0.0f : w);
                EXPECT_FLOAT_EQ (apex.y, centre.y);
            }
        }
}

TEST (HelpTip, TipMovedInsideTheScreenStillPointsAtItsControl)
{
    KV_HelpTip tip;
    tip.setScreenAreas ([] { return juce::RectangleList<int> ({0, 0, 1280, 1024}); });
    const juce::Rectangle<int> target (1240, 500, 30, 20);
    tip.setContent ("Settings", "Opens the settings.", target, 0);
    tip.setBounds (tip.calcBounds());
    // The rest only means something if the tip really was moved: centred under the control it
    // would have ended at 1427.
    ASSERT_EQ (tip.getRight(), 1280) << "the tip ends at the screen's edge";

    const auto points = trianglePoints (paintTip (tip));
    ASSERT_EQ (points.size(), 3u);
    EXPECT_FLOAT_EQ (points[2].y, 0.0f);
    // The window starts at 936 and the control's centre is at 1255, so the apex is at 319 inside
    // the tip, just short of the limit of 320 checked below.
    EXPECT_FLOAT_EQ (points[2].x + (float)tip.getX(), (float)target.getCentreX());

    // A control beyond the bubble's end: the triangle stops a triangle and a half inside it.
    tip.setContent ("Settings", "Opens the settings.", {1275, 500, 5, 20}, 0);
    tip.setBounds (tip.calcBounds());
    const auto clamped = trianglePoints (paintTip (tip));
    ASSERT_EQ (clamped.size(), 3u);
    // The first 12 is the margin and the second is one and a half times the triangle's width of 8.
    // The control's centre would be at 341 inside the window, but the apex stops at 320 so that
    // the triangle stays on the bubble.
    EXPECT_FLOAT_EQ (clamped[2].x, (float)(tip.getWidth() - 12 - 12));
}

TEST (HelpTip, TipInsideALargeTargetHasNoTriangle)
{
    KV_HelpTip tip;
    tip.setScreenAreas (hugeScreen);
    tip.setContent ("Spectrum Display", "Shows the measured difference.", {0, 0, 2000, 2000}, -1);
    // Bounds are set by hand here so that the tip lies entirely within the target, whatever
    // calcBounds would choose.
    tip.setBounds (300, 300, 344, 120);
    const auto inside = paintTip (tip);
    EXPECT_TRUE (inside.fillsIn (juce::Colours::white).empty());
    EXPECT_EQ (inside.fillsIn (tip.getBackgroundColour()).size(), 1u) << "the bubble itself is drawn";

    // The right edge is now at 2144, past the target's 2000, and partly leaving the target is
    // enough to bring the triangle back.
    tip.setBounds (1800, 300, 344, 120); // reaches out of the target
    EXPECT_EQ (paintTip (tip).fillsIn (juce::Colours::white).size(), 1u);
}

TEST (HelpTip, BubbleTitleAndBodyAreDrawnInPlaceAndColour)
{
    for (const auto s : SCALES)
    {
        SCOPED_TRACE (s);
        KV_HelpTip tip;
        tip.setScreenAreas (hugeScreen);
        tip.setScale (s);
        // A background of its own lets the bubble's fill be found by colour among the other fills.
        tip.setBackgroundColour (juce::Colour (0xff303a40u));
        tip.setContent ("Depth", "Sets", {1000, 1000, 100, 40}, 0);
        tip.setBounds (tip.calcBounds());
        const auto rec = paintTip (tip);

        const auto r = [s] (float v) { return (float)(int)(v * s + 0.5f); };
        const auto bubble = rec.fillBoundsIn (juce::Colour (0xff303a40u));
        ASSERT_EQ (bubble.size(), 1u);
        // The window is larger than the bubble by the margin on all sides, so the fill must be the
        // local bounds shrunk by 12 or 24.
        EXPECT_TRUE (looks_test::nearRectangle (bubble[0], tip.getLocalBounds().toFloat().reduced (r (12))));
        EXPECT_EQ (rec.fillBoundsIn (juce::Colour (0xff303a40u).brighter (0.15f)).size(), 1u) << "the outline";
        EXPECT_EQ (rec.fillsIn (juce::Colour (0x30000000u)).size(), 3u);
        EXPECT_EQ (rec.fillsIn (juce::Colour (0x15000000u)).size(), 2u);

        // Title and body are separated by typeface: the five bold glyphs are "Depth" and the four
        // regular ones "Sets". Bold markup in the body would be counted with the title.
        const auto title = rec.glyphsOn (KV_Fonts::getBold (1.0f));
        ASSERT_EQ (title.size(), 5u);
        EXPECT_FLOAT_EQ (title.front().origin.x, r (12) + r (8));
        EXPECT_FLOAT_EQ (title.front().font.getHeight(), 16.0f * s);
        const auto body = rec.glyphsOn (KV_Fonts::getRegular (1.0f));
        ASSERT_EQ (body.size(), 4u);
        EXPECT_FLOAT_EQ (body.front().origin.x, r (12) + r (8));
        // A glyph's origin lies on its baseline, which depends on the font, so the test only asks
        // that it is below the body's top: 42 at scale 1, 84 at scale 2.
        EXPECT_GT (body.front().origin.y, r (12) + r (8) + r (18) + r (4));
        for (const auto& glyph : rec.glyphs)
            EXPECT_EQ (glyph.fill.colour, juce::Colours::white);
    }
}

// The wording depends on the action: a single key toggles, two ids adjust, and Shift alone, Alt
// alone or a focus action is held. In a pair a missing key is shown as "-"; with no key left, the
// row or all shortcuts off, or an unknown id, there is no sentence.
TEST (HelpTip, ShortcutSentencesFollowTheRowsKeysAndSwitches)
{
    struct Case
    {
        const char* name;
        // Applied to a fresh set of rows for each case, so changes do not carry over to the next
        // one.
        std::function<void (KV_ShortcutRows&)> change;
        const char* id;
        const char* second;
        const char* expected;
    };
    const auto none = [] (KV_ShortcutRows&) {};
    const Case cases[] = {
        {"toggle", none, "active", "", "\n\nShortcut: Press **E** to toggle"},
        {"pair, down key first", none, "depth_down", "depth_up", "\n\nShortcut: **Q** / **W** to adjust"},
        {"only the up key", [] (KV_ShortcutRows& r) { slotOf (r, "depth_down").key = 0; }, "depth_down", "depth_up",
         "\n\nShortcut: **-** / **W** to adjust"},
        {"only the down key", [] (KV_ShortcutRows& r) { slotOf (r, "width_up").key = 0; }, "width_down", "width_up",
         "\n\nShortcut: **V** / **-** to adjust"},
        {"no key of a pair",
         [] (KV_ShortcutRows& r)
         {
             slotOf (r, "bands_down").key = 0;
             slotOf (r, "bands_up").key = 0;
         },
         "bands_down", "bands_up", ""},
        {"toggle without key", [] (KV_ShortcutRows& r) { slotOf (r, "delta").key = 0; }, "delta", "", ""},
        {"Shift alone", [] (KV_ShortcutRows& r) { slotOf (r, "active").key = kv_keys::SHIFT_ALONE; }, "active", "",
         "\n\nShortcut: Hold **Shift** to temporarily activate"},
        {"Alt alone", [] (KV_ShortcutRows& r) { slotOf (r, "delta").key = kv_keys::ALT_ALONE; }, "delta", "",
         "\n\nShortcut: Hold **Alt** to temporarily activate"},
        {"focus action", [] (KV_ShortcutRows& r) { r.addRow ("Solo", {{"focus_solo", 'Z'}}); }, "focus_solo", "",
         "\n\nShortcut: Hold **Z** to temporarily activate"},
        {"shortcuts off", [] (KV_ShortcutRows& r) { r.m_enabled = false; }, "active", "", ""},
        {"row off", [] (KV_ShortcutRows& r) { rowOf (r, "Depth").enabled = false; }, "depth_down", "depth_up", ""},
        {"another row off", [] (KV_ShortcutRows& r) { rowOf (r, "Timing").enabled = false; }, "depth_down", "depth_up",
         "\n\nShortcut: **Q** / **W** to adjust"},
        {"no shortcut id", none, "", "depth_up", ""},
        {"unknown action", none, "sidechain", "", ""},
        {"key held by another action too", [] (KV_ShortcutRows& r) { slotOf (r, "timing_up").key = 'Q'; }, "timing_down",
         "timing_up", "\n\nShortcut: **A** / **Q** to adjust"},
    };

    for (const auto& c : cases)
    {
        KV_ShortcutRows rows;
        // The rows have to exist before the case's change runs, because the changes look slots and
        // rows up by name.
        lumbra_test::addProductShortcutRows (rows);
        // Shortcuts are off by default, which would leave every sentence empty.
        rows.m_enabled = true;
        c.change (rows);
        // The overlay is never started, so no tip window or poll is involved; building the
        // sentence needs only the rows.
        KV_HelpOverlay overlay;
        overlay.setShortcutEditor (&rows);
        const Provider provider (c.id, c.second);
        EXPECT_EQ (overlay.buildShortcutSuffix (&provider), juce::String (c.expected)) << c.name;
    }

    KV_HelpOverlay withoutEditor;
    const Provider active ("active", "");
    EXPECT_EQ (withoutEditor.buildShortcutSuffix (&active), juce::String());
    // A null provider is accepted and gives an empty sentence, just as an overlay without rows
    // does.
    EXPECT_EQ (withoutEditor.buildShortcutSuffix (nullptr), juce::String());
}

TEST (HelpTip, ShortcutRowsReadAndStoreTheConfiguration)
{
    auto* params = new ParamManager (1, 1, 0);
    params->addParameter (0, new Parameter ("depth", "Depth", "dB", 0.0, 20.0, 5.0, 1, "", 0));
    params->commit();
    UberParamManager manager (params, "HelpTipTests.conf");

    // Nothing stored: the defaults, shortcuts off, both focus switches on.
    {
        KV_ShortcutRows rows;
        rows.setParamManager (&manager);
        lumbra_test::addProductShortcutRows (rows);
        // Loading goes through the rows already added, so it comes last, after both the manager
        // and the rows are in place. This block must also run before anything is stored below.
        rows.loadAll();
        EXPECT_FALSE (rows.m_enabled);
        EXPECT_TRUE (rows.m_show_focus);
        EXPECT_TRUE (rows.m_mouse_focus);
        for (const auto& row : rows.m_rows)
        {
            EXPECT_TRUE (row.enabled) << row.label;
            // A row has no id of its own; its switch is stored under its first action's id, such
            // as "depth_down_enabled". Reordering a row's slots would therefore lose the stored
            // switch.
            EXPECT_EQ (row.enabledKey, row.slots.front().actionId + "_enabled");
            for (const auto& slot : row.slots)
                EXPECT_EQ (slot.key, slot.defaultKey) << slot.actionId;
        }
    }

    // The values cover each way of reading: an empty key falls back to the default, text that is
    // no number gives no key, and 113, a lower case q, becomes Q. 983041 is 0xF0001, the code for
    // Shift alone.
    const std::pair<const char*, const char*> stored[] = {
        {"active", "0"},           {"delta", ""},         {"depth_down", "113"}, {"depth_up", "abc"},
        {"timing_down", "983041"}, {"timing_up", "87"},   {"depth_down_enabled", "0"},
        {"delta_enabled", "yes"},  {"enabled", "1"},      {"visualize_focus", "0"},
        {"mouse_focus", "yes"},
    };
    for (const auto& [key, value] : stored)
        ASSERT_TRUE (manager.setConfigValue (KV_ShortcutRows::SECTION, key, value));

    KV_ShortcutRows rows;
    rows.setParamManager (&manager);
    lumbra_test::addProductShortcutRows (rows);
    rows.loadAll();
    // target_down was not stored and keeps its default, unlike active, whose stored 0 means that
    // the user has no key for it.
    const std::pair<const char*, int> keys[] = {
        {"active", 0},           {"delta", 'D'},     {"depth_down", 'Q'}, {"depth_up", 0},
        {"timing_down", 0xF0001}, {"timing_up", 'W'}, {"target_down", 'Y'},
    };
    for (const auto& [id, key] : keys)
        EXPECT_EQ (rows.findSlot (id)->key, key) << id;
    EXPECT_FALSE (rowOf (rows, "Depth").enabled);
    EXPECT_TRUE (rowOf (rows, "Delta").enabled) << "only a stored \"0\" switches a row off";
    EXPECT_TRUE (rows.m_enabled);
    EXPECT_FALSE (rows.m_show_focus);
    EXPECT_FALSE (rows.m_mouse_focus) << "a switch is on only with a stored \"1\"";

    // What the rows read gives the tips' sentences: the Depth row is off.
    KV_HelpOverlay overlay;
    overlay.setShortcutEditor (&rows);
    const Provider depth ("depth_down", "depth_up"), active ("active", ""), timing ("timing_down", "timing_up");
    // The Depth row still has Q as a key, so it is the row's switch that suppresses the sentence
    // here; for active it is the missing key.
    EXPECT_EQ (overlay.buildShortcutSuffix (&depth), juce::String());
    EXPECT_EQ (overlay.buildShortcutSuffix (&active), juce::String());
    EXPECT_EQ (overlay.buildShortcutSuffix (&timing), juce::String ("\n\nShortcut: **Shift** / **W** to adjust"));

    // Storing writes every key as a number and every row switch as "1" or "0".
    slotOf (rows, "active").key = 'K';
    rowOf (rows, "Depth").enabled = true;
    rowOf (rows, "Width").enabled = false;
    // Values that were only defaults or could not be read are written out in clean form: the empty
    // delta becomes 68, "abc" becomes 0 and the "yes" of delta_enabled becomes 1.
    rows.storeAll();
    const std::pair<const char*, const char*> written[] = {
        {"active", "75"},        {"delta", "68"},           {"depth_down", "81"},        {"depth_up", "0"},
        {"timing_down", "983041"}, {"depth_down_enabled", "1"}, {"width_down_enabled", "0"}, {"delta_enabled", "1"},
    };
    for (const auto& [key, value] : written)
    {
        juce::String text;
        // Reading must succeed before the comparison, otherwise an absent entry would be compared
        // as empty text.
        ASSERT_TRUE (manager.getConfigValue (KV_ShortcutRows::SECTION, key, text)) << key;
        EXPECT_EQ (text, juce::String (value)) << key;
    }

    // Without a manager nothing is read or stored.
    KV_ShortcutRows unbound;
    lumbra_test::addProductShortcutRows (unbound);
    unbound.loadAll();
    unbound.storeAll();
    EXPECT_EQ (unbound.findSlot ("active")->key, (int)'E');
    EXPECT_FALSE (unbound.m_enabled);
}

TEST (HelpTip, KeyNamesAndNormalisedCodes)
{
    // The codes around the valid ranges matter most: 128 is the first past ASCII and 0xF0003 the
    // first past the two modifier codes, and both show as no key.
    const std::pair<int, const char*> names[] = {{0, "-"},      {-5, "-"},    {128, "-"},    {'q', "Q"},
                                                 {'Q', "Q"},    {'7', "7"},   {0xF0001, "Shift"}, {0xF0002, "Alt"},
                                                 {0xF0003, "-"}};
    for (const auto& [key, name] : names)
        EXPECT_EQ (kv_keys::displayName (key), juce::String (name)) << key;

    // Letters are stored in upper case so that one key has one code whether or not Shift is down;
    // digits and the modifier codes pass through unchanged.
    EXPECT_EQ (kv_keys::normalise ('q'), (int)'Q');
    EXPECT_EQ (kv_keys::normalise ('Q'), (int)'Q');
    EXPECT_EQ (kv_keys::normalise ('1'), (int)'1');
    EXPECT_EQ (kv_keys::normalise (kv_keys::SHIFT_ALONE), kv_keys::SHIFT_ALONE);
}

TEST (InstructionsText, HeadingsAndBoldRunsWithUnclosedPairsAsTyped)
{
    // Exactly three hashes and a space at the start of a line make a heading, and its line break
    // already belongs to the regular text. Pairs are matched from the left, so only the last "**"
    // without a partner is shown as typed.
    const std::pair<const char*, const char*> cases[] = {
        {"### Export\nSaves a **zip** of your data.", "[H]Export[R]\nSaves a [B]zip[R] of your data."},
        {"plain", "[R]plain"},
        {"an **unclosed pair", "[R]an **unclosed pair"},
        {"**a** and **b** then **", "[B]a[R] and [B]b[R] then **"},
        {"a\n\nb", "[R]a\n\nb"},
        {"#### not a heading", "[R]#### not a heading"},
        {"x\n### Last", "[R]x\n[H]Last"},
    };
    KV_InstructionsText text;
    // The three heights differ by one so that a run's font can be recognised by height alone: the
    // limits of 11.5 and 12.5 below lie between them.
    text.setFonts (juce::Font (11.0f), juce::Font (12.0f, juce::Font::bold), juce::Font (13.0f, juce::Font::bold));
    text.setTextColour (juce::Colour (0xffddccbbu));
    const auto style = [] (const juce::Font& f) { return f.getHeight() < 11.5f ? "R" : f.getHeight() < 12.5f ? "B" : "H"; };
    for (const auto& [markup, expected] : cases)
    {
        text.setText (markup);
        const auto attributed = text.buildAttributedText();
        EXPECT_EQ (runsOf (attributed, style), juce::String (expected)) << markup;
        for (int i = 0; i < attributed.getNumAttributes(); ++i)
            EXPECT_EQ (attributed.getAttribute (i).colour, juce::Colour (0xffddccbbu));
    }

    // An empty text draws nothing.
    text.setText ({});
    // The component gets a real size, so the lack of glyphs comes from the empty text and not from
    // an empty area.
    text.setSize (200, 100);
    EXPECT_TRUE (recordDrawing ([&] (juce::Graphics& g) { text.paint (g); }).glyphs.empty());
}
