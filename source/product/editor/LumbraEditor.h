#pragma once

#include "KV_EditorBase.h"
#include "KV_Lumbra_Assets.h"
#include "KV_Lumbra_Main_Component.h"
#include "PluginProcessor.h"
#include "themes/LumbraSharedTheme.h"
#include "toolbar/LookAndFeelToolbarSymbol.h"

/** Lumbra's editor window, built by the processor when the host opens the view: the framework
    toolbar with the Delta, Theme, Help and Settings buttons at its right end, and below it the
    panel (`KV_Lumbra_Main_Component`) of 1278 x 1167 design units drawn at half size times the
    interface scale (639 x 612 at 100 %, 1278 x 1224 at 200 %, the toolbar included).

    It owns the product's asset set (the Delta and Theme buttons are drawn from it), the toolbar
    buttons' look, the panel and its share of the selected theme. Every parameter of the product
    is watched by the editor base's UI-state watcher: each refresh tick (60 a second) ends with
    a poll, whose reports reach the panel first and then the editor base (the Delta button
    follows the delta parameter there), then the panel's own tick (focus tracking and the live
    display), in the same wake-up of the message thread. Clicking Delta switches the parameter as a user edit
    that the host is told of; clicking Theme lights it while the theme menu is open.

    Costs: building parses the asset set's artwork (about 9 ms) and makes the first poll; an
    idle tick is the framework's tick plus one atomic load per parameter. Message thread only. */
class LumbraEditor : public KV_EditorBase<LumbraEditor>
{
public:
    // The caller owns the editor; the processor outlives it.
    explicit LumbraEditor (LumbraProcessor* processor);
    ~LumbraEditor() override;

    /** The framework's toolbar, the panel and the four vector toolbar buttons. */
    void resized() override;
    /** The editor base's tick (the framework's), then the watcher's poll, then the panel's tick
        while the panel follows this tick (see resetTimer). */
    void timerCallback() override;
    /** The framework's rate change; the panel's ticks follow this editor's while it ticks at
        their rate (60 a second, the editor base's), else the panel runs its own timer. */
    void resetTimer (unsigned int fps) override;
    /** The editor base's buttons, then Theme (opens the theme menu) or a product button bound
        to a parameter (Delta: the parameter switches as a host-notified user edit). */
    void buttonClicked (juce::Button* button) override;
    void handleContextMenuClick (int id, juce::Component* component) override;

    /** Hook of the help mode: appends the display's help area ("Spectrum Display", tip above)
        to the help overlay. Nothing while help mode is off. */
    void addExtraHelpAreas();
    /** Colours of toolbar parts of the product's own: none in this product. */
    void setExtraToolbarColours (juce::Colour) {}

    /** The toolbar colour: a dark slate grey. */
    static juce::Colour toolbarColour() { return juce::Colour::fromHSV (0.5833333f, 0.24f, 0.38f, 1.0f); }

    KV_Lumbra_Main_Component& getMainComponent() { return m_main_component; }
    KV_Lumbra_Assets& getAssets() { return m_assets; }
    KV_Button& getDeltaButton() { return m_extra_button_1; }

private:
    friend class KV_EditorBase<LumbraEditor>;

    /** A rectangle of the design space in editor pixels: half size times the scale, below the
        toolbar, each edge rounded to the nearest integer with halves to even. */
    juce::Rectangle<int> toEditor (juce::Rectangle<float> design) const;
    void setDesignSize();
    void applyToolbarColour();
    void addShortcutRows();
    void setUpTheme();

    KV_Lumbra_Assets m_assets;
    LookAndFeelToolbarSymbol m_toolbar_look;
    KV_Lumbra_Main_Component m_main_component;
    juce::SharedResourcePointer<LumbraSharedTheme> m_shared_theme;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LumbraEditor)
};
