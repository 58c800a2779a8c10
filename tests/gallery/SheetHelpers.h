#pragma once

// Drawing helpers shared by the sheets of the looks.

#include "Gallery.h"
#include "LookAndFeelOverlay.h"

#include <memory>
#include <vector>

namespace gallery
{
inline int px (float designSize, float scale) { return (int)(designSize * scale); }

/** A text button in a given state, drawn through the look as the button would draw itself. */
inline void paintTextButton (juce::LookAndFeel& look, juce::Graphics& g, juce::TextButton& button, bool highlighted,
                             bool down)
{
    look.drawButtonBackground (g, button, button.findColour (juce::TextButton::buttonColourId), highlighted, down);
    look.drawButtonText (g, button, highlighted, down);
}

inline juce::String glyph (int codePoint) { return juce::String::charToString ((juce::juce_wchar)codePoint); }

struct MenuItem
{
    juce::String text;
    juce::String shortcut;
    bool separator = false;
    bool header = false;
    bool active = true;
    bool highlighted = false;
    bool ticked = false;
    bool subMenu = false;
    std::shared_ptr<juce::Drawable> icon;

    MenuItem tick() const
    {
        auto m = *this;
        m.ticked = true;
        return m;
    }
    MenuItem highlight() const
    {
        auto m = *this;
        m.highlighted = true;
        return m;
    }
    MenuItem inactive() const
    {
        auto m = *this;
        m.active = false;
        return m;
    }
    MenuItem withSubMenu() const
    {
        auto m = *this;
        m.subMenu = true;
        return m;
    }
    MenuItem withIcon (std::shared_ptr<juce::Drawable> drawable) const
    {
        auto m = *this;
        m.icon = std::move (drawable);
        return m;
    }
};

inline MenuItem item (const juce::String& text, const juce::String& shortcut = {})
{
    MenuItem m;
    m.text = text;
    m.shortcut = shortcut;
    return m;
}

inline MenuItem header (const juce::String& text)
{
    auto m = item (text);
    m.header = true;
    return m;
}

inline MenuItem separator()
{
    MenuItem m;
    m.separator = true;
    return m;
}

/** The items of a built menu, as the gallery's menu cells draw them. */
inline std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& entry = it.getItem();
        if (entry.isSeparator)
            items.push_back (separator());
        else if (entry.isSectionHeader)
            items.push_back (header (entry.text));
        else
        {
            auto entryItem = gallery::item (entry.text);
            if (!entry.isEnabled)
                entryItem = entryItem.inactive();
            if (entry.isTicked)
                entryItem = entryItem.tick();
            items.push_back (entryItem);
        }
    }
    return items;
}

/** A dialog as its window shows it: the content under the framework title bar (the dialog
    look at the scale, left-aligned title, close button only); the content is not owned. */
struct FramedWindow
{
    FramedWindow (const juce::String& title, juce::Component& content, float scale, int titleBarHeight,
                  juce::Colour background)
        : window (title, background, juce::DocumentWindow::closeButton, false)
    {
        look.scale = scale;
        window.setLookAndFeel (&look);
        window.setUsingNativeTitleBar (false);
        window.setTitleBarTextCentred (false);
        window.setTitleBarHeight (titleBarHeight);
        window.setContentNonOwned (&content, true);
    }
    ~FramedWindow()
    {
        window.clearContentComponent();
        window.setLookAndFeel (nullptr);
    }

    LookAndFeelOverlay look;
    juce::DocumentWindow window;
};

/** A pop-up menu as the framework lays it out without a standard item height. */
inline void addMenu (gallery::Canvas& canvas, const juce::String& caption, juce::LookAndFeel& look,
                     const std::vector<MenuItem>& items)
{
    int width = 0;
    int height = 0;
    std::vector<int> heights;
    for (const auto& item : items)
    {
        int w = 0, h = 0;
        look.getIdealPopupMenuItemSize (item.text, item.separator, 0, w, h);
        if (item.header)
            h = juce::roundToInt (h * 1.5f);
        heights.push_back (h);
        width = juce::jmax (width, w + 60);
        height += h;
    }

    canvas.add (caption, width, height + 4,
                [&look, items, heights, width, height] (juce::Graphics& g)
                {
                    look.drawPopupMenuBackground (g, width, height + 4);
                    int y = 2;
                    for (size_t i = 0; i < items.size(); ++i)
                    {
                        const auto& item = items[i];
                        const juce::Rectangle<int> area (0, y, width, heights[i]);
                        if (item.header)
                            look.drawPopupMenuSectionHeader (g, area, item.text);
                        else
                            look.drawPopupMenuItem (g, area, item.separator, item.active, item.highlighted, item.ticked,
                                                    item.subMenu, item.text, item.shortcut, item.icon.get(), nullptr);
                        y += heights[i];
                    }
                });
}

inline void addScrollArrows (gallery::Canvas& canvas, juce::LookAndFeel& look, float s)
{
    const auto w = px (120, s);
    const auto h = px (20, s);
    canvas.add ("scroll arrows", w, 2 * h + 4,
                [&look, w, h] (juce::Graphics& g)
                {
                    look.drawPopupMenuBackground (g, w, 2 * h + 4);
                    look.drawPopupMenuUpDownArrow (g, w, h, true);
                    g.setOrigin (0, h + 4);
                    look.drawPopupMenuUpDownArrow (g, w, h, false);
                });
}

inline void addTooltip (gallery::Canvas& canvas, juce::LookAndFeel& look, const juce::String& text)
{
    const auto bounds = look.getTooltipBounds (text, {}, {});
    canvas.add ("tooltip", bounds.getWidth(), bounds.getHeight(),
                [&look, text, bounds] (juce::Graphics& g)
                { look.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight()); });
}

/** A help tip (a desktop window placed at screen coordinates) beside its target: the cell shows
    the screen area `shown`, the target as a dark box and the tip at its place. The tip must
    live until the canvas is finished. */
inline void addTipCell (gallery::Canvas& canvas, const juce::String& caption, juce::Component& tip,
                        juce::Rectangle<int> target, juce::Rectangle<int> shown)
{
    canvas.add (caption, shown.getWidth(), shown.getHeight(),
                [&tip, target, shown] (juce::Graphics& g)
                {
                    g.setColour (juce::Colour (0xff3a4048));
                    g.fillRect (target - shown.getPosition());
                    const juce::Graphics::ScopedSaveState state (g);
                    g.setOrigin (tip.getPosition() - shown.getPosition());
                    tip.paintEntireComponent (g, false);
                });
}
} // namespace gallery
