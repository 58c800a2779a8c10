// The framework's settings dialog without a display: what reset fills in and the getters read,
// the action string each control sends, the pages and their layout at two scales, the update
// and processing texts on a clock of the test, the links through a recording launcher, and
// the dialog opened by the editor's settings button with the editor's answers to its strings.

#include "CommandTestSupport.h"
#include "HeadlessDisplay.h"
#include "LoopbackHttpServer.h"
#include "PromptTestSupport.h"
#include "dialogs/SettingsOverlay.h"

#include <memory>

using lumbra_test::LoopbackHttpServer;
using namespace editor_test;
using E = QuorvaneLabsEditor;

namespace
{
constexpr juce::int64 START = 1700000000000;

// A product, optionally its editor, and a settings dialog with recorded seams.
struct Rig
{
    // The display comes first because the editor and the dialog are components, then the editor,
    // because build hands its raw pointer to the dialog. Without withEditor that pointer is null.
    // The editor runs without its refresh thread, so no tick happens behind the test.
    explicit Rig (juce::AudioProcessor::WrapperType type = juce::AudioProcessor::wrapperType_VST3,
                  bool withEditor = false)
    {
        lumbra_test::ensureHeadlessDisplay();
        if (withEditor)
            editor = std::make_unique<TestEditor> (product, false);
        build (type);
    }

    ~Rig()
    {
        // The dialog holds raw pointers to the editor and the product's parameter manager, so it
        // goes first and the editor next. The wait comes after both, when neither can start
        // another lookup.
        overlay.reset();
        editor.reset();
        waitForLocalData();
    }

    void build (juce::AudioProcessor::WrapperType type)
    {
        overlay.reset();
        // The clock service captures this and reads the member on each call, so a test can move
        // rig.clock after the build and the next refresh sees it.
        overlay = std::make_unique<SettingsOverlay> (
            "SETTINGS", type, &product.m_paramManager, editor.get(),
            SettingsOverlay::Services{launcher, prompter, [this] { return clock; }, LocalData(), {}});
        waitForLocalData();
    }

    // The long form of the dialog's reset, with sensitivity 100, both flags before the scale on
    // and highest quality rendering off. The defaults give slider mode 0, increment mode 0, scale
    // 1 and 512 samples at 48 kHz.
    void reset (int sliderMode = 0, int increment = 0, float scale = 1.0f, int latency = 512, double rate = 48000.0)
    {
        overlay->reset (sliderMode, 100, increment, true, true, scale, latency, rate, false);
    }

    SettingsOverlay& o() { return *overlay; }

    EditorTestProduct product;
    std::unique_ptr<TestEditor> editor;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    juce::int64 clock = START;
    std::unique_ptr<SettingsOverlay> overlay;
};
} // namespace

TEST (SettingsOverlay, ResetFillsTheControlsAndTheGettersReadThem)
{
    Rig rig;
    struct SliderModeCase
    {
        int previous, given, shown;
    };
    // Each case sets previous and then given on the same dialog. Modes 0 and 1 replace each other;
    // for a mode outside that range the dialog goes on showing the previous one, as with 7 after 1
    // and -1 after 0.
    for (const auto& c : {SliderModeCase{0, 1, 1}, SliderModeCase{1, 0, 0}, SliderModeCase{1, 7, 1},
                          SliderModeCase{0, -1, 0}})
    {
        rig.reset (c.previous);
        rig.reset (c.given);
        EXPECT_EQ (rig.o().getSelectedSliderMode(), c.shown) << c.given;
    }

    struct ScaleCase
    {
        float scale;
        int on; // the toggle that is on, -1 none
        float read;
    };
    // Four scales have a toggle of their own. 1.75 matches none of them, so all four stay off and
    // the getter falls back to 1.0. The factors are exact in binary, so the floats can be compared
    // for equality.
    for (const auto& c : {ScaleCase{1.0f, 0, 1.0f}, ScaleCase{1.25f, 1, 1.25f}, ScaleCase{1.5f, 2, 1.5f},
                          ScaleCase{2.0f, 3, 2.0f}, ScaleCase{1.75f, -1, 1.0f}})
    {
        rig.reset (0, 0, c.scale);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (rig.o().scaleButtons[(size_t)i].getToggleState(), i == c.on) << c.scale << " " << i;
        EXPECT_EQ (rig.o().getSelectedScale(), c.read);
    }

    struct IncrementCase
    {
        int mode;
        bool mouse, invert;
        int read;
    };
    // The getter does not hand back the mode that went in: mode 0 turns the mouse switch on and
    // reads as 1, while modes 1 and 2 both turn it off and read as 0.
    for (const auto& c : {IncrementCase{0, true, false, 1}, IncrementCase{1, false, true, 0},
                          IncrementCase{2, false, true, 0}})
    {
        rig.reset (0, c.mode);
        EXPECT_EQ (rig.o().mouseToggle.getToggleState(), c.mouse);
        EXPECT_EQ (rig.o().invertButtonsBox.getToggleState(), c.invert);
        EXPECT_EQ (rig.o().getSelectedSliderIncrementMode(), c.read);
    }
    // The short form is increment mode 0.
    rig.o().reset (1, 37, false, false, 1.0f, 0, 44100.0, true);
    EXPECT_TRUE (rig.o().mouseToggle.getToggleState());
    EXPECT_EQ (rig.o().getSelectedMouseSensitivity(), 37);
    EXPECT_FALSE (rig.o().getCheckForUpdate());
    EXPECT_TRUE (rig.o().getHighestQualityRendering());
}

TEST (SettingsOverlay, EachControlSendsItsStringOnce)
{
    Rig rig;
    rig.reset (0, 0);
    auto& o = rig.o();
    struct Case
    {
        const char* name;
        juce::Button* button;
        const char* expected;
    };
    // An empty expected string means that the control does its work inside the dialog and sends
    // nothing. The checks after the loop read what the check button and the help button leave
    // behind.
    const Case cases[] = {
        {"Linear", &o.linearButton, "action:changeSettings_sliderMode"},
        {"Velocity", &o.velocityButton, "action:changeSettings_sliderMode"},
        {"mouse switch", &o.mouseToggle, "action:changeSettings_sliderIncrementMode"},
        {"invert box", &o.invertButtonsBox, "action:changeSettings_sliderIncrementMode"},
        {"125%", &o.scaleButtons[1], "action:changeSettings_scale"},
        {"highest quality", &o.highestQualityBox, "action:changeSettings_useHighestQualityRendering"},
        {"daily check", &o.checkForUpdateBox, "action:changeSettings_checkForUpdate"},
        {"check now", &o.checkButton, "action:infoOverlay_checkForUpdate"},
        {"a navigation button", &o.navButtons[SettingsOverlay::HELP], ""},
        {"Export Zip", &o.exportButton, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new recorder for each control, so a string sent by an earlier click can't pass for
        // this one's. One click on a mouse control changes both toggles and must still be told
        // once.
        OverlayMessages messages (o);
        c.button->triggerClick();
        EXPECT_EQ (messages.delivered(), c.expected);
        // The two mouse controls always show opposite states.
        EXPECT_NE (o.mouseToggle.getToggleState(), o.invertButtonsBox.getToggleState());
    }
    EXPECT_EQ (o.getUpdateText(), "Searching...");
    EXPECT_EQ (o.getShownView(), SettingsOverlay::HELP);

    // The synchronous notification runs the listeners inside setValue. Just the sensitivity string
    // may arrive: the framerate slider is moved from 100 to 50 and sends nothing.
    OverlayMessages messages (o);
    o.sensitivitySlider.setValue (150.0, juce::sendNotificationSync);
    o.framerateSlider.setValue (50.0, juce::sendNotificationSync);
    EXPECT_EQ (messages.delivered(), "action:changeSettings_mouseSensitivity");
    EXPECT_EQ (o.getSelectedMouseSensitivity(), 150);
    waitForLocalData(); // the export's look for local data
}

TEST (SettingsOverlay, TheFramerateSliderShows100AndIsDisabled)
{
    Rig rig;
    // The stored 40 must not reach the slider. The rig's first dialog was built before the value
    // was stored, so a second build is needed to show that construction ignores it.
    storeConfig (rig.product, E::REFRESH_RATE_SECTION, E::FPS_KEY, "40");
    rig.build (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_EQ (rig.o().framerateSlider.getValue(), 100.0);
    EXPECT_FALSE (rig.o().framerateSlider.isEnabled());
    EXPECT_EQ (rig.o().framerateSlider.getTextFromValue (100.0), "100 FPS");
}

TEST (SettingsOverlay, PagesAndLayoutAtTwoScales)
{
    Rig rig;
    for (const float s : {1.0f, 2.0f})
    {
        SCOPED_TRACE (s);
        for (const auto type : {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_AAX})
        {
            rig.build (type);
            auto& o = rig.o();
            o.setScale (s);
            // Scales first and cuts to whole pixels after that, so a value at scale 2 is not twice
            // the one at scale 1: 15.5 gives 15 and 31, and the width 460.5 gives 460 and 921.
            const auto t = [s] (float x) { return (int)(x * s); };
            EXPECT_EQ (o.getWidth(), (int)(460.5f * s));
            EXPECT_EQ (o.getHeight(), (int)(360.5f * s));
            EXPECT_EQ (o.viewport.getBounds(),
                       juce::Rectangle<int> (t (120.5f), t (15.5f), o.getWidth() - t (135.5f),
                                             o.getHeight() - t (20.5f)));

            const bool aax = type == juce::AudioProcessor::wrapperType_AAX;
            EXPECT_EQ (o.navButtons[SettingsOverlay::AAX_CONFIG].isVisible(), aax);
            // Counts the buttons that show, not the view index. Without AAX its button is skipped
            // and the ones after it move up, so there is no gap.
            int row = 0;
            for (int i = 0; i < SettingsOverlay::NUM_VIEWS; ++i)
            {
                if (i == SettingsOverlay::AAX_CONFIG && !aax)
                    continue;
                // The row step is cut to whole pixels before it is multiplied. At scale 1, row 2
                // is at 15 + 2 * 23 = 61; scaling 2 * 23.5 in one go would give 62.
                EXPECT_EQ (o.navButtons[(size_t)i].getBounds(),
                           juce::Rectangle<int> (t (15.5f), t (15.5f) + row * t (23.5f), t (100.5f), t (22.5f)))
                    << i;
                ++row;
            }
            EXPECT_EQ (o.updateMarker.getBounds(),
                       juce::Rectangle<int> (t (66.5f), o.navButtons[SettingsOverlay::UPDATES].getY() + t (6.5f),
                                             t (10.5f), t (10.5f)));
            // Every page fills the viewport; the About text ends 5 pixels above its bottom.
            EXPECT_EQ (o.views[SettingsOverlay::ABOUT].getBounds(), o.viewport.getLocalBounds());
            EXPECT_EQ (o.aboutText.getBottom(), o.viewport.getHeight() - 5);
        }
    }
}

TEST (SettingsOverlay, TheLastViewOutlivesTheDialogAndTheAaxPageNeedsAax)
{
    Rig rig;
    rig.o().navButtons[SettingsOverlay::UPDATES].triggerClick();
    // triggerClick posts the click to the message queue, so the loop has to run before its effect
    // can be read.
    pump (20);
    EXPECT_EQ (rig.o().getShownView(), SettingsOverlay::UPDATES);
    EXPECT_TRUE (rig.o().navButtons[SettingsOverlay::UPDATES].getToggleState());
    // The new dialog opens on the page the old one showed because lastSelectedView is static and
    // belongs to neither of them.
    rig.build (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_EQ (rig.o().getShownView(), SettingsOverlay::UPDATES);
    EXPECT_EQ (rig.o().viewport.getViewedComponent(), &rig.o().views[SettingsOverlay::UPDATES]);

    rig.build (juce::AudioProcessor::wrapperType_AAX);
    rig.o().showView (SettingsOverlay::AAX_CONFIG);
    EXPECT_EQ (rig.o().getShownView(), SettingsOverlay::AAX_CONFIG);
    // The remembered AAX page has no visible button in a VST3 dialog, so the choice falls back to
    // the sliders page.
    rig.build (juce::AudioProcessor::wrapperType_VST3);
    EXPECT_EQ (rig.o().getShownView(), SettingsOverlay::SLIDERS);
    // The static also outlives this test, so it is put back for the dialogs that later tests
    // build.
    SettingsOverlay::lastSelectedView = 0;
}

TEST (SettingsOverlay, TheUpdateTextNeverLeavesTheUserGuessing)
{
    Rig rig (juce::AudioProcessor::wrapperType_VST3, true);
    auto& o = rig.o();
    // Writes the version and the time of the last lookup. refreshProductUpdateText reads them
    // again on each call, so no rebuild is needed between cases.
    const auto store = [&] (const juce::String& version, const juce::String& time)
    {
        storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY, version);
        storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::TIME_KEY, time);
    };

    o.checkButton.setEnabled (false);
    o.downloadButton.setEnabled (false);
    o.refreshProductUpdateText ("http error status: 0");
    EXPECT_EQ (o.getUpdateText(), "Can't check update, http error status: 0\n");
    EXPECT_TRUE (o.checkButton.isEnabled() && o.downloadButton.isEnabled());

    store ({}, {});
    o.refreshProductUpdateText ({});
    EXPECT_EQ (o.getUpdateText(), "");

    // No time, or one that is no number: when the last lookup was is unknown (not 1970).
    for (const char* time : {"", "abc", "12x", "-5"})
    {
        SCOPED_TRACE (time);
        store ("1.1.0", time);
        o.refreshProductUpdateText ({});
        EXPECT_EQ (o.getUpdateText(), "Haven't searched for updates yet");
        EXPECT_TRUE (o.checkButton.isEnabled());
        EXPECT_FALSE (o.downloadButton.isEnabled());
    }

    // 1.2.0 is newer than the product's own version, and that outranks the age of the lookup: the
    // text names the version and the download button comes on.
    store ("1.2.0", juce::String (START));
    o.refreshProductUpdateText ({});
    EXPECT_EQ (o.getUpdateText(), "A product update is available!\nPlease download version 1.2.0");
    EXPECT_TRUE (o.downloadButton.isEnabled());

    struct Age
    {
        juce::int64 ms;
        const char* said;
    };
    // Days are the largest unit, and a smaller remainder is dropped: 3 hours 59 minutes gives 3
    // hours, 5 minutes 59 seconds gives 5 minutes. Seconds are rounded instead, so 1500 ms gives 2
    // seconds and 300 ms gives none, which reads as just a moment. An age below zero, from a
    // lookup stored later than the clock's time, reads the same.
    const Age ages[] = {{30LL * 86400000, "30 day(s)"},
                        {45LL * 86400000 + 5000, "45 day(s)"},
                        {3LL * 3600000 + 59 * 60000, "3 hour(s)"},
                        {5LL * 60000 + 59000, "5 minute(s)"},
                        {2000, "2 second(s)"},
                        {1500, "2 second(s)"},
                        {300, "just a moment"},
                        {-5000, "just a moment"}};
    for (const auto& age : ages)
    {
        store ("1.1.0", juce::String (START));
        rig.clock = START + age.ms;
        o.refreshProductUpdateText ({});
        const juce::String said (age.said);
        const auto expected = "Product is up to date.\nSearched for updates " + said +
                              (said == "just a moment" ? " ago." : " ago.");
        EXPECT_EQ (o.getUpdateText(), expected) << age.ms;
        EXPECT_FALSE (o.downloadButton.isEnabled());
    }
}

TEST (SettingsOverlay, TheProcessingText)
{
    Rig rig;
    struct Case
    {
        int latency;
        double rate;
        const char* text;
    };
    // The milliseconds are latency * 1000 / rate, to three places: 512 * 1000 / 48000 = 10.667. A
    // rate of 0 gives 0.000 in place of a division by zero. A whole rate is printed without
    // decimals, while 88200.5 keeps its fraction.
    const Case cases[] = {
        {512, 48000.0, "Plugin Latency: 512 samples (10.667 ms)\n\nI/O Sample-Rate: 48000 Hz"},
        {0, 48000.0, "Plugin Latency: 0 samples (0.000 ms)\n\nI/O Sample-Rate: 48000 Hz"},
        {512, 0.0, "Plugin Latency: 512 samples (0.000 ms)\n\nI/O Sample-Rate: 0 Hz"},
        {4095, 44100.0, "Plugin Latency: 4095 samples (92.857 ms)\n\nI/O Sample-Rate: 44100 Hz"},
        {100, 88200.5, "Plugin Latency: 100 samples (1.134 ms)\n\nI/O Sample-Rate: 88200.5 Hz"},
    };
    for (const auto& c : cases)
    {
        rig.reset (0, 0, 1.0f, c.latency, c.rate);
        EXPECT_EQ (rig.o().getProcessingText(), c.text);
    }
    // The build date differs from build to build, so the text is checked in parts: the start up to
    // the date's label, the format line, which names the rig's wrapper type, and the end.
    const auto about = rig.o().getAboutText();
    EXPECT_TRUE (about.startsWith ("Version: " + juce::String (E::PRODUCT_VERSION) + "\nBuild date: ")) << about;
    EXPECT_TRUE (about.contains ("\nFormat:  VST3 64bit (Intel)\n\n")) << about;
    EXPECT_TRUE (about.endsWith ("All rights reserved.\n"));
}

TEST (SettingsOverlay, LinksGoThroughTheLauncher)
{
    Rig rig;
    auto& o = rig.o();
    // The clicks are queued here and run in this order by the pump, so the launcher's list must
    // match expected entry by entry. The download and the web button both open the product page,
    // which is why that address is in the list twice.
    for (auto* b : {&o.manualButton, &o.videoButton, &o.bugButton, &o.downloadButton, &o.webButton, &o.socialButton,
                    &o.supportButton, &o.revealButton})
        b->triggerClick();
    pump (30);
    juce::StringArray expected;
    for (const auto& address :
         {juce::String (SettingsOverlay::MANUAL_URL), juce::String (SettingsOverlay::VIDEO_URL),
          juce::String (SettingsOverlay::BUG_REPORT_URL), juce::String (E::PRODUCT_PAGE_URL),
          juce::String (E::PRODUCT_PAGE_URL), juce::String (SettingsOverlay::SOCIAL_URL),
          juce::String ("mailto:support@quorvanelabs.com?subject=Technical%20support%20for%20Lumbra"),
          LocalData().getFolder().getFullPathName()})
        expected.add (address);
    EXPECT_EQ (rig.launcher->started, expected);
}

TEST (SettingsOverlay, TheAaxFlagsAreStoredAndTold)
{
    Rig rig (juce::AudioProcessor::wrapperType_AAX);
    rig.reset();
    EXPECT_FALSE (rig.o().oldStepModeBox.getToggleState());
    rig.o().oldStepModeBox.triggerClick();
    rig.o().legacyIdBox.triggerClick();
    pump (30);
    EXPECT_EQ (storedConfig (rig.product, "on_load", "AAX_stepped_force_old_behavior"), "1");
    EXPECT_EQ (storedConfig (rig.product, "on_load", "AAX_useLegacyPluginID"), "1");
    ASSERT_EQ (rig.prompter->messages.size(), 2u);
    EXPECT_EQ (rig.prompter->messages[0].title, "Flag updated");
    EXPECT_EQ (rig.prompter->messages[0].text, "Old step mode is now active. Please reload the affected session.");
    EXPECT_EQ (rig.prompter->messages[1].text,
               "Legacy Plugin ID support is now active. Please restart Pro Tools and reload the affected session.");
    // The new dialog has no memory of the click, so a box that is on must have been filled from
    // the stored 1.
    rig.build (juce::AudioProcessor::wrapperType_AAX);
    rig.reset();
    EXPECT_TRUE (rig.o().oldStepModeBox.getToggleState());
}

TEST (SettingsOverlay, TheMouseSwitchAndTheUpdateMarker)
{
    EXPECT_EQ (MouseToggleButton::leftWord (true) + "|" + MouseToggleButton::rightWord (true), "Continuous|Stepped");
    EXPECT_EQ (MouseToggleButton::leftWord (false) + "|" + MouseToggleButton::rightWord (false), "Stepped|Continuous");

    Rig rig (juce::AudioProcessor::wrapperType_VST3, true);
    EXPECT_FALSE (rig.o().updateMarker.isVisible());
    storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY, "1.2.0");
    rig.o().refreshMenuMarkers();
    EXPECT_TRUE (rig.o().updateMarker.isVisible());
    storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY, "1.0.0");
    // Calls the outcome handler directly, with a null request and an empty reply. The stored 1.0.0
    // is older than the product, so the marker has to go out on this path as well as through
    // refreshMenuMarkers.
    rig.o().asyncUrlResult (nullptr, {});
    EXPECT_FALSE (rig.o().updateMarker.isVisible());
}
