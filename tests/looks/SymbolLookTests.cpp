#include "FontAwesomeIcons.h"
#include "FontManager.h"
#include "LookAndFeelOverlaySymbol.h"
#include "LooksTestSupport.h"

using namespace looks_test;

namespace
{
juce::String glyph (int codePoint) { return juce::String::charToString ((juce::juce_wchar)codePoint); }

/** The height of a glyph's outline drawn in a font of the given height. */
float outlineHeight (int codePoint, float fontHeight)
{
    juce::Path outline;
    FontAwesomeIcons::getTypeface()->getOutlineForGlyph (codePoint, outline);
    return outline.getBounds().getHeight() * fontHeight;
}
} // namespace

TEST (SymbolLook, ToggleGlyphHeights)
{
    struct Case
    {
        int codePoint;
        float s;
        float fontHeight;
    };
    // Arrows are drawn at 10 s, the other glyphs at 11 s. Large scales keep the two apart.
    const Case cases[] = {
        {0xf00d, 3.0f, 33.0f}, {0xf062, 3.0f, 30.0f}, {0xf0d7, 3.0f, 33.0f}, {0xf060, 4.0f, 40.0f},
        {0xf061, 4.0f, 40.0f}, {0xf063, 4.0f, 40.0f}, {0xf0d8, 4.0f, 40.0f}, {0xf00d, 4.0f, 44.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.codePoint) + " at " + juce::String (c.s));
        LookAndFeelOverlaySymbol look;
        look.scale = c.s;
        juce::ToggleButton button (glyph (c.codePoint));
        button.setSize (200, 120);
        button.setColour (juce::TextButton::textColourOffId, juce::Colours::black);

        const auto image = render (200, 120, juce::Colours::white,
                                   [&] (juce::Graphics& g) { look.drawToggleButton (g, button, false, false); });
        const auto ink = inkBounds (image, darkerThan (128));
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_NEAR ((float)ink.getHeight(), outlineHeight (c.codePoint, c.fontHeight), 1.5f);
        EXPECT_NEAR (inkCentre (image, 255).x, 100.0f, 1.0f);
    }
}

TEST (SymbolLook, TextButtonGlyphAndItsLightEdgePerScale)
{
    struct Case
    {
        float s;
        int colouredOffset; // below the position the text box gives (yIndent)
        int height;         // chosen so that no glyph sits exactly half way between two pixel rows,
                            // where JUCE's glyph cache rounds the copies' rows unevenly
    };
    // The coloured glyph lies int(1.5 s) - 1 below, the white copy one pixel lower still.
    const Case cases[] = {{1.0f, 0, 60}, {1.5f, 1, 61}, {2.0f, 2, 60}, {3.0f, 3, 60}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.s);
        LookAndFeelOverlaySymbol look;
        look.scale = c.s;
        juce::TextButton button (glyph (0xf00d));
        button.setSize (120, c.height);

        const auto draw = [&] (juce::Colour background, juce::Colour colour)
        {
            button.setColour (juce::TextButton::textColourOffId, colour);
            return render (120, c.height, background,
                           [&] (juce::Graphics& g) { look.drawButtonText (g, button, false, false); });
        };

        // Where the glyph lies at yIndent, drawn the same way in the icon font at 14 s.
        const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
        const auto reference = render (120, c.height, juce::Colours::white,
                                       [&] (juce::Graphics& g)
                                       {
                                           g.setColour (juce::Colours::black);
                                           g.setFont (FontManager::getIconFont (14.0f * c.s));
                                           g.drawFittedText (button.getButtonText(), 1, yIndent, 118,
                                                             c.height - 2 * yIndent, juce::Justification::centred, 2);
                                       });

        const auto referenceY = inkCentre (reference, 255).y;
        const auto colouredImage = draw (juce::Colours::white, juce::Colours::black);
        const auto whiteImage = draw (juce::Colours::black, juce::Colours::transparentBlack);
        EXPECT_NEAR (inkCentre (colouredImage, 255).y - referenceY, (float)c.colouredOffset, 0.25f);
        EXPECT_NEAR (inkCentre (whiteImage, 0).y - referenceY, (float)c.colouredOffset + 1.0f, 0.25f);
        EXPECT_NEAR (inkCentre (colouredImage, 255).x, inkCentre (reference, 255).x, 0.1f);
    }
}
