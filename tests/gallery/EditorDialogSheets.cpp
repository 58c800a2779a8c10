// The preset, instance-name and share dialogs in their window frame, and the editor's two menus
// (the global menu and the preset selector's management menu), built by the test editor as it
// would show them.

#include "FramedDialog.h"
#include "SheetHelpers.h"
#include "TemporaryHome.h"
#include "TestEditor.h"
#include "KVP.h"
#include "LumbraParameters.h"
#include "dialogs/AddUserPresetOverlay.h"
#include "dialogs/EditInstanceNameOverlay.h"
#include "dialogs/PresetQuestionOverlays.h"
#include "dialogs/SharePresetOverlay.h"

#include <memory>
#include <vector>

namespace
{
using gallery::FramedDialog;

// A sheet of framed dialogs. Their plain controls (text fields) use the default look, as in the
// editor: the dialog look is the default while the sheet lives. Build it before the dialogs.
struct DialogSheet
{
    // The current default look is remembered in the initialiser list, before the body replaces it;
    // the destructor needs it to put the old state back.
    explicit DialogSheet (float s) : scale (s), previousDefault (juce::LookAndFeel::getDefaultLookAndFeel())
    {
        defaultLook.scale = scale;
        juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);
    }
    // The body runs before the members are destroyed, so JUCE stops using defaultLook as its
    // default while that object still exists.
    ~DialogSheet() { juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault); }

    void add (const juce::String& caption, WindowOverlay& overlay)
    {
        // Each frame is allocated on its own, so the window handed to the canvas keeps its address
        // when the vector grows with later dialogs.
        frames.push_back (std::make_unique<FramedDialog> (overlay, scale));
        canvas.addComponent (caption, frames.back()->window);
    }

    /** The image; the dialogs leave their frames. */
    juce::Image finish()
    {
        // The order matters: the canvas draws the framed windows here, so the frames may go only
        // afterwards. They must go before the caller returns, because the overlays are declared
        // after the sheet and are destroyed before it.
        auto image = canvas.finish();
        frames.clear();
        return image;
    }

    // Destruction runs from the bottom up: first the canvas, then the frames whose windows it was
    // given, then the look.
    float scale;
    juce::LookAndFeel& previousDefault;
    LookAndFeelOverlay defaultLook;
    std::vector<std::unique_ptr<FramedDialog>> frames;
    gallery::Canvas canvas{juce::Colour (0xff606060)};
};

// A name typed into a name dialog's field (its test runs at once).
void typeName (NameDialogOverlay& dialog, const juce::String& name)
{
    // JUCE delivers the change message of setText() later, through the message loop. The direct
    // call to the handler makes the dialog react before the sheet is drawn.
    dialog.nameEditor.setText (name, true);
    dialog.textEditorTextChanged (dialog.nameEditor);
}

juce::Image drawPresetDialogs (float scale)
{
    // Declared first so that it is destroyed last: the product and the dialogs live entirely
    // inside the temporary home.
    const lumbra_test::ScopedTemporaryHome home;
    editor_test::EditorTestProduct product;
    auto* manager = &product.m_paramManager;
    manager->addUserPresetFromUI ("Mine");

    DialogSheet sheet (scale);

    AddUserPresetOverlay add (QuorvaneLabsEditor::ADD_USER_PRESET_TITLE, manager);
    OverwriteUserPresetOverlay overwrite (QuorvaneLabsEditor::OVERWRITE_USER_PRESET_TITLE, manager);
    OverwriteDefaultPresetOverlay overwriteDefault (QuorvaneLabsEditor::OVERWRITE_DEFAULT_TITLE);
    RevertDefaultPresetOverlay revert (QuorvaneLabsEditor::REVERT_DEFAULT_TITLE);
    // Each picture needs its own overlay. Drawing waits for finish(), so one overlay reset three
    // times would show its last name in every picture.
    DeleteUserPresetOverlay remove (QuorvaneLabsEditor::DELETE_USER_PRESET_TITLE);
    DeleteUserPresetOverlay removeLong (QuorvaneLabsEditor::DELETE_USER_PRESET_TITLE);
    DeleteUserPresetOverlay removeLongest (QuorvaneLabsEditor::DELETE_USER_PRESET_TITLE);
    CannotCreatePresetOverlay full (QuorvaneLabsEditor::NO_FREE_SLOT_TITLE);
    AddUserPresetOverlay addTaken (QuorvaneLabsEditor::ADD_USER_PRESET_TITLE, manager);

    sheet.add ("create: a new name typed", add);
    // Typing after add() still reaches the picture, since nothing is drawn until finish().
    typeName (add, "Warm Master (2)");
    sheet.add ("create: a taken name (other case)", addTaken);
    typeName (addTaken, "bright");
    sheet.canvas.newRow();

    overwrite.reset (5, "Mine");
    sheet.add ("overwrite user preset", overwrite);
    sheet.add ("overwrite default", overwriteDefault);
    sheet.canvas.newRow();

    sheet.add ("revert default", revert);
    sheet.add ("all slots in use", full);
    sheet.canvas.newRow();

    remove.reset (5, "Mine");
    sheet.add ("delete", remove);
    removeLong.reset (5, "Very Wide Bright Mastering Chain For Vocals And Drums (Live)");
    sheet.add ("delete: a long name wraps", removeLong);
    sheet.canvas.newRow();
    // The longest name a file or a host may give a preset: the dialog grows.
    removeLongest.reset (5, juce::String::repeatedString ("Wide Bright ", 9).substring (0, 100));
    // The text is 12 * 9 = 108 characters before the cut; the first 100 end after the "Wide" of
    // the ninth repetition, so there is no trailing space.
    sheet.add ("delete: a name of 100 characters", removeLongest);
    return sheet.finish();
}

// Lumbra's own parameters behind the framework, for a share code of the real length.
struct LumbraStateProduct : QuorvaneLabsAudioProcessor
{
    // makeParameters() is static because it runs while the arguments of the base constructor are
    // evaluated, before the object exists.
    LumbraStateProduct() : QuorvaneLabsAudioProcessor (makeParameters(), 0, 0, {}, editor_test::EditorTestProduct::buses(), {}) {}

    static ParamManager* makeParameters()
    {
        auto* manager = new ParamManager (KVP.numParameters, LumbraParameters::NUM_PRESETS,
                                          LumbraParameters::NUM_USER_PRESETS);
        // The parameters are added first, then committed, and the factory defaults follow. When
        // loadFactoryPresets() yields nothing, that last step is skipped and the manager is
        // returned without them.
        LumbraParameters::addParameters (*manager);
        manager->commit();
        if (const auto presets = LumbraParameters::loadFactoryPresets())
            manager->setFactoryDefaults (*presets);
        return manager;
    }

    using QuorvaneLabsAudioProcessor::processBlock;
    // The sheet uses this product for its parameters and state text, so the processing overrides
    // leave their buffers untouched.
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, bool) override {}
    void processParameterChange (int) override {}
};

juce::Image drawNameAndShareDialogs (float scale)
{
    const lumbra_test::ScopedTemporaryHome home;
    // Both instances have to stay alive until the sheet is finished: the third rename dialog shows
    // what happens when the name typed for one is already held by the other.
    LumbraStateProduct product, other;
    product.setInstanceName ("Lumbra (1)", false);
    other.setInstanceName ("Bus 2", false);

    DialogSheet sheet (scale);

    EditInstanceNameOverlay opened (QuorvaneLabsEditor::RENAME_INSTANCE_TITLE, &product);
    EditInstanceNameOverlay typed (QuorvaneLabsEditor::RENAME_INSTANCE_TITLE, &product);
    EditInstanceNameOverlay taken (QuorvaneLabsEditor::RENAME_INSTANCE_TITLE, &product);
    const auto clipboard = std::make_shared<editor_test::MemoryClipboard>();
    const auto launcher = std::make_shared<DesktopLauncher>();
    SharePresetOverlay share (QuorvaneLabsEditor::SHARE_PRESET_TITLE, clipboard, launcher);
    SharePresetOverlay named (QuorvaneLabsEditor::SHARE_PRESET_TITLE, clipboard, launcher);
    // Both share dialogs receive this same text, so their pictures differ only by the typed name
    // and the copy.
    const auto stateText = product.m_paramManager.getCopyText (QuorvaneLabsAudioProcessor::getStateTag());

    sheet.add ("rename: opened on the current name", opened);
    sheet.add ("rename: a new name typed", typed);
    typeName (typed, "Lead Vocals (2)");
    sheet.add ("rename: another instance's name", taken);
    typeName (taken, "Bus 2");
    sheet.canvas.newRow();

    sheet.add ("share: opened", share);
    share.reset (stateText);
    sheet.add ("share: a preset name typed, copied", named);
    named.reset (stateText);
    // The same two steps as in typeName(). The click comes last, so the copy is made with the name
    // already in the field.
    named.nameEditor.setText ("Warm Master", true);
    named.textEditorTextChanged (named.nameEditor);
    named.buttonClicked (&named.copyButton);
    return sheet.finish();
}

// Each menu is built from the state the editor has at that moment, so the edits between the
// addMenu() calls decide what the next picture shows.
juce::Image drawEditorMenus (float scale)
{
    const lumbra_test::ScopedTemporaryHome home;
    editor_test::EditorTestProduct product;
    product.setInstanceName ("Lumbra (1)", false);
    editor_test::TestEditor editor (product, false);
    editor.setScale (scale);
    editor.tick (5);

    gallery::Canvas canvas (juce::Colour (0xff606060));
    gallery::addMenu (canvas, "global menu (right click)", editor.m_context_menu_look,
                      gallery::itemsOf (editor.buildGlobalContextMenu ({})));

    auto& combo = editor.m_preset_combo;
    gallery::addMenu (canvas, "preset menu: factory preset, unchanged", combo.getMenuLook(),
                      gallery::itemsOf (combo.buildManagementMenu()));

    auto& manager = product.m_paramManager;
    // The sequence creates the state named in the caption: a gain of 0.8 is saved as the default
    // and then as the user preset "Mine", and the later change to 0.3 makes that preset an edited
    // one.
    manager.changeParameterFromUI (editor_test::GAIN, 0.8f);
    manager.saveCurrentPresetAsDefaultFromUI();
    manager.addUserPresetFromUI ("Mine");
    manager.changeParameterFromUI (editor_test::GAIN, 0.3f);
    // The changes above went to the manager; the tick lets the editor take them over before the
    // menu is built again.
    editor.tick();
    // The built menu refers to the look of the combo box; a copy of the items is drawn.
    const auto all = gallery::itemsOf (combo.buildManagementMenu());
    gallery::addMenu (canvas, "preset menu: edited user preset, saved default", combo.getMenuLook(), all);

    // Only one flag of the copied state changes, so this menu differs from the previous one by the
    // user slots alone.
    auto state = combo.getMenuState();
    state.userSlotsExist = false;
    combo.setMenuState (state);
    gallery::addMenu (canvas, "without user slots", combo.getMenuLook(), gallery::itemsOf (combo.buildManagementMenu()));
    return canvas.finish();
}

// Constructing these objects hands the drawing functions to the gallery with a sheet name and the
// scales to draw; no code here calls them directly.
const gallery::Registration dialogs{"editor-preset-dialogs", &drawPresetDialogs, {1.0f, 1.25f, 1.5f, 2.0f}};
const gallery::Registration nameAndShare{"editor-name-share-dialogs", &drawNameAndShareDialogs,
                                         {1.0f, 1.25f, 1.5f, 2.0f}};
const gallery::Registration menus{"editor-menus", &drawEditorMenus, {1.0f, 1.5f, 2.0f}};
} // namespace
