#pragma once

#include "KV_Geometry.h"
#include "KV_LinearFade.h"
#include "assets/KV_RasterCache.h"
#include "assets/KV_SvgDocuments.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

/** One drawing of the kit's vector graphics: an SVG document, a vector path or an image, drawn
    into a rectangle at an opacity. Its stack (KV_AssetStack) paints it; it is never added to a
    component hierarchy, the Component base only carries the name.

    Theming: the artwork marks recolourable areas with placeholder colours; the layer rewrites
    the stored SVG text, replacing every placeholder by the current value of its theme colour,
    and parses the result (setSvgWithThemeColors, updateTheme). The layer keeps pointers to the
    SVG text and to the theme colours, not copies: both must outlive the layer.

    Costs: the SVG text (after the theme's colours went in) is parsed once per process: every
    layer showing the same text shares one document (KV_SvgDocuments), so a theme applied again,
    a second editor or many handles of one curve parse nothing more. An SVG layer shows its
    drawing from an image rendered at its pixel size, physical pixel scale, angle and placement;
    renderings are shared by every layer of the process with the same document and key
    (KV_RasterCache), so identical handles, or an editor opened again, render nothing. A paint
    with an unchanged key only composites that image. Recolouring, rotating and rescaling fetch
    or render another image on the next paint. Rotating layers keep the image of their last
    angle: while a knob turns, each paint costs one composite more than drawing straight into
    the window, and a knob repainted at rest (hover, fades, neighbours) composites instead of
    rasterising, which for artwork with gradients and strokes is many times cheaper
    (bench_kit_assets.cpp). Path layers stroke a transformed copy of their path on every paint.
    The alpha fade ticks at 60 Hz on the message thread and tells the listeners on every step.
    Message thread only. */
class KV_AssetLayer : public juce::Component, public KV_Rescale
{
public:
    enum LayerType
    {
        NONE = -1,
        IMAGE = 0,
        SVG = 1,
        PATH = 2
    };

    class Listener
    {
    public:
        virtual ~Listener() = default;
        /** Called on every step of an alpha fade. */
        virtual void layerNeedsRepaint (KV_AssetLayer* layer) = 0;
    };

    KV_AssetLayer();
    ~KV_AssetLayer() override;

    //==============================================================================
    // Content.

    /** Takes the SVG document of `text` (parsed on the process's first request for that text,
        see KV_SvgDocuments). Text that is no XML keeps the previous drawing; XML that is no SVG
        leaves an SVG layer without a drawable (it draws nothing). The natural size is the
        leading number of the root's width and height ("200px" gives 200). */
    void setSvg (const char* text, bool rotates, float bypassAlpha);

    /** Keeps `data` (size bytes of UTF-8 SVG text, not copied) and the colour lists, and builds
        the drawing with the current theme colours (updateTheme). themeColors[i] replaces
        placeholders[i]; a null pointer skips its placeholder, entries beyond the shorter list
        are ignored. The text and the pointed-to colours must outlive the layer. */
    void setSvgWithThemeColors (const void* data, int size, const std::vector<juce::Colour>& placeholders,
                                const std::vector<const juce::Colour*>& themeColors, bool rotates, float bypassAlpha);

    /** Rebuilds the drawing from the stored text with the current values of the theme colours
        (all placeholders in one pass, see replaceSvgColors). Nothing without stored text. */
    void updateTheme();

    /** One colour replacement on `text`, then setSvg. */
    void setSvgWithColorReplacement (const char* text, juce::Colour from, juce::Colour to, bool rotates,
                                     float bypassAlpha);

    /** Replaces the text forms of `from` by those of `to`:
        - "#rrggbb", from's red, green and blue in lower case, by to's;
        - "AARRGGBB", from's alpha, red, green and blue in upper case, by to's (alone or after #);
        - "#rgb", the short form, only when from's digit pairs are doubled (#ff00ff gives #f0f),
          by the six-digit form of to.
        Matching is case-sensitive and by whole token: a form preceded or followed by a letter
        or a digit is left alone, so #f0f0f0, #ff00ffcc and the inside of a run of hex or base64
        text are never rewritten. */
    static juce::String replaceSvgColor (const juce::String& svg, juce::Colour from, juce::Colour to);

    using ColourPair = std::pair<juce::Colour, juce::Colour>; // (placeholder, replacement)

    /** All pairs in one pass over the original text: every token is replaced at most once, by
        the first pair that matches it, so a replacement colour that equals a later placeholder
        is not recoloured again. */
    static juce::String replaceSvgColors (const juce::String& svg, const std::vector<ColourPair>& pairs);

    /** Loads a path from JUCE's serialised path data; the natural size is the path's size. */
    void setPath (const void* data, size_t size);
    void setPathColor (juce::Colour c) { pathColor = c; }
    /** Stroke width in design units (4 by default): pathLineWidth x scale x 0.5 pixels. */
    void setPathLineWidth (float w) { pathLineWidth = w; }

    /** Image content: the first valid image becomes the picture; any valid image makes the
        layer an image layer. */
    void addImage (const juce::Image& image);
    juce::Image getImage (int index) const;

    //==============================================================================
    // Placement and drawing.

    /** The rectangle, in the asset's local pixels, the layer draws into. */
    void setBoundsFloat (juce::Rectangle<float> r) { bounds = r; }
    juce::Rectangle<float> getBoundsFloat() const { return bounds; }
    void setRectanglePlacement (juce::RectanglePlacement p) { placement = p; }

    /** Rotates a rotating SVG layer with a drawable by `degrees` (clockwise on screen) about the
        centre of its artwork; the angle replaces the previous one. Other layers ignore it. */
    void setAngle (float degrees);

    /** Draws the layer into `bounds` at alpha x opacity (path layers at their colour's own
        opacity). An SVG layer fits its canvas (the viewBox) into the bounds with the placement,
        so layers of different extent stay aligned. Called by the stack; not the Component's
        paint. */
    using juce::Component::paint;
    void paint (juce::Graphics& g, float opacity);

    //==============================================================================
    // Opacity.

    /** Ramps alpha from the fade's current value to `target` over `ms` at 60 Hz, telling the
        listeners on every step; a call during a ramp re-aims it. */
    void fadeToAlpha (float target, float ms);
    /** Stops the fade and sets alpha; tells no listener. */
    void setAlphaDirect (float a);

    //==============================================================================
    /** Names the Component and the fade. */
    void setName (const juce::String& newName) override;

    /** Drops the content and restores the defaults; alpha, bypass alpha, bounds, the stored
        text and the colour lists stay. */
    void reset();

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    //==============================================================================
    LayerType getType() const { return type; }
    float getNaturalWidth() const { return naturalWidth; }
    float getNaturalHeight() const { return naturalHeight; }
    bool isRotating() const { return rotates; }
    float getAngle() const { return angle; }
    float getAlpha() const { return alpha; }
    float getBypassAlpha() const { return bypassAlpha; }
    bool hasDrawable() const { return svgDocument != nullptr && svgDocument->drawable != nullptr; }
    /** The shared document of an SVG layer (null for other layers). */
    const KV_SvgDocument* getSvgDocument() const { return svgDocument.get(); }
    const juce::Path& getPath() const { return path; }
    KV_LinearFade_Timer& getFade() { return fade; }

    /** A themed layer's stored SVG text and size (null and 0 for other layers), and its colour
        lists: the placeholders and the theme colours that replace them. */
    const char* getSvgData() const { return svgData; }
    int getSvgSize() const { return svgSize; }
    const std::vector<juce::Colour>& getPlaceholderColors() const { return placeholderColors; }
    const std::vector<const juce::Colour*>& getThemeColors() const { return themeColors; }

    /** Diagnostics: SVG texts loaded since construction (setSvg calls with text; the parsing
        itself happens once per process and text, KV_SvgDocuments::getParseCount), and pictures
        taken for a new key (rendered or found rendered, KV_RasterCache::getRenderCount). */
    int getParseCount() const { return parseCount; }
    int getRenderCount() const { return renderCount; }

private:
    /** setSvg's loading, once the flags are stored. */
    void loadSvg (const std::string& text);
    void paintSvg (juce::Graphics& g, float opacity);
    /** The drawing rendered for `key` (its size and pixel scale, at the layer's angle and
        placement). */
    juce::Image render (const KV_RasterCache::Key& key) const;

    LayerType type = NONE;
    juce::RectanglePlacement placement{juce::RectanglePlacement::centred};
    juce::Rectangle<float> bounds;
    float naturalWidth = 0.0f;
    float naturalHeight = 0.0f;
    bool rotates = true;
    float angle = 0.0f;
    // Whether setAngle turned the drawing since it was loaded (the rotation then replaces the
    // drawable's own transform).
    bool turned = false;
    float alpha = 1.0f;
    float bypassAlpha = 1.0f;
    KV_LinearFade_Timer fade;

    juce::DrawableImage imageDrawable;
    // Shared with every layer of the process that shows the same text. Its canvas (the viewBox,
    // or width and height) is what is fitted into the bounds, so that the layers of an asset
    // line up as they do in their files (JUCE's drawWithin would fit each layer's ink instead).
    std::shared_ptr<KV_SvgDocument> svgDocument;
    juce::Path path;
    juce::Colour pathColor{juce::Colours::white};
    float pathLineWidth = 4.0f;

    const char* svgData = nullptr;
    int svgSize = 0;
    std::vector<juce::Colour> placeholderColors;
    std::vector<const juce::Colour*> themeColors;

    juce::ListenerList<Listener> listeners;

    // The picture an SVG layer composites, shared through KV_RasterCache, and its key.
    juce::Image cacheImage;
    KV_RasterCache::Key cacheKey;
    bool cacheValid = false;

    int parseCount = 0;
    int renderCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_AssetLayer)
};
