#pragma once

#include "LookColourTable.h"
#include "ScalableLookAndFeel.h"

/** The look of the editor's toolbar row: the bevelled body that every toolbar control shares,
    the captions of the copy toggles, the preset combo box with its drop-down list, labels, text
    fields and tooltips, at the interface scale `scale` (which the owner writes). It is the base
    of the icon and A/B toggle looks.

    The look keeps no state besides `scale` and its colour map. The one colour it writes itself
    is `PopupMenu::backgroundColourId`: each paint of a combo box copies the box's popup colour
    into the look, so the list that opens next matches the box. Fonts come from FontManager at
    every call. Message thread only; painting allocates nothing beyond JUCE's text layout and
    path storage. */
class LookAndFeelToolbar : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelToolbar();
    ~LookAndFeelToolbar() override;

    /** The colours the constructor applies, in order, over the V4 defaults. */
    static const std::array<LookColour, 98> standardColours;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    // Buttons
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // Text fields
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    // Pop-up menus
    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void drawPopupMenuUpDownArrow (juce::Graphics&, int width, int height, bool isScrollUpArrow) override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // Combo boxes and labels
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                       int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Label* createComboBoxTextBox (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;
    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Tooltips: placed 10 x scale right of and below the mouse, never flipped or kept on screen.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    /** The font of button texts (regular, 14, not scaled; the caption drawing sets its height).
        The framework's two-argument form, which measures button widths, is not changed. */
    virtual juce::Font getTextButtonFont (juce::TextButton&);
    using juce::LookAndFeel_V4::getTextButtonFont;

    /** The bevelled body of every toolbar control (see looks::drawBevelledBody) with corners of
        3 x scale. Hovering changes nothing. */
    void drawAwesomeButtonBackground (juce::Graphics&, float x, float y, float width, float height, bool highlighted,
                                      bool down, bool enabled, juce::Colour baseColour);

    /** Tooltip text: centred, regular 13 x scale, balanced lines of at most 360 x scale pixels. */
    juce::TextLayout layoutTooltipText (const juce::String& text, const juce::Colour& colour);

protected:
    /** A caption in the context's font over a shadow one pixel right and down: the button's
        text, centred in at most two lines, between vertical indents of min(4, 0.3 h), in its
        on or off text colour (half alpha when disabled). */
    static void drawShadowedCaption (juce::Graphics&, juce::Button&, juce::Colour shadowColour);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbar)
};
