// The 53 embedded SVG files: present under their names, the size they state, drawn by JUCE's
// SVG parser with nothing it would ignore, content that fills the view box (JUCE fits a drawing
// by its content's bounds), and placeholder colours that the asset layers can replace.

#include "ArtworkCatalogue.h"
#include "ArtworkTestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace lumbra_artwork;
using namespace artwork_test;

TEST (ArtworkFiles, EveryFileIsEmbeddedUnderItsNameAndNoOtherDrawingIs)
{
    std::set<juce::String> expected;
    for (const auto& f : files())
    {
        SCOPED_TRACE (f.resource);
        int size = 0;
        EXPECT_NE (BinaryData::getNamedResource (f.resource, size), nullptr);
        EXPECT_GT (size, 100);
        expected.insert (f.resource);
    }
    EXPECT_EQ (expected.size(), 53u);

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        const juce::String name (BinaryData::namedResourceList[i]);
        if (name.endsWith ("_svg"))
        {
            EXPECT_TRUE (expected.count (name) == 1) << name << " is embedded but not in the catalogue";
        }
    }
}

TEST (ArtworkFiles, RootStatesItsSizeAndViewBox)
{
    for (const auto& f : files())
    {
        SCOPED_TRACE (f.resource);
        const auto xml = juce::parseXML (resourceText (f.resource));
        ASSERT_NE (xml, nullptr);
        EXPECT_TRUE (xml->hasTagName ("svg"));
        // The asset layers read the natural size from the leading number of width and height.
        EXPECT_FLOAT_EQ (xml->getStringAttribute ("width").getFloatValue(), f.width);
        EXPECT_FLOAT_EQ (xml->getStringAttribute ("height").getFloatValue(), f.height);
        EXPECT_EQ (xml->getStringAttribute ("viewBox"),
                   "0 0 " + juce::String (f.width, 0) + " " + juce::String (f.height, 0));
    }
}

TEST (ArtworkFiles, UsesOnlyWhatTheSvgParserDraws)
{
    const std::set<juce::String> elements = {"svg", "defs", "linearGradient", "radialGradient", "stop", "g",
                                             "path", "rect", "circle", "ellipse", "line", "polygon", "polyline"};
    const std::set<juce::String> refused = {"style", "class", "href", "xlink:href", "filter", "mask", "clip-path",
                                            "transform", "gradientTransform"};
    for (const auto& f : files())
    {
        SCOPED_TRACE (f.resource);
        const auto xml = juce::parseXML (resourceText (f.resource));
        ASSERT_NE (xml, nullptr);
        forEachElement (*xml, [&] (const juce::XmlElement& e)
                        {
                            EXPECT_TRUE (elements.count (e.getTagName()) == 1) << "element " << e.getTagName();
                            for (int a = 0; a < e.getNumAttributes(); ++a)
                            {
                                EXPECT_TRUE (refused.count (e.getAttributeName (a)) == 0)
                                    << "attribute " << e.getAttributeName (a) << " of " << e.getTagName();
                            }
                            if (e.hasAttribute ("fill") && e.getStringAttribute ("fill").startsWith ("url("))
                            {
                                EXPECT_TRUE (xml->getChildByName ("defs") != nullptr);
                            }
                        });
    }
}

TEST (ArtworkFiles, ParsesAndFitsByItsViewBox)
{
    for (const auto& f : files())
    {
        SCOPED_TRACE (f.resource);
        const auto drawable = drawableFromText (resourceText (f.resource));
        ASSERT_NE (drawable, nullptr);
        // drawWithin fits the content's bounds into the layer: they must be the view box, or the
        // layers of one asset would be scaled and moved differently.
        EXPECT_EQ (drawable->getDrawableBounds(), juce::Rectangle<float> (0, 0, f.width, f.height));
    }
}

TEST (ArtworkFiles, DrawsSomethingAtItsSize)
{
    for (const auto& f : files())
    {
        SCOPED_TRACE (f.resource);
        const auto image = renderFile (resourceText (f.resource), f.width, f.height);
        const auto covered = coverage (image);
        EXPECT_GT (covered, 0.0) << "nothing drawn";
        if (juce::String (f.resource) == "layer_1_bg_svg")
        {
            EXPECT_DOUBLE_EQ (covered, 1.0) << "the panel background covers the whole panel";
        }
    }
}

TEST (ArtworkFiles, ColoursAreSixLowerCaseHexDigits)
{
    const std::regex anyHash ("#[^\"; )]*");
    const std::regex sixDigits ("#[0-9a-f]{6}");
    for (const auto& f : files())
    {
        SCOPED_TRACE (f.resource);
        const auto text = std::regex_replace (resourceText (f.resource).toStdString(), std::regex ("url\\(#[^)]*\\)"), "");
        for (std::sregex_iterator it (text.begin(), text.end(), anyHash), end; it != end; ++it)
        {
            EXPECT_TRUE (std::regex_match (it->str(), sixDigits)) << it->str();
        }
        EXPECT_EQ (text.find ("rgb("), std::string::npos);
    }
}

TEST (ArtworkFiles, ThemedFilesHoldExactlyTheirOwnPlaceholders)
{
    for (const auto& f : files())
    {
        if (f.placeholders.empty())
            continue;
        SCOPED_TRACE (f.resource);
        const auto text = resourceText (f.resource);
        for (auto placeholder : f.placeholders)
        {
            EXPECT_TRUE (text.contains (rgbText (placeholder))) << rgbText (placeholder) << " missing";
        }

        const auto tokens = colourTokens (text);
        for (const auto& token : tokens)
        {
            const bool own = std::any_of (f.placeholders.begin(), f.placeholders.end(),
                                          [&] (juce::Colour p) { return token == rgbText (p); });
            if (own)
                continue;
            for (auto placeholder : allPlaceholders())
            {
                EXPECT_NE (token, rgbText (placeholder)) << "another layer's placeholder";
                // Nor its short form (#f0f) at the start of a longer colour text: the art stays
                // right even under a plain substring replacement.
                const auto shortForm = shortText (placeholder);
                if (shortForm.isNotEmpty())
                {
                    EXPECT_FALSE (token.startsWith (shortForm)) << token << " begins with " << shortForm;
                }
            }
        }
        // Neither the upper-case ARGB form of a placeholder may occur anywhere.
        for (auto placeholder : allPlaceholders())
        {
            EXPECT_FALSE (text.contains (placeholder.toDisplayString (true).toUpperCase()));
        }
    }
}

TEST (ArtworkFiles, PlainFilesHoldNoShortPlaceholderText)
{
    // A plain layer is never recoloured, but its text must not mimic a placeholder's short form
    // either, so that moving it into a themed asset cannot recolour it by accident.
    for (const auto& f : files())
    {
        if (!f.placeholders.empty())
            continue;
        SCOPED_TRACE (f.resource);
        EXPECT_FALSE (resourceText (f.resource).contains ("#f0f"));
    }
}
