// The Theme button's menu (the ten themes with their swatches, the stored one ticked, one
// entry under the pointer) in the colours of two themes, and the "Settings" dialog in its
// window: empty, as it opens before any section exists, and with three placeholder sections.

#include "Gallery.h"
#include "SheetHelpers.h"
#include "settings/KV_SettingsOverlay.h"
#include "sliders/KV_LookAndFeel.h"
#include "themes/ThemeMenu.h"
#include "themes/Themes.h"
#include "toolbar/LookAndFeelToolbar.h"

#include <memory>
#include <vector>

namespace
{
/** The editor's look with a theme's menu colours, as theme application sets them. */
void themeLook (KV_LookAndFeel& look, const char* theme, float s)
{
    const auto colours = Themes::createByName (theme);
    look.setScale (s);
    look.backgroundColour = ThemeMenu::menuBackground (colours[LumbraColor::background]);
    look.accentColour = colours[LumbraColor::accent];
    look.highlightColour = ThemeMenu::menuHighlight (look.backgroundColour);
}

/** The theme menu as the pop-up shows it: background, header, the entries at their ideal
    size; the entry `hovered` under the pointer. */
void addThemeMenu (gallery::Canvas& canvas, const juce::String& caption, KV_LookAndFeel& look,
                   juce::LookAndFeel& tickLook, const char* stored, int hovered, float s)
{
    auto menu = std::make_shared<juce::PopupMenu> (ThemeMenu::build (stored, s, &tickLook));
    std::vector<ThemeMenuItem*> entries;
    for (juce::PopupMenu::MenuItemIterator it (*menu); it.next();)
        if (auto* entry = dynamic_cast<ThemeMenuItem*> (it.getItem().customComponent.get()))
            entries.push_back (entry);

    int headerW = 0, headerH = 0;
    look.getIdealPopupMenuItemSize (ThemeMenu::HEADER, false, 0, headerW, headerH);
    headerH = juce::roundToInt ((float)headerH * 1.5f);
    int w = 0, h = 0;
    entries.front()->getIdealSize (w, h);
    const int width = juce::jmax (w, headerW);
    const int height = headerH + h * (int)entries.size() + 4;
    for (size_t i = 0; i < entries.size(); ++i)
    {
        entries[i]->setSize (width, h);
        entries[i]->setHighlighted ((int)i == hovered);
    }

    canvas.add (caption, width, height,
                [menu, entries, &look, width, height, headerH, h] (juce::Graphics& g)
                {
                    look.drawPopupMenuBackground (g, width, height);
                    look.drawPopupMenuSectionHeader (g, {0, 2, width, headerH}, ThemeMenu::HEADER);
                    int y = 2 + headerH;
                    for (auto* entry : entries)
                    {
                        juce::Graphics::ScopedSaveState state (g);
                        g.setOrigin (0, y);
                        g.reduceClipRegion (entry->getLocalBounds());
                        entry->paint (g);
                        y += h;
                    }
                });
}

juce::Image drawThemeMenu (float s)
{
    gallery::Canvas canvas (juce::Colour (0xff606060));
    LookAndFeelToolbar tickLook;
    KV_LookAndFeel classic, midnight;
    themeLook (classic, "Classic", s);
    themeLook (midnight, "Midnight", s);
    addThemeMenu (canvas, "Classic stored, Nordic under the pointer", classic, tickLook, "Classic", 3, s);
    addThemeMenu (canvas, "Midnight stored and applied", midnight, tickLook, "Midnight", -1, s);
    addThemeMenu (canvas, "\"classic\" stored: nothing ticked", classic, tickLook, "classic", -1, s);
    return canvas.finish();
}

/** A section body standing in for the real ones: a framed box with its name. */
struct Placeholder : juce::Component
{
    explicit Placeholder (const juce::String& text) : label (text) {}
    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.drawRect (getLocalBounds());
        g.setColour (juce::Colours::white.withAlpha (0.6f));
        g.drawText (label, getLocalBounds(), juce::Justification::centred);
    }
    juce::String label;
};

/** The dialog as the editor opens it at dialog scale s, in its window frame. */
struct FramedSettings
{
    FramedSettings (KV_LookAndFeel& look, float s, bool withSections)
    {
        overlay.setEditorLook (&look);
        overlay.setScale (s);
        overlay.setSize ((int)(460.0f * s), (int)(360.0f * s));
        if (withSections)
        {
            for (const auto& [name, height] :
                 {std::pair<const char*, int>{"Sliders", 240}, std::pair<const char*, int>{"Drawing", 180},
                  std::pair<const char*, int>{"Local Data", 420}})
                overlay.addCustomComponent (overlay.addSection (name), std::make_unique<Placeholder> (name), height,
                                            {});
            overlay.showSection (2);
            // The pointer rests on "Sliders".
            juce::Image scratch (juce::Image::ARGB, overlay.getWidth(), overlay.getHeight(), true);
            juce::Graphics g (scratch);
            overlay.paint (g);
            const auto row = overlay.getSections()[0].nav_bounds.getCentre().toFloat();
            overlay.mouseMove (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), row, {}, 0.0f, 0.0f,
                                                 0.0f, 0.0f, 0.0f, &overlay, &overlay, juce::Time(), row, juce::Time(),
                                                 0, false));
        }
        overlay.resized();
        frame = std::make_unique<gallery::FramedWindow> ("Settings", overlay, s, (int)(26.0f * s),
                                                         juce::Colour (0xff202020));
    }

    KV_SettingsOverlay overlay;
    std::unique_ptr<gallery::FramedWindow> frame;
};

juce::Image drawSettingsDialog (float s)
{
    gallery::Canvas canvas (juce::Colour (0xff606060));
    KV_LookAndFeel classic, copper;
    themeLook (classic, "Classic", s);
    themeLook (copper, "Copper", s);
    FramedSettings empty (classic, s, false);
    canvas.addComponent ("empty (Classic)", empty.frame->window);
    FramedSettings sections (copper, s, true);
    canvas.addComponent ("three stand-in sections, the third shown (taller than the area), Sliders hovered (Copper)",
                         sections.frame->window);
    return canvas.finish();
}

const gallery::Registration themeMenu{"theme-menu", &drawThemeMenu, {1.0f, 2.0f}};
const gallery::Registration settingsDialog{"settings-dialog", &drawSettingsDialog, {1.0f, 1.5f, 2.0f}};
} // namespace
