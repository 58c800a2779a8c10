#include "LookAndFeelOverlayVariants.h"

#include "DialogLookColours.h"
#include "FontAwesomeIcons.h"
#include "FontManager.h"
#include "LooksDrawing.h"

using looks::trunc;

namespace
{
/** A label not being edited: its text in `colour` and `font`, fitted into the whole label with
    as many lines as fit, in a black frame. A label being edited: only the frame, in its outline
    colour when enabled. */
void drawFramedLabel (juce::Graphics& g, juce::Label& label, juce::Colour colour, const juce::Font& font)
{
    if (!label.isBeingEdited())
    {
        g.setColour (colour);
        g.setFont (font);
        const auto lines = juce::jmax (1, (int)((float)label.getHeight() / font.getHeight()));
        g.drawFittedText (label.getText(), 0, 0, label.getWidth(), label.getHeight(), label.getJustificationType(),
                          lines, label.getMinimumHorizontalScale());
        g.setColour (juce::Colours::black);
    }
    else if (label.isEnabled())
    {
        g.setColour (label.findColour (juce::Label::outlineColourId));
    }

    g.drawRect (label.getLocalBounds(), 1);
}

/** Where the variants' colours differ from the dialog look's: white button colours, a light
    grey text field with darker text and a stronger shadow, dark pop-up menus and combo boxes. */
constexpr LookColour VARIANT_CHANGES[] = {
    {0x1000100, 0xffffffff}, // TextButton::buttonColourId
    {0x1000101, 0xffffffff}, // TextButton::buttonOnColourId
    {0x1000200, 0xffe3e3e3}, // TextEditor::backgroundColourId
    {0x1000201, 0xff111111}, // TextEditor::textColourId
    {0x1000203, 0xff111111}, // TextEditor::highlightedTextColourId
    {0x1000207, 0x50000000}, // TextEditor::shadowColourId
    {0x1000204, 0xff111111}, // CaretComponent::caretColourId
    {0x1000281, 0xff111111}, // Label::textColourId
    {0x1000700, 0xff383838}, // PopupMenu::backgroundColourId
    {0x1000600, 0xffffffff}, // PopupMenu::textColourId
    {0x1000601, 0x66ffffff}, // PopupMenu::headerTextColourId
    {0x1000800, 0xffffffff}, // PopupMenu::highlightedTextColourId
    {0x1000900, 0x99222222}, // PopupMenu::highlightedBackgroundColourId
    {0x1000a00, 0xffffffff}, // ComboBox::textColourId
    {0x1000b00, 0xff000000}, // ComboBox::backgroundColourId
    {0x1001300, 0xffffffff}, // Slider::thumbColourId
    {0x1001310, 0x7fffffff}, // Slider::trackColourId
    {0x1001312, 0x66000000}, // Slider::rotarySliderOutlineColourId
    {0x1001600, 0x20000000}, // Slider::textBoxHighlightColourId
    {0x1001810, 0xff000000}, // AlertWindow::textColourId
    {0x1001820, 0xff666666}, // AlertWindow::outlineColourId
    {0x1000540, 0x20000000}, // DirectoryContentsDisplayComponent::highlightColourId
};

/** The help bubbles' text and label colours are black rather than near-black. */
constexpr LookColour BUBBLE_TEXT_CHANGES[] = {
    {0x1000201, 0xff000000}, // TextEditor::textColourId
    {0x1000281, 0xff000000}, // Label::textColourId
};

constexpr auto TEXT_EDITOR_COLOURS = looks::withColours (looks::dialogColours, VARIANT_CHANGES);

/** The check-box and bubble tables are shorter: the dialog look's first 77 ids (up to
    Label::textWhenEditingColourId) and its last two. */
constexpr auto CHECKBOX_COLOURS =
    looks::withColours (looks::headAndTail<77, 2> (looks::dialogColours), VARIANT_CHANGES);
constexpr auto BUBBLE_COLOURS = looks::withColours (CHECKBOX_COLOURS, BUBBLE_TEXT_CHANGES);
} // namespace

//==============================================================================
const std::array<LookColour, 98> LfTextEditor::standardColours = TEXT_EDITOR_COLOURS;

LfTextEditor::LfTextEditor() { applyColourTable (*this, standardColours); }

void LfTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colour (0xffeeeeee));
    g.fillRect (0, 0, width, height);
}

void LfTextEditor::drawTextEditorOutline (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    // Neither frame nor bevel.
    g.setColour (juce::Colours::transparentBlack);
    g.drawRect (0, 0, width, height, 1);
}

juce::Font LfTextEditor::getLabelFont (juce::Label&) { return FontManager::getRegularFont (15.0f * scale, false); }

void LfTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    drawFramedLabel (g, label, label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha),
                     getLabelFont (label));
}

//==============================================================================
const std::array<LookColour, 79> LfBubbleTextEditor::standardColours = BUBBLE_COLOURS;

LfBubbleTextEditor::LfBubbleTextEditor() { applyColourTable (*this, standardColours); }

void LfBubbleTextEditor::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (juce::Colours::white);
    g.fillRect (0, 0, width, height);
}

void LfBubbleTextEditor::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) {}

juce::Font LfBubbleTextEditor::getLabelFont (juce::Label&)
{
    return FontManager::getRegularFont (15.0f * scale, false);
}

void LfBubbleTextEditor::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // No background; the text is black at full alpha, enabled or not, in the font taken
    // directly rather than through getLabelFont.
    drawFramedLabel (g, label, juce::Colours::black, FontManager::getRegularFont (15.0f * scale, false));
}

//==============================================================================
const std::array<LookColour, 79> LookAndFeelOverlayCheckbox::standardColours = CHECKBOX_COLOURS;

LookAndFeelOverlayCheckbox::LookAndFeelOverlayCheckbox() { applyColourTable (*this, standardColours); }

void LookAndFeelOverlayCheckbox::drawTickBox (juce::Graphics& g, juce::Component& component, float x, float y, float w,
                                              float h, bool ticked, bool, bool shouldDrawButtonAsHighlighted,
                                              bool shouldDrawButtonAsDown)
{
    // A square button body three pixels lower than asked.
    drawAwesomeButtonBackground (g, x, y + 3.0f, w, h, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown,
                                 component.isEnabled());

    if (!ticked)
        return;

    constexpr int checkMark = 0xf00c;
    const auto k = 10.0f * scale;
    const juce::Rectangle<float> area (x - k, y + 3.0f - k, juce::jmax (w + 2.0f * k, 0.0f),
                                       juce::jmax (h + 2.0f * k, 0.0f));

    // A faint copy one pixel right of and below the black glyph.
    g.setColour (juce::Colour (0x22000000));
    FontAwesomeIcons::drawIcon (g, checkMark, 13.0f * scale, area.translated (2.0f, -1.0f));
    g.setColour (juce::Colours::black);
    FontAwesomeIcons::drawIcon (g, checkMark, 13.0f * scale, area.translated (1.0f, -2.0f));
}

//==============================================================================
void LfColourComboButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    g.setColour (button.findColour (juce::TextButton::textColourOnId));
    g.fillRoundedRectangle (button.getLocalBounds().toFloat().reduced (6.0f * scale), 4.0f * scale);
}

//==============================================================================
void LookAndFeelOverlayComboButton::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool)
{
    const auto s = scale;
    const auto width = button.getWidth();
    const auto height = button.getHeight();

    g.setFont (FontManager::getRegularFont (14.0f * s, false));
    g.setColour (button.findColour (juce::ComboBox::textColourId));
    g.drawFittedText (button.getButtonText(), trunc (8.5f * s), trunc (2.5f * s), width - trunc (26.5f * s),
                      height - trunc (6.5f * s), juce::Justification::centredLeft, 1, 1.0f);

    const auto right = (float)width;
    const auto baseY = (float)trunc ((float)trunc (2.5f * s) + 8.0f * s);
    looks::fillTriangle (g, {right - 12.0f * s, baseY}, {right - 6.0f * s, baseY},
                         {right - 9.0f * s, baseY + 5.0f * s});
}
