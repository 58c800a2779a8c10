#pragma once

// Helpers of the artwork tests: rendering an SVG text into an image, measuring what it drew,
// and reading the colour texts out of a file.

#include "ArtworkCatalogue.h"

#include <functional>
#include <map>
#include <vector>

namespace artwork_test
{
inline void forEachElement (const juce::XmlElement& e, const std::function<void (const juce::XmlElement&)>& visit)
{
    visit (e);
    for (auto* child : e.getChildIterator())
        forEachElement (*child, visit);
}

/** Draws an SVG text into a transparent image of w x h pixels, as the asset layers do. */
inline juce::Image renderFile (const juce::String& svg, float w, float h, float angleDegrees = 0.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (w), juce::roundToInt (h), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    auto drawable = lumbra_artwork::drawableFromText (svg);
    if (drawable != nullptr)
    {
        if (angleDegrees != 0.0f)
            drawable->setTransform (juce::AffineTransform::rotation (juce::degreesToRadians (angleDegrees), w / 2, h / 2));
        drawable->drawWithin (g, {0.0f, 0.0f, w, h}, juce::RectanglePlacement::centred, 1.0f);
    }
    return image;
}

/** Share of the image's pixels that are not fully transparent. */
inline double coverage (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int covered = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            covered += data.getPixelColour (x, y).getAlpha() > 0 ? 1 : 0;
    return (double)covered / (double)(image.getWidth() * image.getHeight());
}

/** Brightness 0..255 of a pixel (alpha-weighted, over black). */
inline float brightness (const juce::Image::BitmapData& data, int x, int y)
{
    const auto c = data.getPixelColour (x, y);
    return c.getFloatAlpha() * (0.299f * c.getRed() + 0.587f * c.getGreen() + 0.114f * c.getBlue());
}

/** Mean brightness of a whole image. */
inline double meanBrightness (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    double sum = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += brightness (data, x, y);
    return sum / (image.getWidth() * image.getHeight());
}

inline juce::String rgbText (juce::Colour c) { return "#" + c.toDisplayString (false).toLowerCase(); }

/** "#rgb" when the colour's digits come in doubled pairs, else empty. */
inline juce::String shortText (juce::Colour c)
{
    const auto d = c.toDisplayString (false).toLowerCase();
    if (d[0] == d[1] && d[2] == d[3] && d[4] == d[5])
        return juce::String ("#") + d[0] + d[2] + d[4];
    return {};
}

/** Every colour text (# and the six digits) of an SVG text, in order; references to
    gradients (url(#id)) are not colours. */
inline std::vector<juce::String> colourTokens (const juce::String& text)
{
    std::vector<juce::String> tokens;
    for (int i = text.indexOfChar ('#'); i >= 0; i = text.indexOfChar (i + 1, '#'))
        if (!text.substring (juce::jmax (0, i - 4), i).endsWith ("url("))
            tokens.push_back (text.substring (i, i + 7));
    return tokens;
}

inline std::map<juce::String, int> countTokens (const std::vector<juce::String>& tokens)
{
    std::map<juce::String, int> counts;
    for (const auto& t : tokens)
        ++counts[t];
    return counts;
}
} // namespace artwork_test
