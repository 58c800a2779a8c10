/*
 * Builds ten typefaces from embedded Open Sans data and hands out fonts on them. The static font
 * getters go through instance(), which creates the singleton on the first request, pick the
 * upright or italic typeface of a weight and let makeFont set the height. Icon fonts take their
 * typeface from FontAwesomeIcons instead.
 */
#include "FontManager.h"

#include "EmbeddedTypeface.h"
#include "FontAwesomeIcons.h"

#include <BinaryData.h>

JUCE_IMPLEMENT_SINGLETON (FontManager)

namespace
{
// The bytes are read in place for as long as the typeface lives, so `data` must outlast it; the
// BinaryData arrays do.
FontManager::TypefacePtr makeTypeface (const char* data, int size)
{
    return EmbeddedTypeface::create (data, (size_t)size);
}

// A font made from a typeface alone starts at JUCE's default height, so the wanted height is set
// afterwards.
juce::Font makeFont (const FontManager::TypefacePtr& typeface, float height)
{
    juce::Font font (typeface);
    font.setHeight (height);
    return font;
}

// The constructor must not reach the static font getters, because getInstance() gives null while
// the instance is still being built.
FontManager& instance()
{
    auto* manager = FontManager::getInstance();
    // Only a request made from inside the constructor gets no instance.
    jassert (manager != nullptr);
    return *manager;
}
} // namespace

FontManager::FontManager()
{
    using namespace BinaryData;

    // The extra-bold slots take the bold data; the extra-bold resources are not read.
    m_extraBold = makeTypeface (opensansboldwebfont_ttf, opensansboldwebfont_ttfSize);
    m_extraBoldItalic = makeTypeface (opensansbolditalicwebfont_ttf, opensansbolditalicwebfont_ttfSize);
    // A separate typeface from the extra-bold one, though both read the same data, so glyphs
    // loaded by one are not shared with the other.
    m_bold = makeTypeface (opensansboldwebfont_ttf, opensansboldwebfont_ttfSize);
    m_boldItalic = makeTypeface (opensansbolditalicwebfont_ttf, opensansbolditalicwebfont_ttfSize);
    m_semiBold = makeTypeface (opensanssemiboldwebfont_ttf, opensanssemiboldwebfont_ttfSize);
    m_semiBoldItalic = makeTypeface (opensanssemibolditalicwebfont_ttf, opensanssemibolditalicwebfont_ttfSize);
    m_regular = makeTypeface (opensansregularwebfont_ttf, opensansregularwebfont_ttfSize);
    m_italic = makeTypeface (opensansitalicwebfont_ttf, opensansitalicwebfont_ttfSize);
    m_light = makeTypeface (opensanslightwebfont_ttf, opensanslightwebfont_ttfSize);
    m_lightItalic = makeTypeface (opensanslightitalicwebfont_ttf, opensanslightitalicwebfont_ttfSize);
}

// Clears the holder's pointer to this object, so that a later getInstance() builds a new one
// instead of returning a dangling pointer.
FontManager::~FontManager() { clearSingletonInstance(); }

FontManager::TypefacePtr FontManager::getLightTypeFace (bool italic) const { return italic ? m_lightItalic : m_light; }
FontManager::TypefacePtr FontManager::getRegularTypeFace (bool italic) const { return italic ? m_italic : m_regular; }
FontManager::TypefacePtr FontManager::getSemiBoldTypeFace (bool italic) const
{
    return italic ? m_semiBoldItalic : m_semiBold;
}
FontManager::TypefacePtr FontManager::getBoldTypeFace (bool italic) const { return italic ? m_boldItalic : m_bold; }
FontManager::TypefacePtr FontManager::getExtraBoldTypeFace (bool italic) const
{
    return italic ? m_extraBoldItalic : m_extraBold;
}

juce::Font FontManager::getLightFont (float height, bool italic)
{
    return makeFont (instance().getLightTypeFace (italic), height);
}
juce::Font FontManager::getRegularFont (float height, bool italic)
{
    return makeFont (instance().getRegularTypeFace (italic), height);
}
juce::Font FontManager::getSemiBoldFont (float height, bool italic)
{
    return makeFont (instance().getSemiBoldTypeFace (italic), height);
}
juce::Font FontManager::getBoldFont (float height, bool italic)
{
    return makeFont (instance().getBoldTypeFace (italic), height);
}
juce::Font FontManager::getExtraBoldFont (float height, bool italic)
{
    return makeFont (instance().getExtraBoldTypeFace (italic), height);
}

juce::Font FontManager::getIconFont (float height) { return makeFont (FontAwesomeIcons::getTypeface(), height); }
