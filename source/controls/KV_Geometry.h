#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// The mix-ins every drawing class of the vector kit stands on. They hold a few values and do no
// drawing or allocation of their own; message thread only.
//
// Design coordinates: kit artwork and layout rectangles are authored at twice their on-screen
// size at 100 %. A rectangle r in design coordinates occupies r x scale x 0.5 pixels; a scale of
// 0 or below counts as not set and leaves the factor out (the design size x 0.5).

namespace kv
{
/** The scale, or 1 while it is not set (0 or below). */
inline float scaleOrOne (float scale) { return scale > 0.0f ? scale : 1.0f; }

/** The factor from design coordinates to pixels: scale x 0.5, or 0.5 while the scale is not
    set (0 or below). */
inline float designToPixels (float scale) { return scaleOrOne (scale) * 0.5f; }

/** A value rounded to the nearest integer, halves upwards (2.5 gives 3). Every kit placement
    rounds with it, so that neighbouring parts agree on their pixel edges. */
inline int roundHalfUp (float v) { return (int)std::floor (v + 0.5f); }

/** A design rectangle in pixels: x, y, width and height each multiplied by scale x 0.5 and
    rounded to the nearest integer. */
inline juce::Rectangle<int> toPixels (juce::Rectangle<float> design, float scale)
{
    const auto f = designToPixels (scale);
    return {roundHalfUp (design.getX() * f), roundHalfUp (design.getY() * f), roundHalfUp (design.getWidth() * f),
            roundHalfUp (design.getHeight() * f)};
}

/** A value rounded to the nearest integer, halves to the even neighbour (2.5 gives 2, 3.5
    gives 4); values beyond +-1e9 are limited first and a value that is no number gives 0. The
    controls that the owner places (vector buttons and sliders) round their pixel bounds with it. */
inline int roundHalfEven (float v)
{
    return std::isnan (v) ? 0 : (int)std::nearbyint (juce::jlimit (-1.0e9f, 1.0e9f, v));
}

/** toPixels with every edge rounded halves to even. */
inline juce::Rectangle<int> toPixelsHalfEven (juce::Rectangle<float> design, float scale)
{
    const auto f = designToPixels (scale);
    return {roundHalfEven (design.getX() * f), roundHalfEven (design.getY() * f), roundHalfEven (design.getWidth() * f),
            roundHalfEven (design.getHeight() * f)};
}
} // namespace kv

/** Carries the user-interface scale factor (1.0 = 100 %); -1 until set. */
class KV_Rescale
{
public:
    virtual ~KV_Rescale() = default;

    /** Stores the factor. Subclasses re-place or re-draw themselves in their override. */
    virtual void setScale (float s) { scale = s; }

    float scale = -1.0f;
};

/** A kit component's bounds in design coordinates (`coreBounds`), with the hooks through which
    it re-places itself when the scale or its layout changes. Owners set the core bounds once and
    forward every scale change through setScale; setting the scale first is allowed. */
class KV_Geometry : public KV_Rescale
{
public:
    /** Stores the factor, then re-places the component when the core bounds are not empty. */
    void setScale (float s) override
    {
        scale = s;
        if (coreBounds.getWidth() > 0.0f && coreBounds.getHeight() > 0.0f)
            updateBounds();
    }

    /** Stores the core bounds and re-places the component (also for an empty rectangle). */
    virtual void setCoreBounds (juce::Rectangle<float> r)
    {
        coreBounds = r;
        updateBounds();
    }

    /** Recomputes the pixel bounds from coreBounds and scale. Does nothing by default. */
    virtual void updateBounds() {}

    /** Tells the component the rectangle it actually occupies when its owner places it directly;
        with `local` only the rectangle's size counts, at the origin. Does nothing by default. */
    virtual void setModifiedBounds (juce::Rectangle<float> r, bool local) { juce::ignoreUnused (r, local); }

    juce::Rectangle<float> coreBounds;
};

/** The texts the editor's help mode shows for a control. A provider with an empty title shows
    no help. Read and written directly. */
class KV_HelpProvider
{
public:
    virtual ~KV_HelpProvider() = default;

    bool hasHelp() const { return helpTitle.isNotEmpty(); }

    juce::String helpTitle;
    juce::String helpText;
    /** The shortcut action, or the decreasing action of a pair (such as "depth_down"). */
    juce::String shortcutId;
    /** The increasing action of a pair (such as "depth_up"); empty for a single action. */
    juce::String secondShortcutId;
};
