/*
 * Sizes, places and draws a small floating bubble that explains a control. calcBounds measures the
 * body through layoutBody and turns the target area, side and scale into a window rectangle that
 * fits the displays; paint later lays the same text out through the same method, so measured and
 * drawn heights agree. Both rely on the window carrying a margin of r(12) around the bubble, which
 * holds the pointer and the shadow. The setters only store and repaint, so after new content or a
 * new scale the bounds from calcBounds have to be applied again.
 */
#include "help/KV_HelpTip.h"

#include "settings/KV_Fonts.h"

namespace
{
// Black at low alpha: paint fills several shifted copies of the outline with these, and the shadow
// darkens where the copies overlap.
const juce::Colour NEAR_SHADOW (0x30000000u);
const juce::Colour FAR_SHADOW (0x15000000u);

juce::RectangleList<int> desktopUserAreas() { return juce::Desktop::getInstance().getDisplays().getRectangleList (true); }

/** The text split at every "\n"; an empty text has no lines, an empty piece between two
    breaks is a line. */
juce::StringArray bodyLines (const juce::String& text)
{
    juce::StringArray lines;
    if (text.isEmpty())
        return lines;
    int start = 0;
    for (;;)
    {
        const int end = text.indexOfChar (start, '\n');
        if (end < 0)
        {
            // After a final break start equals the text's length, so an empty last line is added:
            // "a\n" gives "a" and "".
            lines.add (text.substring (start));
            return lines;
        }
        lines.add (text.substring (start, end));
        start = end + 1;
    }
}
} // namespace

KV_HelpTip::KV_HelpTip() : m_screen_areas (desktopUserAreas)
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);
}

void KV_HelpTip::setContent (const juce::String& title, const juce::String& text, juce::Rectangle<int> targetArea,
                             int side)
{
    m_title = title;
    m_text = text;
    m_target_area = targetArea;
    m_side = side;
    repaint();
}

void KV_HelpTip::setScale (float s)
{
    m_scale = s;
    repaint();
}

void KV_HelpTip::setBackgroundColour (juce::Colour colour)
{
    m_background = colour;
    repaint();
}

// An empty function is swapped for the desktop's here, which lets calcBounds call m_screen_areas
// without a check.
void KV_HelpTip::setScreenAreas (ScreenAreas areas) { m_screen_areas = areas ? std::move (areas) : desktopUserAreas; }

juce::ComponentPeer* KV_HelpTip::createNewPeer (int styleFlags, void* nativeWindowToAttachTo)
{
    if (m_peer_factory)
        return m_peer_factory (*this, styleFlags);
    return juce::Component::createNewPeer (styleFlags, nativeWindowToAttachTo);
}

juce::Rectangle<int> KV_HelpTip::calcBounds()
{
    // 304 of text plus 8 of padding on either side makes the 320 of the bubble; paint takes the
    // padding off again to get the width for drawing.
    const int textWidth = r (304.0f);
    const float body = layoutBody (nullptr, m_text, 0.0f, 0.0f, (float)textWidth, false);
    const int w = juce::jmax (juce::jmin (textWidth + r (16.0f), r (320.0f)), r (160.0f));
    // Title row, padding, the gap below the title, the body with 4 x s of slack rounded to whole
    // pixels, and 8 more at the foot. At scale 1 a body of 20 gives 18 + 16 + 4 + 24 + 8 = 70.
    const int h = r (18.0f) + r (16.0f) + r (4.0f) + (int)(body + 4.0f * m_scale + 0.5f) + r (8.0f);
    const int gap = r (12.0f);

    const auto& a = m_target_area;
    int x = 0, y = 0;
    // x and y are the bubble's corner, not the window's. The gap to the target equals the window's
    // margin, so the window's edge touches the target and the pointer can span the space between.
    if (m_side == 0)
    {
        x = a.getX() + a.getWidth() / 2 - w / 2;
        y = a.getBottom() + gap;
    }
    else if (m_side == 1)
    {
        x = a.getX() - w - gap;
        y = a.getY() + a.getHeight() / 2 - h / 2;
    }
    else if (m_side == 2 || m_side < 0)
    {
        x = a.getX() + a.getWidth() / 2 - w / 2;
        y = a.getY() - h - gap;
    }
    else if (m_side == 3)
    {
        x = a.getRight() + gap;
        y = a.getY() + a.getHeight() / 2 - h / 2;
    }

    // The window, margin included, stays on screen: when it does not lie within the displays'
    // user areas, it moves into the first area it overlaps, or into the one nearest the
    // control when it overlaps none. Its top left stays inside should it be larger than the
    // area.
    juce::Rectangle<int> window (x - gap, y - gap, juce::jmax (0, w + 2 * gap), juce::jmax (0, h + 2 * gap));
    const auto areas = m_screen_areas();
    // Containment is tested against all areas together, so a tip lying across two adjoining
    // displays stays put. Without areas there is nothing to fit into.
    if (areas.isEmpty() || areas.containsRectangle (window))
        return window;

    const juce::Rectangle<int>* fit = nullptr;
    for (const auto& area : areas)
        if (area.intersects (window))
        {
            fit = &area;
            break;
        }
    if (fit == nullptr)
    {
        // Measured from the target's centre to the closest point of each area; the comparison is
        // strict, so on a tie the earlier area stays.
        const auto centre = a.getCentre();
        for (const auto& area : areas)
            if (fit == nullptr || centre.getDistanceFrom (area.getConstrainedPoint (centre)) <
                                      centre.getDistanceFrom (fit->getConstrainedPoint (centre)))
                fit = &area;
    }

    // The min pulls the far edge in, then the max has the last word for the near edge. In an area
    // from 0 to 1920 a window 344 wide at x 1700 moves to 1576.
    window.setX (juce::jmax (fit->getX(), juce::jmin (window.getX(), fit->getRight() - window.getWidth())));
    window.setY (juce::jmax (fit->getY(), juce::jmin (window.getY(), fit->getBottom() - window.getHeight())));
    return window;
}

void KV_HelpTip::paint (juce::Graphics& g)
{
    const float s = m_scale;
    const int w = getWidth(), h = getHeight();
    const int m = r (12.0f);
    const juce::Rectangle<int> bubble (m, m, juce::jmax (0, w - 2 * m), juce::jmax (0, h - 2 * m));
    const auto bubbleF = bubble.toFloat();

    juce::Path triangle;
    const auto screen = getScreenBounds();
    // The pointer follows the window's real place on screen rather than m_side, because calcBounds
    // may have moved the tip. A target that encloses the whole tip gives no direction, so the
    // triangle stays empty.
    if (!m_target_area.contains (screen))
    {
        // At scale 1 the triangle's base is 8 wide and its centre stays 12 from the bubble's
        // corners, which keeps the base clear of their radius of 4.
        const float a = (float)r (8.0f), half = a / 2.0f, inset = a + half;
        const int targetX = m_target_area.getX() + m_target_area.getWidth() / 2;
        const int targetY = m_target_area.getY() + m_target_area.getHeight() / 2;
        const auto centreX = (float)(targetX - screen.getX());
        const auto centreY = (float)(targetY - screen.getY());
        // The lower bound wins when the bubble is too small for both.
        const float px = juce::jmax (bubbleF.getX() + inset, juce::jmin (bubbleF.getRight() - inset, centreX));
        const float py = juce::jmax (bubbleF.getY() + inset, juce::jmin (bubbleF.getBottom() - inset, centreY));

        // Above and below are tested before left and right, so a target diagonal to the bubble
        // gets its pointer on the top or bottom edge.
        if (screen.getY() + m > targetY)
            triangle.addTriangle (px - half, bubbleF.getY(), px + half, bubbleF.getY(), px, 0.0f);
        else if (screen.getY() + h - m < targetY)
            triangle.addTriangle (px - half, bubbleF.getBottom(), px + half, bubbleF.getBottom(), px, (float)h);
        else if (targetX < screen.getX() + w / 2)
            triangle.addTriangle (bubbleF.getX(), py - half, bubbleF.getX(), py + half, 0.0f, py);
        else
            triangle.addTriangle (bubbleF.getRight(), py - half, bubbleF.getRight(), py + half, (float)w, py);
    }

    juce::Path body;
    body.addRoundedRectangle (bubbleF, 4.0f * s);

    // Body and triangle share one path here so that the shadow follows the pointer too; they are
    // filled separately below because their colours differ.
    juce::Path outline (body);
    outline.addPath (triangle);
    g.setColour (NEAR_SHADOW);
    for (const auto offset : {juce::Point<float> (0.0f, -s), {-s, 0.0f}, {s, 0.0f}})
        g.fillPath (outline, juce::AffineTransform::translation (offset));
    g.setColour (FAR_SHADOW);
    for (const auto offset : {juce::Point<float> (0.0f, s), {s, s}})
        g.fillPath (outline, juce::AffineTransform::translation (offset));

    g.setColour (m_background);
    g.fillPath (body);
    if (!triangle.isEmpty())
    {
        g.setColour (juce::Colours::white);
        g.fillPath (triangle);
    }
    g.setColour (m_background.brighter (0.15f));
    g.strokePath (body, juce::PathStrokeType (1.0f));

    const int p = r (8.0f);
    g.setColour (juce::Colours::white);
    g.setFont (KV_Fonts::getBold (16.0f * s));
    g.drawText (m_title, juce::Rectangle<int> (m + p, m + p, bubble.getWidth() - 2 * p, r (18.0f)),
                juce::Justification::centredLeft, true);

    // Starts below the margin, padding, title row and gap that calcBounds counted; a change to one
    // of these offsets has to be made in both places.
    layoutBody (&g, m_text, (float)(m + p), (float)(m + p + r (18.0f) + r (4.0f)), (float)(bubble.getWidth() - 2 * p),
                true);
}

float KV_HelpTip::layoutBody (juce::Graphics* g, const juce::String& text, float x, float y, float width,
                              bool draw) const
{
    const float s = m_scale;
    const bool drawing = draw && g != nullptr;
    float cursor = y;

    for (const auto& line : bodyLines (text))
    {
        if (line.isEmpty())
        {
            cursor += 9.0f * s;
            continue;
        }

        auto content = line;
        float textX = x, textWidth = width;
        // The bullet test ignores leading white space, but a line without a bullet keeps it, so
        // markupLine does not take an indented "Note:" for a note.
        const auto trimmed = line.trimStart();
        if (trimmed.startsWith ("- "))
        {
            content = trimmed.substring (2);
            textX = x + 12.0f * s;
            textWidth = width - 12.0f * s;
            if (drawing)
            {
                g->setColour (juce::Colours::white);
                g->setFont (KV_Fonts::getRegular (15.0f * s));
                g->drawText (juce::String::charToString ((juce::juce_wchar)0x2022),
                             juce::Rectangle<int> ((int)x, (int)cursor, (int)(10.0f * s), (int)(18.0f * s)),
                             juce::Justification::centred, true);
            }
        }

        juce::TextLayout layout;
        layout.createLayout (markupLine (content, s), juce::jmax (0.0f, textWidth));
        if (drawing)
            layout.draw (*g, {textX, cursor, juce::jmax (0.0f, textWidth), layout.getHeight()});
        // The cursor advances the same way whether drawing or measuring, and the 2 x s after the
        // last line are part of the returned height.
        cursor += layout.getHeight() + 2.0f * s;
    }
    return cursor - y;
}

juce::AttributedString KV_HelpTip::markupLine (const juce::String& content, float scale)
{
    juce::AttributedString result;
    result.setWordWrap (juce::AttributedString::byWord);
    result.setJustification (juce::Justification::topLeft);

    const auto height = 15.0f * scale;
    const auto add = [&] (const juce::String& run, const juce::Font& font)
    {
        if (run.isNotEmpty())
            result.append (run, font, juce::Colours::white);
    };

    if (content.startsWithIgnoreCase ("Note:"))
    {
        add (content, KV_Fonts::getItalic (height));
        return result;
    }

    // For "a *b* c" the runs are regular "a ", italic "b" (opened at 2, closed at 4) and, from 5
    // on, regular " c".
    const int length = content.length();
    int i = 0;
    while (i < length)
    {
        // Tested before the single asterisk, which would otherwise read "**" as an empty italic
        // run and skip it.
        if (content.substring (i, i + 2) == "**")
        {
            const int close = content.indexOf (i + 2, "**");
            if (close >= 0)
            {
                add (content.substring (i + 2, close), KV_Fonts::getBold (height));
                i = close + 2;
                continue;
            }
        }
        else if (content[i] == '*')
        {
            const int close = content.indexOfChar (i + 1, '*');
            if (close >= 0)
            {
                add (content.substring (i + 1, close), KV_Fonts::getItalic (height));
                i = close + 1;
                continue;
            }
        }
        // A regular run takes at least one character, so an unclosed "*" or "**" is plain text.
        int next = content.indexOfChar (i + 1, '*');
        if (next < 0)
            next = length;
        add (content.substring (i, next), KV_Fonts::getRegular (height));
        // After an unclosed "**" next is i + 1, so only the first asterisk turns plain and the
        // second is looked at afresh: "**a" gives the runs "*" and "*a".
        i = next;
    }
    return result;
}
