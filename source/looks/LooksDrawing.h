#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

// Small drawing helpers shared by the looks of this folder.
namespace looks
{
/** Whole pixels from a scaled design size: truncation towards zero. */
inline int trunc (float value) noexcept { return static_cast<int> (value); }

/** Nearest integer, halves going to the even neighbour. */
inline int roundHalfEven (float value) noexcept { return static_cast<int> (std::nearbyint (value)); }

/** The vertical face gradient of button bodies and tick boxes: colour `top` at (0, 2) and
    colour `bottom` at (0, h - 4), in the context's coordinates. */
inline juce::ColourGradient faceGradient (juce::uint32 top, juce::uint32 bottom, float h)
{
    return juce::ColourGradient (juce::Colour (top), 0.0f, 2.0f, juce::Colour (bottom), 0.0f, h - 4.0f, false);
}

/** Draws everything of its scope at the given opacity when `active` (a disabled control).
    Setting the context's opacity would not do: the next colour set replaces it. */
class ScopedOpacity
{
public:
    ScopedOpacity (juce::Graphics& g, float opacity, bool active) : m_g (g), m_active (active)
    {
        if (m_active)
            m_g.beginTransparencyLayer (opacity);
    }

    ~ScopedOpacity()
    {
        if (m_active)
            m_g.endTransparencyLayer();
    }

private:
    juce::Graphics& m_g;
    bool m_active;

    JUCE_DECLARE_NON_COPYABLE (ScopedOpacity)
};

/** Fills the triangle through three points. */
inline void fillTriangle (juce::Graphics& g, juce::Point<float> a, juce::Point<float> b, juce::Point<float> c)
{
    juce::Path path;
    path.addTriangle (a, b, c);
    g.fillPath (path);
}
} // namespace looks
