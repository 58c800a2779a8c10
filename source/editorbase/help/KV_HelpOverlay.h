#pragma once

#include "KV_Geometry.h"
#include "help/KV_HelpTip.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class KV_Button;
class KV_Slider;
class KV_ShortcutRows;

/** A help area without a control behind it (a toolbar group, the display), in editor
    coordinates, with the texts its tip shows and the side the tip goes to (0 below, 1 left,
    2 above, 3 right; negative: above). */
struct KV_HelpArea
{
    juce::Rectangle<int> area;
    juce::String title;
    juce::String text;
    int side = -1;
};

/** The help mode: a transparent component over the whole editor that, while the mode is on,
    looks every 100 ms where the pointer is and shows the tip of the control under it in its
    own desktop window (`KV_HelpTip`: always on top, ignoring the mouse and keys, temporary).

    It holds three lists, which the editor fills (and fills again on every layout change):
    controls that carry their help (`KV_HelpProvider`: buttons and other components, found by
    their hit bounds or bounds), parameter controls (`KV_Slider`, found by their design bounds
    at the interface scale) and plain help areas. Controls come first, in list order; among the
    areas the smallest one under the pointer wins, so a control inside the display area shows
    its own tip. A control without a title, or hidden, shows none.

    The poll hides the tip while the editor's window does not have the keyboard focus and for
    one poll after every mouse press (a tip still under the pointer comes back at the next
    poll); a new tip never opens during a drag. A tip shows at the first poll on a control,
    without further delay. A control's text ends with its shortcut sentence (`buildShortcutSuffix`).

    What it reads of the desktop (focus, press counter, pointer, drag state) and the tip's
    window and screen areas can be replaced (`Environment`); `timerCallback` is the poll.

    Costs: the poll runs from `start` (help mode on) until the overlay goes, reads the pointer,
    walks the lists and allocates only when a new tip shows (its text and layout). The overlay
    paints nothing and takes no mouse clicks. Message thread only. */
class KV_HelpOverlay : public juce::Component, public juce::Timer
{
public:
    /** The poll's period. */
    static constexpr int POLL_MS = 100;
    /** What a shown tip belongs to: a provider's index, or these plus an area's or a slider's. */
    static constexpr int AREA_ID_BASE = 10000;
    static constexpr int SLIDER_ID_BASE = 20000;

    /** A control that carries its help (a component that is also a KV_HelpProvider; not owned).
        `yOffset` turns its y position into editor coordinates (the toolbar height for a control
        of the product's panel, 0 for the editor's own). */
    struct ProviderEntry
    {
        juce::Component::SafePointer<juce::Component> component;
        int yOffset = 0;
        int side = -1;
    };

    /** A parameter control (not owned) and its area in editor coordinates. */
    struct SliderEntry
    {
        KV_Slider* slider = nullptr;
        juce::Rectangle<int> area;
        int side = -1;
    };

    /** What the overlay reads of the desktop and how its tip gets a window; an empty function
        means the real one. */
    struct Environment
    {
        std::function<bool()> windowHasFocus;            // the editor's window has the keyboard focus
        std::function<int()> clickCounter;               // juce::Desktop::getMouseButtonClickCounter
        std::function<juce::Point<int>()> pointerOnScreen; // juce::Desktop::getMousePosition
        std::function<bool()> isDragging;                // the main mouse source drags
        KV_HelpTip::PeerFactory tipPeer;                 // the tip's desktop window
        KV_HelpTip::ScreenAreas screenAreas;             // the displays' user areas, for the tip's fit
    };

    /** An overlay whose tip is not on the desktop yet and whose poll does not run. */
    explicit KV_HelpOverlay (Environment environment = {});
    /** Stops the poll; the tip's window goes with the tip. */
    ~KV_HelpOverlay() override;

    /** Help mode on: puts the (hidden) tip on the desktop as its own window (ignoring keys
        and the mouse, temporary, always on top) and starts the 100 ms poll. */
    void start();

    void paint (juce::Graphics&) override {}

    KV_HelpTip& getTip() { return m_tip; }

    /** The interface scale and the host's display scale; the tip is drawn at their product. */
    void setScales (float uiScale, float hostScale);
    float getUiScale() const { return m_ui_scale; }
    float getHostScale() const { return m_host_scale; }

    //==============================================================================
    // The lists

    /** Empties the three lists and hides the tip (the next poll opens it for the new lists). */
    void clearEntries();

    /** Where a tip goes for an entry at `area` in an editor of that size: 3 (right) in the
        left quarter, 1 (left) in the right quarter, else 0 (below) in the upper half and 2
        (above) in the lower half, judged by the area's centre (integer halves). */
    static int sideFor (juce::Rectangle<int> area, int editorWidth, int editorHeight);

    /** Appends a control; nothing for one that is no KV_HelpProvider. */
    void addProvider (juce::Component& control, int yOffset, int side);

    /** Appends each button with a help title, its side from its hit bounds moved down by
        `yOffset` in an editor of that size. Null entries are skipped. */
    template <class Buttons>
    void addButtons (const Buttons& buttons, int yOffset, int editorWidth, int editorHeight)
    {
        for (KV_Button* button : buttons)
            addButton (button, yOffset, editorWidth, editorHeight);
    }
    void addButton (KV_Button* button, int yOffset, int editorWidth, int editorHeight);

    /** Appends each slider with a help title: its area is its design bounds at half size times
        its scale (halves to even, like its own placement), moved down by `yOffset`. */
    template <class Sliders>
    void addSliders (const Sliders& sliders, int yOffset, int editorWidth, int editorHeight)
    {
        for (KV_Slider* slider : sliders)
            addSlider (slider, yOffset, editorWidth, editorHeight);
    }
    void addSlider (KV_Slider* slider, int yOffset, int editorWidth, int editorHeight);

    void addArea (KV_HelpArea area) { m_areas.push_back (std::move (area)); }

    /** The union of the rectangles, leaving out those of zero width or height. */
    static juce::Rectangle<int> unionOf (std::initializer_list<juce::Rectangle<int>> rectangles);

    /** Every entry as a plain area where it is now (hidden or untitled controls left out),
        controls with their shortcut sentences: providers, sliders, then the areas. */
    std::vector<KV_HelpArea> toAreas() const;

    const std::vector<KV_HelpArea>& getAreas() const { return m_areas; }
    const std::vector<ProviderEntry>& getProviders() const { return m_providers; }
    const std::vector<SliderEntry>& getSliders() const { return m_sliders; }

    //==============================================================================
    // The poll

    /** One look at the pointer (every 100 ms): shows, keeps, moves or hides the tip. */
    void timerCallback() override;

    /** What the last poll matched under the pointer: the id (-1: nothing), or the shown tip's. */
    int getShownId() const { return m_shown_id; }
    juce::Point<int> getPointer() const { return m_pointer; }

    //==============================================================================
    // Shortcut sentences

    /** The shortcut editor whose rows and "Enable" switch the sentences read (not owned; must
        outlive the overlay or be reset). Null: no sentences. */
    void setShortcutEditor (const KV_ShortcutRows* editor) { m_shortcut_editor = editor; }

    /** The sentence naming the keys that act on a control, for example
        "\n\nShortcut: Press **E** to toggle" or "\n\nShortcut: **Q** / **W** to adjust" (the
        down key first), or empty: no provider, no shortcut id, no shortcut editor, shortcuts
        off, the row off, or no key assigned. */
    juce::String buildShortcutSuffix (const KV_HelpProvider* provider) const;

private:
    /** An entry under the pointer: a control (provider) or a plain area. */
    struct Match
    {
        int id = -1;
        juce::Rectangle<int> area;
        int side = -1;
        const KV_HelpProvider* provider = nullptr;
        const KV_HelpArea* plain = nullptr;
    };

    /** The entry under the pointer (overlay coordinates): providers, sliders, then the
        smallest area. */
    Match findMatch (juce::Point<int> p) const;
    /** The entry's control when it shows help (there, visible, with a title), with its hit
        bounds (a KV_Button) or bounds in editor coordinates; else null. */
    static const KV_HelpProvider* shownProvider (const ProviderEntry& entry, juce::Rectangle<int>& bounds);
    void showStored();
    void hideTip();

    bool windowHasFocus() const;

    Environment m_environment;
    KV_HelpTip m_tip;
    std::vector<KV_HelpArea> m_areas;
    std::vector<ProviderEntry> m_providers;
    std::vector<SliderEntry> m_sliders;
    float m_ui_scale = 1.0f;
    float m_host_scale = 1.0f;
    int m_shown_id = -1;
    int m_click_count = -1;
    juce::Point<int> m_pointer;
    juce::String m_shown_title, m_shown_text;
    juce::Rectangle<int> m_shown_area;
    int m_shown_side = -1;
    const KV_ShortcutRows* m_shortcut_editor = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_HelpOverlay)
};
