// Sheets of the painter library: display backgrounds, knobs and panel painters.

#include "SheetHelpers.h"
#include "painters/BraskoBackground.h"
#include "painters/DisplayBackgrounds.h"
#include "painters/FerrinBackground.h"
#include "painters/GlentBackground.h"
#include "painters/KnobPainters.h"

namespace
{
using gallery::px;

// Fills a cell before its painter runs, so whatever a painter leaves bare, such as rounded
// corners, shows the same grey in the three sheets.
const juce::Colour panelGrey (0xff34373a);

juce::Image displaysSheet (float scale)
{
    gallery::Canvas canvas;
    // Wraps a painter in one that fills the cell first. The copy in [paint] matters: the returned
    // function outlives this call, so a reference to the parameter would dangle when the canvas
    // runs it.
    const auto onPanel = [] (auto paint)
    {
        return [paint] (juce::Graphics& g)
        {
            g.fillAll (panelGrey);
            paint (g);
        };
    };

    // The large display and the Glent display sit on a margin of panel; the plain display
    // anchors its gradients at the origin, so it fills its cell.
    const auto margin = px (8, scale);
    // The cell is larger than the display by a margin on both sides: at scale 1 a 260 x 110
    // display gets a 276 x 126 cell and is drawn at (8, 8). The inner painter captures by value
    // because w, h, full and reflection end with this call.
    const auto large = [&] (const juce::String& caption, int designWidth, int designHeight, bool full, bool reflection)
    {
        const auto w = px ((float)designWidth, scale), h = px ((float)designHeight, scale);
        canvas.add (
            caption, w + 2 * margin, h + 2 * margin,
            onPanel (
                [=] (juce::Graphics& g)
                { LookAndFeelQVL::drawLargeDisplayBackground (g, margin, margin, w, h, full, scale, reflection); }));
    };
    large ("large, full, reflection", 260, 110, true, true);
    large ("large, full", 260, 110, true, false);
    large ("large, faint, reflection", 260, 110, false, true);
    // This cell and the next differ in width alone, so a difference between them comes from how
    // the painter treats the width.
    large ("large 100 wide", 100, 80, true, true);
    large ("large 90 wide", 90, 80, true, true);
    canvas.newRow();

    // The three sizes share one 5:2 shape, so the cells show the effect of size without a change
    // of proportion.
    for (const auto& [w, h] : {std::pair{300, 120}, std::pair{150, 60}, std::pair{60, 24}})
    {
        // The box starts at (0, 0) and covers the whole cell. It also carries the size into the
        // painter, since w and h are structured bindings, which a lambda cannot capture in C++17.
        const juce::Rectangle<int> box (px ((float)w, scale), px ((float)h, scale));
        canvas.add ("display " + juce::String (w) + " x " + juce::String (h), box.getWidth(), box.getHeight(),
                    onPanel ([=] (juce::Graphics& g) { LookAndFeelQVL::drawDisplayBackground (g, box, scale); }));
    }
    canvas.newRow();

    for (const auto& [w, h] : {std::pair{300, 120}, std::pair{150, 60}, std::pair{60, 24}})
    {
        const juce::Rectangle<int> box (px ((float)w, scale), px ((float)h, scale));
        // Adding a point to the box moves it without resizing it, so the display starts at
        // (margin, margin) and leaves the same margin at the right and bottom.
        canvas.add (
            "Glent display " + juce::String (w) + " x " + juce::String (h), box.getWidth() + 2 * margin,
            box.getHeight() + 2 * margin,
            onPanel (
                [=] (juce::Graphics& g)
                { LookAndFeelQVL::drawGlentDisplayBackground (g, box + juce::Point<int> (margin, margin), scale); }));
    }

    return canvas.finish();
}

juce::Image knobsSheet (float scale)
{
    gallery::Canvas canvas;
    using Painter = void (*) (juce::Graphics&, int, int, int, int, juce::Slider&, float);
    // A painter can join this table only if its signature matches Painter exactly, as the entries
    // are plain function pointers.
    const std::pair<const char*, Painter> styles[] = {{"knob B", &LookAndFeelQVL::drawQVLKnobB},
                                                      {"chicken", &LookAndFeelQVL::drawQVLChickenKnob},
                                                      {"chicken B", &LookAndFeelQVL::drawQVLChickenKnobB}};

    for (const auto& [name, paint] : styles)
    {
        // Each style fills one row of nine cells: three box sizes, each at the minimum, middle and
        // maximum value.
        for (const auto box : {40, 60, 100})
        {
            for (const auto& [valueName, value] : {std::pair{"min", 0.0}, std::pair{"mid", 0.5}, std::pair{"max", 1.0}})
            {
                const auto side = px ((float)box, scale);
                // Plain copies of the structured bindings, made so that the painter below can
                // capture them.
                const auto draw = paint;
                const auto knobValue = value;
                canvas.add (juce::String (name) + " " + juce::String (box) + " " + valueName, side, side,
                            [=] (juce::Graphics& g)
                            {
                                g.fillAll (panelGrey);
                                // The painters have no value parameter, so the knob position
                                // reaches them through this slider. It is built inside the painter
                                // because a juce::Slider cannot be copied into the closure. The
                                // range comes first, as setValue limits the value to the range in
                                // force.
                                juce::Slider slider;
                                slider.setRange (0.0, 1.0);
                                slider.setValue (knobValue, juce::dontSendNotification);
                                draw (g, 0, 0, side, side, slider, scale);
                            });
            }
        }
        canvas.newRow();
    }

    return canvas.finish();
}

juce::Image panelsSheet (float scale)
{
    // Rows of four panels, one family after the other.
    gallery::Canvas canvas;
    const auto w = px (150, scale), h = px (90, scale);
    const auto area = juce::Rectangle<float> ((float)w, (float)h);
    const auto corner = 6.0f * scale;
    const auto edge = 6.0f * scale;
    // At scale 1 the area is 150 x 90, the well 118 x 58 in its middle, and left a strip 60 wide.
    const auto well = area.reduced (16.0f * scale);
    const auto left = area.withWidth (area.getWidth() * 0.4f);
    int inRow = 0;
    const auto add = [&] (const juce::String& caption, std::function<void (juce::Graphics&)> paint)
    {
        // The row is broken before a fifth panel, not after the fourth. A family of exactly four,
        // such as Brasko, therefore gets a single newRow, from nextFamily.
        if (inRow == 4)
        {
            canvas.newRow();
            inRow = 0;
        }
        ++inRow;
        canvas.add (caption, w, h,
                    [paint] (juce::Graphics& g)
                    {
                        g.fillAll (panelGrey);
                        paint (g);
                    });
    };
    // The count must go back to 0 with the new row, otherwise the next family would break too
    // early.
    const auto nextFamily = [&]
    {
        canvas.newRow();
        inRow = 0;
    };

    BraskoBackground brasko;
    // The scale has to be set before the first add: each painter below captures its own copy of
    // brasko, and a later change would not reach it. The same holds for ferrin and glent.
    brasko.scale = scale;
    add ("Brasko blue", [=] (juce::Graphics& g) { brasko.drawBluePanel (g, area, corner, false); });
    add ("Brasko blue, highlight", [=] (juce::Graphics& g) { brasko.drawBluePanel (g, area, corner, true); });
    add ("Brasko grey, edges",
         [=] (juce::Graphics& g)
         {
             brasko.drawGreyPanel (g, area, corner);
             brasko.drawEdges (g, area, edge, edge, edge, edge);
         });
    add ("Brasko display",
         [=] (juce::Graphics& g)
         {
             brasko.drawBluePanel (g, area, corner, false);
             brasko.drawBraskoDisplay (g, well);
         });
    nextFamily();

    FerrinBackground ferrin;
    ferrin.scale = scale;
    add ("Ferrin olive", [=] (juce::Graphics& g) { ferrin.drawPanel (g, area, corner, false); });
    add ("Ferrin olive, highlight, edges",
         [=] (juce::Graphics& g)
         {
             ferrin.drawPanel (g, area, corner, true);
             ferrin.drawEdges (g, area, edge, edge, edge, edge);
         });
    add ("Ferrin right-edge shadow",
         [=] (juce::Graphics& g)
         {
             ferrin.drawPanel (g, left, corner, false);
             // This call passes the area to the right of the panel: at scale 1 it starts at x =
             // 60. withX keeps the full width of 150, so the rectangle runs on past the cell's
             // right edge.
             ferrin.drawRightEdgeShadow (g, area.withX (left.getRight()), 16.0f * scale);
         });
    add ("Ferrin display",
         [=] (juce::Graphics& g)
         {
             ferrin.drawPanel (g, area, corner, false);
             ferrin.drawBraskoDisplay (g, well);
         });
    nextFamily();

    // The ten Glent panels of this family wrap into rows of four, four and two.
    GlentBackground glent;
    glent.scale = scale;
    for (const auto& [name, colour] : {std::pair{"blue", 0xff2f5d8a}, std::pair{"red", 0xff8a2f2f},
                                       std::pair{"green", 0xff3c6e3a}, std::pair{"sand", 0xffa08a60}})
    {
        // Turns the number into a colour under a name the painter can capture, which the binding
        // itself is not.
        const juce::Colour base (colour);
        add (juce::String ("Glent ") + name,
             [=] (juce::Graphics& g) { glent.drawColouredPanel (g, area, corner, base); });
    }
    add ("Glent grey", [=] (juce::Graphics& g) { glent.drawGreyPanel (g, area, corner); });
    for (const auto opacity : {1.0f, 0.5f})
        add ("Glent grey, edges " + juce::String (opacity),
             [=] (juce::Graphics& g)
             {
                 glent.drawGreyPanel (g, area, corner);
                 glent.drawEdges (g, area, edge, edge, edge, edge, opacity);
             });
    add ("Glent right-edge shadow",
         [=] (juce::Graphics& g)
         {
             glent.drawColouredPanel (g, left, corner, juce::Colour (0xff2f5d8a));
             // Unlike the Ferrin call above, this one is given the panel itself and not the area
             // beside it.
             glent.drawRightEdgeShadow (g, left, 16.0f * scale);
         });
    add ("Glent display",
         [=] (juce::Graphics& g)
         {
             glent.drawGreyPanel (g, area, corner);
             glent.drawLargeDisplay (g, well);
         });
    add ("Glent display, small",
         [=] (juce::Graphics& g)
         {
             glent.drawGreyPanel (g, area, corner);
             // At scale 1 this is a 40 x 20 display at (55, 35), the middle of the panel.
             glent.drawDisplay (g, area.withSizeKeepingCentre (40.0f * scale, 20.0f * scale));
         });
    nextFamily();

    for (const auto degrees : {0.0f, 45.0f, 90.0f, 180.0f})
        add ("Glent rotated edge " + juce::String (degrees),
             [=] (juce::Graphics& g)
             {
                 glent.drawGreyPanel (g, area, corner);
                 // The rectangle is 102 x 66 at scale 1 and stays the same for the four angles, so
                 // only the rotation differs between the cells.
                 glent.drawRotatedEdge (g, area.reduced (24.0f * scale, 12.0f * scale), degrees);
             });

    return canvas.finish();
}

// Static initialisation runs these constructors, which hand over the name and the sheet function.
// No scales are listed here, so Registration's default applies.
const gallery::Registration displays{"painters-displays", &displaysSheet};
const gallery::Registration knobs{"painters-knobs", &knobsSheet};
const gallery::Registration panels{"painters-panels", &panelsSheet};
} // namespace
