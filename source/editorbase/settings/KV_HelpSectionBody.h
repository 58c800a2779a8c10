#pragma once

#include "desktop/Launcher.h"
#include "settings/KV_SectionBody.h"

#include <array>
#include <memory>

/** The "Help" section of the settings dialog: up to four link buttons, "User manual",
    "Official video tutorial", "Report a bug" and "Support", each opening its address through
    the launcher (the address as one argument, no shell). A button without an address is never
    shown and takes no room.

    Message thread only; no timers. */
class KV_HelpSectionBody : public KV_SectionBody
{
public:
    KV_HelpSectionBody (KV_SettingsLF* look, const juce::String& manual, const juce::String& video,
                        const juce::String& bugReport, const juce::String& support,
                        std::shared_ptr<Launcher> launcher = {});
    ~KV_HelpSectionBody() override;

    void resized() override;

    juce::Label m_label{{}, "Documentation and Support"};
    std::array<juce::TextButton, 4> m_buttons;

protected:
    void applyTheme() override;

private:
    std::shared_ptr<Launcher> m_launcher;
};
