#pragma once

#include <juce_graphics/juce_graphics.h>

/** A typeface made from font data in memory (the embedded Open Sans and Font Awesome files),
    read with a FreeType library of its own.

    JUCE's Typeface::createSystemTypefaceFor (data, size) would do the same, but its first use
    in a process scans every font file of the system (it opens each one to list the installed
    families), which the plug-in never needs: its fonts are embedded. This typeface never looks
    at the system's fonts. It reads glyphs exactly as JUCE's own FreeType typeface does: the
    unscaled outlines (no hinting) in units of the font's height (ascender minus descender),
    conic segments as quadratic and cubic ones as cubic curves, the advances, and the kerning
    pairs of the font's kerning table; text is laid out and drawn the same. The family and style
    names are the font's own.

    Glyphs are read on first use, like JUCE's typeface: a typeface is used by one thread at a
    time (the message thread once it is handed out; JUCE's CustomTypeface has no lock of its
    own). `preload` reads a set of glyphs ahead of use. */
class EmbeddedTypeface : public juce::CustomTypeface
{
public:
    /** The typeface of `size` bytes of TrueType or OpenType data, which must stay valid while the
        typeface lives (embedded data does). Data FreeType cannot read gives an empty typeface
        (a juce::CustomTypeface without glyphs), never null: JUCE's own typeface would crash on
        such data. */
    static juce::Typeface::Ptr create (const void* data, size_t size);

    ~EmbeddedTypeface() override;

    /** Reads the glyphs of these characters now, with their kerning. */
    void preload (const juce::String& characters);

    bool loadGlyphIfPossible (juce::juce_wchar character) override;

private:
    struct Face;
    explicit EmbeddedTypeface (std::unique_ptr<Face> face);

    std::unique_ptr<Face> m_face;

    JUCE_DECLARE_NON_COPYABLE (EmbeddedTypeface)
};
