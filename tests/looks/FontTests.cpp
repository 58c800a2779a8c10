/*
 * Checks the fonts the interface gets from FontManager and FontAwesomeIcons, and the embedded data
 * behind them. The manager is a single shared instance that outlives a test, so the tests that
 * depend on its absence delete it first. Typefaces are compared as objects, which shows whether
 * two calls share one or make their own. The last test leaves both classes out and reads the raw
 * font data with FreeType.
 */
#include "FontAwesomeIcons.h"
#include "FontManager.h"
#include "LooksTestSupport.h"

#include <BinaryData.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

using namespace looks_test;

namespace
{
// One row ties together the two ways to ask for a style: the typeface getter and the font maker
// must agree on the same typeface.
struct TypefaceCase
{
    const char* name;
    // A pointer to a member function, because the getter needs an instance; the font maker below
    // is static and fits a plain function pointer.
    FontManager::TypefacePtr (FontManager::*typeface) (bool) const;
    juce::Font (*font) (float, bool);
    bool italic;
    // The style name the typeface itself must report, which for the extra-bold rows differs from
    // the name of the getter.
    const char* style;
};

const TypefaceCase typefaceCases[] = {
    {"light", &FontManager::getLightTypeFace, &FontManager::getLightFont, false, "Light"},
    {"light italic", &FontManager::getLightTypeFace, &FontManager::getLightFont, true, "Light Italic"},
    {"regular", &FontManager::getRegularTypeFace, &FontManager::getRegularFont, false, "Regular"},
    {"italic", &FontManager::getRegularTypeFace, &FontManager::getRegularFont, true, "Italic"},
    {"semibold", &FontManager::getSemiBoldTypeFace, &FontManager::getSemiBoldFont, false, "Semibold"},
    {"semibold italic", &FontManager::getSemiBoldTypeFace, &FontManager::getSemiBoldFont, true, "Semibold Italic"},
    {"bold", &FontManager::getBoldTypeFace, &FontManager::getBoldFont, false, "Bold"},
    {"bold italic", &FontManager::getBoldTypeFace, &FontManager::getBoldFont, true, "Bold Italic"},
    // The extra-bold slots are made from the bold data.
    {"extra bold", &FontManager::getExtraBoldTypeFace, &FontManager::getExtraBoldFont, false, "Bold"},
    {"extra bold italic", &FontManager::getExtraBoldTypeFace, &FontManager::getExtraBoldFont, true, "Bold Italic"},
};

/** Code points of the icon font that the interface draws. */
const int iconCodePoints[] = {0xf004, 0xf00c, 0xf00d, 0xf013, 0xf060, 0xf061, 0xf062, 0xf063, 0xf07c,
                              0xf09a, 0xf0ac, 0xf0d7, 0xf0d8, 0xf128, 0xf12a, 0xf1f8, 0xf27e};

/** Reads an embedded font with FreeType, independently of JUCE. */
class FreeTypeFace
{
public:
    // A failed load leaves m_face null and is reported through isValid alone. The data is not
    // copied and must outlive this object.
    FreeTypeFace (const char* data, int size)
    {
        FT_Init_FreeType (&m_library);
        FT_New_Memory_Face (m_library, reinterpret_cast<const FT_Byte*> (data), size, 0, &m_face);
    }

    ~FreeTypeFace()
    {
        // The face goes first, because closing the library also destroys the faces that still
        // belong to it.
        if (m_face != nullptr)
            FT_Done_Face (m_face);
        FT_Done_FreeType (m_library);
    }

    // Must be checked before the methods below, which use m_face without a null check.
    bool isValid() const { return m_face != nullptr; }
    juce::String family() const { return m_face->family_name; }
    juce::String style() const { return m_face->style_name; }
    // FreeType returns index 0, the missing-glyph index, for a character the font does not map.
    bool hasGlyph (juce::juce_wchar c) const { return FT_Get_Char_Index (m_face, (FT_ULong)c) != 0; }

private:
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};
} // namespace

TEST (FontManager, HandsOutEveryOpenSansStyleAsTypefaceAndFont)
{
    auto* manager = FontManager::getInstance();
    ASSERT_NE (manager, nullptr);

    for (const auto& c : typefaceCases)
    {
        SCOPED_TRACE (c.name);
        // The bool chooses the italic variant, so each getter appears in two rows of the table.
        const auto typeface = (manager->*c.typeface) (c.italic);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), "Open Sans");
        EXPECT_EQ (typeface->getStyle(), c.style);

        // The font is that very typeface at the given height.
        const auto font = c.font (21.5f, c.italic);
        // Compares the objects, so a second typeface loaded from the same data would fail although
        // its name and style match.
        EXPECT_EQ (font.getTypefacePtr(), typeface);
        EXPECT_FLOAT_EQ (font.getHeight(), 21.5f);
        EXPECT_FLOAT_EQ (font.getHorizontalScale(), 1.0f);
    }

    // The extra-bold slots are typefaces of their own, not the bold ones.
    EXPECT_NE (manager->getExtraBoldTypeFace (false), manager->getBoldTypeFace (false));
}

TEST (FontManager, DeletingTheInstanceKeepsHandedOutFontsAndMakesFreshTypefaces)
{
    // This font keeps its typeface alive after the manager is gone. That also makes the comparison
    // with the new typeface below meaningful, since a new object cannot take the address of one
    // that still exists.
    const auto oldFont = FontManager::getBoldFont (30.0f, false);
    const auto oldTypeface = FontManager::getInstance()->getBoldTypeFace (false);

    FontManager::deleteInstance();
    EXPECT_EQ (FontManager::getInstanceWithoutCreating(), nullptr);

    // A font obtained before still draws.
    const auto image = render (80, 40, juce::Colours::white,
                               [&] (juce::Graphics& g)
                               {
                                   g.setColour (juce::Colours::black);
                                   g.setFont (oldFont);
                                   g.drawText ("Mix", 0, 0, 80, 40, juce::Justification::centred, false);
                               });
    // Black text on a white canvas: if nothing were drawn, no pixel would be dark and the bounds
    // would be empty.
    EXPECT_FALSE (inkBounds (image, darkerThan (128)).isEmpty());

    // The next request makes a new instance with new typeface objects.
    const auto newFont = FontManager::getBoldFont (30.0f, false);
    EXPECT_NE (FontManager::getInstanceWithoutCreating(), nullptr);
    EXPECT_NE (newFont.getTypefacePtr(), oldTypeface);
    EXPECT_EQ (newFont.getTypefacePtr()->getStyle(), "Bold");
}

TEST (FontAwesomeIcons, IconFontAndDrawIconWorkWithoutTheFontManager)
{
    // Start without an instance, so the check after drawing can tell whether the icon code created
    // one.
    FontManager::deleteInstance();

    const auto font = FontManager::getIconFont (20.0f);
    EXPECT_EQ (font.getTypefacePtr(), FontAwesomeIcons::getTypeface());
    EXPECT_EQ (font.getTypefacePtr()->getName(), "FontAwesome");
    EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
    // Repeated calls share one typeface object.
    EXPECT_EQ (FontAwesomeIcons::getTypeface(), FontAwesomeIcons::getTypeface());

    // Declared outside the lambda because the graphics context exists only while the image is
    // being rendered.
    juce::Font fontAfterIcon;
    const auto image = render (60, 40, juce::Colours::white,
                               [&] (juce::Graphics& g)
                               {
                                   g.setColour (juce::Colour (0xff0000ff));
                                   // The area runs from x 10 to 50 and y 0 to 30, so its centre is
                                   // (30, 15), which the checks on the glyph below expect.
                                   FontAwesomeIcons::drawIcon (g, 0xf00c, 24.0f, {10.0f, 0.0f, 40.0f, 30.0f});
                                   fontAfterIcon = g.getCurrentFont();
                                   // The colour set before is still the current colour.
                                   g.fillRect (0, 35, 60, 5);
                               });

    // Neither getIconFont nor drawIcon may bring the manager back.
    EXPECT_EQ (FontManager::getInstanceWithoutCreating(), nullptr);
    // drawIcon leaves its own font set on the context, at the icon's size.
    EXPECT_EQ (fontAfterIcon.getTypefacePtr(), FontAwesomeIcons::getTypeface());
    EXPECT_FLOAT_EQ (fontAfterIcon.getHeight(), 24.0f);
    // This pixel lies in the strip filled after the icon, in rows 35 to 39, so it shows which
    // colour was current then.
    EXPECT_EQ (image.getPixelAt (30, 37), juce::Colour (0xff0000ff));

    // The glyph is drawn in that colour, centred in the area, at its own size (not fitted).
    const auto glyph =
        inkBounds (image, [] (juce::Colour c) { return c.getBlue() > 200 && c.getRed() < 100; }, {0, 0, 60, 34});
    // The search covers rows 0 to 33, which leaves out the strip below; otherwise the strip would
    // stretch the bounds and move their centre.
    ASSERT_FALSE (glyph.isEmpty());
    EXPECT_NEAR (glyph.getCentreX(), 30, 1);
    EXPECT_NEAR (glyph.getCentreY(), 15, 2);
    // The ink is shorter than the font height of 24, although the area offers 30.
    EXPECT_LT (glyph.getHeight(), 24);
}

TEST (EmbeddedFonts, AreTheOpenSansStylesAndFontAwesomeWithEveryGlyphInUse)
{
    struct Resource
    {
        const char* name;
        const char* family;
        const char* style;
    };
    // The extra-bold files report their own style here, whereas the manager's extra-bold slots
    // report "Bold" because they are made from the bold data.
    const Resource resources[] = {
        {"opensanslightwebfont_ttf", "Open Sans", "Light"},
        {"opensanslightitalicwebfont_ttf", "Open Sans", "Light Italic"},
        {"opensansregularwebfont_ttf", "Open Sans", "Regular"},
        {"opensansitalicwebfont_ttf", "Open Sans", "Italic"},
        {"opensanssemiboldwebfont_ttf", "Open Sans", "Semibold"},
        {"opensanssemibolditalicwebfont_ttf", "Open Sans", "Semibold Italic"},
        {"opensansboldwebfont_ttf", "Open Sans", "Bold"},
        {"opensansbolditalicwebfont_ttf", "Open Sans", "Bold Italic"},
        {"opensansextraboldwebfont_ttf", "Open Sans", "Extrabold"},
        {"opensansextrabolditalicwebfont_ttf", "Open Sans", "Extrabold Italic"},
    };

    // The last characters lie outside ASCII, so they are given as UTF-8 and wrapped in
    // CharPointer_UTF8; a plain char string is taken as ASCII by juce::String.
    const juce::String text =
        juce::String (
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 .,:;!?'\"()[]{}<>/\\|-_+=*&%$#@~^`") +
        juce::String (juce::CharPointer_UTF8 ("\xc2\xb0\xc3\x97\xe2\x80\x93\xe2\x80\xa6\xc2\xb1"));

    for (const auto& resource : resources)
    {
        SCOPED_TRACE (resource.name);
        int size = 0;
        const auto* data = BinaryData::getNamedResource (resource.name, size);
        ASSERT_NE (data, nullptr);

        const FreeTypeFace face (data, size);
        // Stops the test here, because family, style and hasGlyph would dereference a null face.
        ASSERT_TRUE (face.isValid());
        EXPECT_EQ (face.family(), resource.family);
        EXPECT_EQ (face.style(), resource.style);
        for (const auto c : text)
            EXPECT_TRUE (face.hasGlyph (c)) << "missing U+" << juce::String::toHexString ((int)c);
    }

    const FreeTypeFace icons (FontAwesomeData::FontAwesome_otf, FontAwesomeData::FontAwesome_otfSize);
    ASSERT_TRUE (icons.isValid());
    EXPECT_EQ (icons.family(), "FontAwesome");
    // These codes lie in Unicode's private use area (0xe000 to 0xf8ff), which has no standard
    // characters, so the text fonts are not asked for them.
    for (const auto codePoint : iconCodePoints)
        EXPECT_TRUE (icons.hasGlyph ((juce::juce_wchar)codePoint))
            << "missing U+" << juce::String::toHexString (codePoint);
}
