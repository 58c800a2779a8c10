// The live display with the three curve editors over it, in L/R and M/S, from made-up curves:
// the measured (white) and corrected (red) difference with their fills, the correlation meter
// with its trails (M/S), the Timing handles shown (one selected) and the Depth and Target lines
// dimmed behind.

#include "Gallery.h"
#include "KV_Lumbra_Assets.h"
#include "PluginProcessor.h"
#include "TemporaryHome.h"
#include "assets/KV_AssetManager.h"
#include "curves/KV_Drag_Component_Base.h"
#include "display/LumbraDifferenceDisplay.h"

#include <cmath>

namespace
{
// Draws the difference display with the Depth, Timing and Target editors on top, once for each
// channel mode. The panel's constructor does the preparation: it attaches the display to the
// bridge, sets up the editors on the given processor, runs their fades to the end and pushes 120
// frames of computed curves through the bridge on a clock it advances itself. The drawing function
// then takes one snapshot per mode and puts both on a canvas. The editors are child components,
// while the display is not one and is painted by hand beneath them.
struct PanelStandIn : juce::Component
{
    PanelStandIn (LumbraProcessor& processor, float scale, int mode)
    {
        display.setSource (&bridge, [] { return 0.0; });
        display.setScale (scale);
        display.setChannelMode (mode);
        target.setPlotMode (mode == 0 ? 2 : 1);
        for (auto* editor : std::initializer_list<juce::Component*>{&depth, &timing, &target})
            addAndMakeVisible (editor);
        depth.init (&processor.m_paramManager, &processor, nullptr);
        timing.init (&processor.m_paramManager, &processor, nullptr);
        target.init (&processor.m_paramManager, &processor, nullptr);
        depth.setCoreBounds (KV_Lumbra_Assets::Bounds::selection);
        timing.setCoreBounds (KV_Lumbra_Assets::Bounds::selection);
        target.setCoreBounds (KV_Lumbra_Assets::Bounds::selection);
        depth.setScale (scale);
        timing.setScale (scale);
        target.setScale (scale);
        timing.toFront (false);
        timing.m_stack->setDragHandlesAlphaDirect (1.0f);
        timing.getHandle (3)->setState (VE_RovadoraRirorivud::Selected);
        timing.getHandle (5)->setState (VE_RovadoraRirorivud::Hover);
        // The lines' fades end at once: the front curve bright, the others dimmed.
        for (auto* line : {&depth.m_line, &timing.m_line, &target.m_line})
            for (int i = 0; i < 20; ++i)
                line->timerCallback();
        // This starts another fade after the loop above has finished, so the Timing line needs its
        // own 20 timer steps.
        timing.showCurveLine (true);
        for (int i = 0; i < 20; ++i)
            timing.m_line.timerCallback();

        setSize (kv::toPixels (KV_Lumbra_Assets::Bounds::main_frame, scale).getWidth(),
                 kv::toPixels (KV_Lumbra_Assets::Bounds::main_frame, scale).getHeight());
        display.resized (getWidth(), getHeight());

        // Two seconds of curves: a wavy measured difference, mostly corrected above 1 kHz.
        KV_Algorithm_GUI_Bridge::Curves curves (3, arma::Col<double> (500));
        for (int frame = 0; frame < 120; ++frame)
        {
            for (arma::uword i = 0; i < 500; ++i)
            {
                // The 500 points are spaced evenly in pitch: i = 0 gives 10 Hz and i = 499 gives
                // 10 * 2205 = 22050 Hz.
                const auto f = 10.0 * std::pow (2205.0, (double)i / 499.0);
                const auto octave = std::log2 (f / 20.0);
                const auto measured = (mode == 0 ? 3.0 : -6.0) + 4.0 * std::sin (octave * 1.7) + 1.5 * std::sin (octave * 5.3);
                curves[0][i] = f;
                curves[1][i] = measured;
                // The remaining difference is 80 % up to and including 1 kHz and 25 % above it: 8
                // dB measured leaves 6.4 dB or 2 dB.
                curves[2][i] = measured * (f > 1000.0 ? 0.25 : 0.8);
            }
            bridge.pushData (curves);
            // Zero up to frame 116, then 0.15, 0.30 and 0.45, so the first correlation drops from
            // 0.35 to 0.20, 0.05 and -0.10 and the meter has movement to trail.
            const auto swing = frame < 117 ? 0.0f : 0.15f * (float)(frame - 116);
            bridge.storeCorrelations (0.35f - swing, 0.8f);
            // The display reads this clock through its second callback, so it must advance before
            // each update; 120 steps make 2000 ms without any waiting.
            now += 1000.0 / 60.0;
            display.updatePlotFromBridge();
        }
    }

    // The display was given the address of the bridge, so it is detached while both still exist.
    ~PanelStandIn() override { display.setSource (nullptr, {}); }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (KV::BG);
        g.setColour (juce::Colours::black);
        g.fillRect (display.getPlotRepaintArea());
        display.paint (g);
    }

    // The clock and the bridge stand before the display that uses them, so they are destroyed
    // after it.
    double now = 0.0;
    KV_Algorithm_GUI_Bridge bridge;
    LumbraDifferenceDisplay display{[this] (juce::Rectangle<int> r) { repaint (r); }, [this] { return now; }};
    KV_Lumbra_Depth_Drag_Component depth;
    KV_Lumbra_Timing_Drag_Component timing;
    KV_Lumbra_Target_Drag_Component target;
};

juce::Image drawDisplay (float scale)
{
    const lumbra_test::ScopedTemporaryHome home;
    KV_AssetManager::deleteInstance();
    gallery::Canvas canvas (juce::Colour (0xff606060));
    {
        LumbraProcessor processor;
        for (const auto mode : {0, 1})
        {
            PanelStandIn panel (processor, scale, mode);
            const auto image = panel.createComponentSnapshot (panel.getLocalBounds(), true);
            canvas.add (mode == 0 ? "L/R: Target mirrored" : "M/S: meter, Target right half", image.getWidth(),
                        image.getHeight(), [image] (juce::Graphics& g) { g.drawImageAt (image, 0, 0); });
        }
    }
    // The inner block has ended by now, so the processor is gone before the asset manager is
    // deleted.
    KV_AssetManager::deleteInstance();
    return canvas.finish();
}

const gallery::Registration display{"display-and-curves", &drawDisplay, {1.0f, 2.0f}};
} // namespace
