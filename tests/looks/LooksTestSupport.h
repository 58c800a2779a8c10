#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <climits>
#include <functional>

namespace looks_test
{
/** Paints into a fresh ARGB image filled with `background`. */
inline juce::Image render (int width, int height, juce::Colour background,
                           const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (background);
    paint (g);
    return image;
}

/** Paints a component (and its children) as it would appear on screen, over `background`. */
inline juce::Image snapshot (juce::Component& component, juce::Colour background)
{
    return render (component.getWidth(), component.getHeight(), background,
                   [&] (juce::Graphics& g) { component.paintEntireComponent (g, false); });
}

using PixelTest = std::function<bool (juce::Colour)>;

/** Bounds of the pixels of `area` (all of the image if empty) that pass `test`; empty when
    there are none. */
inline juce::Rectangle<int> inkBounds (const juce::Image& image, const PixelTest& test, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    if (left == INT_MAX)
        return {};

    return {left, top, right - left + 1, bottom - top + 1};
}

/** Pixels that differ from a colour by more than `tolerance` in a colour channel. */
inline PixelTest differsFrom (juce::Colour colour, int tolerance = 8)
{
    return [=] (juce::Colour c)
    {
        return std::abs ((int)c.getRed() - (int)colour.getRed()) > tolerance ||
               std::abs ((int)c.getGreen() - (int)colour.getGreen()) > tolerance ||
               std::abs ((int)c.getBlue() - (int)colour.getBlue()) > tolerance;
    };
}

/** Grey pixels darker / brighter than a level (green channel). */
inline PixelTest darkerThan (int level)
{
    return [=] (juce::Colour c) { return (int)c.getGreen() < level; };
}

inline PixelTest brighterThan (int level)
{
    return [=] (juce::Colour c) { return (int)c.getGreen() > level; };
}

/** The smallest green value (the darkest grey) of an area. */
inline int darkestLevel (const juce::Image& image, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    int darkest = 255;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            darkest = juce::jmin (darkest, (int)image.getPixelAt (x, y).getGreen());
    return darkest;
}

/** The largest green value (the brightest grey) of an area. */
inline int brightestLevel (const juce::Image& image, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    int brightest = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            brightest = juce::jmax (brightest, (int)image.getPixelAt (x, y).getGreen());
    return brightest;
}

/** True when both images have the same pixels. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

/** Colour channels within a tolerance (alpha included). */
inline ::testing::AssertionResult nearColour (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    const auto close = [tolerance] (int a, int b) { return std::abs (a - b) <= tolerance; };
    if (close (actual.getAlpha(), expected.getAlpha()) && close (actual.getRed(), expected.getRed()) &&
        close (actual.getGreen(), expected.getGreen()) && close (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString (true) << " is not near "
                                         << expected.toDisplayString (true);
}

/** The grey that a grey `value` at `alpha` gives over an opaque grey `level`. */
inline int blendOverGrey (int level, int value, float alpha)
{
    return juce::roundToInt ((float)level * (1.0f - alpha) + (float)value * alpha);
}
} // namespace looks_test

namespace looks_test
{
/** Writes an image to $LOOKS_TEST_DUMP/<name>.png when that variable is set (for a look at
    what a test sees). */
inline void dump (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("LOOKS_TEST_DUMP", {});
    if (folder.isEmpty())
        return;

    juce::File file (juce::File (folder).getChildFile (name + ".png"));
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace looks_test

namespace looks_test
{
/** The centre of the ink of an area: pixels weighted by how far their grey lies from the
    background grey. Robust to how the edges of glyphs are rounded into pixels. */
inline juce::Point<float> inkCentre (const juce::Image& image, int backgroundLevel, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    double sum = 0.0, sumX = 0.0, sumY = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto weight = std::abs ((int)image.getPixelAt (x, y).getGreen() - backgroundLevel) / 255.0;
            sum += weight;
            sumX += weight * (x + 0.5);
            sumY += weight * (y + 0.5);
        }

    if (sum <= 0.0)
        return {};

    return {(float)(sumX / sum), (float)(sumY / sum)};
}
} // namespace looks_test

#include "LookAndFeelContextMenu.h"
#include "LookAndFeelOverlay.h"
#include "LookAndFeelOverlayVariants.h"

namespace looks_test
{
/** The looks that the case tables of several tests choose between. */
enum class Look
{
    dialog,
    textField,
    bubble,
    contextMenu
};

/** A fresh instance of each look of `Look`; indexing gives the one a case names. */
struct EachLook
{
    LookAndFeelOverlay dialog;
    LfTextEditor textField;
    LfBubbleTextEditor bubble;
    LookAndFeelContextMenu contextMenu;

    juce::ScalableLookAndFeel& operator[] (Look look)
    {
        switch (look)
        {
            case Look::textField:
                return textField;
            case Look::bubble:
                return bubble;
            case Look::contextMenu:
                return contextMenu;
            case Look::dialog:
                break;
        }
        return dialog;
    }
};
} // namespace looks_test

namespace looks_test
{
/** Installs a dialog look as the process's default look for its lifetime, as the editor does,
    so that plain fonts (no typeface of their own) are drawn in Open Sans Regular. */
class ScopedDefaultDialogLook
{
public:
    ScopedDefaultDialogLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&m_look);
        juce::Typeface::clearTypefaceCache();
    }

    ~ScopedDefaultDialogLook()
    {
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        juce::Typeface::clearTypefaceCache();
    }

private:
    LookAndFeelOverlay m_look;
};
} // namespace looks_test
