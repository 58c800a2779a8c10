// The preset dialogs in their window frame, and the editor's two menus (the global menu and the
// preset selector's management menu), built by the test editor as it would show them.

#include "FramedDialog.h"
#include "SheetHelpers.h"
#include "TemporaryHome.h"
#include "TestEditor.h"
#include "dialogs/AddUserPresetOverlay.h"
#include "dialogs/PresetQuestionOverlays.h"

#include <memory>
#include <vector>

namespace
{
using gallery::FramedDialog;

juce::Image drawPresetDialogs (float scale)
{
    const lumbra_test::ScopedTemporaryHome home;
    editor_test::EditorTestProduct product;
    auto* manager = &product.m_paramManager;
    manager->addUserPresetFromUI ("Mine");

    // The dialogs' plain controls (text field) use the default look, as in the editor.
    LookAndFeelOverlay defaultLook;
    defaultLook.scale = scale;
    auto& previousDefault = juce::LookAndFeel::getDefaultLookAndFeel();
    juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);

    AddUserPresetOverlay add (QuorvaneLabsEditor::ADD_USER_PRESET_TITLE, manager);
    OverwriteUserPresetOverlay overwrite (QuorvaneLabsEditor::OVERWRITE_USER_PRESET_TITLE, manager);
    OverwriteDefaultPresetOverlay overwriteDefault (QuorvaneLabsEditor::OVERWRITE_DEFAULT_TITLE);
    RevertDefaultPresetOverlay revert (QuorvaneLabsEditor::REVERT_DEFAULT_TITLE);
    DeleteUserPresetOverlay remove (QuorvaneLabsEditor::DELETE_USER_PRESET_TITLE);
    DeleteUserPresetOverlay removeLong (QuorvaneLabsEditor::DELETE_USER_PRESET_TITLE);
    CannotCreatePresetOverlay full (QuorvaneLabsEditor::NO_FREE_SLOT_TITLE);
    AddUserPresetOverlay addTaken (QuorvaneLabsEditor::ADD_USER_PRESET_TITLE, manager);

    std::vector<std::unique_ptr<FramedDialog>> frames;
    gallery::Canvas canvas (juce::Colour (0xff606060));
    const auto addFramed = [&] (const juce::String& caption, PresetDialogOverlay& overlay)
    {
        frames.push_back (std::make_unique<FramedDialog> (overlay, scale));
        canvas.addComponent (caption, frames.back()->window);
    };

    addFramed ("create: a new name typed", add);
    add.nameEditor.setText ("Warm Master (2)", true);
    add.textEditorTextChanged (add.nameEditor);
    addFramed ("create: a taken name (other case)", addTaken);
    addTaken.nameEditor.setText ("bright", true);
    addTaken.textEditorTextChanged (addTaken.nameEditor);
    canvas.newRow();

    addFramed ("overwrite user preset", overwrite);
    overwrite.reset ("Mine");
    addFramed ("overwrite default", overwriteDefault);
    canvas.newRow();

    addFramed ("revert default", revert);
    addFramed ("all slots in use", full);
    canvas.newRow();

    addFramed ("delete", remove);
    remove.reset (5, "Mine");
    addFramed ("delete: a long name wraps", removeLong);
    removeLong.reset (5, "Very Wide Bright Mastering Chain For Vocals And Drums (Live)");

    auto image = canvas.finish();
    frames.clear();
    juce::LookAndFeel::setDefaultLookAndFeel (&previousDefault);
    return image;
}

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
    manager.changeParameterFromUI (editor_test::GAIN, 0.8f);
    manager.saveCurrentPresetAsDefaultFromUI();
    manager.addUserPresetFromUI ("Mine");
    manager.changeParameterFromUI (editor_test::GAIN, 0.3f);
    editor.tick();
    // The built menu refers to the look of the combo box; a copy of the items is drawn.
    const auto all = gallery::itemsOf (combo.buildManagementMenu());
    gallery::addMenu (canvas, "preset menu: edited user preset, saved default", combo.getMenuLook(), all);

    auto state = combo.getMenuState();
    state.userSlotsExist = false;
    combo.setMenuState (state);
    gallery::addMenu (canvas, "without user slots", combo.getMenuLook(), gallery::itemsOf (combo.buildManagementMenu()));
    return canvas.finish();
}

const gallery::Registration dialogs{"editor-preset-dialogs", &drawPresetDialogs, {1.0f, 2.0f}};
const gallery::Registration menus{"editor-menus", &drawEditorMenus, {1.0f, 1.5f, 2.0f}};
} // namespace
