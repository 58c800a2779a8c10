// Sheets of the interface artwork: every SVG file (themed ones in Classic and Midnight), the
// buttons and knobs in their states in all ten themes, and the panel with its assets in place
// (in L/R with the Depth curve selected, in M/S with the Target curve and its M/S title).
// The first sheets draw the files themselves: set LUMBRA_SVG_DIR to a folder of SVG files
// (resources/svg) to draw those instead of the embedded ones. The alignment sheet draws the
// product's asset set as the product builds it from the embedded artwork, with the 28 layout
// rectangles outlined, and once more in Midnight.

#include "ArtworkCatalogue.h"
#include "FontManager.h"
#include "Gallery.h"

namespace
{
using namespace lumbra_artwork;

const juce::Colour panelColour (0xff1a1e22);

void useArtworkFolderFromEnvironment()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("LUMBRA_SVG_DIR", {});
    if (folder.isNotEmpty())
        artworkFolder() = juce::File::getCurrentWorkingDirectory().getChildFile (folder);
}

std::unique_ptr<juce::Drawable> plain (const char* resource) { return drawableFromText (resourceText (resource)); }

const ThemedLayer* use (const char* asset, const char* layer)
{
    for (const auto& l : themedLayers())
        if (juce::String (asset) == l.asset && juce::String (layer) == l.layer)
            return &l;
    return nullptr;
}

std::unique_ptr<juce::Drawable> themed (const char* asset, const char* layer, const Theme& t)
{
    const auto* l = use (asset, layer);
    return l == nullptr ? nullptr : drawableFromText (themedText (*l, t));
}

std::unique_ptr<juce::Drawable> firstUse (const char* resource, const Theme& t)
{
    for (const auto& l : themedLayers())
        if (juce::String (resource) == l.resource)
            return drawableFromText (themedText (l, t));
    return plain (resource);
}

/** A panel button: state 0 is bg, out and off; state 1 is bg, off and on (the Pre button adds
    its text in both). Bypassed, the on layer is hidden. */
void paintButton (juce::Graphics& g, const char* asset, const char* set, int state, const Theme& t,
                  juce::Rectangle<float> area, bool bypassed = false)
{
    const juce::String prefix (set);
    drawWithin (g, plain ((prefix + "bg_0_svg").toRawUTF8()).get(), area);
    if (state == 0)
        drawWithin (g, plain ((prefix + "out_1_svg").toRawUTF8()).get(), area);
    drawWithin (g, themed (asset, "off", t).get(), area);
    if (state == 1 && !bypassed)
        drawWithin (g, themed (asset, "on", t).get(), area);
    if (juce::String (asset) == "button_pre")
        drawWithin (g, themed (asset, state == 0 ? "text, state 0" : "text, state 1", t).get(), area);
}

struct KnobFiles
{
    const char* asset;
    const char* scale;
    const char* prefix;
    float sweep;
};

const KnobFiles knobs[] = {
    {"slider_depth", "knob_big_0_svg", "knob_big_", 300},
    {"slider_bands", "knob_medium_0_svg", "knob_medium_", 270},
    {"slider_timing", "knob_small_11_270_0_svg", "knob_small_", 270},
    {"slider_target", "knob_small_11_270_0_svg", "knob_small_", 270},
    {"slider_vovozad", "knob_small_11_270_0_svg", "knob_small_", 270},
};

/** A knob at a position 0..1 of its range: the turning layers (rings, top) rotate about the
    centre; bypassed, the lit ring is hidden and the plain ring shows. */
void paintKnob (juce::Graphics& g, const KnobFiles& k, float position, const Theme& t, juce::Rectangle<float> area,
                bool bypassed = false)
{
    const float angle = juce::degreesToRadians (-k.sweep / 2 + k.sweep * position);
    const auto turned = [&] (std::unique_ptr<juce::Drawable> d)
    {
        juce::Graphics::ScopedSaveState save (g);
        g.addTransform (juce::AffineTransform::rotation (angle, area.getCentreX(), area.getCentreY()));
        drawWithin (g, d.get(), area);
    };
    drawWithin (g, themed (k.asset, "scale", t).get(), area);
    turned (themed (k.asset, "ring", t));
    if (!bypassed)
        turned (themed (k.asset, "lit ring", t));
    drawWithin (g, plain ((juce::String (k.prefix) + "bg_2_svg").toRawUTF8()).get(), area);
    turned (plain ((juce::String (k.prefix) + "top_3_svg").toRawUTF8()));
}

juce::Rectangle<float> atScale (juce::Rectangle<float> design, float scale) { return design * (0.5f * scale); }

int px (float design, float scale) { return juce::roundToInt (design * 0.5f * scale); }

juce::Image contactSheet (float scale)
{
    useArtworkFolderFromEnvironment();
    gallery::Canvas canvas (panelColour);
    juce::String group;
    for (const auto& f : files())
    {
        const juce::String name (f.resource);
        const auto prefix = name.upToFirstOccurrenceOf ("_", false, false);
        if (prefix != group && group.isNotEmpty() && (prefix == "knob" || prefix == "text" || prefix == "layer"
                                                       || prefix == "delta" || prefix == "drag"))
            canvas.newRow();
        group = prefix;
        const int w = px (f.width, scale), h = px (f.height, scale);
        if (f.placeholders.empty())
        {
            canvas.add (name, w, h, [resource = f.resource, w, h] (juce::Graphics& g)
                        { drawWithin (g, plain (resource).get(), {0.0f, 0.0f, (float)w, (float)h}); });
            continue;
        }
        for (const char* themeName : {"Classic", "Midnight"})
            canvas.add (name + " (" + themeName + ")", w, h, [resource = f.resource, themeName, w, h] (juce::Graphics& g)
                        { drawWithin (g, firstUse (resource, theme (themeName)).get(), {0.0f, 0.0f, (float)w, (float)h}); });
    }
    return canvas.finish();
}

struct ButtonOnPanel
{
    const char* asset;
    const char* set;
};

const ButtonOnPanel panelButtons[] = {
    {"button_active", "button_rect_big_"}, {"button_lr", "button_lr_"},         {"button_ms", "button_ms_"},
    {"button_depth", "button_rect_med_"},  {"button_timing", "button_rect_med_"}, {"button_target", "button_rect_med_"},
    {"button_vovozad", "button_round_tiny_"}, {"button_pre", "button_pre_"},
};

/** One cell per theme: the eight panel buttons in a row, off, on and bypassed (lit but hidden)
    from top to bottom. */
juce::Image buttonSheet (float scale)
{
    useArtworkFolderFromEnvironment();
    gallery::Canvas canvas (panelColour);
    float rowWidth = 0, rowHeight = 0;
    for (const auto& b : panelButtons)
    {
        const auto* file = findFile (juce::String (b.set) + "bg_0_svg");
        rowWidth += file->width;
        rowHeight = juce::jmax (rowHeight, file->height);
    }
    const int w = px (rowWidth, scale), h = px (rowHeight * 3, scale);
    for (const auto& t : themes())
    {
        canvas.add (t.getName(), w, h, [&t, scale, rowHeight] (juce::Graphics& g)
                    {
                        for (int state : {0, 1, 2})
                        {
                            float x = 0;
                            for (const auto& b : panelButtons)
                            {
                                const auto* file = findFile (juce::String (b.set) + "bg_0_svg");
                                const juce::Rectangle<float> design (x, rowHeight * (float)state + (rowHeight - file->height) / 2,
                                                                     file->width, file->height);
                                paintButton (g, b.asset, b.set, state == 0 ? 0 : 1, t, atScale (design, scale), state == 2);
                                x += file->width;
                            }
                        }
                    });
        if (&t == &themes()[4])
            canvas.newRow();
    }
    canvas.newRow();
    // The toolbar buttons on the toolbar's colour, off and on, in every theme.
    const juce::Colour toolbar = juce::Colour::fromHSV (0.5833333f, 0.24f, 0.38f, 1.0f);
    for (const auto& t : themes())
        canvas.add (t.getName() + " toolbar", px (48 * 6, scale), px (44, scale), [&t, scale, toolbar] (juce::Graphics& g)
                    {
                        g.fillAll (toolbar);
                        float x = 0;
                        for (const char* asset : {"button_delta", "button_sidechain", "button_theme"})
                            for (const char* state : {"off", "on"})
                            {
                                drawWithin (g, themed (asset, state, t).get(), atScale ({x, 0, 48, 44}, scale));
                                x += 48;
                            }
                    });
    return canvas.finish();
}

/** One cell per theme: the five knobs at the start, a third and the end of their range, and
    bypassed. */
juce::Image knobSheet (float scale)
{
    useArtworkFolderFromEnvironment();
    gallery::Canvas canvas (panelColour);
    const float positions[] = {0.0f, 0.35f, 1.0f, -1.0f};
    float rowWidth = 0;
    for (const auto& k : knobs)
        rowWidth = juce::jmax (rowWidth, findFile (k.scale)->width * 4);
    float height = 0;
    for (const auto& k : knobs)
        height += findFile (k.scale)->width;
    const int w = px (rowWidth, scale), h = px (height, scale);
    for (const auto& t : themes())
    {
        canvas.add (t.getName(), w, h, [&t, scale, positions] (juce::Graphics& g)
                    {
                        float y = 0;
                        for (const auto& k : knobs)
                        {
                            const float size = findFile (k.scale)->width;
                            float x = 0;
                            for (float position : positions)
                            {
                                paintKnob (g, k, position < 0 ? 0.6f : position, t, atScale ({x, y, size, size}, scale), position < 0);
                                x += size;
                            }
                            y += size;
                        }
                    });
        if (&t == &themes()[4])
            canvas.newRow();
    }
    return canvas.finish();
}

/** The panel as the product shows it: background, then every asset at its rectangle. */
void paintPanel (juce::Graphics& g, float scale, const Theme& t, bool msMode)
{
    drawWithin (g, plain ("layer_1_bg_svg").get(), atScale ({0, 0, 1278, 1167}, scale));
    const auto at = [scale] (const char* name) { return atScale (layoutBounds (name), scale); };
    paintButton (g, "button_active", "button_rect_big_", 1, t, at ("button_active"));
    paintButton (g, "button_lr", "button_lr_", msMode ? 0 : 1, t, at ("button_lr"));
    paintButton (g, "button_ms", "button_ms_", msMode ? 1 : 0, t, at ("button_ms"));
    // L/R with the Depth curve selected, M/S with the Target curve (its M/S title).
    paintButton (g, "button_depth", "button_rect_med_", msMode ? 0 : 1, t, at ("button_depth"));
    paintButton (g, "button_timing", "button_rect_med_", 0, t, at ("button_timing"));
    paintButton (g, "button_target", "button_rect_med_", msMode ? 1 : 0, t, at ("button_target"));
    paintButton (g, "button_vovozad", "button_round_tiny_", 1, t, at ("button_vovozad"));
    paintButton (g, "button_pre", "button_pre_", 1, t, at ("button_pre"));
    const float positions[] = {0.62f, 0.4f, 0.3f, 0.0f, 0.5f};
    for (size_t i = 0; i < std::size (knobs); ++i)
        paintKnob (g, knobs[i], positions[i], t, at (knobs[i].asset));
    drawWithin (g, themed ("text_curve_top", msMode ? "stack 3" : "stack 0", t).get(), at ("text_curve_top"));
    drawWithin (g, themed ("text_curve_bottom", msMode ? "stack 1" : "stack 0", t).get(), at ("text_curve_bottom"));
}

juce::Image panelSheet (float scale)
{
    useArtworkFolderFromEnvironment();
    gallery::Canvas canvas (juce::Colour (0xff101214));
    const int w = px (1278, scale), h = px (1167, scale);
    canvas.add ("panel, Classic, L/R", w, h, [scale] (juce::Graphics& g) { paintPanel (g, scale, theme ("Classic"), false); });
    canvas.newRow();
    canvas.add ("panel, Midnight, M/S", w, h, [scale] (juce::Graphics& g) { paintPanel (g, scale, theme ("Midnight"), true); });
    return canvas.finish();
}

/** The panel as the product builds it: the background, then the product's asset set (built
    from the embedded artwork, in a theme applied through the set) with every asset placed by
    its own rectangle at the scale, rounded to whole pixels as its component is. */
void paintAssetSet (juce::Graphics& g, float scale, const juce::String& themeName, bool msMode)
{
    KV_Lumbra_Assets set;
    set.applyTheme (Themes::createByName (themeName));
    drawWithin (g, plain ("layer_1_bg_svg").get(), atScale (KV_Lumbra_Assets::Bounds::main_frame, scale));

    const std::pair<std::shared_ptr<KV_Asset>&, int> states[] = {
        {set.button_active, 1},   {set.button_lr, msMode ? 0 : 1}, {set.button_ms, msMode ? 1 : 0},
        {set.button_depth, msMode ? 0 : 1}, {set.button_timing, 0}, {set.button_target, msMode ? 1 : 0},
        {set.button_vovozad, 1},  {set.button_pre, 1},             {set.text_curve_top, msMode ? 3 : 0},
        {set.text_curve_bottom, msMode ? 1 : 0},
    };
    for (const auto& [asset, state] : states)
        asset->setStack (state, true);
    // The knobs at a position of their range: 300 degrees for Depth, 270 for the others.
    const std::tuple<std::shared_ptr<KV_Asset>&, float, float> turns[] = {
        {set.slider_depth, 300.0f, 0.62f}, {set.slider_bands, 270.0f, 0.4f}, {set.slider_timing, 270.0f, 0.3f},
        {set.slider_target, 270.0f, 0.0f}, {set.slider_vovozad, 270.0f, 0.5f},
    };
    for (const auto& [asset, sweep, position] : turns)
        asset->setAngle (-sweep / 2 + sweep * position);

    for (auto* asset : {&set.button_active, &set.button_lr, &set.button_ms, &set.button_depth, &set.button_timing,
                        &set.button_target, &set.button_vovozad, &set.button_pre, &set.text_curve_top,
                        &set.text_curve_bottom, &set.slider_depth, &set.slider_bands, &set.slider_timing,
                        &set.slider_target, &set.slider_vovozad})
    {
        (*asset)->setScale (scale);
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin ((*asset)->getPosition());
        (*asset)->paint (g);
    }
    COLORS.copyColoursFrom (Themes::createClassic());
}

juce::Image alignmentSheet (float scale)
{
    gallery::Canvas canvas (juce::Colour (0xff101214));
    const int w = px (1278, scale), h = px (1167, scale);
    canvas.add ("asset set with the layout rectangles, Classic, L/R", w, h,
                [scale] (juce::Graphics& g)
                {
                    paintAssetSet (g, scale, "Classic", false);
                    g.setFont (FontManager::getRegularFont (10.0f * scale, false));
                    for (const auto& b : layoutBounds())
                    {
                        const juce::String name (b.name);
                        const bool area = name.startsWith ("drag") || name == "selection" || name == "main_frame";
                        const auto colour = area ? juce::Colour (0xff3fa7ff) : juce::Colour (0xff00ff9c);
                        g.setColour (colour.withAlpha (area ? 0.45f : 0.9f));
                        g.drawRect (atScale (b.area, scale), 1.0f);
                        if (!area)
                            g.drawText (name, atScale (b.area, scale).translated (0, -10.0f * scale).withHeight (10.0f * scale),
                                        juce::Justification::centredLeft, false);
                    }
                    // The value boxes that fade in under the knobs (96 x 28, centred under them).
                    g.setColour (juce::Colour (0xffffa040).withAlpha (0.8f));
                    for (const auto& [knob, dx, dy] : {std::make_tuple ("slider_depth", 0.0f, 16.0f),
                                                       std::make_tuple ("slider_bands", 0.0f, 10.0f),
                                                       std::make_tuple ("slider_timing", 0.0f, 5.0f),
                                                       std::make_tuple ("slider_target", 0.0f, 5.0f),
                                                       std::make_tuple ("slider_vovozad", -6.0f, 5.0f)})
                    {
                        const auto k = layoutBounds (knob);
                        const juce::Rectangle<float> box (k.getCentreX() - 48 + dx, k.getBottom() + dy, 96, 28);
                        const float dashes[] = {3.0f * scale, 3.0f * scale};
                        const auto r = atScale (box, scale);
                        for (const auto& edge : {juce::Line<float> (r.getTopLeft(), r.getTopRight()),
                                                 juce::Line<float> (r.getTopRight(), r.getBottomRight()),
                                                 juce::Line<float> (r.getBottomRight(), r.getBottomLeft()),
                                                 juce::Line<float> (r.getBottomLeft(), r.getTopLeft())})
                            g.drawDashedLine (edge, dashes, 2, 1.0f);
                    }
                });
    canvas.newRow();
    canvas.add ("asset set, Midnight, M/S", w, h, [scale] (juce::Graphics& g) { paintAssetSet (g, scale, "Midnight", true); });
    return canvas.finish();
}

const gallery::Registration contact {"artwork-files", &contactSheet};
const gallery::Registration buttons {"artwork-buttons", &buttonSheet};
const gallery::Registration knobSheetRegistration {"artwork-knobs", &knobSheet};
const gallery::Registration panel {"artwork-panel", &panelSheet};
const gallery::Registration alignment {"artwork-alignment", &alignmentSheet};
} // namespace
