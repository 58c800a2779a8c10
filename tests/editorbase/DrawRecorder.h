#pragma once

// The looks' recording graphics context (fills with their paths and colours), with the glyphs
// of drawn text recorded too: for exact checks of the settings look and the help tips'
// boxes, positions, fonts and colours without comparing glyph pixels.

#include "../looks/PainterRecorder.h"

#include <ostream>
#include <vector>

namespace juce
{
/** Rectangles in test messages as their text. */
inline void PrintTo (const Rectangle<int>& r, std::ostream* os) { *os << r.toString(); }
} // namespace juce

namespace editorbase_test
{
class DrawRecorder : public looks_test::PainterRecorder
{
public:
    struct Glyph
    {
        int number;
        juce::Point<float> origin; // the glyph's anchor on the baseline
        juce::Font font;
        juce::FillType fill;
    };

    std::vector<Glyph> glyphs;

    void drawGlyph (int number, const juce::AffineTransform& t) override
    {
        glyphs.push_back ({number, {t.getTranslationX(), t.getTranslationY()}, getFont(), currentFill()});
    }

    /** The filled paths in a colour, as their flattened bounds. */
    std::vector<juce::Rectangle<float>> fillBoundsIn (juce::Colour colour) const
    {
        std::vector<juce::Rectangle<float>> result;
        for (const auto& op : fillsIn (colour))
            result.push_back (looks_test::filledBounds (op.path, op.transform));
        return result;
    }

    /** The glyphs drawn on a typeface. */
    std::vector<Glyph> glyphsOn (const juce::Font& typefaceOf) const
    {
        std::vector<Glyph> result;
        for (const auto& g : glyphs)
            if (g.font.getTypefacePtr() == typefaceOf.getTypefacePtr())
                result.push_back (g);
        return result;
    }
};

/** What a painting call asks of a context, glyphs included. */
template <typename Paint>
DrawRecorder recordDrawing (Paint paint)
{
    return looks_test::record<DrawRecorder> (paint);
}
} // namespace editorbase_test
