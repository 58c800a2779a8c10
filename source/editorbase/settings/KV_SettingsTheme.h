#pragma once

#include "assets/KV_Palette.h"

#include <juce_graphics/juce_graphics.h>

/** The six colours of the settings dialog's flat look (KV_SettingsLF) and of the section
    bodies. Constructed with the look's own defaults; the settings content replaces them with
    colours derived from the editor's colour theme. A plain value: copying costs nothing. */
struct KV_SettingsTheme
{
    /** Not drawn by the look; carried for the section bodies. */
    juce::Colour background = juce::Colour (KV::BG_ARGB);
    /** Text buttons' button colour (kv_themeTextButton); the sections' slider backgrounds. */
    juce::Colour button = juce::Colour (KV::BG_ARGB).brighter (0.08f);
    /** All text. */
    juce::Colour text = juce::Colour (0xffffffffu);
    /** Outlines of inactive controls and the disabled states. */
    juce::Colour dim_text = juce::Colour (0xffbbbabbu);
    /** Outlines and fills of active controls, text selection, scroll-bar thumbs, the editing
        outline of slider text boxes. */
    juce::Colour accent = juce::Colour (0xffffcc00u);
    /** Not used by the look; carried for the section bodies. */
    juce::Colour dark = juce::Colour (0xff404040u);
};
