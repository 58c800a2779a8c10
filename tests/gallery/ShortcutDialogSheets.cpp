// The "Shortcuts" dialog: the shortcut editor in its window frame, as the editor opens it (the
// look's colours from the Classic theme), with nothing stored and after some edits, and the
// key box's context menu.

#include "Gallery.h"
#include "ProductShortcutRows.h"
#include "SheetHelpers.h"
#include "shortcuts/KV_KeyCodes.h"
#include "shortcuts/KV_ShortcutOverlay.h"
#include "themes/Themes.h"

#include <memory>
#include <vector>

namespace
{
/** The dialog as the editor opens it: the look, the dialog scale and size, in its window. */
struct FramedShortcuts
{
    FramedShortcuts (KV_LookAndFeel& editorLook, float scale)
        : frame ("Shortcuts", prepared (overlay, editorLook, scale), scale, (int)(26.0f * scale), juce::Colour (0xff202020))
    {
    }

    static juce::Component& prepared (KV_ShortcutOverlay& overlay, KV_LookAndFeel& editorLook, float scale)
    {
        lumbra_test::addProductShortcutRows (overlay);
        overlay.setLookAndFeel (&editorLook);
        overlay.setScale (scale);
        overlay.setSize (overlay.sizeFor (scale).getWidth(), overlay.sizeFor (scale).getHeight());
        return overlay;
    }

    KV_ShortcutOverlay overlay;
    gallery::FramedWindow frame;
};

juce::Image drawShortcutDialog (float s)
{
    // Plain fonts come from the dialog look, the default look of an open editor.
    LookAndFeelOverlay defaultLook;
    defaultLook.scale = s;
    auto& previousDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);

    // The editor's look with the theme's dialog colours.
    KV_LookAndFeel editorLook;
    editorLook.setScale (s);
    editorLook.backgroundColour = COLORS.getColour (36).brighter (0.1f);
    editorLook.accentColour = COLORS.getColour (0);
    editorLook.highlightColour = editorLook.backgroundColour.brighter (0.15f);

    gallery::Canvas canvas (juce::Colour (0xff606060));
    std::vector<std::unique_ptr<FramedShortcuts>> frames;
    const auto addFramed = [&] (const juce::String& caption) -> KV_ShortcutOverlay&
    {
        frames.push_back (std::make_unique<FramedShortcuts> (editorLook, s));
        canvas.addComponent (caption, frames.back()->frame.window);
        return frames.back()->overlay;
    };

    addFramed ("nothing stored");

    auto& edited = addFramed ("on; Depth off; Shift, Alt, a cleared key; a box waits");
    edited.m_enabled = true;
    edited.m_mouse_focus = false;
    edited.m_rows[2].enabled = false;
    edited.m_rows[3].slots[0].key = kv_keys::SHIFT_ALONE;
    edited.m_rows[6].slots[1].key = kv_keys::ALT_ALONE;
    edited.m_rows[7].slots[1].key = kv_keys::NONE;
    // Painting lays out the click areas; a click on Timing up's box makes it wait.
    juce::Image scratch (juce::Image::ARGB, edited.getWidth(), edited.getHeight(), true);
    {
        juce::Graphics g (scratch);
        edited.paint (g);
    }
    edited.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), edited.getSlotArea (4, 1).getCentre().toFloat(),
                                        {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &edited, &edited, juce::Time(),
                                        edited.getSlotArea (4, 1).getCentre().toFloat(), juce::Time(), 1, false));
    edited.stopTimer();

    KV_LookAndFeel menuLook;
    menuLook.setScale (s);
    auto items = gallery::itemsOf (edited.buildKeyMenu (2, 0));
    items[0].highlighted = true;
    gallery::addMenu (canvas, "key box menu (Depth down)", menuLook, items);

    auto image = canvas.finish();
    frames.clear();
    juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault);
    return image;
}

const gallery::Registration shortcutDialog{"shortcut-dialog", &drawShortcutDialog, {1.0f, 2.0f}};
} // namespace
