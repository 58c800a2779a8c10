/*
 * Draws one piece of artwork: an SVG, an image or a stroked path, as selected by the layer's type.
 * SVG text passes through the colour replacement when colours are given, then through loadSvg to a
 * shared document, which paintSvg draws by way of a cached rendering. Two levels of cache serve
 * it: the image this layer used last, and behind it KV_RasterCache, both addressed by a key of
 * document, size, pixel density, angle and placement. The layer's alpha, set directly or by its
 * fade, is applied when the cached image is composited.
 */
#include "assets/KV_AssetLayer.h"

#include <cmath>
#include <string>
#include <string_view>

namespace
{
/** Marks the cache keys of layers turned by setAngle (whose drawing is rotated). */
constexpr int TURNED = 1 << 20;

/** A byte of a token: an ASCII letter or digit, or any byte of a non-ASCII character. */
bool isTokenByte (char c)
{
    // Where char is signed, bytes of non-ASCII characters are negative and would fail the 0x80
    // test without this cast.
    const auto u = (unsigned char)c;
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80;
}

/** The text forms of one replacement pair. */
struct ColourForms
{
    std::string rgb;      // "ff00ff", without the #
    std::string argb;     // "FFFF00FF"
    std::string shortRgb; // "f0f" when the digit pairs are doubled, else empty
    std::string toRgb;    // the replacement's six lower-case digits
    std::string toArgb;   // the replacement's eight upper-case digits
};

// The case is forced because tokens are compared byte for byte: six-digit forms match in lower
// case only, eight-digit forms in upper case only.
std::string hexDigits (juce::Colour c, bool withAlpha, bool upperCase)
{
    const auto text = c.toDisplayString (withAlpha);
    return (upperCase ? text.toUpperCase() : text.toLowerCase()).toStdString();
}

ColourForms formsOf (juce::Colour from, juce::Colour to)
{
    ColourForms f;
    f.rgb = hexDigits (from, false, false);
    f.argb = hexDigits (from, true, true);
    // ffaa00 shortens to fa0; 12ab34 has no short form and leaves the string empty.
    if (f.rgb[0] == f.rgb[1] && f.rgb[2] == f.rgb[3] && f.rgb[4] == f.rgb[5])
        f.shortRgb = {f.rgb[0], f.rgb[2], f.rgb[4]};
    f.toRgb = hexDigits (to, false, false);
    f.toArgb = hexDigits (to, true, true);
    return f;
}

/** The replacement for one token (a maximal run of token bytes), or null when no pair matches.
    `afterHash` tells whether the token follows a #. */
const std::string* replacementFor (std::string_view token, bool afterHash, const std::vector<ColourForms>& forms)
{
    // Earlier pairs win when several match. The result points into `forms`, which must stay
    // unchanged while it is used.
    for (const auto& f : forms)
    {
        if (afterHash && token == f.rgb)
            return &f.toRgb;
        // The eight-digit form needs no # before it.
        if (token == f.argb)
            return &f.toArgb;
        if (afterHash && !f.shortRgb.empty() && token == f.shortRgb)
            return &f.toRgb;
    }
    return nullptr;
}

/** The colour replacement over `size` bytes of UTF-8 text, in one pass. */
std::string replaceColours (const char* text, size_t size, const std::vector<KV_AssetLayer::ColourPair>& pairs)
{
    std::vector<ColourForms> forms;
    forms.reserve (pairs.size());
    for (const auto& pair : pairs)
        forms.push_back (formsOf (pair.first, pair.second));

    std::string out;
    // The spare bytes take up the growth of short forms: f0f becomes six digits, three more than
    // before.
    out.reserve (size + 64);
    size_t i = 0;
    // Replaced text goes to `out` and is not scanned again, so pairs that swap two colours do not
    // undo each other.
    while (i < size)
    {
        if (!isTokenByte (text[i]))
        {
            out.push_back (text[i++]);
            continue;
        }

        // Tokens are maximal runs, so each starts after a byte that is no letter or digit.
        auto end = i;
        // Taking the whole run keeps longer words intact: in #ff00ffaa the token is ff00ffaa,
        // which does not match ff00ff.
        while (end < size && isTokenByte (text[end]))
            ++end;

        const std::string_view token (text + i, end - i);
        // A # form counts only when the # itself does not follow a letter or digit.
        const auto afterHash = i > 0 && text[i - 1] == '#' && (i == 1 || !isTokenByte (text[i - 2]));
        if (auto* replacement = forms.empty() ? nullptr : replacementFor (token, afterHash, forms))
            out += *replacement;
        else
            out.append (token);
        i = end;
    }
    return out;
}
} // namespace

//==============================================================================
KV_AssetLayer::KV_AssetLayer()
{
    setRepaintsOnMouseActivity (false);
    setInterceptsMouseClicks (false, false);
    fade.onStep = [this] (float value)
    {
        alpha = value;
        listeners.call ([this] (Listener& l) { l.layerNeedsRepaint (this); });
    };
    reset();
}

KV_AssetLayer::~KV_AssetLayer()
{
    // Stopped before the reset, because onStep uses this object.
    fade.stopTimer();
    reset();
}

void KV_AssetLayer::setName (const juce::String& newName)
{
    juce::Component::setName (newName);
    fade.setName (newName.toStdString());
}

// Empties the layer and restores the drawing defaults. Alpha survives and is copied into the fade;
// the natural size and the theme source and colours also stay.
void KV_AssetLayer::reset()
{
    imageDrawable.setImage (juce::Image());
    svgDocument.reset();
    path.clear();
    type = NONE;
    placement = juce::RectanglePlacement::centred;
    pathColor = juce::Colours::white;
    rotates = true;
    pathLineWidth = 4.0f;
    angle = 0.0f;
    fade.setValue (alpha);
    cacheImage = juce::Image();
    cacheValid = false;
}

//==============================================================================
juce::String KV_AssetLayer::replaceSvgColor (const juce::String& svg, juce::Colour from, juce::Colour to)
{
    return replaceSvgColors (svg, {{from, to}});
}

juce::String KV_AssetLayer::replaceSvgColors (const juce::String& svg, const std::vector<ColourPair>& pairs)
{
    const auto result = replaceColours (svg.toRawUTF8(), svg.getNumBytesAsUTF8(), pairs);
    return juce::String::fromUTF8 (result.data(), (int)result.size());
}

//==============================================================================
void KV_AssetLayer::setSvg (const char* text, bool shouldRotate, float newBypassAlpha)
{
    // Stored even when the text is null, in which case the present artwork stays.
    rotates = shouldRotate;
    bypassAlpha = newBypassAlpha;
    if (text == nullptr)
        return;

    loadSvg (text);
}

// On failure the previous artwork, size and type remain. After success the new artwork draws with
// its own transform until the next setAngle. The cached image needs no clearing here, since the
// document's id is part of the key that paintSvg compares.
void KV_AssetLayer::loadSvg (const std::string& text)
{
    ++parseCount;
    auto document = KV_SvgDocuments::get (text);
    if (document == nullptr)
        return;

    naturalWidth = document->naturalWidth;
    naturalHeight = document->naturalHeight;
    type = SVG;
    svgDocument = std::move (document);
    angle = 0.0f;
    turned = false;
}

// Keeps the data pointer and the colour pointers without copying what they point to, so both must
// outlive their use here: each updateTheme reads them again. Placeholder i is replaced by colour
// i.
void KV_AssetLayer::setSvgWithThemeColors (const void* data, int size, const std::vector<juce::Colour>& placeholders,
                                           const std::vector<const juce::Colour*>& colours, bool shouldRotate,
                                           float newBypassAlpha)
{
    svgData = static_cast<const char*> (data);
    svgSize = size;
    placeholderColors = placeholders;
    themeColors = colours;
    rotates = shouldRotate;
    bypassAlpha = newBypassAlpha;
    updateTheme();
}

// Starts from the original data each time, because the placeholders are gone from text that has
// already been recoloured. Layers without such data are left as they are.
void KV_AssetLayer::updateTheme()
{
    if (svgData == nullptr || svgSize <= 0)
        return;

    std::vector<ColourPair> pairs;
    // Three placeholders and two colours make two pairs; a null colour leaves its placeholder in
    // the text without shifting the others.
    const auto count = juce::jmin (placeholderColors.size(), themeColors.size());
    for (size_t i = 0; i < count; ++i)
        if (themeColors[i] != nullptr)
            pairs.emplace_back (placeholderColors[i], *themeColors[i]);

    loadSvg (replaceColours (svgData, (size_t)svgSize, pairs));
}

void KV_AssetLayer::setSvgWithColorReplacement (const char* text, juce::Colour from, juce::Colour to,
                                                bool shouldRotate, float newBypassAlpha)
{
    // Passed on so that setSvg still stores the rotation and bypass values.
    if (text == nullptr)
    {
        setSvg (nullptr, shouldRotate, newBypassAlpha);
        return;
    }
    // The temporary string lives until setSvg returns, by which time loadSvg has had its own copy.
    setSvg (replaceSvgColor (juce::String::fromUTF8 (text), from, to).toRawUTF8(), shouldRotate, newBypassAlpha);
}

void KV_AssetLayer::setPath (const void* data, size_t size)
{
    path.clear();
    path.loadPathFromData (data, size);
    type = PATH;
    // The natural size is that of the bare outline, without the line width.
    const auto area = path.getBounds();
    naturalWidth = area.getWidth();
    naturalHeight = area.getHeight();
}

void KV_AssetLayer::addImage (const juce::Image& image)
{
    if (!image.isValid())
        return;

    // An empty layer takes the first image; once the type is set, further images are dropped.
    if (type == NONE)
    {
        imageDrawable.setImage (image);
        naturalWidth = (float)image.getWidth();
        naturalHeight = (float)image.getHeight();
    }
    type = IMAGE;
}

juce::Image KV_AssetLayer::getImage (int) const { return imageDrawable.getImage(); }

//==============================================================================
void KV_AssetLayer::setAngle (float degrees)
{
    if (!rotates || type != SVG || !hasDrawable())
        return;

    angle = degrees;
    // Tells an angle of 0 set here from artwork never turned: the first replaces the document's
    // own transform, the second keeps it.
    turned = true;
}

void KV_AssetLayer::paint (juce::Graphics& g, float opacity)
{
    // A layer at 0.5 under an opacity of 0.5 draws at 0.25.
    const auto a = alpha * opacity;
    switch (type)
    {
        case SVG:
            paintSvg (g, a);
            break;
        case IMAGE:
            if (a > 0.0f)
                imageDrawable.drawWithin (g, bounds, placement, a);
            break;
        case PATH:
        {
            // Stretched to fill the bounds; always at the colour's own opacity.
            auto p = path;
            p.applyTransform (p.getTransformToScaleToFit (bounds, false, juce::Justification::centred));
            g.setColour (pathColor);
            // The path is fitted before it is stroked, so the line is not stretched with it: width
            // 4 at scale 1.5 gives 3 pixels.
            g.strokePath (p, juce::PathStrokeType (pathLineWidth * kv::designToPixels (scale)));
            break;
        }
        case NONE:
            break;
    }
}

// Opacity is not part of the key, so a fade composites the same image at each step instead of
// rendering again.
void KV_AssetLayer::paintSvg (juce::Graphics& g, float opacity)
{
    if (!hasDrawable() || svgDocument->canvas.isEmpty() || opacity <= 0.0f || bounds.isEmpty())
        return;

    // Rendered at the device's pixel density, so that the composited image stays sharp.
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    KV_RasterCache::Key key;
    key.source = svgDocument->id;
    key.width = bounds.getWidth();
    key.height = bounds.getHeight();
    key.pixelScale = pixelScale;
    key.angle = angle;
    key.variant = placement.getFlags() | (turned ? TURNED : 0);
    // Also stops a pixel density of 0 before the division by it below.
    if ((int)std::ceil (key.width * pixelScale) <= 0 || (int)std::ceil (key.height * pixelScale) <= 0)
        return;

    if (!cacheValid || !(key == cacheKey))
    {
        cacheImage = KV_RasterCache::findOrRender (key, [this, &key] { return render (key); });
        cacheKey = key;
        // An invalid image is not kept as a hit, so the next paint asks again.
        cacheValid = cacheImage.isValid();
        // Counts each miss of the layer's own image, even if the shared cache can supply it.
        ++renderCount;
    }

    const juce::Graphics::ScopedSaveState state (g);
    g.setOpacity (opacity);
    // Scales device pixels back to layout units: 101 pixels at density 2 cover 50.5.
    g.drawImageTransformed (cacheImage,
                            juce::AffineTransform::scale (1.0f / pixelScale).translated (bounds.getX(), bounds.getY()));
}

juce::Image KV_AssetLayer::render (const KV_RasterCache::Key& key) const
{
    // Rounded up so that the fraction fits: 50.3 at density 1.5 is 75.45, which takes 76 pixels.
    const auto width = (int)std::ceil (key.width * key.pixelScale);
    const auto height = (int)std::ceil (key.height * key.pixelScale);
    juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());

    // The document is shared: for this drawing its drawable takes the rotation of a turned
    // layer (about the artwork's centre, clockwise on screen; it replaces the drawable's own
    // transform) or else its own transform.
    auto& drawable = *svgDocument->drawable;
    // Set for every rendering, since another layer sharing the document may have left its own
    // rotation in the drawable.
    drawable.setTransform ((key.variant & TURNED) != 0
                               ? juce::AffineTransform::rotation (key.angle * juce::MathConstants<float>::pi / 180.0f,
                                                                  0.5f * naturalWidth, 0.5f * naturalHeight)
                               : svgDocument->transform);
    juce::Graphics ig (image);
    const juce::Rectangle<float> area (key.width * key.pixelScale, key.height * key.pixelScale);
    // Fits the fixed canvas, not the turned outline, so the artwork keeps its size and centre as
    // it rotates.
    drawable.draw (ig, 1.0f, placement.getTransformToFit (svgDocument->canvas, area));
    return image;
}

//==============================================================================
void KV_AssetLayer::fadeToAlpha (float target, float ms) { fade.retargetTimedFade (target, ms, 0.0f, 60); }

// Tells no listener, unlike a fade step; the caller sees to the repaint.
void KV_AssetLayer::setAlphaDirect (float a)
{
    fade.stopTimedFade();
    alpha = a;
    fade.setValue (a);
}
