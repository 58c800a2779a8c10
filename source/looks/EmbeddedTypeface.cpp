#include "EmbeddedTypeface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

struct EmbeddedTypeface::Face
{
    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face (face);
        if (library != nullptr)
            FT_Done_FreeType (library);
    }

    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

namespace
{
/** A point of the outline in units of the font's height, y upwards turned downwards. */
juce::Point<float> pointAt (const FT_Outline& outline, int index, float scale)
{
    return {scale * (float)outline.points[index].x, -scale * (float)outline.points[index].y};
}

int tagAt (const FT_Outline& outline, int index) { return FT_CURVE_TAG (outline.tags[index]); }

/** The outline as a path: every contour closed, on-curve points joined by lines, a conic
    control point by a quadratic curve to the next on-curve point (or to the midpoint of two
    successive controls), two cubic control points by a cubic curve. False for an outline with
    a broken cubic segment. */
bool outlineToPath (const FT_Outline& outline, float scale, juce::Path& path)
{
    int start = 0;
    for (int contour = 0; contour < outline.n_contours; ++contour)
    {
        const int end = outline.contours[contour];
        for (int p = start; p <= end; ++p)
        {
            const auto point = pointAt (outline, p, scale);
            const auto tag = tagAt (outline, p);
            if (p == start)
            {
                // A contour that begins with a conic control starts at the last point, or
                // midway to it when that is a control too.
                if (tag == FT_CURVE_TAG_CONIC)
                {
                    auto from = pointAt (outline, end, scale);
                    if (tagAt (outline, end) != FT_CURVE_TAG_ON)
                        from = {(point.x + from.x) * 0.5f, (point.y + from.y) * 0.5f};
                    path.startNewSubPath (from);
                }
                else
                {
                    path.startNewSubPath (point);
                }
            }

            if (tag == FT_CURVE_TAG_ON)
            {
                if (p != start)
                    path.lineTo (point);
            }
            else if (tag == FT_CURVE_TAG_CONIC)
            {
                const int next = p == end ? start : p + 1;
                auto to = pointAt (outline, next, scale);
                if (tagAt (outline, next) == FT_CURVE_TAG_CONIC)
                    to = {(point.x + to.x) * 0.5f, (point.y + to.y) * 0.5f};
                else
                    ++p;
                path.quadraticTo (point, to);
            }
            else if (tag == FT_CURVE_TAG_CUBIC)
            {
                const int second = p + 1;
                const int to = p == end - 1 ? start : p + 2;
                if (p >= end || tagAt (outline, second) != FT_CURVE_TAG_CUBIC || tagAt (outline, to) != FT_CURVE_TAG_ON)
                    return false;
                path.cubicTo (point, pointAt (outline, second, scale), pointAt (outline, to, scale));
                p += 2;
            }
        }
        path.closeSubPath();
        start = end + 1;
    }
    return true;
}
} // namespace

juce::Typeface::Ptr EmbeddedTypeface::create (const void* data, size_t size)
{
    auto face = std::make_unique<Face>();
    if (data == nullptr || FT_Init_FreeType (&face->library) != 0)
        return new juce::CustomTypeface();
    if (FT_New_Memory_Face (face->library, static_cast<const FT_Byte*> (data), (FT_Long)size, 0, &face->face) != 0)
    {
        face->face = nullptr;
        return new juce::CustomTypeface();
    }
    // Unicode when the font has such a character map, else its first.
    if (FT_Select_Charmap (face->face, FT_ENCODING_UNICODE) != 0 && face->face->num_charmaps > 0)
        FT_Set_Charmap (face->face, face->face->charmaps[0]);
    return new EmbeddedTypeface (std::move (face));
}

EmbeddedTypeface::EmbeddedTypeface (std::unique_ptr<Face> face) : m_face (std::move (face))
{
    const auto* f = m_face->face;
    setCharacteristics (f->family_name, f->style_name, (float)f->ascender / (float)(f->ascender - f->descender), L' ');
}

EmbeddedTypeface::~EmbeddedTypeface() = default;

void EmbeddedTypeface::preload (const juce::String& characters)
{
    for (const auto c : characters)
        getStringWidth (juce::String::charToString (c));
}

bool EmbeddedTypeface::loadGlyphIfPossible (juce::juce_wchar character)
{
    auto* face = m_face->face;
    const auto glyph = FT_Get_Char_Index (face, (FT_ULong)character);
    if (FT_Load_Glyph (face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING) != 0
        || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;

    const auto height = (float)(face->ascender - face->descender);
    const auto scale = 1.0f / height;
    juce::Path shape;
    if (!outlineToPath (face->glyph->outline, scale, shape))
        return false;
    addGlyph (character, shape, (float)face->glyph->metrics.horiAdvance * scale);

    // Its kerning with every character of the font that may follow it.
    if ((face->face_flags & FT_FACE_FLAG_KERNING) != 0)
    {
        FT_UInt right = 0;
        for (auto code = FT_Get_First_Char (face, &right); right != 0; code = FT_Get_Next_Char (face, code, &right))
        {
            FT_Vector kerning;
            if (FT_Get_Kerning (face, glyph, right, FT_KERNING_UNSCALED, &kerning) == 0 && kerning.x != 0)
                addKerningPair (character, (juce::juce_wchar)code, (float)kerning.x / height);
        }
    }
    return true;
}
