#pragma once

#include "help/KV_InstructionsText.h"
#include "localdata/LocalDataCommands.h"
#include "settings/KV_SectionBody.h"

/** The "Local Data" section of the settings dialog: the maker's local-data folder (shared by
    all of the maker's plug-ins) shown in the file browser, deleted, exported as a zip package
    and imported from one. The work is the editor layer's LocalDataCommands (file choosers and
    questions asynchronous, the file work on the local-data worker off the message thread, one
    job at a time); this body only words it (`texts`) and keeps its four buttons disabled while
    a command of its own runs. A command goes on when the dialog is closed or deleted meanwhile,
    and still says how it ended.

    Seams (`Services`): the prompter, the launcher and the local data; the desktop's and the
    default folder unless given. Message thread only. */
class KV_LocalDataSectionBody : public KV_SectionBody
{
public:
    struct Services
    {
        std::shared_ptr<Prompter> prompter;
        std::shared_ptr<Launcher> launcher;
        LocalData data;
        /** Where the file choosers start; the desktop when it is a default File. */
        juce::File chooserFolder;
    };

    /** The section's words for the messages, choosers and the deletion question. */
    static LocalDataCommands::Texts texts();

    explicit KV_LocalDataSectionBody (KV_SettingsLF* look, Services services = {nullptr, nullptr, LocalData(), {}});
    ~KV_LocalDataSectionBody() override;

    /** While a command of this body runs, its four buttons are disabled. */
    bool isBusy() const { return m_busy; }

    void resized() override;

    juce::Label m_label{{}, "Local Data Management"};
    KV_InstructionsText m_info;
    juce::TextButton m_delete;
    juce::TextButton m_browse;
    juce::Label m_export_label{{}, "Local Data Export"};
    KV_StaticTextEditor m_export_text;
    juce::TextButton m_export{"Export Zip"};
    juce::Label m_import_label{{}, "Local Data Import"};
    KV_StaticTextEditor m_import_text;
    juce::TextButton m_import{"Import Zip"};

protected:
    void applyTheme() override;

private:
    /** Disables the buttons and returns what re-enables them when the command ends. */
    LocalDataCommands::Finished begin();
    void setBusy (bool busy);

    LocalDataCommands m_commands;
    bool m_busy = false;
};
