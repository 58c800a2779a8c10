#pragma once

#include "assets/KV_AssetManager.h"
#include "assets/KV_Palette.h"
#include "themes/Themes.h"

#include <array>
#include <memory>
#include <vector>

/** Lumbra's themable vector graphics and its panel layout.

    The set builds the product's 18 named assets from the embedded SVG artwork through the
    process-wide KV_AssetManager: the eight panel buttons, the three toolbar buttons (Delta,
    Sidechain, Theme), the two curve labels and the five knobs. Their themable layers point at
    slots of the active theme COLORS; applyTheme copies a theme into COLORS in place and
    re-themes the layers, and derives the background, toolbar-on and accent colours of the
    editor's own looks. Bounds holds the panel's 28 layout rectangles in the 1278 x 1167 design
    space, which the panel draws at half size times the interface scale.

    Each editor owns one set; the assets are cached under their names, so a second editor's set
    replaces the first's cache entries while each keeps the assets it holds. Destroying a set
    deletes the shared manager (the next user makes a new one); assets held elsewhere live on.

    Costs: building parses about 70 SVG documents (once per init); applyTheme re-parses every
    layer of the themed assets once. Message thread only. */
class KV_Lumbra_Assets
{
public:
    /** The panel's layout rectangles, in design units (x, y, width, height). */
    struct Bounds
    {
        static inline const juce::Rectangle<float> main_frame{0, 0, 1278, 1167};
        static inline const juce::Rectangle<float> width{988, 1044.909f, 116, 34};
        static inline const juce::Rectangle<float> handle_value{67, 55.992f, 100, 34};
        static inline const juce::Rectangle<float> handle_freq{178, 55.992f, 100, 34};
        static inline const juce::Rectangle<float> selection{68, 107, 843, 990};
        static inline const juce::Rectangle<float> drag_handles_right{496, 146, 403, 917};
        static inline const juce::Rectangle<float> drag_handles_left{119, 146, 403, 917};
        static inline const juce::Rectangle<float> drag_handles{120, 146, 779, 917};
        static inline const juce::Rectangle<float> drag_handles_line_right{509, 159.189f, 377, 890.843f};
        static inline const juce::Rectangle<float> drag_handles_line_left{132, 159.189f, 377, 890.843f};
        static inline const juce::Rectangle<float> drag_handles_line{133, 159.189f, 752, 890.843f};
        static inline const juce::Rectangle<float> fft{133, 159.189f, 752, 890.843f};
        static inline const juce::Rectangle<float> slider_vovozad{1138, 1002, 78, 78};
        static inline const juce::Rectangle<float> button_vovozad{1213, 1080, 38, 38};
        static inline const juce::Rectangle<float> slider_target{1137.996f, 830.992f, 78, 78};
        static inline const juce::Rectangle<float> slider_timing{1009, 830.992f, 78, 78};
        static inline const juce::Rectangle<float> slider_bands{1050.619f, 655.992f, 124, 124};
        static inline const juce::Rectangle<float> slider_depth{1012.619f, 353.992f, 200, 200};
        static inline const juce::Rectangle<float> button_ms{1109, 222, 72, 72};
        static inline const juce::Rectangle<float> button_lr{1046, 222, 72, 72};
        static inline const juce::Rectangle<float> button_pre{980.987f, 981, 130, 72};
        static inline const juce::Rectangle<float> text_curve_bottom{122.542f, 1068, 773, 15};
        static inline const juce::Rectangle<float> text_curve_top{122, 127, 774, 15};
        static inline const juce::Rectangle<float> button_timing{806, 37.992f, 72, 72};
        static inline const juce::Rectangle<float> button_target{855, 37.992f, 72, 72};
        static inline const juce::Rectangle<float> button_depth{757, 37.992f, 72, 72};
        static inline const juce::Rectangle<float> button_active{1058.023f, 43.045f, 110, 110};
        static inline const juce::Rectangle<float> correlation_meter{131.7f, 1051, 755, 14};

        struct Named
        {
            const char* name;
            const juce::Rectangle<float>* area;
        };

        /** All 28 with their names, in the order above. */
        static const std::array<Named, 28>& all();

        /** The rectangle of that name; null when there is none. */
        static const juce::Rectangle<float>* find (const juce::String& name);
    };

    /** Builds every asset (init). */
    KV_Lumbra_Assets();
    /** Empties the themed handles, then deletes the shared manager under its lock. */
    ~KV_Lumbra_Assets();

    /** Builds all 18 assets anew with the theme colours of COLORS and stores them in the
        handles and the manager's cache (replacing the entries of the same names); gives the
        assets that have a rectangle of their name in Bounds that rectangle as core bounds. May
        run again: the editor runs it once more after building its main component. */
    void init();

    /** Copies the theme's name and colours into COLORS, in place, when it has COLORS's count
        and is not COLORS itself; then takes the three derived colours from COLORS and re-themes
        every themed asset (all but "button_sidechain"). */
    void applyTheme (const LumbraTheme& theme);

    // The assets, named as they are cached.
    std::shared_ptr<KV_Asset> slider_target, slider_timing, slider_bands, slider_depth, slider_vovozad;
    std::shared_ptr<KV_Asset> button_ms, button_lr, button_pre;
    std::shared_ptr<KV_Asset> text_curve_bottom, text_curve_top;
    std::shared_ptr<KV_Asset> button_timing, button_target, button_depth, button_active, button_vovozad;
    std::shared_ptr<KV_Asset> button_delta, button_sidechain, button_theme;

    // The colours derived from the theme for the editor's own looks; until the first
    // applyTheme they are the kit's defaults.
    /** Theme slot 36: the base of the panel's and the dialogs' backgrounds. */
    juce::Colour m_background_colour = KV::BG;
    /** Theme slot 34: the colour of switched-on toolbar buttons. */
    juce::Colour m_toolbar_on_colour = KV::YELLOW;
    /** Theme slot 0: the accent of the editor's looks. */
    juce::Colour m_accent_colour = KV::RED;

private:
    /** The handles that applyTheme re-themes: all but button_sidechain. */
    std::vector<std::shared_ptr<KV_Asset>*> m_themed_assets;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_Lumbra_Assets)
};
