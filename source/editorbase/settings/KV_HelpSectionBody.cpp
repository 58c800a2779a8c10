/*
 * Shows a column of link buttons for those of four addresses that are not empty. The constructor
 * adopts only these buttons, which also makes them visible, and the layout then uses visibility to
 * decide who gets a row.
 */
#include "settings/KV_HelpSectionBody.h"

KV_HelpSectionBody::KV_HelpSectionBody (KV_SettingsLF* look, const juce::String& manual, const juce::String& video,
                                        const juce::String& bugReport, const juce::String& support,
                                        std::shared_ptr<Launcher> launcher)
    : KV_SectionBody (look, true),
      m_launcher (launcher != nullptr ? std::move (launcher) : std::make_shared<DesktopLauncher>())
{
    m_label.setBorderSize ({});
    adopt (m_label);
    const char* names[] = {"User manual", "Official video tutorial", "Report a bug", "Support"};
    const juce::String addresses[] = {manual, video, bugReport, support};
    for (size_t i = 0; i < m_buttons.size(); ++i)
    {
        if (addresses[i].isEmpty())
            continue;
        m_buttons[i].setButtonText (names[i]);
        // The address is copied into the callback because the local array is gone once the
        // constructor returns.
        m_buttons[i].onClick = [this, address = addresses[i]] { m_launcher->open (address); };
        adopt (m_buttons[i]);
    }
}

KV_HelpSectionBody::~KV_HelpSectionBody() { releaseLooks(); }

void KV_HelpSectionBody::applyTheme()
{
    themeLabel (m_label);
    for (auto& button : m_buttons)
        kv_themeTextButton (button, m_theme);
}

void KV_HelpSectionBody::resized()
{
    KV_SectionRows rows (getLocalBounds());
    m_label.setBounds (rows.row (px (22)));
    rows.gap (px (6));
    // At scale 1 the first shown button starts at y 28 (22 + 6) and the next shown one at 56,
    // whichever entries were skipped.
    for (auto& button : m_buttons)
        if (button.isVisible())
        {
            button.setBounds (rows.row (px (22)));
            rows.gap (px (6));
        }
}
