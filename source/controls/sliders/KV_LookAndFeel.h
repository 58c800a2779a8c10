#pragma once

#include "KV_Geometry.h"
#include "LookColourTable.h"
#include "assets/KV_Asset.h"
#include "assets/KV_Palette.h"

#include <array>

/** The kit's look for asset-drawn sliders and the small elements around them. A slider that
    uses it is drawn entirely by the attached KV_Asset: a rotary slider turns the asset's
    rotating layers between two angles, a linear slider moves, crops or fades the asset inside
    a padded area (`linearDirection`). The same look draws value labels in Open Sans semibold
    (an infinity sign 1.7 times larger, the line centred), flat dark popup menus, tick boxes,
    toggle buttons and plain button backgrounds, and leaves combo boxes, menu bars and drop
    shadows out. Every font of the look without its own typeface is Open Sans regular.

    Drawing a slider leaves its state in the asset (stack bounds, angle, placement, and the
    opacity of a fading direction); a fading direction sets the opacity only when it changes,
    so the repaint that the change asks for draws once more and stops. Nothing is allocated
    beyond JUCE's text and path drawing. Message thread only. */
class KV_LookAndFeel : public juce::LookAndFeel_V4, public KV_Rescale
{
public:
    /** How a linear slider shows its position p inside its padded area R = (x, y, w, h). Any
        other value (the type is fixed, so every int is one) shows R. */
    enum linearDirection : int
    {
        none = 0,                 ///< R
        moveRight = 1,            ///< the asset's width, moved from the left to the right
        moveLeft = 2,             ///< the asset's width, moved from the right to the left
        growDown = 3,             ///< height h x p, anchored at the top
        growUp = 4,               ///< height h x p, anchored at the bottom
        growRight = 5,            ///< width w x p, anchored at the left
        growLeft = 6,             ///< width w x p, anchored at the right
        growHorizontalCentre = 7, ///< width w x p, centred
        growVerticalCentre = 8,   ///< height h x p, centred
        fadeIn = 9,               ///< R at opacity p
        fadeOut = 10,             ///< R at opacity 1 - p
        fadeInFirstHalf = 11,     ///< R at opacity 2p, full from p = 0.5
        fadeOutSecondHalf = 12    ///< R at full opacity up to p = 0.5, then 2 (1 - p)
    };

    KV_LookAndFeel();
    ~KV_LookAndFeel() override;

    /** The colours the constructor and init apply, in order, over the V4 defaults. */
    static const std::array<LookColour, 98> standardColours;

    //==============================================================================
    // Set-up (KV_Slider passes its settings on here).

    /** The slider graphic, shared with its owner; `type` is kept and not used in drawing. */
    void setAsset (std::shared_ptr<KV_Asset> newAsset, int type);
    bool hasAsset() const { return asset != nullptr; }
    std::shared_ptr<KV_Asset> getAsset() const { return asset; }
    /** Asset angles in degrees at the slider's minimum and maximum; the flag is not used. */
    void setRotaryParameters (float start, float end, bool stopAtEnd);
    void setLinearDirection (linearDirection direction) { linear = direction; }
    /** Fractions of the width (left, right) and height (top, bottom) cut from a linear
        slider's area. */
    void setPadding (float left, float right, float top, float bottom);
    /** The range the slider's proportion 0..1 is mapped onto before a linear drawing. */
    void setMinMaxVal (float min, float max);
    /** Stores a rectangle of that size at (0, 0); nothing in this look reads it. */
    void setBounds (juce::Rectangle<float> r) { bounds = r.withPosition (0.0f, 0.0f); }
    /** Stores the scale and passes it to the asset. */
    void setScale (float s) override;
    /** Font size back to 16 and the colour table applied again. */
    void init();
    void reset() {}

    float getRotaryAngle() const { return rotaryAngle; }
    /** The asset angles set by setRotaryParameters, in degrees. */
    float getRotaryStart() const { return rotaryStart; }
    float getRotaryEnd() const { return rotaryEnd; }
    float getLinearPosition() const { return linearPosition; }
    float getFontSize() const { return fontSize; }

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    juce::Font getPopupMenuFont() override;
    void drawMenuBarBackground (juce::Graphics&, int, int, bool, juce::MenuBarComponent&) override {}

    void drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) override {}
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override { return 8; }
    /** The value box; a double click in its editor selects the whole value. */
    juce::Label* createSliderTextBox (juce::Slider&) override;

    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override { return {}; }

    //==============================================================================
    /** Popup-menu background; the editor base sets it from the theme. */
    juce::Colour backgroundColour = KV::BG;
    /** Read by the owners (the shortcut dialog), not by this look's drawing. */
    juce::Colour accentColour = KV::YELLOW;
    /** Set by the owners; read by no drawing. */
    juce::Colour highlightColour = KV::BG.brighter (0.25f);
    /** The host's scale factor, recorded by the owner beside the interface scale for the
        dialogs it opens with this look; read by no drawing. */
    float hostScaleFactor = 1.0f;

    /** Where a linear drawing puts the asset for the mapped position p in the padded area, and
        the asset's opacity (negative: unchanged). Widths and heights below 0 become 0. */
    static juce::Rectangle<float> linearArea (linearDirection direction, juce::Rectangle<float> area, float p,
                                              float assetWidth, float& opacity);

private:
    float s() const { return kv::scaleOrOne (scale); }

    std::shared_ptr<KV_Asset> asset;
    int sliderType = 0;
    linearDirection linear = none;
    float paddingLeft = 0.0f;
    float paddingRight = 0.0f;
    float paddingTop = 0.0f;
    float paddingBottom = 0.0f;
    float minVal = 0.0f;
    float maxVal = 1.0f;
    float rotaryStart = -135.0f;
    float rotaryEnd = 135.0f;
    float linearPosition = 0.0f;
    float rotaryAngle = 0.0f;
    float fontSize = 16.0f;
    juce::Rectangle<float> bounds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KV_LookAndFeel)
};
