#include "LookAndFeelContextMenu.h"
#include "LookAndFeelOverlay.h"
#include "LookAndFeelOverlaySymbol.h"
#include "LookAndFeelOverlayVariants.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace
{
struct Row
{
    int id;
    juce::uint32 argb;
};

// The dialog look's colours, in the order they are applied.
const std::vector<Row> overlayColours{
    {0x1000100, 0xff111111}, // TextButton::buttonColourId
    {0x1000101, 0xff111111}, // TextButton::buttonOnColourId
    {0x1000103, 0xff111111}, // TextButton::textColourOnId
    {0x1000102, 0xff111111}, // TextButton::textColourOffId
    {0x1006501, 0xff000000}, // ToggleButton::textColourId
    {0x1000200, 0xfff2f2f2}, // TextEditor::backgroundColourId
    {0x1000201, 0xff101010}, // TextEditor::textColourId
    {0x1000202, 0x20000000}, // TextEditor::highlightColourId
    {0x1000203, 0xff000000}, // TextEditor::highlightedTextColourId
    {0x1000205, 0x00000000}, // TextEditor::outlineColourId
    {0x1000206, 0x00000000}, // TextEditor::focusedOutlineColourId
    {0x1000207, 0x30000000}, // TextEditor::shadowColourId
    {0x1000204, 0xff000000}, // CaretComponent::caretColourId
    {0x1000280, 0x00000000}, // Label::backgroundColourId
    {0x1000281, 0xff000000}, // Label::textColourId
    {0x1000282, 0x00000000}, // Label::outlineColourId
    {0x1000300, 0x00000000}, // ScrollBar::backgroundColourId
    {0x1000400, 0xaa222222}, // ScrollBar::thumbColourId
    {0x1000501, 0x4c000000}, // TreeView::linesColourId
    {0x1000500, 0x00000000}, // TreeView::backgroundColourId
    {0x1000502, 0x80ff0000}, // TreeView::dragAndDropIndicatorColourId
    {0x1000700, 0xfff4f4f4}, // PopupMenu::backgroundColourId
    {0x1000600, 0xff101010}, // PopupMenu::textColourId
    {0x1000601, 0xff000000}, // PopupMenu::headerTextColourId
    {0x1000800, 0xff000000}, // PopupMenu::highlightedTextColourId
    {0x1000900, 0x30222222}, // PopupMenu::highlightedBackgroundColourId
    {0x1000d00, 0xffbbbbff}, // ComboBox::buttonColourId
    {0x1000c00, 0x00000000}, // ComboBox::outlineColourId
    {0x1000a00, 0xff101010}, // ComboBox::textColourId
    {0x1000b00, 0xfff0f0f0}, // ComboBox::backgroundColourId
    {0x1000e00, 0x99000000}, // ComboBox::arrowColourId
    {0x100e401, 0xffffffff}, // TextPropertyComponent::backgroundColourId
    {0x100e402, 0xff000000}, // TextPropertyComponent::textColourId
    {0x100e403, 0x00000000}, // TextPropertyComponent::outlineColourId
    {0x1002800, 0xffffffff}, // ListBox::backgroundColourId
    {0x1002810, 0x00000000}, // ListBox::outlineColourId
    {0x1002820, 0xff000000}, // ListBox::textColourId
    {0x1001200, 0x00000000}, // Slider::backgroundColourId
    {0x1001300, 0x00000000}, // Slider::thumbColourId
    {0x1001310, 0x00ffffff}, // Slider::trackColourId
    {0x1001311, 0x7f0000ff}, // Slider::rotarySliderFillColourId
    {0x1001312, 0x00000000}, // Slider::rotarySliderOutlineColourId
    {0x1001400, 0xff000000}, // Slider::textBoxTextColourId
    {0x1001500, 0xffffffff}, // Slider::textBoxBackgroundColourId
    {0x1001600, 0x00000000}, // Slider::textBoxHighlightColourId
    {0x1001700, 0x00000000}, // Slider::textBoxOutlineColourId
    {0x1005700, 0xff777777}, // ResizableWindow::backgroundColourId
    {0x1001800, 0xffededed}, // AlertWindow::backgroundColourId
    {0x1001810, 0xff111111}, // AlertWindow::textColourId
    {0x1001820, 0xffffffff}, // AlertWindow::outlineColourId
    {0x1001900, 0xffeeeeee}, // ProgressBar::backgroundColourId
    {0x1001a00, 0xffaaaaee}, // ProgressBar::foregroundColourId
    {0x1001b00, 0xffffffff}, // TooltipWindow::backgroundColourId
    {0x1001c00, 0xff000000}, // TooltipWindow::textColourId
    {0x1001c10, 0x4c000000}, // TooltipWindow::outlineColourId
    {0x1005800, 0x00000000}, // TabbedComponent::backgroundColourId
    {0x1005801, 0xff777777}, // TabbedComponent::outlineColourId
    {0x1005812, 0x80000000}, // TabbedButtonBar::tabOutlineColourId
    {0x1005814, 0x90000000}, // TabbedButtonBar::frontOutlineColourId
    {0x1003200, 0xfff6f8f9}, // Toolbar::backgroundColourId
    {0x1003210, 0x4c000000}, // Toolbar::separatorColourId
    {0x1003220, 0x4c0000ff}, // Toolbar::buttonMouseOverBackgroundColourId
    {0x1003230, 0x800000ff}, // Toolbar::buttonMouseDownBackgroundColourId
    {0x1003240, 0xff000000}, // Toolbar::labelTextColourId
    {0x1003250, 0xffff0000}, // Toolbar::editingModeOutlineColourId
    {0x1004010, 0xff000000}, // DrawableButton::textColourId
    {0x1004013, 0xff000000}, // DrawableButton::textColourOnId
    {0x1004011, 0x00000000}, // DrawableButton::backgroundColourId
    {0x1004012, 0xaabbbbff}, // DrawableButton::backgroundOnColourId
    {0x1001f00, 0xcc1111ee}, // HyperlinkButton::textColourId
    {0x1005400, 0x66000000}, // GroupComponent::outlineColourId
    {0x1005410, 0xff000000}, // GroupComponent::textColourId
    {0x1000af0, 0xeeeeeebb}, // BubbleComponent::backgroundColourId
    {0x1000af1, 0x77000000}, // BubbleComponent::outlineColourId
    {0x1000540, 0xa0000000}, // DirectoryContentsDisplayComponent::highlightColourId
    {0x1000541, 0xff000000}, // DirectoryContentsDisplayComponent::textColourId
    {0x1000284, 0xff000000}, // Label::textWhenEditingColourId
    {0x1000440, 0x66dddddd}, // LassoComponent::lassoFillColourId
    {0x1000441, 0x99111111}, // LassoComponent::lassoOutlineColourId
    {0x1005000, 0xffffffff}, // MidiKeyboardComponent::whiteNoteColourId
    {0x1005001, 0xff000000}, // MidiKeyboardComponent::blackNoteColourId
    {0x1005002, 0x66000000}, // MidiKeyboardComponent::keySeparatorLineColourId
    {0x1005003, 0x80ffff00}, // MidiKeyboardComponent::mouseOverKeyOverlayColourId
    {0x1005004, 0xffb6b600}, // MidiKeyboardComponent::keyDownOverlayColourId
    {0x1005005, 0xff000000}, // MidiKeyboardComponent::textLabelColourId
    {0x1005006, 0xffd3d3d3}, // MidiKeyboardComponent::shadowColourId
    {0x1005007, 0xff000000}, // no named colour
    {0x1004500, 0xffffffff}, // CodeEditorComponent::backgroundColourId
    {0x1004502, 0x20000000}, // CodeEditorComponent::highlightColourId
    {0x1004503, 0xff000000}, // CodeEditorComponent::defaultTextColourId
    {0x1004504, 0x44999999}, // CodeEditorComponent::lineNumberBackgroundId
    {0x1004505, 0x44000000}, // CodeEditorComponent::lineNumberTextId
    {0x1007000, 0xffe5e5e5}, // ColourSelector::backgroundColourId
    {0x1007001, 0xffffffff}, // ColourSelector::labelTextColourId
    {0x100ad00, 0x00000000}, // KeyMappingEditorComponent::backgroundColourId
    {0x100ad01, 0xff000000}, // KeyMappingEditorComponent::textColourId
    {0x1004100, 0xffffffff}, // FileSearchPathListComponent::backgroundColourId
    {0x1000850, 0xff000000}, // FileChooserDialogBox::titleTextColourId
};

// Where the text-field and check-box variants differ from the dialog look.
const std::vector<Row> textEditorChanges{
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

// The help-bubble variant differs as the text-field one does, but its text-field and label
// texts are black.
std::vector<Row> bubbleChanges()
{
    auto changes = textEditorChanges;
    changes.push_back ({0x1000201, 0xff000000}); // TextEditor::textColourId
    changes.push_back ({0x1000281, 0xff000000}); // Label::textColourId
    return changes;
}

// Where the context-menu look's colours differ from the dialog look's; its table holds the
// same ids in the same order.
const std::vector<Row> contextMenuChanges{
    {0x1000100, 0xffffffff}, // TextButton::buttonColourId
    {0x1000101, 0xffffffff}, // TextButton::buttonOnColourId
    {0x1000103, 0xffffffff}, // TextButton::textColourOnId
    {0x1000102, 0xffffffff}, // TextButton::textColourOffId
    {0x1006501, 0xffffffff}, // ToggleButton::textColourId
    {0x1000200, 0xffe0e0e0}, // TextEditor::backgroundColourId
    {0x1000201, 0xff000000}, // TextEditor::textColourId
    {0x1000202, 0xffaaaaaa}, // TextEditor::highlightColourId
    {0x1000207, 0x38000000}, // TextEditor::shadowColourId
    {0x1000281, 0xffffffff}, // Label::textColourId
    {0x1000400, 0xffffffff}, // ScrollBar::thumbColourId
    {0x1000700, 0xffffffff}, // PopupMenu::backgroundColourId
    {0x1000600, 0xff000000}, // PopupMenu::textColourId
    {0x1000900, 0xffe0e0e0}, // PopupMenu::highlightedBackgroundColourId
    {0x1000c00, 0xb2808080}, // ComboBox::outlineColourId
    {0x1000a00, 0xffffffff}, // ComboBox::textColourId
    {0x1000b00, 0xff000000}, // ComboBox::backgroundColourId
    {0x100e403, 0xb2808080}, // TextPropertyComponent::outlineColourId
    {0x1002810, 0xb2808080}, // ListBox::outlineColourId
    {0x1001300, 0xffffffff}, // Slider::thumbColourId
    {0x1001310, 0x7fffffff}, // Slider::trackColourId
    {0x1001312, 0x66000000}, // Slider::rotarySliderOutlineColourId
    {0x1001600, 0xffaaaaaa}, // Slider::textBoxHighlightColourId
    {0x1001700, 0xb2808080}, // Slider::textBoxOutlineColourId
    {0x1001810, 0xff000000}, // AlertWindow::textColourId
    {0x1001820, 0xff666666}, // AlertWindow::outlineColourId
    {0x1000540, 0xffaaaaaa}, // DirectoryContentsDisplayComponent::highlightColourId
    {0x1004502, 0xffaaaaaa}, // CodeEditorComponent::highlightColourId
};

/** The dialog look's table, in order, with the colours of some ids replaced. Every changed id
    must be in the table. */
std::vector<Row> overlayTableWith (const std::vector<Row>& changes)
{
    auto rows = overlayColours;
    for (const auto& change : changes)
    {
        const auto row = std::find_if (rows.begin(), rows.end(), [&] (const Row& r) { return r.id == change.id; });
        if (row == rows.end())
            throw std::logic_error ("changed colour id not in the dialog look's table");
        row->argb = change.argb;
    }
    return rows;
}

/** The dialog look's colours with some of them replaced. */
std::map<int, juce::uint32> overlayWith (const std::vector<Row>& changes)
{
    std::map<int, juce::uint32> colours;
    for (const auto& row : overlayColours)
        colours[row.id] = row.argb;
    for (const auto& row : changes)
        colours[row.id] = row.argb;
    return colours;
}

template <typename Table>
std::vector<std::pair<int, juce::uint32>> entries (const Table& table)
{
    std::vector<std::pair<int, juce::uint32>> result;
    for (const auto& entry : table)
        result.emplace_back (entry.colourId, entry.argb);
    return result;
}

std::vector<std::pair<int, juce::uint32>> entries (const std::vector<Row>& rows)
{
    std::vector<std::pair<int, juce::uint32>> result;
    for (const auto& row : rows)
        result.emplace_back (row.id, row.argb);
    return result;
}

void expectColours (juce::LookAndFeel& look, const std::map<int, juce::uint32>& expected)
{
    for (const auto& [id, argb] : expected)
        EXPECT_EQ (look.findColour (id).getARGB(), argb) << "colour id 0x" << juce::String::toHexString (id);
}
} // namespace

TEST (LookColours, DialogLookAppliesItsTableInOrder)
{
    EXPECT_EQ (entries (LookAndFeelOverlay::standardColours), entries (overlayColours));

    LookAndFeelOverlay look;
    expectColours (look, overlayWith ({}));
    EXPECT_FLOAT_EQ (look.scale, 1.0f);

    // Ids the table leaves alone keep the V4 look's colours.
    juce::LookAndFeel_V4 v4;
    for (const int id : {(int)juce::ScrollBar::trackColourId, (int)juce::ComboBox::focusedOutlineColourId,
                         (int)juce::Slider::rotarySliderFillColourId + 0x100})
        EXPECT_EQ (look.findColour (id), v4.findColour (id)) << id;
}

TEST (LookColours, VariantsChangeTheirColoursOverTheDialogLook)
{
    // The bubble and check-box tables hold the first 77 ids of the dialog look's table and its last two.
    std::vector<Row> shortIds (overlayColours.begin(), overlayColours.begin() + 77);
    shortIds.insert (shortIds.end(), overlayColours.end() - 2, overlayColours.end());
    const auto idsOf = [] (const auto& table)
    {
        std::vector<int> ids;
        for (const auto& entry : table)
            ids.push_back ((int)entry.first);
        return ids;
    };
    EXPECT_EQ (idsOf (entries (LfTextEditor::standardColours)), idsOf (entries (overlayColours)));
    EXPECT_EQ (idsOf (entries (LfBubbleTextEditor::standardColours)), idsOf (entries (shortIds)));
    EXPECT_EQ (idsOf (entries (LookAndFeelOverlayCheckbox::standardColours)), idsOf (entries (shortIds)));

    {
        SCOPED_TRACE ("LfTextEditor");
        LfTextEditor look;
        expectColours (look, overlayWith (textEditorChanges));
    }
    {
        SCOPED_TRACE ("LookAndFeelOverlayCheckbox");
        LookAndFeelOverlayCheckbox look;
        expectColours (look, overlayWith (textEditorChanges));
    }
    {
        // The 19 ids its table omits keep the dialog look's colours.
        SCOPED_TRACE ("LfBubbleTextEditor");
        LfBubbleTextEditor look;
        expectColours (look, overlayWith (bubbleChanges()));
    }
    {
        SCOPED_TRACE ("LfColourComboButton");
        LfColourComboButton look;
        expectColours (look, overlayWith ({}));
    }
    {
        SCOPED_TRACE ("LookAndFeelOverlayComboButton");
        LookAndFeelOverlayComboButton look;
        expectColours (look, overlayWith ({}));
    }
    {
        SCOPED_TRACE ("LookAndFeelOverlaySymbol");
        LookAndFeelOverlaySymbol look;
        expectColours (look, overlayWith ({}));
    }
}

TEST (LookColours, ContextMenuLookAppliesItsTableInOrder)
{
    const auto contextMenuColours = overlayTableWith (contextMenuChanges);
    EXPECT_EQ (entries (LookAndFeelContextMenu::standardColours), entries (contextMenuColours));

    LookAndFeelContextMenu look;
    std::map<int, juce::uint32> expected;
    for (const auto& row : contextMenuColours)
        expected[row.id] = row.argb;
    expectColours (look, expected);
    EXPECT_FLOAT_EQ (look.scale, 1.0f);
}
