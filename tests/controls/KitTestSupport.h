#pragma once

#include "KitTestArt.h"
#include "assets/KV_Asset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace kit_test
{
/** Steps a fade by `ticks` timer callbacks (each counts as 1000 / rate ms), never by sleeping. */
inline void tick (juce::Timer& fade, int ticks)
{
    for (int i = 0; i < ticks; ++i)
        fade.timerCallback();
}

/** Paints into a fresh transparent ARGB image. */
inline juce::Image render (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    paint (g);
    return image;
}

/** The largest difference of a colour channel (alpha included) between two images of equal size. */
inline int maxChannelDifference (const juce::Image& a, const juce::Image& b)
{
    int worst = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            worst = juce::jmax (worst, std::abs ((int)p.getAlpha() - (int)q.getAlpha()),
                                std::abs ((int)p.getRed() - (int)q.getRed()),
                                juce::jmax (std::abs ((int)p.getGreen() - (int)q.getGreen()),
                                            std::abs ((int)p.getBlue() - (int)q.getBlue())));
        }
    return worst;
}

/** True when the pixel is within `tolerance` of `colour` in every channel (alpha ignored). */
inline bool near (juce::Colour pixel, juce::Colour colour, int tolerance = 3)
{
    return std::abs ((int)pixel.getRed() - (int)colour.getRed()) <= tolerance &&
           std::abs ((int)pixel.getGreen() - (int)colour.getGreen()) <= tolerance &&
           std::abs ((int)pixel.getBlue() - (int)colour.getBlue()) <= tolerance;
}

/** Parses and renders, summed over every layer of an asset. */
struct Work
{
    int parses = 0;
    int renders = 0;
};

inline Work workOf (const KV_Asset& asset)
{
    Work w;
    for (int i = 0; i < asset.getNumStacks(); ++i)
        for (int k = 0; k < asset.getNumLayers (i); ++k)
        {
            w.parses += asset.getStack (i)->getLayer (k)->getParseCount();
            w.renders += asset.getStack (i)->getLayer (k)->getRenderCount();
        }
    return w;
}

/** A mouse event on `c` at `pos` (c's coordinates), pressed at `down`. */
inline juce::MouseEvent mouse (juce::Component& c, juce::Point<float> pos, juce::ModifierKeys mods = {},
                               juce::Point<float> down = {}, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, mods,
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, down, now,
                             clicks, pos != down);
}

inline const juce::ModifierKeys left{juce::ModifierKeys::leftButtonModifier};
inline const juce::ModifierKeys right{juce::ModifierKeys::rightButtonModifier};
inline const juce::ModifierKeys ctrlLeft{juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier};

/** Left press at `at` and a drag by each offset in turn (c's coordinates). */
inline void press (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods = left)
{
    c.mouseDown (mouse (c, at, mods, at));
}

inline void dragBy (juce::Component& c, juce::Point<float> from, juce::Point<float> offset, juce::ModifierKeys mods = left)
{
    c.mouseDrag (mouse (c, from + offset, mods, from));
}

struct CountingAssetListener : KV_Asset::Listener
{
    void assetNeedsRepaint (KV_Asset*) override { ++calls; }
    int calls = 0;
};
} // namespace kit_test
