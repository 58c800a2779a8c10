#pragma once

#include <juce_graphics/juce_graphics.h>

/** The process-wide source of the embedded Open Sans typefaces.

    One instance serves every plug-in instance of the process. It is made on first use
    (`getInstance`, or any of the static font getters) and turns the embedded font files into
    typefaces once; afterwards a font request only copies a counted reference and sets a
    height, so looks may ask for fonts in every paint call.

    Lifetime: the processor framework deletes the instance with `deleteInstance()` when the
    last processor of the process is destroyed (while it holds its registry lock); a later
    request makes a fresh instance from the embedded data. Fonts and typefaces handed out
    before stay valid, because typefaces are reference-counted.

    The extra-bold slots are made from the bold data, so they look like the bold ones.
*/
class FontManager
{
public:
    using TypefacePtr = juce::ReferenceCountedObjectPtr<juce::Typeface>;

    FontManager();
    ~FontManager();

    // getInstance(), getInstanceWithoutCreating(), deleteInstance() and singletonHolder
    // (a juce::SingletonHolder<FontManager, juce::CriticalSection, false>).
    JUCE_DECLARE_SINGLETON (FontManager, false)

    /** Typefaces of this instance; the italic one when the flag is set. */
    TypefacePtr getLightTypeFace (bool italic) const;
    TypefacePtr getRegularTypeFace (bool italic) const;
    TypefacePtr getSemiBoldTypeFace (bool italic) const;
    TypefacePtr getBoldTypeFace (bool italic) const;
    TypefacePtr getExtraBoldTypeFace (bool italic) const;

    /** Fonts of the given height (already multiplied by the interface scale) on the typefaces
        of the process-wide instance, which they create on first use. Nothing else about the
        font is changed. */
    static juce::Font getLightFont (float height, bool italic);
    static juce::Font getRegularFont (float height, bool italic);
    static juce::Font getSemiBoldFont (float height, bool italic);
    static juce::Font getBoldFont (float height, bool italic);
    static juce::Font getExtraBoldFont (float height, bool italic);

    /** A font on the icon typeface (see FontAwesomeIcons); does not create the instance. */
    static juce::Font getIconFont (float height);

private:
    TypefacePtr m_light;
    TypefacePtr m_lightItalic;
    TypefacePtr m_regular;
    TypefacePtr m_italic;
    TypefacePtr m_semiBold;
    TypefacePtr m_semiBoldItalic;
    TypefacePtr m_bold;
    TypefacePtr m_boldItalic;
    TypefacePtr m_extraBold;
    TypefacePtr m_extraBoldItalic;

    JUCE_DECLARE_NON_COPYABLE (FontManager)
};
