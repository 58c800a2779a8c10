#pragma once

#include "desktop/Launcher.h"
#include "settings/KV_SectionBody.h"

#include <functional>
#include <memory>

class QuorvaneLabsAudioProcessor;
class QuorvaneLabsEditor;

/** The "Updates" section of the settings dialog: what the last lookup at the maker's version
    service found (read from [last_update_check] version and time of the product's
    configuration and from the editor), "Check for updates" (a lookup now), "Download latest
    version" (the product page, through the launcher, enabled while an update is known) and
    the once-per-day switch (`checkForUpdate`, saved to "global.conf").

    A lookup the user starts is waited for by a 500 ms timer until the editor has seen it end
    (its outcome count moved): a version or "no update" shows the state, a failure (an error
    status, no answer, an unusable reply) says so with the last known state, or alone when no
    lookup ever found a version; either way the timer stops. A lookup that gives no outcome
    within `MAX_WAIT_TICKS` ticks counts as one that got no answer. So the text never stays at
    "Searching...", and a lookup after an earlier one shows its own result.

    Seams: the launcher and the clock (milliseconds since 1970). Message thread only. */
class KV_UpdatesSectionBody : public KV_SectionBody, private juce::Timer
{
public:
    using Clock = std::function<juce::int64()>;

    static constexpr int POLL_MS = 500;
    /** The status text's height at scale 1: four lines of its font, for a failure with the
        last known state or the longest version a reply may name. */
    static constexpr int STATUS_HEIGHT = 72;
    /** 20 s: longer than a web request may take (UrlLimits). */
    static constexpr int MAX_WAIT_TICKS = 40;

    KV_UpdatesSectionBody (KV_SettingsLF* look, QuorvaneLabsEditor* editor, QuorvaneLabsAudioProcessor* processor,
                           std::shared_ptr<Launcher> launcher = {}, Clock clock = {});
    ~KV_UpdatesSectionBody() override;

    /** The status from the configuration and the editor; the download button follows. */
    void refreshUpdateText();
    /** "Searched for updates ... ago." for the time since the last reply. */
    static juce::String elapsedLine (juce::int64 elapsedMs);

    bool isWaiting() const { return isTimerRunning(); }
    /** One tick of the wait (the timer calls it; tests may too). */
    void poll();

    void resized() override;

    juce::Label m_label{{}, "Product Updates"};
    KV_StaticTextEditor m_status;
    juce::TextButton m_check{"Check for updates"};
    juce::TextButton m_download{"Download latest version"};
    juce::Label m_lookups_label{{}, "Automatic Lookups"};
    juce::ToggleButton m_daily{"Check for updates (once per day)"};

protected:
    void applyTheme() override;

private:
    void timerCallback() override { poll(); }
    void checkClicked();
    void showText (const juce::String& text);
    /** The text of the stored state; `known` tells whether a lookup ever gave a version. */
    juce::String stateText (bool& updateKnown, bool& known) const;
    void showFailure (const juce::String& reason);

    QuorvaneLabsEditor* m_editor;
    QuorvaneLabsAudioProcessor* m_processor;
    std::shared_ptr<Launcher> m_launcher;
    Clock m_clock;
    int m_outcomes_at_start = 0;
    int m_ticks_waited = 0;
};
