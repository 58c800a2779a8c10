#pragma once

#include "desktop/Launcher.h"
#include "desktop/Prompter.h"
#include "settings/KV_SectionBody.h"

#include <functional>
#include <memory>
#include <vector>

class QuorvaneLabsAudioProcessor;
class QuorvaneLabsEditor;

/** What the settings dialog shows: its seven sections, built and themed, in order, for the
    editor base's `buildSettingsContent` to hand to the dialog's overlay.

    | title        | body                      | design height           |
    | "Sliders"    | KV_SlidersSectionBody     | 240                     |
    | "Drawing"    | KV_DrawingSectionBody     | 180                     |
    | "Processing" | KV_ProcessingSectionBody  | 140                     |
    | "Local Data" | KV_LocalDataSectionBody   | 312                     |
    | "Updates"    | KV_UpdatesSectionBody     | 220                     |
    | "Help"       | KV_HelpSectionBody        | 180                     |
    | "About"      | KV_AboutSectionBody       | 0 (the body's own size) |

    A VST3 module never shows the AAX maintenance section, so it is not built. Each body is
    given the settings colours of the active colour theme (`themeFromColours`) and is laid out;
    the dialog calls its `rescale` when its scale changes. Message thread only. */
namespace KV_SettingsContent
{
struct Section
{
    juce::String title;
    std::unique_ptr<KV_SectionBody> body;
    /** Multiplied by the dialog's scale; 0: the body's own height. */
    int designHeight = 0;
};

/** Where the sections act, and their seams. */
struct Context
{
    KV_SettingsLF* look = nullptr;
    QuorvaneLabsAudioProcessor* processor = nullptr;
    QuorvaneLabsEditor* editor = nullptr;
    std::shared_ptr<Launcher> launcher;
    std::shared_ptr<Prompter> prompter;
    /** Milliseconds since 1970 (the age of the last update lookup). */
    std::function<juce::int64()> clock;
};

/** The settings colours of the active colour theme: background colour 36, buttons that
    brightened by 0.1, white text, dim text 0xffbbbabb, accent colour 0, dark 0xff404040. */
KV_SettingsTheme themeFromColours();

/** The credits line of the About section. */
constexpr const char* CREDITS = "Lumbra is made by Quorvane Labs. Logo and interface design: Kavelund Digital.";

/** The seven sections (see the table), themed with `theme` and laid out at the look's scale
    (which is also written into the look with the theme). */
std::vector<Section> build (const Context& context, const KV_SettingsTheme& theme);
} // namespace KV_SettingsContent
