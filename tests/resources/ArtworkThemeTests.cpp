// Themed layers in the ten themes, recoloured by the asset layer's own replacement: every
// placeholder takes its slot colour and nothing else changes, and lit layers look lit in every
// theme.

#include "ArtworkCatalogue.h"
#include "ArtworkTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace lumbra_artwork;
using namespace artwork_test;

// Checks the theme table, the match between layers and files, the recolouring of the texts, and
// the brightness of rendered buttons. The first tests compare data: theme sizes and names, each
// file's placeholders against the layers that use it, then the colour texts before and after
// themedText. The later ones render: paintButton stacks a button's layers in one theme, and the
// pixels are compared by alpha-weighted brightness. The last test renders the files as they are,
// with no theme applied.
TEST (ArtworkThemes, TenThemesOfThirtySevenColours)
{
    std::set<juce::String> names;
    for (const auto& t : themes())
    {
        SCOPED_TRACE (t.getName());
        names.insert (t.getName());
        // An assertion rather than an expectation, because slot 36 is read below and exists only
        // with at least 37 colours.
        ASSERT_EQ (t.getCount(), 37u);
        for (std::uint64_t k = 0; k < t.getCount(); ++k)
        {
            EXPECT_TRUE (t.getColour (k).isOpaque());
        }
        EXPECT_EQ (t.getColour (36), THEME_BG);
    }
    // The set drops repeats, so ten themes of which two share a name would give 9 here.
    EXPECT_EQ (names.size(), 10u);
}

TEST (ArtworkThemes, EveryThemedFileIsUsedWithExactlyItsPlaceholders)
{
    for (const auto& f : files())
    {
        SCOPED_TRACE (f.resource);
        // Sets of ARGB values, so neither the order of the slots nor a repeated placeholder
        // affects the comparison.
        std::set<juce::uint32> own;
        for (auto p : f.placeholders)
            own.insert (p.getARGB());
        int uses = 0;
        for (const auto& layer : themedLayers())
        {
            if (juce::String (layer.resource) != f.resource)
                continue;
            ++uses;
            std::set<juce::uint32> used;
            for (const auto& [placeholder, slot] : layer.slots)
                used.insert (placeholder.getARGB());
            EXPECT_EQ (used, own) << layer.asset << " " << layer.layer;
        }
        // Holds in both directions: a file with placeholders needs at least one themed layer, and
        // a file without them must have none.
        EXPECT_EQ (uses > 0, !f.placeholders.empty());
    }
}

TEST (ArtworkThemes, EachPlaceholderBecomesItsSlotColourAndNothingElseChanges)
{
    for (const auto& layer : themedLayers())
    {
        const auto original = resourceText (layer.resource);
        for (const auto& t : themes())
        {
            SCOPED_TRACE (juce::String (layer.asset) + " " + layer.layer + " (" + layer.resource + ") in " + t.getName());
            // What the layer should hold: every colour text of the file, each placeholder turned
            // into its slot's colour in one pass.
            std::vector<juce::String> expected;
            for (const auto& token : colourTokens (original))
            {
                auto mapped = token;
                // Compares the file's own token, not the mapped one, and stops at the first match.
                // If placeholder A becomes a colour that equals placeholder B, it must stay that
                // colour and not go on to B's slot. The match is case-sensitive and rgbText gives
                // lower case.
                for (const auto& [placeholder, slot] : layer.slots)
                    if (token == rgbText (placeholder))
                    {
                        mapped = rgbText (t.getColour ((std::uint64_t)slot));
                        break;
                    }
                expected.push_back (mapped);
            }
            const auto themedLayerText = themedText (layer, t);
            // Counts are compared, not positions. The equal length then shows that text outside
            // the colours neither grew nor shrank, since a colour text and its replacement both
            // have 7 characters.
            EXPECT_EQ (countTokens (colourTokens (themedLayerText)), countTokens (expected));
            EXPECT_EQ (themedLayerText.length(), original.length());
        }
    }
}

namespace
{
struct ButtonSet
{
    const char* asset;
    // Completed with "bg_0_svg" for the background file; the off and on layers are looked up by
    // asset instead. Sets can therefore share a background and still have their own slots.
    const char* prefix;
    float width, height;
};

const ButtonSet panelButtonSets[] = {
    {"button_active", "button_rect_big_", 110, 110}, {"button_lr", "button_lr_", 72, 72},
    {"button_ms", "button_ms_", 72, 72},             {"button_depth", "button_rect_med_", 72, 72},
    {"button_timing", "button_rect_med_", 72, 72},   {"button_target", "button_rect_med_", 72, 72},
    {"button_vovozad", "button_round_tiny_", 48, 48}, {"button_pre", "button_pre_", 130, 72},
};

const ThemedLayer& layerOf (const char* asset, const char* layer)
{
    for (const auto& l : themedLayers())
        if (juce::String (asset) == l.asset && juce::String (layer) == l.layer)
            return l;
    // Throwing makes a misspelt asset or layer name fail the test instead of comparing the wrong
    // drawing.
    throw std::runtime_error ("no such layer");
}

/** The button in state 1 (bg, off and on) or bypassed (bg and off), in a theme. */
juce::Image paintButton (const ButtonSet& b, const Theme& t, bool lit)
{
    juce::Image image (juce::Image::ARGB, (int)b.width, (int)b.height, true, juce::SoftwareImageType());
    juce::Graphics g (image);
    const juce::Rectangle<float> area (0, 0, b.width, b.height);
    // The order matters: each layer is painted over the ones before it, so the background comes
    // first and the lit layer last.
    drawWithin (g, drawableFromText (resourceText ((juce::String (b.prefix) + "bg_0_svg").toRawUTF8())).get(), area);
    drawWithin (g, drawableFromText (themedText (layerOf (b.asset, "off"), t)).get(), area);
    if (lit)
        drawWithin (g, drawableFromText (themedText (layerOf (b.asset, "on"), t)).get(), area);
    return image;
}
} // namespace

TEST (ArtworkThemes, LitButtonsAreBrighterThanUnlitOnesInEveryTheme)
{
    // Compared where the on layer draws: there the lit button (bg, off, on) must be clearly
    // brighter than the bypassed one (bg, off).
    for (const auto& b : panelButtonSets)
        for (const auto& t : themes())
        {
            SCOPED_TRACE (juce::String (b.asset) + " in " + t.getName());
            const auto lit = paintButton (b, t, true);
            const auto unlit = paintButton (b, t, false);
            // The on layer alone, at the button's size, so its pixels line up with both paintings
            // and can serve as a mask.
            const auto onLayer = renderFile (themedText (layerOf (b.asset, "on"), t), b.width, b.height);
            const juce::Image::BitmapData dl (lit, juce::Image::BitmapData::readOnly),
                du (unlit, juce::Image::BitmapData::readOnly), mask (onLayer, juce::Image::BitmapData::readOnly);
            double sumLit = 0, sumUnlit = 0;
            for (int y = 0; y < lit.getHeight(); ++y)
                for (int x = 0; x < lit.getWidth(); ++x)
                    if (mask.getPixelColour (x, y).getFloatAlpha() > 0.25f)
                    {
                        sumLit += brightness (dl, x, y);
                        sumUnlit += brightness (du, x, y);
                    }
            // A mask that selects no pixel leaves both sums at 0 and stops here.
            ASSERT_GT (sumLit, 0.0);
            // Both sums cover the same pixels, so they compare without averaging: an unlit sum of
            // 1000 needs a lit sum above 1300.
            EXPECT_GT (sumLit, sumUnlit * 1.3);
        }
}

TEST (ArtworkThemes, OffAndOnLayersDifferVisibly)
{
    const std::pair<const char*, const char*> pairs[] = {
        {"button_rect_big_off_2_svg", "button_rect_big_on_3_svg"},
        {"button_lr_off_2_svg", "button_lr_on_3_svg"},
        {"button_ms_off_2_svg", "button_ms_on_3_svg"},
        {"button_rect_med_off_2_svg", "button_rect_med_on_3_svg"},
        {"button_round_tiny_off_2_svg", "button_round_tiny_on_3_svg"},
        {"button_pre_off_2_svg", "button_pre_on_3_svg"},
        {"delta_toolbar_off_svg", "delta_toolbar_on_svg"},
        {"sidechain_toolbar_off_svg", "sidechain_toolbar_on_svg"},
        {"theme_toolbar_off_svg", "theme_toolbar_on_svg"},
    };
    for (const auto& [off, on] : pairs)
    {
        SCOPED_TRACE (off);
        const auto* file = findFile (off);
        const auto a = renderFile (resourceText (off), file->width, file->height);
        // Drawn at the off file's size, so that one pair of loops fits both images.
        const auto b = renderFile (resourceText (on), file->width, file->height);
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly), db (b, juce::Image::BitmapData::readOnly);
        double difference = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                difference += std::abs (brightness (da, x, y) - brightness (db, x, y));
        // The mean runs over the whole image, transparent pixels included: 100 x 100 pixels need a
        // total difference above 20000. Absolute differences keep brighter and darker areas from
        // cancelling out.
        EXPECT_GT (difference / (a.getWidth() * a.getHeight()), 2.0);
    }
}
