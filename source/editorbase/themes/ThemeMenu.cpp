/*
 * Builds the theme menu from one fixed table and draws its entries. The table ties each menu id to
 * a theme name and its swatches: build turns the rows into custom items, and nameForId maps the id
 * the menu returns back to the name. Each item holds its own copy of the name and swatches, and
 * scales the layout constants itself when it is measured and painted.
 */
#include "themes/ThemeMenu.h"

#include "assets/KV_Palette.h"

namespace
{
// Layout in unscaled units, multiplied by the item's scale at each use. The tick spans 10 to 18,
// the name box 25 to 125 and the swatches start at 120.
constexpr float NAME_X = 25.0f, NAME_WIDTH = 100.0f, NAME_HEIGHT = 14.0f;
constexpr float TICK_X = 10.0f, TICK_SIZE = 8.0f;
constexpr float SWATCH_X = 120.0f, SWATCH_SIZE = 16.0f;
constexpr float ITEM_WIDTH = 220.0f, ITEM_HEIGHT = 22.0f;
constexpr float HOVER_ALPHA = 0.3f;

// JUCE's pop-up menu colour ids.
constexpr int MENU_BACKGROUND = 0x1000700, MENU_TEXT = 0x1000600, MENU_HEADER_TEXT = 0x1000601,
              MENU_HIGHLIGHT = 0x1000900, MENU_HIGHLIGHT_TEXT = 0x1000800;
} // namespace

const std::vector<ThemeMenu::Row>& ThemeMenu::rows()
{
    // Built on the first call and kept until the process ends, so references to rows stay valid.
    // The names must match those in the theme factories exactly, since a theme is looked up by
    // this text.
    static const std::vector<Row> list = {
        {1001, "Classic", {KV::YELLOW, KV::BLUE, KV::PURPLE, KV::RED, KV::GREEN}},
        {1002, "Fire & Ice", {KV::BLUE, KV::RED, KV::YELLOW}},
        {1003, "Clean", {KV::YELLOW, KV::BLUE, KV::PURPLE}},
        {1004, "Nordic", {KV::NO::YELLOW, KV::NO::BLUE, KV::NO::PURPLE}},
        {1005, "Pellic", {KV::PL::RED, KV::PL::BROWN, KV::PL::TEAL, KV::PL::BEIGE}},
        {1006, "Metal", {KV::RED, KV::BLACK}},
        {1007, "Retro", {KV::MP::GOLD, KV::MP::TEAL, KV::MP::ORANGE}},
        {1008, "Midnight", {KV::MN::PINK, KV::MN::CYAN, KV::MN::VIOLET}},
        {1009, "Forest", {KV::FO::MOSS, KV::FO::SAGE, KV::FO::BROWN}},
        {1010, "Copper", {KV::CO::COPPER, KV::CO::PATINA, KV::CO::BRASS}},
    };
    return list;
}

juce::String ThemeMenu::nameForId (int id)
{
    for (const auto& row : rows())
        if (row.id == id)
            return row.name;
    return {};
}

juce::PopupMenu ThemeMenu::build (const juce::String& current, float scale, juce::LookAndFeel* tickLook)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (HEADER);
    for (const auto& row : rows())
    {
        const bool selected = current == row.name;
        menu.addCustomItem (row.id, std::make_unique<ThemeMenuItem> (row.name, row.swatches, selected, scale, tickLook),
                            nullptr, row.name);
    }
    return menu;
}

void ThemeMenu::applyContextMenuColours (juce::LookAndFeel& look, juce::Colour menu, juce::Colour highlight)
{
    const juce::Colour white (0xffffffffu);
    look.setColour (MENU_BACKGROUND, menu);
    look.setColour (MENU_TEXT, white);
    look.setColour (MENU_HEADER_TEXT, white);
    look.setColour (MENU_HIGHLIGHT, highlight);
    look.setColour (MENU_HIGHLIGHT_TEXT, white);
}

ThemeMenuItem::ThemeMenuItem (const juce::String& name, std::vector<juce::Colour> swatches, bool selected, float scale,
                              juce::LookAndFeel* tickLook)
    : juce::PopupMenu::CustomComponent (true), m_name (name), m_swatches (std::move (swatches)), m_selected (selected),
      m_scale (scale), m_tick_look (tickLook)
{
}

void ThemeMenuItem::mouseUp (const juce::MouseEvent&) { triggerMenuItem(); }

void ThemeMenuItem::getIdealSize (int& idealWidth, int& idealHeight)
{
    // The cast cuts fractions off: at scale 1.25 the height 27.5 becomes 27.
    idealWidth = (int)(ITEM_WIDTH * m_scale);
    idealHeight = (int)(ITEM_HEIGHT * m_scale);
}

std::vector<juce::Rectangle<int>> ThemeMenuItem::swatchAreas() const
{
    // The edge is truncated once and then multiplied, so squares touch without gaps. At scale 1
    // and height 22, e is 16 and y is 3; five swatches run from x 120 to 200, within the width of
    // 220.
    const int e = (int)(SWATCH_SIZE * m_scale);
    const int x0 = (int)(SWATCH_X * m_scale);
    const int y = (getHeight() - e) / 2;
    std::vector<juce::Rectangle<int>> areas;
    for (size_t i = 0; i < m_swatches.size(); ++i)
        areas.emplace_back (x0 + (int)i * e, y, e, e);
    return areas;
}

void ThemeMenuItem::paint (juce::Graphics& g)
{
    const float s = m_scale;
    const int h = getHeight();
    if (isItemHighlighted())
        g.fillAll (KV::WHITE_DARK.withAlpha (HOVER_ALPHA));

    g.setFont (juce::Font (NAME_HEIGHT * s));
    g.setColour (KV::TEXT_LABEL);
    g.drawText (m_name, (int)(NAME_X * s), 0, (int)(NAME_WIDTH * s), h, juce::Justification::centredLeft, true);

    if (m_selected && m_tick_look != nullptr)
    {
        const auto box =
            juce::Rectangle<float> (TICK_X * s, ((float)h - TICK_SIZE * s) * 0.5f, TICK_SIZE * s, TICK_SIZE * s);
        // The height passed here does not matter, because the transform rescales the shape to the
        // box and keeps its proportions.
        const auto tick = m_tick_look->getTickShape (1.0f);
        g.fillPath (tick, tick.getTransformToScaleToFit (box, true));
    }

    // Painted after the name, so the first swatch covers the last 5 units of the name box where
    // the two overlap.
    const auto areas = swatchAreas();
    for (size_t i = 0; i < areas.size(); ++i)
    {
        g.setColour (m_swatches[i]);
        g.fillRect (areas[i]);
    }
}
