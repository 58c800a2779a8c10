/*
 * Shows what the last update lookup found, starts a new one on request and polls for its end.
 * stateText turns the configured version and time and the editor's update information into a text
 * and two flags; refreshUpdateText shows that text whole, while showFailure keeps only a remnant
 * of it behind the reason. checkClicked notes the editor's outcome count, then starts the lookup
 * and the timer, and poll compares against that count until it moves or the wait runs out.
 */
#include "settings/KV_UpdatesSectionBody.h"

#include "settings/KV_Fonts.h"
#include "toolbar/QuorvaneLabsEditor.h"

namespace
{
using Editor = QuorvaneLabsEditor;
using Processor = QuorvaneLabsAudioProcessor;

// A value that cannot be read comes back as an empty string, which stateText treats as no lookup
// so far.
juce::String readConfig (Processor& processor, const char* key)
{
    juce::String value;
    if (!processor.m_paramManager.getConfigValue (Editor::LAST_UPDATE_CHECK_SECTION, key, {}, value))
        return {};
    return value;
}
} // namespace

KV_UpdatesSectionBody::KV_UpdatesSectionBody (KV_SettingsLF* look, QuorvaneLabsEditor* editor,
                                              QuorvaneLabsAudioProcessor* processor, std::shared_ptr<Launcher> launcher,
                                              Clock clock)
    : KV_SectionBody (look, true), m_editor (editor), m_processor (processor),
      m_launcher (launcher != nullptr ? std::move (launcher) : std::make_shared<DesktopLauncher>()),
      m_clock (clock ? std::move (clock) : Clock ([] { return juce::Time::currentTimeMillis(); }))
{
    m_status.setMultiLine (true, true);
    m_status.setScrollbarsShown (false);
    m_status.setIndents (0, 0);
    m_status.setBorder ({});
    m_label.setBorderSize ({});
    m_lookups_label.setBorderSize ({});
    // Disabled until a known update enables it; without an editor or a processor refreshUpdateText
    // returns early and it stays so.
    m_download.setEnabled (false);

    m_check.onClick = [this] { checkClicked(); };
    m_download.onClick = [this] { m_launcher->open (Editor::PRODUCT_PAGE_URL); };
    m_daily.onClick = [this]
    {
        if (m_processor == nullptr)
            return;
        Editor::setGlobalSetting (*m_processor, Processor::CHECK_FOR_UPDATE, m_daily.getToggleState() ? 1.0 : 0.0);
        m_processor->m_globalParams.saveConfig();
    };
    // Set without a notification, as a notified change would run onClick and write the
    // configuration just read.
    if (m_processor != nullptr)
        m_daily.setToggleState (m_processor->m_globalParams[Processor::CHECK_FOR_UPDATE]->getValueBool(),
                                juce::dontSendNotification);

    for (juce::Component* child : std::initializer_list<juce::Component*>{&m_label, &m_status, &m_check, &m_download,
                                                                          &m_lookups_label, &m_daily})
        adopt (*child);
    refreshUpdateText();
}

KV_UpdatesSectionBody::~KV_UpdatesSectionBody()
{
    stopTimer();
    releaseLooks();
}

// The largest unit with a whole count wins and the rest is cut off: 5400000 ms (90 minutes) gives
// 0 days, then 1 hour, so "1 hour(s) ago". A negative time, after the clock was set back, passes
// every test and ends at "just a moment ago".
juce::String KV_UpdatesSectionBody::elapsedLine (juce::int64 elapsed)
{
    const auto line = [] (juce::int64 n, const char* unit)
    { return "Searched for updates " + juce::String (n) + " " + unit + "(s) ago."; };
    if (elapsed / 86400000 > 0)
        return line (elapsed / 86400000, "day");
    if (elapsed / 3600000 > 0)
        return line (elapsed / 3600000, "hour");
    if (elapsed / 60000 > 0)
        return line (elapsed / 60000, "minute");
    if (elapsed / 1000 >= 1)
        return line (elapsed / 1000, "second");
    return "Searched for updates just a moment ago.";
}

// Needs both the editor and the processor, which the callers check first. updateKnown is set only
// together with known, so known alone means a lookup is on record and no update is available.
juce::String KV_UpdatesSectionBody::stateText (bool& updateKnown, bool& known) const
{
    updateKnown = known = false;
    const auto version = readConfig (*m_processor, Editor::VERSION_KEY);
    const auto time = readConfig (*m_processor, Editor::TIME_KEY);
    // A time that is no number (a damaged file) tells nothing of when the last lookup was.
    if (version.isEmpty() || time.isEmpty() || !time.containsOnly ("0123456789"))
        return "Haven't searched for updates yet.";

    known = true;
    // Comes before isUpdateAvailable, so that the answer is asked for after the refresh.
    m_editor->refreshLocalProductUpdateInfo();
    if (m_editor->isUpdateAvailable())
    {
        updateKnown = true;
        return "A product update is available!\nPlease download version " + version;
    }
    // The line break is relied on: showFailure drops everything up to the first one, so "Product
    // is up to date.\nSearched for updates 3 hour(s) ago." leaves only the second sentence there.
    return "Product is up to date.\n" + elapsedLine (m_clock() - time.getLargeIntValue());
}

void KV_UpdatesSectionBody::refreshUpdateText()
{
    if (m_editor == nullptr || m_processor == nullptr)
        return;
    bool updateKnown = false, known = false;
    showText (stateText (updateKnown, known));
    m_download.setEnabled (updateKnown);
}

void KV_UpdatesSectionBody::showFailure (const juce::String& reason)
{
    bool updateKnown = false, known = false;
    auto state = stateText (updateKnown, known);
    // The last known state in one line after the failure; with none, the failure alone (a
    // lookup was made, so "Haven't searched" would not be true).
    juce::String text = "Can't check for updates (" + reason + ").";
    if (updateKnown)
        text << "\nVersion " << m_editor->getLatestVersion() << " is available.";
    else if (known)
        text << "\n" << state.fromFirstOccurrenceOf ("\n", false, false);
    showText (text);
    m_download.setEnabled (updateKnown);
}

void KV_UpdatesSectionBody::showText (const juce::String& text)
{
    // No change notification is sent. The font follows the text because it is applied to the text
    // already present.
    m_status.setText (text, false);
    m_status.applyFontToAllText (KV_Fonts::getRegular (13.0f * scale()), true);
}

void KV_UpdatesSectionBody::checkClicked()
{
    if (m_editor == nullptr)
        return;
    showText ("Searching...");
    // Read before the lookup starts: an outcome that arrived at once would otherwise be part of
    // the baseline, and poll would wait for another one until the limit.
    m_outcomes_at_start = m_editor->getUpdateOutcomeCount();
    m_ticks_waited = 0;
    m_editor->checkProductUpdateExists (true);
    startTimer (POLL_MS);
}

void KV_UpdatesSectionBody::poll()
{
    if (m_editor == nullptr || m_processor == nullptr)
    {
        stopTimer();
        return;
    }
    // The count is compared before the ticks are, so an outcome seen on the very last tick still
    // counts.
    if (m_editor->getUpdateOutcomeCount() == m_outcomes_at_start)
    {
        // Incremented before the comparison: ticks 1 to 39 return here and the 40th gives up, 40 *
        // 500 ms = 20 s after the start.
        if (++m_ticks_waited < MAX_WAIT_TICKS)
            return;
        stopTimer();
        showFailure ("the update service did not answer");
        return;
    }
    stopTimer();
    // An empty failure text means the lookup ended with a usable reply, so the stored state is
    // shown.
    if (m_editor->getUpdateFailure().isNotEmpty())
        showFailure (m_editor->getUpdateFailure());
    else
        refreshUpdateText();
}

void KV_UpdatesSectionBody::applyTheme()
{
    themeLabel (m_label);
    themeLabel (m_lookups_label);
    kv_themeTextEditor (m_status, m_theme, scale());
    kv_themeTextButton (m_check, m_theme);
    kv_themeTextButton (m_download, m_theme);
    themeToggle (m_daily);
}

// The calls follow the order on screen. The half gaps keep controls that belong together closer
// than the full gaps between groups.
void KV_UpdatesSectionBody::resized()
{
    KV_SectionRows rows (getLocalBounds());
    m_label.setBounds (rows.row (px (22)));
    rows.gap (px (8));
    m_status.setBounds (rows.row (px (STATUS_HEIGHT)));
    rows.gap (px (8));
    m_check.setBounds (rows.row (px (22)));
    rows.gap (px (8) / 2);
    m_download.setBounds (rows.row (px (22)));
    rows.gap (px (8));
    m_lookups_label.setBounds (rows.row (px (22)));
    rows.gap (px (8) / 2);
    m_daily.setBounds (rows.row (px (22)));
}
