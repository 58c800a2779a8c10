// The editor's commands without a display: toolbar clicks and what the host hears, the global
// menu and the preset selector's menu (built, shown through a recorder, chosen), the menu ids
// that open no dialog, the shortcuts, the help layer, and the action strings that need no
// dialog or are ignored without theirs.

#include "CommandTestSupport.h"
#include "HeadlessDisplay.h"
#include "LoopbackHttpServer.h"

#include <functional>
#include <memory>

using lumbra_test::LoopbackHttpServer;
using namespace editor_test;

namespace
{
// A product with its editor (ticked by hand), its menus and addresses recorded.
struct Bench
{
    // The editor is created in the body, not in the initialiser list, because the headless display
    // has to exist before any component is made.
    Bench()
    {
        lumbra_test::ensureHeadlessDisplay();
        editor = std::make_unique<TestEditor> (product, false);
        // Menus go to the recorder instead of the screen. A test reads what would have been shown
        // from menus.shown and answers it with menus.choose().
        editor->setMenuShower (menus.shower());
        editor->setLauncher (launcher);
        // The chosen ids land in the bench's own list, which a test can still read after it has
        // deleted the editor.
        editor->menuClicks = &clicks;
        editor->tick (5);
        product.notifyHost(); // nothing left for the host from the set-up
    }

    UberParamManager& manager() { return product.m_paramManager; }
    ParamManager& bank() { return *product.m_paramManager.paramManager; }
    float gain() { return bank()[GAIN]->getNormalizedValue(); }
    // Changes the gain as a control would and passes the change to the host at once, so nothing of
    // it is left pending when a recorder is attached afterwards.
    void changeGain (float v)
    {
        manager().changeParameterFromUI (GAIN, v);
        product.notifyHost();
    }
    void undoLast()
    {
        EXPECT_TRUE (manager().undo());
        product.notifyHost();
    }

    // Declared before the editor so that it is built first and destroyed after it.
    EditorTestProduct product;
    // Held by pointer so that a test can delete the editor while a menu is open or a message is
    // queued.
    std::unique_ptr<TestEditor> editor;
    MenuRecorder menus;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::vector<int> clicks;
};

// Each TEST_F gets a new bench. Tests that need several products, or must clear the stored
// configuration before the product is made, use plain TEST and build their own.
class EditorCommands : public ::testing::Test, protected Bench
{
};
} // namespace

TEST (EditorCommandsToolbar, TellsTheHostWhatChanged)
{
    using Button = juce::ToggleButton TestEditor::*;
    struct Case
    {
        const char* name;
        // Brings the bench to the starting point before the recorder is attached. Rows that change
        // something end with changeGain() or undoLast(), whose notifyHost() also clears what
        // earlier calls left pending, so `heard` belongs to the button alone.
        std::function<void (Bench&)> prepare;
        // A pointer to member, because every row builds a new editor and the button can be looked
        // up only once that editor exists.
        Button button;
        const char* heard; // HostRecorder::summary: values, then the display
        // Null in the rows where the button has nothing to do; there the silent host is the whole
        // check.
        std::function<bool (Bench&)> done;
    };
    const Case cases[] = {
        {"undo with nothing to undo", [] (Bench&) {}, &TestEditor::m_undo_button, "", nullptr},
        {"undo", [] (Bench& b) { b.changeGain (0.8f); }, &TestEditor::m_undo_button, "vd",
         [] (Bench& b) { return b.gain() != 0.8f; }},
        {"undo after the last step",
         [] (Bench& b)
         {
             b.changeGain (0.8f);
             b.undoLast();
         },
         &TestEditor::m_undo_button, "", nullptr},
        {"redo",
         [] (Bench& b)
         {
             b.changeGain (0.8f);
             b.undoLast();
         },
         &TestEditor::m_redo_button, "vd", [] (Bench& b) { return b.gain() == 0.8f; }},
        {"redo with nothing to redo", [] (Bench&) {}, &TestEditor::m_redo_button, "", nullptr},
        {"next preset", [] (Bench&) {}, &TestEditor::m_next_preset_button, "vd",
         [] (Bench& b) { return b.manager().getCurrentPresetName() == "Bright"; }},
        {"previous preset at the first", [] (Bench&) {}, &TestEditor::m_prev_preset_button, "", nullptr},
        {"State A: to B",
         [] (Bench& b)
         {
             // A gets 0.8, the copy gives B the same, then A alone moves to 0.3. After the click
             // the gain must read 0.8 again, which can only come from B. The host hears the values
             // but no display update, since the selected preset stays the same.
             b.changeGain (0.8f);
             b.manager().copyABFromUI();
             b.changeGain (0.3f);
         },
         &TestEditor::m_state_a_button, "v", [] (Bench& b) { return b.bank().bActive && b.gain() == 0.8f; }},
        {"State B: to A",
         [] (Bench& b)
         {
             // The mirror image: both states hold 0.8, B becomes active and moves to 0.3, and the
             // click has to return to A's untouched 0.8.
             b.changeGain (0.8f);
             b.manager().copyABFromUI();
             b.manager().setBFromUI();
             b.changeGain (0.3f);
         },
         &TestEditor::m_state_b_button, "v", [] (Bench& b) { return !b.bank().bActive && b.gain() == 0.8f; }},
        {"A > B", [] (Bench& b) { b.changeGain (0.8f); }, &TestEditor::m_copy_a_to_b_button, "",
         [] (Bench& b) { return !b.bank().abLinked && b.bank().presetB.getLogicalValue (GAIN) != 0.0; }},
        {"A < B",
         [] (Bench& b)
         {
             // B is made active first, so the new gain is B's and the button has something to
             // carry over to A.
             b.manager().setBFromUI();
             b.changeGain (0.8f);
         },
         &TestEditor::m_copy_b_to_a_button, "",
         [] (Bench& b) { return !b.bank().abLinked && b.bank().presetA.getLogicalValue (GAIN) != 0.0; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Has to come before the bench, since a new product reads its saved presets from the file
        // and would otherwise start with what an earlier test stored.
        forgetConfiguration();
        Bench b;
        c.prepare (b);
        // Attached after prepare(), so the changes that set the row up are not counted.
        HostRecorder host (b.product);
        // The handler is called directly; no mouse event or message loop is involved, so the
        // host's calls can be checked on the next line.
        b.editor->buttonClicked (&(b.editor.get()->*c.button));
        EXPECT_EQ (host.summary(), c.heard);
        if (c.done)
        {
            EXPECT_TRUE (c.done (b));
        }
    }
}

//==============================================================================
TEST_F (EditorCommands, GlobalMenuItemsAndTicks)
{
    product.setInstanceName ("Drums", false);
    // Stands for the items a caller brings along; they are expected ahead of the editor's own.
    juce::PopupMenu base;
    base.addItem (500, "Theme");

    // 1.75 is a scale the editor can have but the menu does not list, so in that round no scale
    // item is ticked. At 1.25 just item 21 is.
    for (const float scale : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f})
    {
        SCOPED_TRACE (scale);
        editor->setScale (scale);
        const std::vector<MenuEntry> expected = {
            {500, "Theme", true},
            {0, "User Interface Scale", true, false, true},
            {20, "100%", true, scale == 1.0f},
            {21, "125%", true, scale == 1.25f},
            {22, "150%", true, scale == 1.5f},
            {23, "200%", true, scale == 2.0f},
            {0, "", true, false, false, true},
            {99, "Instance: Drums", true},
            {0, "", true, false, false, true},
            {5, "Copy State (Ctrl+C)", true},
            {6, "Paste State (Ctrl+V)", true},
            {7, "Share State...", true},
            {0, "", true, false, false, true},
            {9100, "Save Screenshot to Desktop", true},
        };
        EXPECT_EQ (entriesOf (editor->buildGlobalContextMenu (base)), expected);
    }
}

TEST_F (EditorCommands, RightClickOpensTheMenuAfterTheEvent)
{
    editor->mouseDown (pressOn (*editor, LEFT_BUTTON));
    editor->mouseDown (pressOn (*editor, RIGHT_BUTTON));
    EXPECT_TRUE (menus.shown.empty()) << "not inside the mouse event";
    // Runs the message loop, where the opening queued by the right click takes place.
    pump (20);
    ASSERT_EQ (menus.shown.size(), 1u) << "the left click opens nothing";
    // One fewer than the 14 entries of the table in GlobalMenuItemsAndTicks: a right click brings
    // no base items, so "Theme" is absent.
    EXPECT_EQ (entriesOf (menus.shown[0].menu).size(), 13u);
    // The target is one pixel wide: the menu opens at a point, not along the edge of a component.
    EXPECT_EQ (menus.shown[0].options.getTargetScreenArea().getWidth(), 1);

    // Dismissed: 0 reaches the editor and does nothing.
    const auto scaleBefore = editor->getScale();
    menus.choose (0);
    EXPECT_EQ (clicks, std::vector<int>{0});
    EXPECT_EQ (editor->copyCalls + editor->pasteCalls, 0);
    EXPECT_EQ (editor->getScale(), scaleBefore);

    // A disabled editor opens nothing.
    editor->setEnabled (false);
    // The press goes straight to mouseDown(), so it is the editor itself that has to look at its
    // enabled state.
    editor->mouseDown (pressOn (*editor, RIGHT_BUTTON));
    pump (20);
    EXPECT_EQ (menus.shown.size(), 1u);
}

TEST_F (EditorCommands, AGoneEditorGetsNothing)
{
    // The menu is open when the editor goes.
    editor->showGlobalContextMenu (juce::PopupMenu());
    ASSERT_EQ (menus.shown.size(), 1u);
    editor->mouseDown (pressOn (*editor, RIGHT_BUTTON)); // and a right click is still queued
    editor.reset();
    // The recorder still holds the callback of the open menu. Calling it now must find out that
    // the editor is gone instead of using it.
    menus.choose (EditorMenu::COPY_STATE);
    // Delivers the queued right click. The count of shown menus stays at 1, so that message did
    // nothing either.
    pump (20);
    EXPECT_TRUE (clicks.empty());
    EXPECT_EQ (menus.shown.size(), 1u);
}

TEST_F (EditorCommands, MenuIdsWithoutDialogs)
{
    // Reset: the preset's values come back; the host hears values, then the display.
    manager().changeParameterFromUI (GAIN, 0.9f);
    product.notifyHost();
    {
        // Attached after the change of gain has been passed on, so "vd" is the reset's doing
        // alone.
        HostRecorder host (product);
        editor->handleContextMenuClick (EditorMenu::RESET_PRESET, nullptr);
        EXPECT_EQ (host.summary(), "vd");
        EXPECT_NE (gain(), 0.9f);
    }

    editor->handleContextMenuClick (EditorMenu::COPY_STATE, nullptr);
    editor->handleContextMenuClick (EditorMenu::PASTE_STATE, nullptr);
    EXPECT_EQ (editor->copyCalls, 1);
    EXPECT_EQ (editor->pasteCalls, 1);

    // The scale items are the user's choice: written even when the editor shows that scale.
    struct ScaleCase
    {
        int id;
        float scale;
        const char* stored;
    };
    for (const auto& c :
         {ScaleCase{EditorMenu::SCALE_200, 2.0f, "2.00"}, ScaleCase{EditorMenu::SCALE_125, 1.25f, "1.25"},
          ScaleCase{EditorMenu::SCALE_150, 1.5f, "1.50"}, ScaleCase{EditorMenu::SCALE_100, 1.0f, "1.00"}})
    {
        // Overwrites the stored scale with a text no menu item writes. If a command failed to
        // store its scale, the "x" would still be there, and a value left from before cannot pass
        // for a new one.
        storeConfig (product, QuorvaneLabsEditor::UI_SCALE_SECTION, QuorvaneLabsEditor::SCALE_KEY, "x");
        editor->handleContextMenuClick (c.id, nullptr);
        EXPECT_EQ (editor->getScale(), c.scale);
        EXPECT_EQ (storedConfig (product, QuorvaneLabsEditor::UI_SCALE_SECTION, QuorvaneLabsEditor::SCALE_KEY),
                   c.stored);
    }

    // Dismissed, unknown and later ids change nothing here.
    for (const int id : {0, 12345, (int)EditorMenu::SCREENSHOT})
        editor->handleContextMenuClick (id, nullptr);
    // None of the ids opened a dialog, and the two counted calls are still the one copy and one
    // paste from above.
    EXPECT_EQ (editor->getDialog(), nullptr);
    EXPECT_EQ (editor->copyCalls + editor->pasteCalls, 2);
}

TEST_F (EditorCommands, ShortcutsCopyAndPaste)
{
    const auto ctrl = juce::ModifierKeys::ctrlModifier;
    struct Case
    {
        int key;
        int mods;
        bool used;
        int copies, pastes;
    };
    // Either letter case works with Ctrl, and an added Shift does no harm. A key that is not used
    // must return false, because JUCE then offers it to other components, and the host may want
    // it.
    const Case cases[] = {
        {'C', ctrl, true, 1, 0},  {'c', ctrl, true, 1, 0},
        {'V', ctrl, true, 0, 1},  {'v', ctrl | juce::ModifierKeys::shiftModifier, true, 0, 1},
        {'C', 0, false, 0, 0},    {'V', 0, false, 0, 0},
        {'X', ctrl, false, 0, 0}, {'V', juce::ModifierKeys::altModifier, false, 0, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::charToString ((juce::juce_wchar)c.key) + " " + juce::String (c.mods));
        // One editor serves all rows, so the counters start again from zero and each row states
        // its own calls.
        editor->copyCalls = editor->pasteCalls = 0;
        EXPECT_EQ (editor->keyPressed (juce::KeyPress (c.key, juce::ModifierKeys (c.mods), 0), editor.get()), c.used);
        EXPECT_EQ (editor->copyCalls, c.copies);
        EXPECT_EQ (editor->pasteCalls, c.pastes);
    }
}

//==============================================================================
TEST_F (EditorCommands, PresetMenuEnableTable)
{
    // Builds the menu anew on each call and maps item id to enabled. Entries with id 0 are left
    // out: several of them share that id and would overwrite one another in the map.
    const auto enabledItems = [this]
    {
        std::map<int, bool> enabled;
        for (const auto& e : entriesOf (editor->m_preset_combo.buildManagementMenu()))
            if (e.id != 0)
                enabled[e.id] = e.enabled;
        return enabled;
    };

    // A factory preset, unchanged, before any "Default" was saved.
    EXPECT_EQ (
        enabledItems(),
        (std::map<int, bool>{
            {1, false}, {2, true}, {3, false}, {4, false}, {8, true}, {9, false}, {5, true}, {6, true}, {7, true}}));
    // Ids 3, 4 and 9 are off at this point because there is neither a user preset nor a saved
    // "Default"; once both exist, all three are expected on.
    for (const auto& e : entriesOf (editor->m_preset_combo.buildManagementMenu()))
        EXPECT_FALSE (e.ticked);

    // The reset item follows a change at the next tick.
    manager().changeParameterFromUI (GAIN, 0.9f);
    // The menu is built from the state the last tick gave the selector, not from the live
    // parameters, so the change does not show yet.
    EXPECT_FALSE (enabledItems()[1]);
    editor->tick();
    EXPECT_TRUE (enabledItems()[1]);

    // A saved user preset and a saved "Default".
    ASSERT_TRUE (manager().saveCurrentPresetAsDefaultFromUI());
    ASSERT_GE (manager().addUserPresetFromUI ("Mine"), 0);
    editor->tick();
    // Read with at() from here on, which throws for a missing item; operator[] would quietly add
    // it as disabled.
    const auto items = enabledItems();
    EXPECT_TRUE (items.at (3));
    EXPECT_TRUE (items.at (4));
    EXPECT_TRUE (items.at (9));

    // Without user slots only the reset item.
    auto state = editor->m_preset_combo.getMenuState();
    // Changed by hand in a copy and handed back. No tick may come between this and building the
    // menu, as it would refresh the state from the product.
    state.userSlotsExist = false;
    editor->m_preset_combo.setMenuState (state);
    const auto alone = entriesOf (editor->m_preset_combo.buildManagementMenu());
    ASSERT_EQ (alone.size(), 1u);
    EXPECT_EQ (alone[0].id, 1);
    EXPECT_EQ (alone[0].text, "Reset to Original State");
}

TEST (EditorCommandsPresetMenu, ResetIsOfferedExactlyWhereItWouldChangeTheState)
{
    // "Reset to Original State" brings a factory preset back from the factory bank, and a user
    // preset or a saved "Default" from its record in the preset file. It is offered where that
    // changes the live state, however the preset was selected: not right after an arrow or a
    // host program has loaded a saved preset, nor after an edit that changed no value.
    forgetConfiguration();
    // User slots follow the factory presets directly, so the previous arrow leads from here to the
    // last factory preset and the next arrow back again.
    const int mine = NUM_FACTORY; // the first user slot
    const auto resetOffered = [] (TestEditor& editor)
    {
        // The tick has to come first, since the menu shows what the last tick found.
        editor.tick();
        for (const auto& e : entriesOf (editor.m_preset_combo.buildManagementMenu()))
            if (e.id == EditorMenu::RESET_PRESET)
                return e.enabled;
        // A missing item must not pass as "not offered". ASSERT_* cannot be used here because it
        // returns without a value, so the failure is added by hand.
        ADD_FAILURE() << "no reset item";
        return false;
    };
    {
        // This bench lives in its own block and is gone before the fresh product below is made,
        // which leaves the preset file as the link between them.
        Bench b;
        auto& m = b.manager();
        struct Step
        {
            const char* what;
            std::function<void()> act;
            // Whether the reset item is enabled after act() and a tick.
            bool offered;
        };
        // One continuous session: each step starts where the one before it ended, so rows cannot
        // be reordered or removed alone. "Mine", for example, is saved with gain 0.9 because the
        // second row set it, and the later 0.2 is what makes it differ from its record.
        const Step steps[] = {
            {"a factory preset as it is", [] {}, false},
            {"its gain changed", [&] { b.changeGain (0.9f); }, true},
            {"saved as a user preset", [&] { EXPECT_EQ (m.addUserPresetFromUI ("Mine"), mine); }, false},
            {"the factory preset before it, by arrow", [&] { EXPECT_TRUE (m.prevPresetFromUI()); }, false},
            {"the user preset, by arrow", [&] { EXPECT_TRUE (m.nextPresetFromUI()); }, false},
            {"a factory preset from the host", [&] { b.product.setCurrentProgram (1); }, false},
            {"the user preset from the host", [&] { b.product.setCurrentProgram (mine); }, false},
            {"the same gain from the editor", [&] { b.changeGain (b.gain()); }, false},
            {"its gain changed", [&] { b.changeGain (0.2f); }, true},
            {"away and back by arrows: the bank keeps the change, the file does not",
             [&]
             {
                 // The bank still has gain 0.2 for "Mine" while the file has 0.9. Coming back
                 // loads 0.2, so a reset would change the state and has to be offered although
                 // nothing was edited since the selection.
                 EXPECT_TRUE (m.prevPresetFromUI());
                 EXPECT_TRUE (m.nextPresetFromUI());
             },
             true},
            {"reset", [&] { m.resetCurrentPresetFromUI(); }, false},
            {"renamed by the host", [&] { m.renamePresetFromHost (mine, "Other"); }, true},
            {"reset again", [&] { m.resetCurrentPresetFromUI(); }, false},
            {"\"Default\" changed and saved",
             [&]
             {
                 b.product.setCurrentProgram (0);
                 // With 0.7 saved, "Default" no longer equals the factory preset. Its saved record
                 // is the measure from now on, so the reset is off right after saving.
                 b.changeGain (0.7f);
                 EXPECT_TRUE (m.saveCurrentPresetAsDefaultFromUI());
             },
             false},
            {"\"Default\" again from the host",
             [&]
             {
                 // Leaves slot 0 and returns, so that "Default" is loaded again. A comparison with
                 // the factory bank would wrongly offer the reset here.
                 b.product.setCurrentProgram (2);
                 b.product.setCurrentProgram (0);
             },
             false},
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.what);
            step.act();
            EXPECT_EQ (resetOffered (*b.editor), step.offered);
        }
        // The host had renamed the slot to "Other". The reset offered after that brought back the
        // saved name as well as the values.
        EXPECT_EQ (m.getPresetName (mine), "Mine");
    }

    // A product made afresh reads both from the file.
    Bench fresh;
    // Ends on program 0, which is the one the last change of gain below applies to.
    for (const int program : {mine, 0})
    {
        SCOPED_TRACE (program);
        fresh.product.setCurrentProgram (program);
        // Confirms that the program was really selected; had the call been ignored, the reset item
        // would be off for the wrong reason.
        EXPECT_EQ (fresh.product.getCurrentProgram(), program);
        EXPECT_FALSE (resetOffered (*fresh.editor));
    }
    // Differs from the saved 0.7, and shows that the item is not simply off all the time in a new
    // product.
    fresh.changeGain (0.1f);
    EXPECT_TRUE (resetOffered (*fresh.editor));
}

TEST_F (EditorCommands, PresetMenuOpensOnARightClickWhileEnabled)
{
    auto& combo = editor->m_preset_combo;
    combo.mouseDown (pressOn (combo, RIGHT_BUTTON));
    // Checked without pumping: unlike the editor's global menu, this one opens within the mouse
    // event.
    ASSERT_EQ (menus.shown.size(), 1u);
    EXPECT_EQ (menus.shown[0].options.getTargetComponent(), &combo);
    // The selector's own popup, the preset list, must not open along with the management menu.
    EXPECT_FALSE (combo.isPopupActive());

    // Its choice reaches the editor.
    menus.choose (EditorMenu::COPY_STATE);
    EXPECT_EQ (editor->copyCalls, 1);

    combo.setEnabled (false);
    combo.mouseDown (pressOn (combo, RIGHT_BUTTON));
    EXPECT_EQ (menus.shown.size(), 1u);

    // A left click asks for the preset list, not the management menu. (The editor goes before
    // the list would open: there is no display.)
    combo.setEnabled (true);
    combo.mouseDown (pressOn (combo, LEFT_BUTTON));
    // The list counts as active as soon as it is asked for, before anything is on screen.
    EXPECT_TRUE (combo.isPopupActive());
    EXPECT_EQ (menus.shown.size(), 1u);
    // A pending preset list does not keep a right click from opening the management menu.
    combo.mouseDown (pressOn (combo, RIGHT_BUTTON));
    ASSERT_EQ (menus.shown.size(), 2u);
    // Deletes the selector too, so `combo` is a dangling reference from here on. The menu's
    // callback outlives both, and its choice must not arrive: `clicks` keeps just the earlier
    // copy.
    editor.reset();
    menus.choose (EditorMenu::PASTE_STATE);
    pump (20);
    EXPECT_EQ (clicks, std::vector<int>{EditorMenu::COPY_STATE});
}

//==============================================================================
TEST_F (EditorCommands, HelpToggleBuildsTheAreasAndTheLayer)
{
    auto& help = editor->m_help_button;
    // Sets the button as a user's click would leave it, but without a notification, so the handler
    // runs once, in the explicit call that follows.
    help.setToggleState (true, juce::dontSendNotification);
    editor->buttonClicked (&help);
    auto* layer = editor->getHelpOverlay();
    ASSERT_NE (layer, nullptr);
    EXPECT_EQ (layer->getParentComponent(), editor.get());
    EXPECT_EQ (layer->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (layer->getScale(), editor->getScale());
    EXPECT_FALSE (editor->isTooltipWindowEnabled());

    // Collects key and rectangle of each area in order. The order matters because hits are
    // reported by index.
    const auto areasOf = [] (DynamicHelpOverlay& l)
    {
        std::vector<std::pair<juce::String, juce::Rectangle<int>>> areas;
        for (int i = 0; i < l.getNumHelpAreas(); ++i)
        {
            const auto a = l.getHelpArea (i);
            EXPECT_EQ (a.side, 0);
            EXPECT_EQ (a.spare, -1);
            areas.push_back ({a.key, a.area});
        }
        return areas;
    };
    auto& e = *editor;
    const std::vector<std::pair<juce::String, juce::Rectangle<int>>> expected = {
        {"undoRedo", e.m_undo_button.getBounds().getUnion (e.m_redo_button.getBounds())},
        {"presetManagement", e.m_preset_combo.getBounds()
                                 .getUnion (e.m_prev_preset_button.getBounds())
                                 .getUnion (e.m_next_preset_button.getBounds())},
        {"abStates", e.m_copy_a_to_b_button.getBounds().getUnion (e.m_state_a_button.getBounds())},
        {"settings", e.m_settings_button.getBounds()},
        {"help", e.m_help_button.getBounds()},
    };
    EXPECT_EQ (areasOf (*layer), expected);
    // The redo button lies in the first area, which it shares with undo, hence index 0; the help
    // button is the last of the five, index 4.
    EXPECT_EQ (layer->getHelpAreaIndexBelowCursor (e.m_redo_button.getBounds().getCentre()), 0);
    EXPECT_EQ (layer->getHelpAreaIndexBelowCursor (e.m_help_button.getBounds().getCentre()), 4);

    // An empty rectangle is skipped in a union (a union with (0, 0, 0, 0) would reach the corner).
    e.m_redo_button.setBounds (0, 0, 0, 0);
    // No width but a height of 10: one side of zero is enough to count as empty.
    e.m_state_a_button.setSize (0, 10);
    // The areas are worked out again at a tick while the layer is open, so they follow buttons
    // that move or are hidden.
    e.tick();
    const auto areas = areasOf (*layer);
    EXPECT_EQ (areas[0].second, e.m_undo_button.getBounds());
    EXPECT_EQ (areas[2].second, e.m_copy_a_to_b_button.getBounds());
    // A group that loses one of its buttons keeps its area, so the indices of the others do not
    // shift.
    EXPECT_EQ (layer->getNumHelpAreas(), 5);

    // Off: the layer is deleted and tooltips come back.
    const juce::Component::SafePointer<DynamicHelpOverlay> gone (layer);
    help.setToggleState (false, juce::dontSendNotification);
    editor->buttonClicked (&help);
    // Checked without pumping: switching the button off deletes the layer before the handler
    // returns.
    EXPECT_EQ (gone, nullptr);
    EXPECT_EQ (editor->getHelpOverlay(), nullptr);
    EXPECT_TRUE (editor->isTooltipWindowEnabled());

    // A layer that asks to close goes too, and the button follows.
    help.setToggleState (true, juce::dontSendNotification);
    editor->buttonClicked (&help);
    // JUCE delivers change messages later, from the message loop, so the layer is not deleted
    // inside its own call; the pump lets that happen.
    editor->getHelpOverlay()->sendChangeMessage();
    pump (20);
    EXPECT_EQ (editor->getHelpOverlay(), nullptr);
    EXPECT_FALSE (help.getToggleState());
    EXPECT_TRUE (editor->isTooltipWindowEnabled());
}

TEST_F (EditorCommands, HelpLayerTakesTheHostScale)
{
    // Two separate scales: 1.5 from the host and 1.25 of the editor. The layer itself takes 1.25,
    // while its tip is drawn with both, 1.25 * 1.5 = 1.875.
    editor->setScaleFactor (1.5f);
    editor->setScale (1.25f);
    auto* layer = new DynamicHelpOverlay();
    // Hands the layer over: from here the editor owns and deletes it, so the test keeps no owning
    // pointer.
    editor->addDynamicHelpOverlay (layer);
    EXPECT_EQ (layer->getScale(), 1.25f);
    EXPECT_EQ (layer->getTipScaleFactor(), 1.5f);
    EXPECT_FLOAT_EQ (layer->getTip().scale, 1.25f * 1.5f);

    // A second layer replaces the first.
    const juce::Component::SafePointer<DynamicHelpOverlay> first (layer);
    editor->addDynamicHelpOverlay (new DynamicHelpOverlay());
    EXPECT_EQ (first, nullptr);
    // Removing the old layer must not switch tooltips back on while the new one is showing.
    EXPECT_FALSE (editor->isTooltipWindowEnabled());
    editor->removeAndDeleteHelpOverlay();
    EXPECT_TRUE (editor->isTooltipWindowEnabled());
}

//==============================================================================
TEST_F (EditorCommands, ActionsThatNeedNoDialog)
{
    // The update notice opens the product page, once per action.
    editor->actionListenerCallback (QuorvaneLabsEditor::UPDATE_NOTICE_ACTION);
    EXPECT_EQ (launcher->started, juce::StringArray (juce::String (QuorvaneLabsEditor::PRODUCT_PAGE_URL)));
    EXPECT_TRUE (Launcher::isAllowedAddress (QuorvaneLabsEditor::PRODUCT_PAGE_URL));

    // The settings' check asks now, even right after an answer.
    LoopbackHttpServer server;
    // The check is answered by a server on this machine, and the scoped address below sends the
    // product there.
    server.on ("/api/version.php", LoopbackHttpServer::text ("1.1.0"));
    const ScopedServiceUrl url (server.url ("").c_str());
    // Records a check made just now, so that a time limit between checks would hold this one back
    // if it applied to the user's own request.
    storeConfig (product, QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION, QuorvaneLabsEditor::TIME_KEY,
                 juce::String (juce::Time::currentTimeMillis()));
    editor->actionListenerCallback (QuorvaneLabsEditor::CHECK_FOR_UPDATE_ACTION);
    // The request leaves in its own time, so the test waits up to 5 s for it instead of looking
    // once.
    EXPECT_TRUE (pumpUntil ([&] { return server.requestLines().size() == 1; }, 5000));

    // The instance-name dialog's string changes nothing.
    const auto name = product.getInstanceName();
    editor->actionListenerCallback (QuorvaneLabsEditor::INSTANCE_RENAMED_ACTION);
    // Ends like the add action of the preset dialog; the ending alone must not be enough to
    // trigger anything.
    editor->actionListenerCallback ("somethingElse_add");
    EXPECT_EQ (product.getInstanceName(), name);
    EXPECT_EQ (editor->getBanner(), nullptr);
    // Still just the product page from the first action.
    EXPECT_EQ (launcher->started.size(), 1);
}

TEST_F (EditorCommands, DialogActionsAreIgnoredWithoutTheirDialog)
{
    // Gives each action something it could damage: a saved "Default" to revert or overwrite, a
    // user preset to delete or overwrite, and an unsaved gain that a load would lose.
    ASSERT_TRUE (manager().saveCurrentPresetAsDefaultFromUI());
    ASSERT_GE (manager().addUserPresetFromUI ("Mine"), 0);
    manager().changeParameterFromUI (GAIN, 0.9f);
    product.notifyHost();
    // Read after the set-up has written its presets, so any later write that alters the file shows
    // in the comparison of the whole text.
    const auto conf = juce::File (ParamList::getConfigFileFullPath ("Lumbra.conf")).loadFileAsString();

    HostRecorder host (product);
    for (const char* action :
         {"addUserPresetOverlay_add", "overwriteUserPresetOverlay_add", "deleteUserPresetOverlay_delete",
          "revertDefaultPresetOverlay_revert", "overwriteDefaultPresetOverlay_overwrite"})
        editor->actionListenerCallback (action);

    EXPECT_EQ (host.calls, "");
    EXPECT_EQ (juce::File (ParamList::getConfigFileFullPath ("Lumbra.conf")).loadFileAsString(), conf);
    // The name, the saved "Default" and the unsaved gain show that nothing was changed in memory
    // either, which the file alone would not reveal.
    EXPECT_EQ (manager().getCurrentPresetName(), "Mine");
    EXPECT_TRUE (bank().defaultSaved);
    EXPECT_EQ (gain(), 0.9f);
    EXPECT_EQ (editor->getBanner(), nullptr);
}
