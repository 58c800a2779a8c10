#include "widgets/RotaryRuler.h"

RotaryRuler::RotaryRuler()
{
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

bool RotaryRuler::setVisualRange (float lo, float hi)
{
    if (lo == m_visual_min && hi == m_visual_max)
        return false;
    m_visual_min = lo;
    m_visual_max = hi;
    repaint();
    return true;
}

void RotaryRuler::resized()
{
    const auto w = (float)getWidth();
    const auto h = (float)getHeight();
    float side = w;
    float x = 0.0f;
    if (w > h)
    {
        side = h;
        x = (w - h + 0.5f) / 2.0f;
    }
    if (m_max_diameter > 0.0f && m_max_diameter < side)
    {
        x += (float)(int)((side - m_max_diameter) / 2.0f + 0.5f);
        side = m_max_diameter;
    }
    const auto m = m_inset * m_scale;
    m_area = {x + m, m, juce::jmax (0.0f, side - 2.0f * m), juce::jmax (0.0f, side - 2.0f * m)};
}
