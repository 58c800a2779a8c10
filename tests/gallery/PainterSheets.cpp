// Sheets of the painter library: display backgrounds, knobs and panel painters.

#include "Gallery.h"
#include "painters/BraskoBackground.h"
#include "painters/DisplayBackgrounds.h"
#include "painters/FerrinBackground.h"
#include "painters/GlentBackground.h"
#include "painters/KnobPainters.h"

namespace
{
int px (float designSize, float scale) { return (int)(designSize * scale); }

const juce::Colour panelGrey (0xff34373a);

juce::Image displaysSheet (float scale)
{
    gallery::Canvas canvas;
    const auto onPanel = [] (auto paint)
    {
        return [paint] (juce::Graphics& g)
        {
            g.fillAll (panelGrey);
            paint (g);
        };
    };

    for (const auto& [caption, full, reflection] : {std::tuple {"large, full, reflection", true, true},
                                                    std::tuple {"large, full", true, false},
                                                    std::tuple {"large, faint, reflection", false, true}})
    {
        const auto w = px (300, scale), h = px (120, scale);
        canvas.add (caption, w, h, onPanel ([=] (juce::Graphics& g)
                                            { LookAndFeelQVL::drawLargeDisplayBackground (g, 0, 0, w, h, full, scale, reflection); }));
    }
    for (const auto width : {100, 90})
    {
        const auto w = px ((float)width, scale), h = px (80, scale);
        canvas.add ("large " + juce::String (width) + " wide", w, h,
                    onPanel ([=] (juce::Graphics& g)
                             { LookAndFeelQVL::drawLargeDisplayBackground (g, 0, 0, w, h, true, scale, true); }));
    }
    canvas.newRow();

    for (const auto& [w, h] : {std::pair {300, 120}, std::pair {150, 60}, std::pair {60, 24}})
    {
        const juce::Rectangle<int> box (px ((float)w, scale), px ((float)h, scale));
        canvas.add ("display " + juce::String (w) + " x " + juce::String (h), box.getWidth(), box.getHeight(),
                    onPanel ([=] (juce::Graphics& g) { LookAndFeelQVL::drawDisplayBackground (g, box, scale); }));
    }
    canvas.newRow();

    for (const auto& [w, h] : {std::pair {300, 120}, std::pair {150, 60}, std::pair {60, 24}})
    {
        const juce::Rectangle<int> box (px ((float)w, scale), px ((float)h, scale));
        canvas.add ("Glent display " + juce::String (w) + " x " + juce::String (h), box.getWidth(), box.getHeight(),
                    onPanel ([=] (juce::Graphics& g) { LookAndFeelQVL::drawGlentDisplayBackground (g, box, scale); }));
    }

    return canvas.finish();
}

juce::Image knobsSheet (float scale)
{
    gallery::Canvas canvas;
    using Painter = void (*) (juce::Graphics&, int, int, int, int, juce::Slider&, float);
    const std::pair<const char*, Painter> styles[] = {{"knob B", &LookAndFeelQVL::drawQVLKnobB},
                                                      {"chicken", &LookAndFeelQVL::drawQVLChickenKnob},
                                                      {"chicken B", &LookAndFeelQVL::drawQVLChickenKnobB}};

    for (const auto& [name, paint] : styles)
    {
        for (const auto box : {40, 60, 100})
        {
            for (const auto& [valueName, value] : {std::pair {"min", 0.0}, std::pair {"mid", 0.5}, std::pair {"max", 1.0}})
            {
                const auto side = px ((float)box, scale);
                const auto draw = paint;
                const auto knobValue = value;
                canvas.add (juce::String (name) + " " + juce::String (box) + " " + valueName, side, side,
                            [=] (juce::Graphics& g)
                            {
                                g.fillAll (panelGrey);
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
    gallery::Canvas canvas;
    const auto w = px (200, scale), h = px (120, scale);
    const auto area = juce::Rectangle<float> ((float)w, (float)h);
    const auto corner = 6.0f * scale;
    const auto add = [&] (const juce::String& caption, std::function<void (juce::Graphics&)> paint)
    {
        canvas.add (caption, w, h,
                    [paint] (juce::Graphics& g)
                    {
                        g.fillAll (panelGrey);
                        paint (g);
                    });
    };

    BraskoBackground brasko;
    brasko.scale = scale;
    add ("Brasko blue", [=] (juce::Graphics& g) { brasko.drawBluePanel (g, area, corner, false); });
    add ("Brasko blue, highlight", [=] (juce::Graphics& g) { brasko.drawBluePanel (g, area, corner, true); });
    add ("Brasko grey", [=] (juce::Graphics& g) { brasko.drawGreyPanel (g, area, corner); });
    add ("Brasko edges on grey",
         [=] (juce::Graphics& g)
         {
             brasko.drawGreyPanel (g, area, corner);
             brasko.drawEdges (g, area, 6.0f * scale, 6.0f * scale, 6.0f * scale, 6.0f * scale);
         });
    add ("Brasko display",
         [=] (juce::Graphics& g)
         {
             brasko.drawBluePanel (g, area, corner, false);
             brasko.drawBraskoDisplay (g, area.reduced (20.0f * scale));
         });
    canvas.newRow();

    FerrinBackground ferrin;
    ferrin.scale = scale;
    add ("Ferrin olive", [=] (juce::Graphics& g) { ferrin.drawPanel (g, area, corner, false); });
    add ("Ferrin olive, highlight", [=] (juce::Graphics& g) { ferrin.drawPanel (g, area, corner, true); });
    add ("Ferrin edges on olive",
         [=] (juce::Graphics& g)
         {
             ferrin.drawPanel (g, area, corner, false);
             ferrin.drawEdges (g, area, 6.0f * scale, 6.0f * scale, 6.0f * scale, 6.0f * scale);
         });
    add ("Ferrin right-edge shadow",
         [=] (juce::Graphics& g)
         {
             const auto left = area.withWidth (area.getWidth() * 0.4f);
             ferrin.drawPanel (g, left, corner, false);
             ferrin.drawRightEdgeShadow (g, area.withX (left.getRight()), 16.0f * scale);
         });
    add ("Ferrin display",
         [=] (juce::Graphics& g)
         {
             ferrin.drawPanel (g, area, corner, false);
             ferrin.drawBraskoDisplay (g, area.reduced (20.0f * scale));
         });
    canvas.newRow();

    GlentBackground glent;
    glent.scale = scale;
    for (const auto& [name, colour] : {std::pair {"blue", 0xff2f5d8a}, std::pair {"red", 0xff8a2f2f},
                                       std::pair {"green", 0xff3c6e3a}, std::pair {"sand", 0xffa08a60}})
    {
        const juce::Colour base (colour);
        add (juce::String ("Glent ") + name, [=] (juce::Graphics& g) { glent.drawColouredPanel (g, area, corner, base); });
    }
    add ("Glent grey", [=] (juce::Graphics& g) { glent.drawGreyPanel (g, area, corner); });
    canvas.newRow();

    add ("Glent edges, opacity 1",
         [=] (juce::Graphics& g)
         {
             glent.drawGreyPanel (g, area, corner);
             glent.drawEdges (g, area, 6.0f * scale, 6.0f * scale, 6.0f * scale, 6.0f * scale, 1.0f);
         });
    add ("Glent edges, opacity 0.5",
         [=] (juce::Graphics& g)
         {
             glent.drawGreyPanel (g, area, corner);
             glent.drawEdges (g, area, 6.0f * scale, 6.0f * scale, 6.0f * scale, 6.0f * scale, 0.5f);
         });
    add ("Glent right-edge shadow",
         [=] (juce::Graphics& g)
         {
             const auto left = area.withWidth (area.getWidth() * 0.4f);
             glent.drawColouredPanel (g, left, corner, juce::Colour (0xff2f5d8a));
             glent.drawRightEdgeShadow (g, left, 16.0f * scale);
         });
    add ("Glent display",
         [=] (juce::Graphics& g)
         {
             glent.drawGreyPanel (g, area, corner);
             glent.drawLargeDisplay (g, area.reduced (20.0f * scale));
         });
    canvas.newRow();

    for (const auto degrees : {0.0f, 45.0f, 90.0f, 180.0f})
        add ("Glent rotated edge " + juce::String (degrees) + " deg",
             [=] (juce::Graphics& g)
             {
                 glent.drawGreyPanel (g, area, corner);
                 glent.drawRotatedEdge (g, area.reduced (30.0f * scale), degrees);
             });

    return canvas.finish();
}

const gallery::Registration displays {"painters-displays", &displaysSheet};
const gallery::Registration knobs {"painters-knobs", &knobsSheet};
const gallery::Registration panels {"painters-panels", &panelsSheet};
} // namespace
