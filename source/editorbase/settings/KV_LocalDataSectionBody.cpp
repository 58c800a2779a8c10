/*
 * Words and lays out the local-data commands, and blocks its buttons while one of them runs.
 * Delete, export and import each call begin, which disables the four buttons and returns a
 * callback for the command to run at its end. Browsing goes straight to the commands object and
 * never makes the body busy. The message texts are assembled once, in the constructor, and handed
 * to the commands object with the services.
 */
#include "settings/KV_LocalDataSectionBody.h"

#include "QuorvaneLabsProcessor.h"
#include "settings/KV_Fonts.h"

namespace
{
// Turns a text editor into a plain wrapped paragraph: no scrollbars, border or indents, so its
// text starts at the same left edge as the borderless labels. The false given to setText
// suppresses the change notification.
void describe (KV_StaticTextEditor& text, const juce::String& words)
{
    text.setMultiLine (true, true);
    text.setScrollbarsShown (false);
    text.setBorder ({});
    text.setIndents (0, 0);
    text.setText (words, false);
}
} // namespace

LocalDataCommands::Texts KV_LocalDataSectionBody::texts()
{
    using Icon = juce::MessageBoxIconType;
    // Starts from the framework's texts and overrides them field by field, so a field not assigned
    // below keeps the framework's words. For exportFailed and importFailed only the icon is
    // replaced.
    auto t = LocalDataCommands::frameworkTexts (QuorvaneLabsAudioProcessor::PRODUCT_NAME);
    t.exportChooserTitle = "File to be exported";
    t.importChooserTitle = "Select local data package";
    t.noLocalData = {Icon::WarningIcon, "Cannot find local data", "Error: invalid local data structure."};
    t.exportComplete = {Icon::InfoIcon, "Local data export complete", "The local data package has been exported."};
    t.exportFailed.icon = Icon::WarningIcon;
    t.unpackFailed = {Icon::WarningIcon, "Opening file failed", "Failed to unzip the provided file."};
    t.invalidPackage = {Icon::WarningIcon, "Invalid local data package",
                        "The file does not appear to be a valid local data package."};
    t.importComplete = {Icon::InfoIcon, "Local data import complete",
                        "The local data package has been imported. Reload the plugin to apply."};
    t.importFailed.icon = Icon::WarningIcon;
    t.firstQuestion = {Icon::QuestionIcon, "Deletion of local data",
                       juce::SystemStats::getFullUserName() +
                           ", this deletes the settings and presets of every Quorvane Labs plug-in on this "
                           "computer. Do you want to proceed?",
                       "Yes", "Cancel", nullptr};
    t.secondQuestion = {};
    t.deleted = {Icon::InfoIcon, "Local data deleted", "Local data has been deleted."};
    t.deleteFailed = {Icon::WarningIcon, "Local data not deleted",
                      "Some of the local data could not be deleted; what is left is unchanged."};
    return t;
}

// A missing prompter or launcher is replaced by the desktop one here, so the commands object is
// always built with both. The texts are fixed at this point, including the user name in the
// deletion question.
KV_LocalDataSectionBody::KV_LocalDataSectionBody (KV_SettingsLF* look, Services services)
    : KV_SectionBody (look, true),
      m_commands (services.prompter != nullptr ? services.prompter : std::make_shared<DesktopPrompter>(),
                  services.launcher != nullptr ? services.launcher : std::make_shared<DesktopLauncher>(), texts(),
                  services.data)
{
    // A default File means no folder was chosen; the commands object then keeps its own starting
    // folder.
    if (services.chooserFolder != juce::File())
        m_commands.setStartingFolder (services.chooserFolder);

    m_info.setText ("### Your settings and presets\n"
                    "All settings and presets are kept in one local data folder that **all Quorvane Labs "
                    "plug-ins share**. Deleting, exporting or importing it here affects every one of them, "
                    "not only Lumbra");
    // The code lies above 0xF000, so the settings look draws this text with the icon font. The
    // button has no readable words, which leaves the tooltip to explain it.
    m_delete.setButtonText (glyph (0xf1f8));
    m_delete.setTooltip ("Delete the local data of all Quorvane Labs plug-ins.");
    m_browse.setButtonText (glyph (0xf07c));
    m_browse.setTooltip ("View the local data directory in Finder/Explorer.");
    describe (m_export_text, "Saves all local data as one zip package.");
    describe (m_import_text,
              "Imports a zipped local data package. This operation overwrites any previously present local data.");
    for (auto* label : {&m_label, &m_export_label, &m_import_label})
        label->setBorderSize ({});

    // The call to begin is an argument, so the buttons are already disabled when the command
    // starts. They come back only through the returned callback, so a command has to run it
    // however it ends, cancelling included.
    m_delete.onClick = [this] { m_commands.deleteData (this, begin()); };
    m_browse.onClick = [this]
    {
        // The folder may not exist, for instance after a deletion; the click then does nothing.
        if (m_commands.getData().getFolder().isDirectory())
            m_commands.reveal();
    };
    m_export.onClick = [this] { m_commands.exportData (this, begin()); };
    m_import.onClick = [this] { m_commands.importData (this, begin()); };

    for (juce::Component* child : std::initializer_list<juce::Component*>{
             &m_label, &m_info, &m_delete, &m_browse, &m_export_label, &m_export_text, &m_export, &m_import_label,
             &m_import_text, &m_import})
        adopt (*child);
}

KV_LocalDataSectionBody::~KV_LocalDataSectionBody() { releaseLooks(); }

LocalDataCommands::Finished KV_LocalDataSectionBody::begin()
{
    setBusy (true);
    // The command can outlive this body, so the callback holds a SafePointer, which turns null
    // when the component is deleted. Capturing a plain this would leave it dangling.
    return [self = juce::Component::SafePointer<KV_LocalDataSectionBody> (this)]
    {
        if (self != nullptr)
            self->setBusy (false);
    };
}

void KV_LocalDataSectionBody::setBusy (bool busy)
{
    m_busy = busy;
    for (auto* button : {&m_delete, &m_browse, &m_export, &m_import})
        button->setEnabled (!busy);
}

void KV_LocalDataSectionBody::applyTheme()
{
    for (auto* label : {&m_label, &m_export_label, &m_import_label})
        themeLabel (*label);
    // The heading follows the scale too: an unscaled heading shrinks beside its text at 200 %.
    m_info.setFonts (KV_Fonts::getRegular (13.0f * scale()), KV_Fonts::getBold (13.0f * scale()),
                     KV_Fonts::getBold (15.0f * scale()));
    m_info.setTextColour (m_theme.text);
    kv_themeTextEditor (m_export_text, m_theme, scale());
    kv_themeTextEditor (m_import_text, m_theme, scale());
    for (auto* button : {&m_delete, &m_browse, &m_export, &m_import})
        kv_themeTextButton (*button, m_theme);
}

void KV_LocalDataSectionBody::resized()
{
    // At scale 1 the rows and gaps add up to 302 pixels, within the 312 the settings content asks
    // for this section. A taller or additional row needs that design height raised too, or the
    // last rows get squeezed.
    KV_SectionRows rows (getLocalBounds());
    // The title row is cut from the right, so the label gets what the buttons leave. With a width
    // of 400 at scale 1, browse takes 372 to 400, delete 342 to 370 and the label 0 to 334.
    auto top = rows.row (px (22));
    m_browse.setBounds (top.removeFromRight (px (28)));
    top.removeFromRight (2);
    m_delete.setBounds (top.removeFromRight (px (28)));
    top.removeFromRight (px (8));
    m_label.setBounds (top);
    rows.gap (px (8) / 2);
    m_info.setBounds (rows.row (px (96)));
    rows.gap (px (8));
    m_export_label.setBounds (rows.row (px (22)));
    rows.gap (px (8) / 2);
    m_export_text.setBounds (rows.row (px (30)));
    rows.gap (px (8) / 2);
    m_export.setBounds (rows.row (px (22)));
    rows.gap (px (8));
    m_import_label.setBounds (rows.row (px (22)));
    rows.gap (px (8) / 2);
    m_import_text.setBounds (rows.row (px (30)));
    rows.gap (px (8) / 2);
    m_import.setBounds (rows.row (px (22)));
}
