/*
 * Pins the colours of the button looks against one hand-written table with three columns, one
 * column per look family. Each expected column is checked at two levels: expectedTable and entries
 * turn the literal rows and the production tables into the same list of pairs, so order and length
 * count as well as values, and expectLookColours then asks constructed looks what they answer
 * through findColour. A template check adds that changing a colour on one instance reaches no
 * other instance. The tests pick their column with a pointer to member, so the helpers serve all
 * three columns.
 */
#include "LooksTestSupport.h"
#include "overlay/LookAndFeelOverlayButton.h"
#include "toolbar/ButtonLookColours.h"
#include "toolbar/LookAndFeelToolbar.h"
#include "toolbar/LookAndFeelToolbarSymbol.h"

#include <vector>

namespace
{
// One colour id with the value each of the three look families gives it, as 0xAARRGGBB;
// 0xaa000000, for example, is black at alpha 170 of 255. The rows below are brace-initialised by
// position and the three colour fields share one type, so swapping two of them still compiles and
// silently exchanges their columns.
struct Row
{
    int id;
    // Parts from overlayButton in seven rows, such as ToggleButton::textColourId, which is white
    // here and black there.
    juce::uint32 toolbar;
    juce::uint32 overlayButton;
    // Equals overlayButton except in two rows, TextButton::textColourOnId and
    // TextButton::textColourOffId, which are opaque black and 0xaa000000 here and white there.
    juce::uint32 darkOverlayButton;
};

// The three button looks' colours, in the order they are applied.
const std::vector<Row> buttonLookColours{
    {0x1000100, 0xff666666, 0xffffffff, 0xffffffff}, // TextButton::buttonColourId
    {0x1000101, 0xffffffff, 0xffffffff, 0xffffffff}, // TextButton::buttonOnColourId
    {0x1000103, 0xffffffff, 0xffffffff, 0xff000000}, // TextButton::textColourOnId
    {0x1000102, 0xffffffff, 0xffffffff, 0xaa000000}, // TextButton::textColourOffId
    {0x1006501, 0xffffffff, 0xff000000, 0xff000000}, // ToggleButton::textColourId
    {0x1000200, 0xffffffff, 0xffffffff, 0xffffffff}, // TextEditor::backgroundColourId
    {0x1000201, 0xff000000, 0xff000000, 0xff000000}, // TextEditor::textColourId
    {0x1000202, 0xff000000, 0xff000000, 0xff000000}, // TextEditor::highlightColourId
    {0x1000203, 0xffffffff, 0xffffffff, 0xffffffff}, // TextEditor::highlightedTextColourId
    {0x1000205, 0x00000000, 0x00000000, 0x00000000}, // TextEditor::outlineColourId
    {0x1000206, 0xff666666, 0xffffffff, 0xffffffff}, // TextEditor::focusedOutlineColourId
    {0x1000207, 0x38000000, 0x38000000, 0x38000000}, // TextEditor::shadowColourId
    {0x1000204, 0xff000000, 0xff000000, 0xff000000}, // CaretComponent::caretColourId
    {0x1000280, 0x00000000, 0x00000000, 0x00000000}, // Label::backgroundColourId
    {0x1000281, 0xffffffff, 0xff000000, 0xff000000}, // Label::textColourId
    {0x1000282, 0x00000000, 0x00000000, 0x00000000}, // Label::outlineColourId
    {0x1000300, 0x00000000, 0x00000000, 0x00000000}, // ScrollBar::backgroundColourId
    {0x1000400, 0xffffffff, 0xffffffff, 0xffffffff}, // ScrollBar::thumbColourId
    {0x1000501, 0x4c000000, 0x4c000000, 0x4c000000}, // TreeView::linesColourId
    {0x1000500, 0x00000000, 0x00000000, 0x00000000}, // TreeView::backgroundColourId
    {0x1000502, 0x80ff0000, 0x80ff0000, 0x80ff0000}, // TreeView::dragAndDropIndicatorColourId
    {0x1000700, 0xff323232, 0xff383838, 0xff383838}, // PopupMenu::backgroundColourId
    {0x1000600, 0xffffffff, 0xffffffff, 0xffffffff}, // PopupMenu::textColourId
    {0x1000601, 0x66ffffff, 0x66ffffff, 0x66ffffff}, // PopupMenu::headerTextColourId
    {0x1000800, 0xffffffff, 0xffffffff, 0xffffffff}, // PopupMenu::highlightedTextColourId
    {0x1000900, 0x99222222, 0x99222222, 0x99222222}, // PopupMenu::highlightedBackgroundColourId
    {0x1000d00, 0xffbbbbff, 0xffbbbbff, 0xffbbbbff}, // ComboBox::buttonColourId
    {0x1000c00, 0x99808080, 0x99808080, 0x99808080}, // ComboBox::outlineColourId
    {0x1000a00, 0xffffffff, 0xffffffff, 0xffffffff}, // ComboBox::textColourId
    {0x1000b00, 0xff000000, 0xff000000, 0xff000000}, // ComboBox::backgroundColourId
    {0x1000e00, 0x99000000, 0x99000000, 0x99000000}, // ComboBox::arrowColourId
    {0x100e401, 0xffffffff, 0xffffffff, 0xffffffff}, // TextPropertyComponent::backgroundColourId
    {0x100e402, 0xff000000, 0xff000000, 0xff000000}, // TextPropertyComponent::textColourId
    {0x100e403, 0x99808080, 0x99808080, 0x99808080}, // TextPropertyComponent::outlineColourId
    {0x1002800, 0xffffffff, 0xffffffff, 0xffffffff}, // ListBox::backgroundColourId
    {0x1002810, 0x99808080, 0x99808080, 0x99808080}, // ListBox::outlineColourId
    {0x1002820, 0xff000000, 0xff000000, 0xff000000}, // ListBox::textColourId
    {0x1001200, 0x00000000, 0x00000000, 0x00000000}, // Slider::backgroundColourId
    {0x1001300, 0xff666666, 0xffffffff, 0xffffffff}, // Slider::thumbColourId
    {0x1001310, 0x7fffffff, 0x7fffffff, 0x7fffffff}, // Slider::trackColourId
    {0x1001311, 0x7f0000ff, 0x7f0000ff, 0x7f0000ff}, // Slider::rotarySliderFillColourId
    {0x1001312, 0x66000000, 0x66000000, 0x66000000}, // Slider::rotarySliderOutlineColourId
    {0x1001400, 0xff000000, 0xff000000, 0xff000000}, // Slider::textBoxTextColourId
    {0x1001500, 0xffffffff, 0xffffffff, 0xffffffff}, // Slider::textBoxBackgroundColourId
    {0x1001600, 0xff000000, 0xff000000, 0xff000000}, // Slider::textBoxHighlightColourId
    {0x1001700, 0x99808080, 0x99808080, 0x99808080}, // Slider::textBoxOutlineColourId
    {0x1005700, 0xff777777, 0xff777777, 0xff777777}, // ResizableWindow::backgroundColourId
    {0x1001800, 0xffededed, 0xffededed, 0xffededed}, // AlertWindow::backgroundColourId
    {0x1001810, 0xff000000, 0xff000000, 0xff000000}, // AlertWindow::textColourId
    {0x1001820, 0xff666666, 0xff666666, 0xff666666}, // AlertWindow::outlineColourId
    {0x1001900, 0xffeeeeee, 0xffeeeeee, 0xffeeeeee}, // ProgressBar::backgroundColourId
    {0x1001a00, 0xffaaaaee, 0xffaaaaee, 0xffaaaaee}, // ProgressBar::foregroundColourId
    {0x1001b00, 0xffffffff, 0xffffffff, 0xffffffff}, // TooltipWindow::backgroundColourId
    {0x1001c00, 0xff000000, 0xff000000, 0xff000000}, // TooltipWindow::textColourId
    {0x1001c10, 0x4c000000, 0x4c000000, 0x4c000000}, // TooltipWindow::outlineColourId
    {0x1005800, 0x00000000, 0x00000000, 0x00000000}, // TabbedComponent::backgroundColourId
    {0x1005801, 0xff777777, 0xff777777, 0xff777777}, // TabbedComponent::outlineColourId
    {0x1005812, 0x80000000, 0x80000000, 0x80000000}, // TabbedButtonBar::tabOutlineColourId
    {0x1005814, 0x90000000, 0x90000000, 0x90000000}, // TabbedButtonBar::frontOutlineColourId
    {0x1003200, 0xfff6f8f9, 0xfff6f8f9, 0xfff6f8f9}, // Toolbar::backgroundColourId
    {0x1003210, 0x20000000, 0x4c000000, 0x4c000000}, // Toolbar::separatorColourId
    {0x1003220, 0x4c0000ff, 0x4c0000ff, 0x4c0000ff}, // Toolbar::buttonMouseOverBackgroundColourId
    {0x1003230, 0x800000ff, 0x800000ff, 0x800000ff}, // Toolbar::buttonMouseDownBackgroundColourId
    {0x1003240, 0xff000000, 0xff000000, 0xff000000}, // Toolbar::labelTextColourId
    {0x1003250, 0xffff0000, 0xffff0000, 0xffff0000}, // Toolbar::editingModeOutlineColourId
    {0x1004010, 0xff000000, 0xff000000, 0xff000000}, // DrawableButton::textColourId
    {0x1004013, 0xff000000, 0xff000000, 0xff000000}, // DrawableButton::textColourOnId
    {0x1004011, 0x00000000, 0x00000000, 0x00000000}, // DrawableButton::backgroundColourId
    {0x1004012, 0xaabbbbff, 0xaabbbbff, 0xaabbbbff}, // DrawableButton::backgroundOnColourId
    {0x1001f00, 0xcc1111ee, 0xcc1111ee, 0xcc1111ee}, // HyperlinkButton::textColourId
    {0x1005400, 0x66000000, 0x66000000, 0x66000000}, // GroupComponent::outlineColourId
    {0x1005410, 0xff000000, 0xff000000, 0xff000000}, // GroupComponent::textColourId
    {0x1000af0, 0xeeeeeebb, 0xeeeeeebb, 0xeeeeeebb}, // BubbleComponent::backgroundColourId
    {0x1000af1, 0x77000000, 0x77000000, 0x77000000}, // BubbleComponent::outlineColourId
    {0x1000540, 0xff000000, 0xff000000, 0xff000000}, // DirectoryContentsDisplayComponent::highlightColourId
    {0x1000541, 0xff000000, 0xff000000, 0xff000000}, // DirectoryContentsDisplayComponent::textColourId
    {0x1000284, 0xff000000, 0xff000000, 0xff000000}, // Label::textWhenEditingColourId
    {0x1000440, 0x66dddddd, 0x66dddddd, 0x66dddddd}, // LassoComponent::lassoFillColourId
    {0x1000441, 0x99111111, 0x99111111, 0x99111111}, // LassoComponent::lassoOutlineColourId
    {0x1005000, 0xffffffff, 0xffffffff, 0xffffffff}, // MidiKeyboardComponent::whiteNoteColourId
    {0x1005001, 0xff000000, 0xff000000, 0xff000000}, // MidiKeyboardComponent::blackNoteColourId
    {0x1005002, 0x66000000, 0x66000000, 0x66000000}, // MidiKeyboardComponent::keySeparatorLineColourId
    {0x1005003, 0x80ffff00, 0x80ffff00, 0x80ffff00}, // MidiKeyboardComponent::mouseOverKeyOverlayColourId
    {0x1005004, 0xffb6b600, 0xffb6b600, 0xffb6b600}, // MidiKeyboardComponent::keyDownOverlayColourId
    {0x1005005, 0xff000000, 0xff000000, 0xff000000}, // MidiKeyboardComponent::textLabelColourId
    {0x1005006, 0xffd3d3d3, 0xffd3d3d3, 0xffd3d3d3}, // MidiKeyboardComponent::shadowColourId
    {0x1005007, 0xff000000, 0xff000000, 0xff000000}, // no named colour
    {0x1004500, 0xffffffff, 0xffffffff, 0xffffffff}, // CodeEditorComponent::backgroundColourId
    {0x1004502, 0xff000000, 0xff000000, 0xff000000}, // CodeEditorComponent::highlightColourId
    {0x1004503, 0xff000000, 0xff000000, 0xff000000}, // CodeEditorComponent::defaultTextColourId
    {0x1004504, 0x44999999, 0x44999999, 0x44999999}, // CodeEditorComponent::lineNumberBackgroundId
    {0x1004505, 0x44000000, 0x44000000, 0x44000000}, // CodeEditorComponent::lineNumberTextId
    {0x1007000, 0xffe5e5e5, 0xffe5e5e5, 0xffe5e5e5}, // ColourSelector::backgroundColourId
    {0x1007001, 0xffffffff, 0xffffffff, 0xffffffff}, // ColourSelector::labelTextColourId
    {0x100ad00, 0x00000000, 0x00000000, 0x00000000}, // KeyMappingEditorComponent::backgroundColourId
    {0x100ad01, 0xff000000, 0xff000000, 0xff000000}, // KeyMappingEditorComponent::textColourId
    {0x1004100, 0xffffffff, 0xffffffff, 0xffffffff}, // FileSearchPathListComponent::backgroundColourId
    {0x1000850, 0xff000000, 0xff000000, 0xff000000}, // FileChooserDialogBox::titleTextColourId
};

using Column = juce::uint32 Row::*;

// Cuts one column out of the table, keeping the row order. With &Row::toolbar the first pair is
// {0x1000100, 0xff666666}; with &Row::overlayButton it is {0x1000100, 0xffffffff}. The result is a
// vector and not a map because the tests also hold the production tables to this order.
std::vector<std::pair<int, juce::uint32>> expectedTable (Column column)
{
    std::vector<std::pair<int, juce::uint32>> result;
    for (const auto& row : buttonLookColours)
        result.emplace_back (row.id, row.*column);
    return result;
}

// Brings a production table into the form expectedTable returns, so that EXPECT_EQ can compare the
// two whole. The array length is part of the parameter type: a table with more or fewer than 98
// entries does not compile here, and the literal table above needs 98 rows too for the comparisons
// to hold.
std::vector<std::pair<int, juce::uint32>> entries (const std::array<LookColour, 98>& table)
{
    std::vector<std::pair<int, juce::uint32>> result;
    for (const auto& entry : table)
        result.emplace_back (entry.colourId, entry.argb);
    return result;
}

/** A fresh look answers every id of its column, and the V4 colour for ids outside the table. */
void expectLookColours (juce::LookAndFeel& look, Column column)
{
    // Goes through findColour on a constructed look, so it covers what the look really answers,
    // which comparing the static tables alone would not. The order of the rows plays no part here.
    // The id is printed in hex on failure so that it can be searched for in the table above.
    for (const auto& row : buttonLookColours)
        EXPECT_EQ (look.findColour (row.id).getARGB(), row.*column)
            << "colour id 0x" << juce::String::toHexString (row.id);

    // A plain V4 look serves as the reference, so no V4 colour values have to be written down
    // here.
    juce::LookAndFeel_V4 v4;
    // The casts to int are needed: the two ids come from different enums, and a braced list of
    // mixed types gives the loop no element type. Neither id may be added to the table, or this
    // would no longer test an id outside it.
    for (const int id : {(int)juce::ToggleButton::tickColourId, (int)juce::Label::outlineWhenEditingColourId})
        EXPECT_EQ (look.findColour (id), v4.findColour (id)) << id;
}

/** Two instances start equal; setColour on one leaves the other and later ones alone. */
template <typename LookType>
void expectInstancesIndependent (Column column)
{
    // Both exist before anything is changed, so second shows whether a change to first reaches an
    // instance that is already alive.
    LookType first, second;
    for (const auto& row : buttonLookColours)
        EXPECT_EQ (first.findColour (row.id), second.findColour (row.id));

    first.setColour (juce::TextButton::buttonColourId, juce::Colours::red);
    // Built after the change on purpose: if setColour had written into something the constructor
    // reads, such as a shared table, only an instance made from now on would show it.
    LookType later;
    // Relies on the first row being TextButton::buttonColourId, the id changed above; if another
    // row is put first, this expects the wrong colour. It is 0xff666666 in the toolbar column and
    // 0xffffffff in the other two. Red equals neither, so a leaked change cannot pass unnoticed.
    const auto expected = buttonLookColours.front().*column;
    EXPECT_EQ (second.findColour (juce::TextButton::buttonColourId).getARGB(), expected);
    EXPECT_EQ (later.findColour (juce::TextButton::buttonColourId).getARGB(), expected);
}
} // namespace

// Compares the three shared tables in full, order included. The nine rows are those where the
// columns are not all equal: seven set the toolbar apart from both overlay columns, and two set
// the dark overlay column apart from the other two.
TEST (ButtonLookColours, ThreeColumnsOverTheDialogLooksIdsDifferInNineRows)
{
    EXPECT_EQ (entries (looks::toolbarColours), expectedTable (&Row::toolbar));
    EXPECT_EQ (entries (looks::overlayButtonColours), expectedTable (&Row::overlayButton));
    EXPECT_EQ (entries (looks::darkOverlayButtonColours), expectedTable (&Row::darkOverlayButton));
}

TEST (ButtonLookColours, ToolbarLooksApplyTheToolbarColumn)
{
    // Checks the table the class itself exposes, separately from looks::toolbarColours, which the
    // test above covers.
    EXPECT_EQ (entries (LookAndFeelToolbar::standardColours), expectedTable (&Row::toolbar));

    LookAndFeelToolbar toolbar;
    LookAndFeelToolbarSymbol symbol;
    LookAndFeelToolbarAB ab;
    LookAndFeelToolbarBA ba;
    // The list type is spelled out because the four addresses have different pointer types, from
    // which a bare braced list could not be deduced. Going through the common base lets one loop
    // body check all four looks.
    for (juce::ScalableLookAndFeel* look :
         std::initializer_list<juce::ScalableLookAndFeel*>{&toolbar, &symbol, &ab, &ba})
    {
        EXPECT_FLOAT_EQ (look->scale, 1.0f);
        expectLookColours (*look, &Row::toolbar);
    }

    // Makes its own instances, so the four looks above stay as constructed. Of the toolbar looks
    // only this one goes through the independence check.
    expectInstancesIndependent<LookAndFeelToolbar> (&Row::toolbar);
}

// The normal and the dark look each go through the same three steps: the class's table, a fresh
// instance, then independence of instances. The big-label look at the end is the counterexample,
// which must not take any of these columns.
TEST (ButtonLookColours, OverlayButtonLooksApplyTheirColumns)
{
    EXPECT_EQ (entries (LookAndFeelOverlayButton::standardColours), expectedTable (&Row::overlayButton));
    EXPECT_EQ (entries (LookAndFeelOverlayButtonDark::standardColours), expectedTable (&Row::darkOverlayButton));

    LookAndFeelOverlayButton overlayButton;
    EXPECT_FLOAT_EQ (overlayButton.scale, 1.0f);
    expectLookColours (overlayButton, &Row::overlayButton);
    expectInstancesIndependent<LookAndFeelOverlayButton> (&Row::overlayButton);

    LookAndFeelOverlayButtonDark dark;
    EXPECT_FLOAT_EQ (dark.scale, 1.0f);
    // The two dark text rows make the difference here: a dark look that took the normal overlay
    // column would fail on exactly TextButton::textColourOnId and TextButton::textColourOffId.
    expectLookColours (dark, &Row::darkOverlayButton);
    expectInstancesIndependent<LookAndFeelOverlayButtonDark> (&Row::darkOverlayButton);

    // The big-label look keeps the V4 scheme.
    LookAndFeelBigLabel bigLabel;
    juce::LookAndFeel_V4 v4;
    EXPECT_FLOAT_EQ (bigLabel.scale, 1.0f);
    // The rows supply only the ids here; their colour columns are not used, since the expected
    // value comes from the V4 look. Colours for ids outside the table are not compared.
    for (const auto& row : buttonLookColours)
        EXPECT_EQ (bigLabel.findColour (row.id), v4.findColour (row.id)) << row.id;
}
