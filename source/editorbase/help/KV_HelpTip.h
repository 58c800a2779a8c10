#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The help mode's tip bubble: a window of its own on the desktop beside the control it
    explains, with a white pointer triangle towards the control, a soft shadow, a bold title and
    a wrapped body with a small markup (one line per "\n"; an empty line adds 9 x s):

    - "**bold**" and "*italic*" runs; a "*" or "**" without a closing partner later in the line
      is plain text, so the markup never stalls;
    - a line that starts (after white space) with "- " is a bullet, indented by 12 x s;
    - a line that starts with "Note:" (any case) is all italic, asterisks included.

    All sizes are design pixels times `scale`: r(v) = int(v x s + 0.5). The tip is 24 x s wider
    and higher than the bubble (320 x s wide at most): the margin holds the triangle and the
    shadow. It is not opaque and takes no mouse clicks. The help mode copies a title, text,
    target and side into it, places it with calcBounds and shows it.

    Costs: calcBounds and paint lay the body out (one juce::TextLayout per line, allocating);
    nothing is cached. Message thread only. */
class KV_HelpTip : public juce::Component
{
public:
    /** The user areas of the connected displays, in display order (screen coordinates). */
    using ScreenAreas = std::function<juce::RectangleList<int>()>;
    /** Makes the window of a component put on the desktop with the given style flags. */
    using PeerFactory = std::function<juce::ComponentPeer*(juce::Component&, int styleFlags)>;

    KV_HelpTip();

    /** Sets what the tip explains: its title, body text (with markup), the target area in
        screen coordinates and the side: 0 below, 1 left of, 2 above, 3 right of the target;
        negative also above. Repaints; the owner places the tip with calcBounds. */
    void setContent (const juce::String& title, const juce::String& text, juce::Rectangle<int> targetArea, int side);

    /** The tip's scale: the interface scale times the host's display scale. Repaints. */
    void setScale (float s);
    float getScale() const { return m_scale; }

    /** The bubble's fill (0xff2a2a2a until set). Repaints. */
    void setBackgroundColour (juce::Colour colour);
    juce::Colour getBackgroundColour() const { return m_background; }

    const juce::String& getTitle() const { return m_title; }
    const juce::String& getText() const { return m_text; }
    juce::Rectangle<int> getTargetArea() const { return m_target_area; }
    int getSide() const { return m_side; }

    /** Replaces where calcBounds reads the displays' user areas (the desktop by default);
        an empty function restores the desktop. */
    void setScreenAreas (ScreenAreas areas);

    /** Replaces what makes the tip's window when it goes on the desktop (tests without a
        display); an empty function gives the platform's window. Set it before addToDesktop. */
    void setPeerFactory (PeerFactory factory) { m_peer_factory = std::move (factory); }

    /** The tip's bounds in screen coordinates for the current content and scale: the bubble
        beside the target on its side, grown by the margin r(12), and kept on screen: unless it
        lies within the displays' user areas already, moved into the first area it overlaps,
        or into the area nearest the target when it overlaps none. */
    juce::Rectangle<int> calcBounds();

    void paint (juce::Graphics&) override;

    /** Lays the body text out at (x, y) in the given width and returns the height it takes;
        draws it when `draw` is true and g is set, else only measures. */
    float layoutBody (juce::Graphics* g, const juce::String& text, float x, float y, float width, bool draw) const;

    /** One body line's runs (without the bullet sign) as attributed text in white at 15 x
        scale: a "Note:" line all in italic, otherwise regular, bold and italic runs of the
        markup. */
    static juce::AttributedString markupLine (const juce::String& content, float scale);

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void* nativeWindowToAttachTo) override;

private:
    /** r(v) of the current scale. */
    int r (float v) const { return (int)(v * m_scale + 0.5f); }

    juce::Rectangle<int> m_target_area;
    juce::String m_title;
    juce::String m_text;
    float m_scale = 1.0f;
    int m_side = -1;
    juce::Colour m_background{0xff2a2a2au};
    ScreenAreas m_screen_areas;
    PeerFactory m_peer_factory;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_HelpTip)
};
