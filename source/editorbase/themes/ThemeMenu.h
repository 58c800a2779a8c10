#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

/** The Theme button's menu: the ten colour themes, each entry drawn by a ThemeMenuItem with
    its name and colour swatches, the stored theme ticked. Building it allocates the entries;
    the menu owns them. Message thread only. */
namespace ThemeMenu
{
/** One theme of the menu. */
struct Row
{
    int id;
    const char* name;
    std::vector<juce::Colour> swatches;
};

/** Menu item ids of the first and the last theme. */
constexpr int FIRST_ID = 1001;
constexpr int LAST_ID = 1010;
constexpr const char* HEADER = "Color Themes";
/** Where the selected theme's name is stored (product configuration), and the theme of an
    absent or empty value. */
constexpr const char* CONFIG_SECTION = "theme";
constexpr const char* CONFIG_KEY = "selected";
constexpr const char* DEFAULT_THEME = "Classic";

/** The themes in menu order: Classic, Fire & Ice, Clean, Nordic, Pellic, Metal, Retro,
    Midnight, Forest, Copper (ids 1001 to 1010). */
const std::vector<Row>& rows();

/** The theme name of a menu result; empty for anything but a theme id (a dismissal is 0). */
juce::String nameForId (int id);

/** The menu: the header, then one custom entry per theme; an entry is ticked when its name
    equals `current` exactly. Entries are sized and drawn at `scale`; the tick is the tick shape
    of `tickLook` (not owned; it must outlive the menu). */
juce::PopupMenu build (const juce::String& current, float scale, juce::LookAndFeel* tickLook);

/** The menu colours derived from a theme's background B: M = B brightened by 0.1 and the
    highlight H = M brightened by 0.15. */
inline juce::Colour menuBackground (juce::Colour background) { return background.brighter (0.1f); }
inline juce::Colour menuHighlight (juce::Colour menu) { return menu.brighter (0.15f); }

/** A context-menu look's colours: background M, highlighted background H, and white texts. */
void applyContextMenuColours (juce::LookAndFeel& look, juce::Colour menu, juce::Colour highlight);
} // namespace ThemeMenu

/** One entry of the theme menu: the name at 25 x scale, the tick of the selected theme at
    10 x scale and the swatches (16 x scale squares, side by side) from 120 x scale; a veil of
    WHITE_DARK at 0.3 under the pointer. Its ideal size is 220 x 22 times the scale. A click
    (mouse up) closes the menu with the entry's id. */
class ThemeMenuItem : public juce::PopupMenu::CustomComponent
{
public:
    ThemeMenuItem (const juce::String& name, std::vector<juce::Colour> swatches, bool selected, float scale,
                   juce::LookAndFeel* tickLook);

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void getIdealSize (int& idealWidth, int& idealHeight) override;

    const juce::String& getThemeName() const { return m_name; }
    bool isSelected() const { return m_selected; }
    const std::vector<juce::Colour>& getSwatches() const { return m_swatches; }
    /** The swatches' squares at the item's current height. */
    std::vector<juce::Rectangle<int>> swatchAreas() const;

private:
    juce::String m_name;
    std::vector<juce::Colour> m_swatches;
    bool m_selected;
    float m_scale;
    juce::LookAndFeel* m_tick_look;
};
