/*
 * Builds typefaces from the same embedded bytes in two ways, through EmbeddedTypeface::create and
 * through JUCE, and expects equal answers from both. FreeType supplies the list of characters to
 * compare, so neither typeface decides what is tested. Further tests cover data that is no font,
 * and glyphs loaded ahead by preload against glyphs loaded when first asked for.
 */
#include "EmbeddedTypeface.h"
#include "FontAwesomeIcons.h"

#include <BinaryData.h>
#include <gtest/gtest.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

// The embedded fonts read by EmbeddedTypeface (without JUCE's scan of the system's fonts) give
// the same glyphs, advances, kerning and metrics as JUCE's own typeface of the same data, so
// every text the interface draws is drawn the same.
namespace
{
struct Resource
{
    const char* name;
    const char* data;
    int size;
};

std::vector<Resource> embeddedFonts()
{
    std::vector<Resource> fonts;
    for (const char* name : {"opensanslightwebfont_ttf", "opensanslightitalicwebfont_ttf", "opensansregularwebfont_ttf",
                             "opensansitalicwebfont_ttf", "opensanssemiboldwebfont_ttf",
                             "opensanssemibolditalicwebfont_ttf", "opensansboldwebfont_ttf",
                             "opensansbolditalicwebfont_ttf", "opensansextraboldwebfont_ttf",
                             "opensansextrabolditalicwebfont_ttf", "FontAwesome_otf"})
    {
        int size = 0;
        const auto* data = BinaryData::getNamedResource (name, size);
        fonts.push_back ({name, data, size});
    }
    return fonts;
}

/** Every character the font maps, read with FreeType apart from both typefaces. */
std::vector<juce::juce_wchar> charactersOf (const Resource& font)
{
    std::vector<juce::juce_wchar> characters;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    FT_Init_FreeType (&library);
    // FreeType reads from the given memory without copying it, so the bytes must outlive the face.
    // On failure the list stays empty.
    if (FT_New_Memory_Face (library, reinterpret_cast<const FT_Byte*> (font.data), font.size, 0, &face) == 0)
    {
        // A font without a Unicode map is walked through its first map instead.
        if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0)
            FT_Set_Charmap (face, face->charmaps[0]);
        FT_UInt glyph = 0;
        // The walk ends when FreeType sets the glyph index to 0, not when the code is 0.
        for (auto code = FT_Get_First_Char (face, &glyph); glyph != 0; code = FT_Get_Next_Char (face, code, &glyph))
            characters.push_back ((juce::juce_wchar)code);
        // Released before the library, which would otherwise destroy the face itself and leave
        // this pointer dangling.
        FT_Done_Face (face);
    }
    FT_Done_FreeType (library);
    return characters;
}
} // namespace

TEST (EmbeddedTypeface, ReadsEveryGlyphAsJuceReadsIt)
{
    // The characters whose pairs are compared for kerning: what the interface writes.
    juce::String pairs ("AVTWYLPFavwyoe.,:;-'\"0123456789 ");
    for (const auto& font : embeddedFonts())
    {
        SCOPED_TRACE (font.name);
        ASSERT_NE (font.data, nullptr);
        const auto ours = EmbeddedTypeface::create (font.data, (size_t)font.size);
        const auto juces = juce::Typeface::createSystemTypefaceFor (font.data, (size_t)font.size);
        ASSERT_NE (ours, nullptr);
        // For data it cannot read, create returns a typeface of another class. Without this check,
        // such a fallback could be compared with JUCE's typeface and pass.
        ASSERT_NE (dynamic_cast<EmbeddedTypeface*> (ours.get()), nullptr);

        EXPECT_EQ (ours->getName(), juces->getName());
        EXPECT_EQ (ours->getStyle(), juces->getStyle());
        // Metrics are compared exactly, with no tolerance.
        EXPECT_EQ (ours->getAscent(), juces->getAscent());
        EXPECT_EQ (ours->getDescent(), juces->getDescent());
        EXPECT_EQ (ours->getHeightToPointsFactor(), juces->getHeightToPointsFactor());

        const auto characters = charactersOf (font);
        // Guards against an empty list, with which the loop below would pass without comparing
        // anything.
        EXPECT_GT (characters.size(), 200u);
        // Counted rather than expected per character, so a broken font gives one failure instead
        // of hundreds.
        int differing = 0;
        for (const auto c : characters)
        {
            const auto text = juce::String::charToString (c);
            juce::Array<int> oursGlyphs, jucesGlyphs;
            juce::Array<float> oursX, jucesX;
            ours->getGlyphPositions (text, oursGlyphs, oursX);
            juces->getGlyphPositions (text, jucesGlyphs, jucesX);
            juce::Path a, b;
            // Outlines are requested by character code, not by the indices getGlyphPositions
            // returned.
            ours->getOutlineForGlyph ((int)c, a);
            juces->getOutlineForGlyph ((int)c, b);
            if (oursGlyphs != jucesGlyphs || oursX != jucesX || a != b)
                ++differing;
        }
        EXPECT_EQ (differing, 0);

        // Both orders of a pair are measured, "AV" and "VA", since kerning depends on which
        // character comes first.
        for (const auto left : pairs)
            for (const auto right : pairs)
            {
                const auto text = juce::String::charToString (left) + juce::String::charToString (right);
                ASSERT_EQ (ours->getStringWidth (text), juces->getStringWidth (text)) << text;
            }
    }
}

TEST (EmbeddedTypeface, DataFreeTypeCannotReadGivesAnEmptyTypeface)
{
    // With its terminating zero this is 18 bytes, so create gets real but unreadable data; the
    // second case gives it none.
    const char garbage[] = "not a font at all";
    for (const auto& typeface : {EmbeddedTypeface::create (garbage, sizeof (garbage)), EmbeddedTypeface::create (nullptr, 0)})
    {
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (dynamic_cast<EmbeddedTypeface*> (typeface.get()), nullptr);
    }
}

TEST (EmbeddedTypeface, PreloadedGlyphsAreTheOnesReadOnDemand)
{
    const auto preloaded = EmbeddedTypeface::create (BinaryData::opensansregularwebfont_ttf,
                                                     (size_t)BinaryData::opensansregularwebfont_ttfSize);
    const auto onDemand = EmbeddedTypeface::create (BinaryData::opensansregularwebfont_ttf,
                                                    (size_t)BinaryData::opensansregularwebfont_ttfSize);
    const juce::String text ("Depth 0.0 dB Target");
    // The cast is to a reference, so a fallback typeface would throw here and fail the test.
    dynamic_cast<EmbeddedTypeface&> (*preloaded).preload (text);
    EXPECT_EQ (preloaded->getStringWidth (text), onDemand->getStringWidth (text));
    juce::Path a, b;
    // 'D' occurs in the preloaded text, while the other typeface is asked for its outline here for
    // the first time.
    preloaded->getOutlineForGlyph ('D', a);
    onDemand->getOutlineForGlyph ('D', b);
    EXPECT_TRUE (a == b);
    // Two empty paths would also be equal.
    EXPECT_FALSE (a.isEmpty());
}
