// Copy and paste of the state through the editor: the copy text, pastes between instances as
// one undo step, the texts a paste refuses, the share code's preset name and what the host
// hears. The clipboard is the test editor's memory clipboard (the system one is tested on a
// display in EditorDialogTests.cpp).

#include "CommandTestSupport.h"

#include <memory>
#include <vector>

using namespace editor_test;

namespace
{
// One instance with its editor (no refresh thread), sharing a clipboard with others.
struct Instance
{
    // The editor is built on this instance's own product, while the clipboard is shared, so text
    // copied in one instance can be pasted in another.
    explicit Instance (std::shared_ptr<MemoryClipboard> clipboard) : editor (product, false)
    {
        editor.setClipboard (clipboard);
        // Hands the host whatever the set-up left pending, so that a recorder attached later hears
        // just what the test does.
        product.notifyHost();
    }

    UberParamManager& manager() { return product.m_paramManager; }
    // Exact logical values in parameter order, for comparing an instance with its own earlier
    // state. Two instances are compared through shown() instead, because a paste can carry no more
    // digits than the text has.
    std::vector<double> values()
    {
        std::vector<double> v;
        for (int i = 0; i < NUM_PARAMS; ++i)
            v.push_back (product.getParamManager()[i]->getLogicalValue());
        return v;
    }
    int undoSteps() { return manager().undoInfo.getUndoItemsCount(); }
    /** The values as the texts show them (a text carries the parameter's precision). */
    juce::String shown() { return editor.getStateText(); }
    // The names of all slots, followed by the selected index as one more entry, so a single
    // comparison notices both a renamed slot and a changed selection.
    juce::StringArray presetNames()
    {
        juce::StringArray names;
        for (int i = 0; i < NUM_PRESETS; ++i)
            names.add (manager().getPresetName (i));
        names.add ("current " + juce::String (product.getParamManager().getCurrentPreset()));
        return names;
    }
    /** Editor changes, as the controls make them, that the host has heard of. */
    void set (int index, float normalised)
    {
        manager().changeParameterFromUI (index, normalised);
        product.notifyHost();
    }

    // Must stay above the editor: members are built in this order and destroyed in reverse, and
    // the editor uses the product.
    EditorTestProduct product;
    TestEditor editor;
};

class CopyPaste : public ::testing::Test
{
protected:
    // Changes the first instance alone. The second keeps its starting values, so a paste from
    // first to second has something to change. MODE at 0.5 is the middle one of A, B and C, which
    // the copy text shows as "B".
    void SetUp() override
    {
        first.set (GAIN, 0.8f);
        first.set (MODE, 0.5f);
        first.set (LEVEL, 0.25f);
    }

    // Declared before the two instances because their initialisers pass it on.
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    Instance first{clipboard}, second{clipboard};
};
} // namespace

TEST_F (CopyPaste, CopyPutsOneLineOnTheClipboardAndChangesNothing)
{
    const auto undoBefore = first.undoSteps();
    HostRecorder host (first.product);
    first.editor.copy();

    const auto text = clipboard->text;
    EXPECT_EQ (clipboard->copies, 1);
    EXPECT_EQ (text, first.editor.getStateText());
    EXPECT_TRUE (text.startsWith ("<Lumbra ")) << text;
    EXPECT_TRUE (text.endsWith ("/>")) << text;
    EXPECT_FALSE (text.containsAnyOf ("\r\n")) << text;
    EXPECT_FALSE (text.contains ("<?xml"));
    // Every attribute after one blank: the three parameters' value texts.
    const auto e = juce::parseXML (text);
    ASSERT_NE (e, nullptr);
    EXPECT_EQ (e->getNumAttributes(), NUM_PARAMS);
    EXPECT_EQ (e->getStringAttribute ("mode"), "B");
    EXPECT_FALSE (text.contains ("  "));

    EXPECT_EQ (first.undoSteps(), undoBefore);
    EXPECT_EQ (host.calls, "");
}

TEST_F (CopyPaste, APasteInAnotherInstanceIsOneUndoStep)
{
    const auto before = second.values();
    // Without a difference beforehand, the equality after the paste would prove nothing.
    ASSERT_NE (second.shown(), first.shown());
    const auto undoBefore = second.undoSteps();

    first.editor.copy();
    HostRecorder host (second.product);
    second.editor.paste();

    EXPECT_EQ (second.shown(), first.shown());
    EXPECT_EQ (second.undoSteps(), undoBefore + 1);
    // One notifyHost (the values), then one updateHostDisplay.
    EXPECT_EQ (host.summary(), "vd");

    // A single undo has to bring back all three parameters, and to the exact doubles rather than
    // to the rounded values of a text.
    ASSERT_TRUE (second.manager().undo());
    EXPECT_EQ (second.values(), before);
}

TEST_F (CopyPaste, RefusedTextsChangeNothingAndTellTheHostNothing)
{
    // The filler alone is 1 << 20 = 1,048,576 characters, so the markup around it takes the text
    // past 1 MiB. Its gain is valid, which leaves the size as the reason to refuse it.
    const juce::String huge = "<Lumbra gain=\"3.0\" filler=\"" + juce::String::repeatedString ("a", 1 << 20) + "\"/>";
    struct Case
    {
        const char* name;
        juce::String text;
    };
    // Where a row holds gain="3.0", the value itself is acceptable (the next test pastes it), so
    // the refusal must come from the flaw the row is named after.
    const Case cases[] = {
        {"empty clipboard", ""},
        {"plain text", "Hello, this is no state"},
        {"another root", "<QuorvaneLabs gain=\"3.0\" mode=\"C\" level=\"0.9\"/>"},
        {"another product's root in other case", "<lumbra gain=\"3.0\"/>"},
        {"the root without a value", "<Lumbra/>"},
        {"only unknown names", "<Lumbra colour=\"red\" size=\"4\"/>"},
        {"a known name whose text is no number", "<Lumbra gain=\"nan\"/>"},
        {"broken XML", "<Lumbra gain=\"3.0\""},
        {"a document type declaration", "<!DOCTYPE x [<!ENTITY a \"b\">]><Lumbra gain=\"3.0\"/>"},
        {"over 1 MiB", huge},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        clipboard->text = c.text;
        // Taken afresh for each row, so a row that does change something fails by itself and does
        // not spoil the rows after it.
        const auto values = second.values();
        const auto undo = second.undoSteps();
        HostRecorder host (second.product);
        second.editor.paste();
        EXPECT_EQ (second.values(), values);
        EXPECT_EQ (second.undoSteps(), undo);
        EXPECT_EQ (host.calls, "");
    }
}

TEST_F (CopyPaste, MissingParametersStartFromTheirDefaultsUnlessPartial)
{
    // LEVEL's default is 0.5, MODE's "A" (0).
    struct Case
    {
        const char* text;
        double mode, level;
    };
    // Both rows start from MODE "C" (2.0) and LEVEL 0.9. The plain text names gain alone, so the
    // others fall to 0.0 and 0.5; with _Partial_ they stay at 2.0 and 0.9.
    const Case cases[] = {
        {"<Lumbra gain=\"3.0\"/>", 0.0, 0.5},
        {"<Lumbra _Partial_=\"1\" gain=\"3.0\"/>", 2.0, 0.9},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        // Set again for each row, since the paste of the first row has moved both to their
        // defaults.
        second.set (MODE, 1.0f);
        second.set (LEVEL, 0.9f);
        second.editor.paste (c.text);
        const auto values = second.values();
        EXPECT_DOUBLE_EQ (values[GAIN], 3.0);
        EXPECT_DOUBLE_EQ (values[MODE], c.mode);
        // LEVEL was set from the float 0.9f, which differs from the double 0.9 by about 2e-8, so
        // an exact comparison would fail.
        EXPECT_NEAR (values[LEVEL], c.level, 1e-6);
    }
}

TEST_F (CopyPaste, AShareCodeSetsTheParametersAndNoPresetName)
{
    // A user preset is selected first, so a name taken from the share code would show up as a
    // renamed slot.
    ASSERT_EQ (second.manager().addUserPresetFromUI ("Mine"), NUM_FACTORY);
    const auto names = second.presetNames();
    const auto code = first.manager().getCopyText ("Lumbra", "Shared Mix");
    ASSERT_TRUE (code.startsWith ("<Lumbra _preset_name=\"Shared Mix\" "));

    HostRecorder host (second.product);
    second.editor.paste (code);
    EXPECT_EQ (second.shown(), first.shown());
    EXPECT_EQ (second.presetNames(), names);
    EXPECT_FALSE (second.manager().isPresetNameTaken ("Shared Mix", true));
    EXPECT_EQ (host.summary(), "vd");
}

TEST_F (CopyPaste, TheMenuAndTheShortcutsUseTheClipboard)
{
    // Each direction pairs a menu command with a shortcut: first menu copy and Ctrl+V, then Ctrl+C
    // and menu paste, so all four routes are used.
    first.editor.handleContextMenuClick (EditorMenu::COPY_STATE, nullptr);
    EXPECT_EQ (clipboard->text, first.editor.getStateText());
    second.editor.keyPressed (juce::KeyPress ('v', juce::ModifierKeys::ctrlModifier, 0), &second.editor);
    EXPECT_EQ (second.shown(), first.shown());

    // Makes the two instances differ again; otherwise the second round would pass without copying
    // or pasting anything.
    first.set (GAIN, 0.1f);
    first.editor.keyPressed (juce::KeyPress ('c', juce::ModifierKeys::ctrlModifier, 0), &first.editor);
    second.editor.handleContextMenuClick (EditorMenu::PASTE_STATE, nullptr);
    EXPECT_EQ (second.shown(), first.shown());
}
