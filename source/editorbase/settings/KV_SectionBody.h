#pragma once

#include "settings/KV_SettingsLF.h"
#include "settings/KV_SettingsTheming.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** What every section body of the settings dialog shares: the dialog's look (not owned; it
    outlives the body), the body's own copy of the settings colours, lengths at the look's
    scale, and the steps of a new theme or scale (re-theme at the current scale, lay out,
    repaint). A body lays its children out from the top down with `KV_SectionRows`.

    A derived body adds its children with `adopt`, themes them in `applyTheme` and calls
    `releaseLooks` first in its destructor. Message thread only; costs one repaint per
    `setTheme` or `rescale`. */
class KV_SectionBody : public juce::Component
{
public:
    explicit KV_SectionBody (KV_SettingsLF* look, bool hoverButtons) : m_look (look), m_hover_buttons (hoverButtons)
    {
    }

    /** Stores the colours and applies them (at the current scale), then lays out and repaints. */
    void setTheme (const KV_SettingsTheme& theme)
    {
        m_theme = theme;
        restyle();
    }
    const KV_SettingsTheme& getTheme() const { return m_theme; }

    /** The dialog's scale changed (its `on_scale` callback): the stored theme again at the new
        scale, the layout, a repaint. */
    virtual void rescale() { restyle(); }

    KV_SettingsLF* getSettingsLook() const { return m_look; }

protected:
    /** The look's scale s (1 without a look). */
    float scale() const { return m_look != nullptr ? m_look->scale : 1.0f; }
    /** A length k x s, truncated towards zero. */
    int px (float k) const { return (int)(k * scale()); }

    /** The child uses the dialog's look and is shown. */
    void adopt (juce::Component& child)
    {
        child.setLookAndFeel (m_look);
        addAndMakeVisible (child);
    }
    /** Every child lets go of the look (the destructor's first step). */
    void releaseLooks()
    {
        for (auto* child : getChildren())
            child->setLookAndFeel (nullptr);
    }

    /** A text of one icon-font glyph (the settings look draws it with Font Awesome). */
    static juce::String glyph (int code) { return juce::String::charToString ((juce::juce_wchar)code); }

    /** Colours and fonts of the children at the current scale. */
    virtual void applyTheme() = 0;

    /** The label look: `text` on transparent black, bold 15s. */
    void themeLabel (juce::Label& label) const { kv_themeLabel (label, m_theme, scale(), true); }
    /** The toggle look: text `text`, tick `accent`, disabled tick `dim_text`. */
    void themeToggle (juce::ToggleButton& toggle) const
    {
        toggle.setColour (juce::ToggleButton::textColourId, m_theme.text);
        toggle.setColour (juce::ToggleButton::tickColourId, m_theme.accent);
        toggle.setColour (juce::ToggleButton::tickDisabledColourId, m_theme.dim_text);
    }

    void restyle()
    {
        if (m_hover_buttons)
            kv_enableHoverOnButtons (*this);
        applyTheme();
        resized();
        repaint();
    }

    KV_SettingsLF* m_look;
    KV_SettingsTheme m_theme;

private:
    bool m_hover_buttons;
};

/** Rows and gaps from the top of an area downwards: each takes its height, never more than is
    left (so the last rows of a small body shrink to nothing). */
class KV_SectionRows
{
public:
    explicit KV_SectionRows (juce::Rectangle<int> area) : m_area (area) {}

    juce::Rectangle<int> row (int height) { return m_area.removeFromTop (juce::jmax (0, height)); }
    void gap (int height) { m_area.removeFromTop (juce::jmax (0, height)); }
    juce::Rectangle<int> rest() const { return m_area; }

private:
    juce::Rectangle<int> m_area;
};
