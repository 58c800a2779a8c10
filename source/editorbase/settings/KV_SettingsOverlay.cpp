/*
 * Lays out and paints a two-column settings page: section names at the left, the chosen section's
 * items in a viewport at the right. Sections come first, since items are added by the index
 * addSection returns. Both setScale and a size change end in resized, which places the viewport,
 * then the navigation rows, then the current section's items. Painting and mouse handling only
 * read the rectangles stored by that layout, so they must be up to date before either runs. The
 * current and hovered indices are the state that the mouse handlers change and paint shows.
 */
#include "settings/KV_SettingsOverlay.h"

#include "UberParamManager.h"
#include "assets/KV_Palette.h"
#include "settings/KV_Fonts.h"
#include "sliders/KV_LookAndFeel.h"

namespace
{
// Truncates towards zero instead of rounding: 28 at scale 1.1 gives 30, not 31. Layout and paint
// both go through it, so their edges agree to the pixel.
int scaled (int length, float s) { return (int)((float)length * s); }

constexpr float HEADING_HEIGHT = 15.0f;
constexpr float NAV_FONT_HEIGHT = 14.0f;
constexpr float BRIGHT_ACCENT = 0.55f;
constexpr float THUMB_ALPHA = 0.6f;
} // namespace

// Picks the pointer that matches the kind. Headings fall to the default and give null, so callers
// test the result before using it.
juce::Component* KV_SettingsOverlay::Item::control() const
{
    switch (kind)
    {
        case TEXT:
            return text_editor.get();
        case TOGGLE:
            return toggle.get();
        case COMPONENT:
            return component.get();
        default:
            return nullptr;
    }
}

KV_SettingsOverlay::KV_SettingsOverlay (UberParamManager* params) : m_param_manager (params)
{
    // The false leaves ownership here: m_content is a member, and the viewport must not delete it.
    m_viewport.setViewedComponent (&m_content, false);
    m_viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (m_viewport);
}

// Detaches the content first, because m_content is declared after m_viewport and is therefore
// destroyed before it.
KV_SettingsOverlay::~KV_SettingsOverlay() { m_viewport.setViewedComponent (nullptr, false); }

// The scroll bar gets a copy of the accent, while paint reads the look's colours afresh. After an
// accent change this has to be called again for the thumb to follow. A null look leaves the thumb
// colour as it was.
void KV_SettingsOverlay::setEditorLook (KV_LookAndFeel* look)
{
    m_editor_look = look;
    auto& bar = m_viewport.getVerticalScrollBar();
    if (look != nullptr)
        bar.setColour (juce::ScrollBar::thumbColourId, look->accentColour.withAlpha (THUMB_ALPHA));
    bar.setColour (juce::ScrollBar::trackColourId, juce::Colours::transparentBlack);
    bar.setColour (juce::ScrollBar::backgroundColourId, juce::Colours::transparentBlack);
    repaint();
}

int KV_SettingsOverlay::addSection (const juce::String& name)
{
    m_sections.push_back ({name, {}, {}});
    // Places the new row at once, so a click can find it without waiting for a resize.
    layoutNavigation();
    return (int)m_sections.size() - 1;
}

// Indexes m_sections unchecked, so callers validate the index first. The control becomes a child
// of m_content, but the item keeps ownership. Nothing is laid out here: the item gets its bounds
// at the next relayoutSection.
void KV_SettingsOverlay::appendItem (int sectionIndex, std::unique_ptr<Item> item)
{
    if (auto* c = item->control())
        m_content.addAndMakeVisible (c);
    m_sections[(size_t)sectionIndex].items.push_back (std::move (item));
}

void KV_SettingsOverlay::addCustomComponent (int sectionIndex, std::unique_ptr<juce::Component> component,
                                             int designHeight, ScaleCallback onScale)
{
    if (!isValidSection (sectionIndex) || component == nullptr)
        return;
    auto item = std::make_unique<Item>();
    item->kind = COMPONENT;
    item->design_height = designHeight;
    // Must run before the component is moved into the item, as a design height of 0 reads the
    // component's own height.
    item->height = designHeight != 0 ? scaled (designHeight, m_scale) : component->getHeight();
    item->component = std::move (component);
    item->on_scale = std::move (onScale);
    appendItem (sectionIndex, std::move (item));
}

void KV_SettingsOverlay::addToggle (int sectionIndex, const juce::String& label, bool defaultOn,
                                    const juce::String& configSection, const juce::String& configKey,
                                    std::function<void (bool)> onChange)
{
    if (!isValidSection (sectionIndex))
        return;
    auto item = std::make_unique<Item>();
    item->kind = TOGGLE;
    item->label = label;
    item->height = scaled (TOGGLE_HEIGHT, m_scale);
    item->toggle = std::make_unique<juce::ToggleButton> (label);

    // Without a manager, a section and a key the toggle is unbound: it starts at defaultOn, stores
    // nothing and only calls onChange.
    const bool bound = m_param_manager != nullptr && configSection.isNotEmpty() && configKey.isNotEmpty();
    bool on = defaultOn;
    juce::String value;
    if (bound && m_param_manager->getConfigValue (configSection, configKey, value) && value.isNotEmpty())
        on = value == "1" || value == "yes" || value == "true";
    // Set silently and before onClick exists, so creating the toggle neither writes the
    // configuration nor calls onChange.
    item->toggle->setToggleState (on, juce::dontSendNotification);

    // The raw pointer stays valid in the lambda: the button owns the lambda, and moving the item's
    // unique_ptr does not move the button.
    auto* toggle = item->toggle.get();
    toggle->onClick = [toggle, params = bound ? m_param_manager : nullptr, configSection, configKey, onChange]
    {
        const bool b = toggle->getToggleState();
        if (params != nullptr)
            params->setConfigValue (configSection, configKey, b ? "1" : "0");
        if (onChange)
            onChange (b);
    };
    appendItem (sectionIndex, std::move (item));
}

// Visits the items of every section, hidden ones too, so a section shown later already has the
// right heights.
void KV_SettingsOverlay::setScale (float scale)
{
    m_scale = scale;
    m_settings_look.scale = scale;
    for (auto& section : m_sections)
        for (auto& item : section.items)
        {
            // The callback runs before the height is read below, so an item with design height 0
            // picks up the size its callback has just set.
            if (item->on_scale)
                item->on_scale (scale);
            else if (item->component != nullptr)
            {
                item->component->resized();
                item->component->repaint();
            }
            if (item->design_height != 0)
                item->height = scaled (item->design_height, scale);
            else if (item->component != nullptr)
                item->height = item->component->getHeight();
        }
    // Called directly because a new scale need not change the overlay's bounds, and then JUCE
    // would not call it.
    resized();
    repaint();
}

void KV_SettingsOverlay::showSection (int index)
{
    m_current_section = index;
    relayoutSection();
    repaint();
}

// Hides every control, then shows and stacks those of the current section. At scale 1 two toggles
// sit at y 8 and 40 (28 high plus a gap of 4), y ends at 72, and the content is 72 + 12 = 84 high.
void KV_SettingsOverlay::relayoutSection()
{
    if (!isValidSection (m_current_section))
    {
        m_content.setBounds (0, 0, m_viewport.getWidth(), 100);
        return;
    }

    for (auto& section : m_sections)
        for (auto& item : section.items)
            if (auto* c = item->control())
                c->setVisible (false);

    const float s = m_scale;
    const int x = scaled (ITEM_X, s);
    int y = scaled (TOP_MARGIN, s);
    // The 16 pixels taken off the viewport's width are not scaled, unlike the other distances
    // here.
    const int contentWidth = m_viewport.getWidth() - 16;
    const int w = contentWidth - 2 * x;
    for (auto& item : m_sections[(size_t)m_current_section].items)
    {
        // Stored for headings as well: they have no control, and ContentContainer::paint draws
        // them at these bounds.
        item->bounds = {x, y, w, item->height};
        if (auto* c = item->control())
        {
            c->setVisible (true);
            c->setBounds (item->bounds);
        }
        y += item->height + scaled (ITEM_GAP, s);
    }
    m_content.setBounds (0, 0, contentWidth, y + scaled (CONTENT_BOTTOM, s));
}

// Each cut is limited to what is left, so a tiny window gives empty areas, not negative sizes. At
// 460 x 360 and scale 1 the viewport lands at (133, 14) and measures 315 x 340.
void KV_SettingsOverlay::resized()
{
    auto r = getLocalBounds();
    const int pad = scaled (PAD, m_scale);
    r.removeFromTop (juce::jmin (scaled (TOP_MARGIN, m_scale), r.getHeight()));
    r.removeFromLeft (juce::jmin (scaled (NAV_WIDTH, m_scale), r.getWidth()));
    // Keeps one unscaled pixel free for the divider that paint draws at the column's right edge.
    r.removeFromLeft (juce::jmin (1, r.getWidth()));
    const int w = juce::jmax (0, r.getWidth() - 2 * pad);
    const int h = juce::jmax (0, r.getHeight() - 2 * (pad / 2));
    m_viewport.setBounds (r.getX() + pad, r.getY() + pad / 2, w, h);
    layoutNavigation();
    relayoutSection();
}

// Rows that do not fit are cut short: with a height of 50 at scale 1, 42 pixels remain below the
// margin, so the rows are 28, 14 and then 0 high. A row of height 0 contains no point and cannot
// be clicked.
void KV_SettingsOverlay::layoutNavigation()
{
    const auto r = getLocalBounds();
    const int top = juce::jmin (scaled (TOP_MARGIN, m_scale), r.getHeight());
    const int navW = juce::jmin (scaled (NAV_WIDTH, m_scale), r.getWidth());
    const int rowH = scaled (NAV_ROW_HEIGHT, m_scale);
    int y = r.getY() + top;
    int left = r.getHeight() - top;
    for (auto& section : m_sections)
    {
        const int h = juce::jmin (rowH, left);
        section.nav_bounds = {r.getX(), y, navW, h};
        left -= h;
        y += h;
    }
}

float KV_SettingsOverlay::headingScale() const
{
    if (m_editor_look == nullptr)
        return 1.0f;
    const float s = m_editor_look->scale > 0.0f ? m_editor_look->scale : 1.0f;
    return s * m_editor_look->hostScaleFactor;
}

void KV_SettingsOverlay::paint (juce::Graphics& g)
{
    if (m_editor_look == nullptr)
    {
        g.fillAll (juce::Colour (PLAIN_BACKGROUND));
        return;
    }
    g.fillAll (m_editor_look->backgroundColour);

    const auto r = getLocalBounds();
    const int y0 = r.getY() + juce::jmin (scaled (TOP_MARGIN, m_scale), r.getHeight());
    const int navW = juce::jmin (scaled (NAV_WIDTH, m_scale), r.getWidth());
    const int pad = scaled (PAD, m_scale);
    // Takes the settings look's scale, which setScale keeps equal to m_scale.
    g.setFont (KV_Fonts::getRegular (NAV_FONT_HEIGHT * m_settings_look.scale));

    for (int i = 0; i < (int)m_sections.size(); ++i)
    {
        const auto& section = m_sections[(size_t)i];
        juce::Colour text = KV::TEXT_LABEL;
        // Tested before the hover, so the current row keeps its accent fill while the pointer is
        // over it.
        if (i == m_current_section)
        {
            const auto accent = m_editor_look->accentColour;
            g.setColour (accent);
            g.fillRect (section.nav_bounds);
            // Keeps the name readable on the accent: a yellow such as 0xffffcc00 has a perceived
            // brightness of about 0.83, above 0.55, and gets black text.
            text = accent.getPerceivedBrightness() > BRIGHT_ACCENT ? juce::Colours::black : juce::Colours::white;
        }
        else if (i == m_hovered_section)
        {
            g.setColour (m_editor_look->highlightColour);
            g.fillRect (section.nav_bounds);
        }
        g.setColour (text);
        const auto row = section.nav_bounds;
        g.drawText (section.name, row.getX() + pad, row.getY(), juce::jmax (0, navW - 2 * pad), row.getHeight(),
                    juce::Justification::centredLeft, true);
    }

    g.setColour (KV::FFT_LINES);
    g.drawVerticalLine (r.getX() + navW, (float)y0, (float)r.getBottom());
}

// Headings are painted here, not in the overlay, so they scroll with the content and share its
// coordinates with item->bounds.
void KV_SettingsOverlay::ContentContainer::paint (juce::Graphics& g)
{
    if (m_owner == nullptr || m_owner->m_editor_look == nullptr ||
        !m_owner->isValidSection (m_owner->m_current_section))
        return;
    const float f = m_owner->headingScale();
    for (const auto& item : m_owner->m_sections[(size_t)m_owner->m_current_section].items)
    {
        if (item->kind != HEADING)
            continue;
        g.setFont (juce::Font (HEADING_HEIGHT * f, juce::Font::bold));
        g.setColour (KV::TEXT_LABEL);
        g.drawText (item->text, item->bounds, juce::Justification::centredLeft, true);
    }
}

// Takes a point in the overlay's own coordinates, the same as nav_bounds, and returns -1 outside
// the rows.
int KV_SettingsOverlay::sectionAt (juce::Point<int> p) const
{
    for (int i = 0; i < (int)m_sections.size(); ++i)
        if (m_sections[(size_t)i].nav_bounds.contains (p))
            return i;
    return -1;
}

void KV_SettingsOverlay::mouseMove (const juce::MouseEvent& e)
{
    const int hovered = sectionAt (e.getPosition());
    // Repaints only when the row changes, not on every mouse move.
    if (hovered != m_hovered_section)
    {
        m_hovered_section = hovered;
        repaint();
    }
}

void KV_SettingsOverlay::mouseExit (const juce::MouseEvent&)
{
    if (m_hovered_section != -1)
    {
        m_hovered_section = -1;
        repaint();
    }
}

void KV_SettingsOverlay::mouseDown (const juce::MouseEvent& e)
{
    // A click outside the rows gives -1 and leaves the current section as it is.
    const int index = sectionAt (e.getPosition());
    if (index >= 0)
        showSection (index);
}
