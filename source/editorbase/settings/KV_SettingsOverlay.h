#pragma once

#include "settings/KV_SettingsLF.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class KV_LookAndFeel;
class UberParamManager;

/** The content of the "Settings" dialog: a navigation column of section names at the left
    (click one to show it; the row under the pointer is highlighted) and, at the right, a
    scrolling area with the items of the section shown, one under the other. The overlay is a
    generic container: what the sections hold is added from outside (`addSection`,
    `addCustomComponent`, `addToggle`).

    Sizes follow `m_scale` (the interface scale times the host's factor): the navigation column
    is 120 x scale wide with rows 28 x scale high from 8 x scale down; the area is inset by
    12 x scale at the sides and 6 x scale above and below. The rows are placed whenever the
    overlay is laid out (a new size or scale, a new section), so a click or a hover finds its
    row before the window has ever painted: a window shows, and takes clicks, before its
    peer's repaint timer first comes round, which a loaded machine holds back. Items keep their
    design height (or their component's own height) and take it at every new scale, so a
    section shows all of its controls whatever scale the editor changes to while the dialog is
    open. Colours come
    from the editor's look (`setEditorLook`: its background, accent and highlight follow the
    colour theme); the section bodies draw with `m_settings_look`, which the content builder
    themes.

    Costs: a paint draws one text per section; layout places the navigation rows and the
    current section's items only. Owns its items and their controls. Message thread only. */
class KV_SettingsOverlay : public juce::Component
{
public:
    /** Item kinds (the values 2, 3 and 5 to 8 are not used). */
    enum Kind
    {
        HEADING = 0,
        TEXT = 1,
        TOGGLE = 4,
        COMPONENT = 9
    };

    /** Layout at scale 1. */
    static constexpr int NAV_WIDTH = 120;
    static constexpr int NAV_ROW_HEIGHT = 28;
    static constexpr int TOP_MARGIN = 8;
    static constexpr int PAD = 12;
    static constexpr int ITEM_X = 20;
    static constexpr int ITEM_GAP = 4;
    static constexpr int CONTENT_BOTTOM = 12;
    static constexpr int TOGGLE_HEIGHT = 28;
    /** The dialog's size at scale 1. */
    static constexpr int WIDTH = 460;
    static constexpr int HEIGHT = 360;
    /** Fill without the editor's look. */
    static constexpr juce::uint32 PLAIN_BACKGROUND = 0xff202020;

    using ScaleCallback = std::function<void (float)>;

    /** One row of a section. */
    struct Item
    {
        int kind = HEADING;
        juce::String label;
        juce::String text;
        int height = TOGGLE_HEIGHT;
        /** The height at scale 1; 0: the component's own height (after its scale callback). */
        int design_height = TOGGLE_HEIGHT;
        juce::Rectangle<int> bounds;
        std::unique_ptr<juce::ToggleButton> toggle;
        std::unique_ptr<juce::TextEditor> text_editor;
        std::unique_ptr<juce::Component> component;
        ScaleCallback on_scale;

        /** The item's control, or null (heading items). */
        juce::Component* control() const;
    };

    struct Section
    {
        juce::String name;
        std::vector<std::unique_ptr<Item>> items;
        juce::Rectangle<int> nav_bounds; ///< its navigation row, laid out with the overlay
    };

    /** The manager is used only by toggle items; it may be null. */
    explicit KV_SettingsOverlay (UberParamManager* params = nullptr);
    ~KV_SettingsOverlay() override;

    /** The editor's look (not owned; it must outlive the overlay's painting): the colours of
        the navigation and the scroll bar, and the scale of the heading items. */
    void setEditorLook (KV_LookAndFeel* look);
    KV_LookAndFeel* getEditorLook() const { return m_editor_look; }

    /** Appends a section without items; returns its index. */
    int addSection (const juce::String& name);

    /** Appends a component item to the section: its height is designHeight x the scale, at
        this scale and every later one (the component's own height when designHeight is 0);
        onScale, when given, receives every new scale in place of a plain re-layout. An index
        out of range adds nothing (and the component is destroyed). */
    void addCustomComponent (int sectionIndex, std::unique_ptr<juce::Component> component, int designHeight,
                             ScaleCallback onScale);

    /** Appends a toggle bound to the configuration value (section, key): it starts from the
        stored value ("1", "yes" or "true" is on; anything else non-empty is off; nothing
        stored: defaultOn), and a click stores "1" or "0" and then calls onChange. */
    void addToggle (int sectionIndex, const juce::String& label, bool defaultOn, const juce::String& configSection,
                    const juce::String& configKey, std::function<void (bool)> onChange);

    /** The layout scale: the settings look's too; every item's scale callback (or a plain
        re-layout of its component), every item's height at the scale, then the overlay's
        layout. */
    void setScale (float scale);
    float getScale() const { return m_scale; }

    /** Places the current section's items in the scrolling area (others are hidden). */
    void relayoutSection();

    /** Shows the section (out of range: an empty area) and lays it out. */
    void showSection (int index);
    int getCurrentSection() const { return m_current_section; }
    int getHoveredSection() const { return m_hovered_section; }

    const std::vector<Section>& getSections() const { return m_sections; }
    juce::Viewport& getViewport() { return m_viewport; }
    juce::Component& getContent() { return m_content; }
    KV_SettingsLF& getSettingsLook() { return m_settings_look; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

    /** The section bodies' look: its `scale` and `theme` are the content builder's. */
    KV_SettingsLF m_settings_look;

private:
    /** The scrolling area's content; draws the heading items. */
    struct ContentContainer : juce::Component
    {
        explicit ContentContainer (KV_SettingsOverlay& owner) : m_owner (&owner) {}
        void paint (juce::Graphics&) override;
        KV_SettingsOverlay* m_owner;
    };

    bool isValidSection (int index) const { return index >= 0 && index < (int)m_sections.size(); }
    /** Places every section's navigation row at the overlay's size and scale. */
    void layoutNavigation();
    int sectionAt (juce::Point<int> p) const;
    /** The heading scale: the editor look's scale (1 when unset) x its host factor. */
    float headingScale() const;
    void appendItem (int sectionIndex, std::unique_ptr<Item> item);

    UberParamManager* m_param_manager;
    KV_LookAndFeel* m_editor_look = nullptr;
    float m_scale = 1.0f;
    std::vector<Section> m_sections;
    int m_current_section = 0;
    int m_hovered_section = -1;
    juce::Viewport m_viewport;
    ContentContainer m_content{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_SettingsOverlay)
};
