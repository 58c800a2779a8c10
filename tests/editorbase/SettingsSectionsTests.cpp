// The settings dialog's section bodies on their own: sliders, drawing, processing, local
// data, updates, help and about, each with the settings look at the scales it is built for,
// the small test product and editor of the editor tests, recording stand-ins for the
// prompter and the launcher, and a loopback stand-in of the version service.

#include "CommandTestSupport.h"
#include "LoopbackHttpServer.h"
#include "PromptTestSupport.h"
#include "TestEditor.h"
#include "settings/KV_AboutSectionBody.h"
#include "settings/KV_DrawingSectionBody.h"
#include "settings/KV_HelpSectionBody.h"
#include "settings/KV_LocalDataSectionBody.h"
#include "settings/KV_ProcessingSectionBody.h"
#include "settings/KV_SettingsContent.h"
#include "settings/KV_SlidersSectionBody.h"
#include "settings/KV_UpdatesSectionBody.h"
#include "themes/Themes.h"

#include <BinaryData.h>

using lumbra_test::LoopbackHttpServer;
using namespace editor_test;
using E = QuorvaneLabsEditor;
using P = QuorvaneLabsAudioProcessor;

namespace
{
// triggerClick() posts the click as a message instead of running the handler at once, so the loop
// is pumped here and the callers can check the effects right after.
void click (juce::Button& button)
{
    button.triggerClick();
    pump (20);
}

/** A product with its editor (ticked by hand) and the settings look at a scale. */
struct Rig
{
    // The scale goes into the look before a test builds a body on it; the bodies are handed a
    // pointer to this look.
    explicit Rig (float scale = 1.0f) { look.scale = scale; }
    ~Rig()
    {
        // The editor goes first, then up to ten seconds are given to requests still running. Both
        // happen in the destructor's body, while the product and the look still exist, as members
        // are destroyed only after it.
        editor.reset();
        AsyncUrl::waitForAllWorkers (10000);
    }

    // The path is asked of the product's global parameters, so tests that delete or read the file
    // work on the one this product uses.
    juce::File globalConf() const { return juce::File (product.m_globalParams.getConfigFilePath()); }

    KV_SettingsLF look;
    EditorTestProduct product;
    // Declared after the product because it is built from it; members are initialised in the order
    // of their declaration.
    std::unique_ptr<TestEditor> editor = std::make_unique<TestEditor> (product, false);
};
} // namespace

//==============================================================================
// Sliders, drawing, processing

TEST (SettingsSections, DrawingShowsTheScaleItFallsInto)
{
    struct Case
    {
        float scale;
        const char* shown;
    };
    // The pairs sit at the edges: 1.19 still lights 100% while 1.2 lights 125%, and 1.75 still
    // lights 150% while 1.8 lights 200%. A scale between two steps thus lights a step's toggle
    // instead of none.
    const Case cases[] = {{1.0f, "100%"}, {1.19f, "100%"}, {1.2f, "125%"}, {1.3f, "125%"}, {1.5f, "150%"},
                          {1.75f, "150%"}, {1.8f, "200%"}, {2.0f, "200%"}};
    KV_SettingsLF look;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        // No editor is given: the scale passed in alone decides which toggle is lit.
        KV_DrawingSectionBody body (&look, nullptr, c.scale);
        // The texts of all lit toggles are joined, so two lit at once ("100%,125%") or none at all
        // fails as well as the wrong one.
        juce::StringArray on;
        for (auto& toggle : body.m_toggles)
            if (toggle.getToggleState())
                on.add (toggle.getButtonText());
        EXPECT_EQ (on.joinIntoString (","), c.shown);
    }
}

// Covers both directions: a click goes from the toggle to the editor and its stored configuration,
// and a scale set on the editor comes back to the toggles when the body is rescaled.
TEST (SettingsSections, DrawingTogglesChooseTheEditorsScaleAndFollowIt)
{
    Rig rig;
    KV_DrawingSectionBody body (&rig.look, rig.editor.get(), rig.editor->getScale());
    // The toggles are ordered by scale: index 2 is 150 %, index 3 is 200 %.
    click (body.m_toggles[2]);
    EXPECT_EQ (rig.editor->getScale(), 1.5f);
    EXPECT_EQ (storedConfig (rig.product, E::UI_SCALE_SECTION, E::SCALE_KEY).getFloatValue(), 1.5f);

    // Here the scale changes without a click in the body. The test calls rescale() itself, after
    // which the body has to show the editor's scale and not the 1.5 chosen before.
    rig.editor->setScale (2.0f);
    body.rescale();
    EXPECT_TRUE (body.m_toggles[3].getToggleState());
    EXPECT_EQ (body.getShownScale(), 2.0f);
}

TEST (SettingsSections, ProcessingDescribesLatencyAndRate)
{
    struct Case
    {
        int latency;
        double rate;
        const char* text;
    };
    // The time is latency / rate * 1000: 512 / 48000 gives 10.667 ms, 1024 / 44100 gives 23.220
    // ms. A rate of 0 must give 0.000 ms and not the result of a division by zero. Whole rates are
    // written without decimals, 88200.5 keeps its fraction.
    const Case cases[] = {
        {512, 48000.0, "Plugin Latency: 512 samples (10.667 ms)\nI/O Sample-Rate: 48000 Hz"},
        {0, 48000.0, "Plugin Latency: 0 samples (0.000 ms)\nI/O Sample-Rate: 48000 Hz"},
        {1024, 44100.0, "Plugin Latency: 1024 samples (23.220 ms)\nI/O Sample-Rate: 44100 Hz"},
        {512, 0.0, "Plugin Latency: 512 samples (0.000 ms)\nI/O Sample-Rate: 0 Hz"},
        {256, 88200.5, "Plugin Latency: 256 samples (2.902 ms)\nI/O Sample-Rate: 88200.5 Hz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (KV_ProcessingSectionBody::describe (c.latency, c.rate), c.text);

    // An unprepared processor runs at 44100 Hz; without one the text stays empty.
    Rig rig;
    KV_ProcessingSectionBody body (&rig.product, &rig.look);
    // The text is refreshed by hand, so the check does not depend on when the body would do it.
    body.refreshText();
    // Only the end of the text is compared, which leaves the latency of the test product out of
    // the check.
    EXPECT_TRUE (body.m_text.getText().endsWith ("I/O Sample-Rate: 44100 Hz")) << body.m_text.getText();
    KV_ProcessingSectionBody empty (nullptr, &rig.look);
    empty.refreshText();
    EXPECT_TRUE (empty.m_text.getText().isEmpty());
}

TEST (SettingsSections, SlidersStoreWhatTheyChangeAndShowItAgain)
{
    Rig rig;
    // Both values are set before the body is built, since the first checks look at what it shows
    // on opening. Mode 0 is shown as "velocity", mode 1 as "linear".
    setGlobal (rig.product, P::SLIDER_MODE, 0);
    setGlobal (rig.product, P::MOUSE_SENSITIVITY, 40);
    {
        KV_SlidersSectionBody body (&rig.look, &rig.product, rig.editor.get());
        EXPECT_TRUE (body.m_velocity.getToggleState());
        EXPECT_FALSE (body.m_linear.getToggleState());
        EXPECT_EQ (body.m_sensitivity.getValue(), 40.0);
        EXPECT_FALSE (body.m_swap.getToggleState());

        // "Linear": sliderMode 1, saved, and the editor told.
        rig.globalConf().deleteFile();
        // With the file deleted and the recorded calls cleared, a file and a call found after the
        // click can only come from that click.
        rig.editor->sliderModeCalls.clear();
        click (body.m_linear);
        EXPECT_EQ (rig.product.m_globalParams[P::SLIDER_MODE]->getValueInt(), 1);
        EXPECT_TRUE (rig.globalConf().existsAsFile());
        ASSERT_FALSE (rig.editor->sliderModeCalls.empty());
        EXPECT_EQ (rig.editor->sliderModeCalls.back().sliderMode, 1);

        // A double click on the sensitivity slider: 100, saved.
        rig.globalConf().deleteFile();
        const auto at = body.m_sensitivity.getLocalBounds().getCentre().toFloat();
        // The handler is called directly with a click count of 2, so its effect is there on return
        // and no messages need pumping, unlike with click().
        body.m_sensitivity.mouseDoubleClick (juce::MouseEvent (
            juce::Desktop::getInstance().getMainMouseSource(), at, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
            &body.m_sensitivity, &body.m_sensitivity, juce::Time::getCurrentTime(), at, juce::Time::getCurrentTime(),
            2, false));
        EXPECT_EQ (body.m_sensitivity.getValue(), 100.0);
        // The slider's value is a double, the parameter is read as an integer; both have to arrive
        // at 100, and the editor is told the same number.
        EXPECT_EQ (rig.product.m_globalParams[P::MOUSE_SENSITIVITY]->getValueInt(), 100);
        EXPECT_TRUE (rig.globalConf().existsAsFile());
        EXPECT_EQ (rig.editor->sliderModeCalls.back().mouseSensitivity, 100);

        // The swap: "1" in the product's configuration, "global.conf" untouched.
        const auto global = rig.globalConf().loadFileAsString();
        // The time is kept besides the text because a rewrite with identical content would leave
        // the text equal and show only in the modification time.
        const auto modified = rig.globalConf().getLastModificationTime();
        click (body.m_swap);
        // The swap is stored in a different place from the mode and the sensitivity: in the
        // product's own configuration, under the editor's section and key, and the editor hears of
        // it as incrementMode 1.
        EXPECT_EQ (storedConfig (rig.product, E::SLIDER_INCREMENT_SECTION, E::MODE_KEY), "1");
        EXPECT_EQ (rig.editor->sliderModeCalls.back().incrementMode, 1);
        EXPECT_EQ (rig.globalConf().loadFileAsString(), global);
        EXPECT_EQ (rig.globalConf().getLastModificationTime(), modified);
    }

    // Opened again: the stored states.
    KV_SlidersSectionBody again (&rig.look, &rig.product, rig.editor.get());
    // The first body is gone with its scope, so these states can only have been read back from the
    // product.
    EXPECT_TRUE (again.m_linear.getToggleState());
    EXPECT_FALSE (again.m_velocity.getToggleState());
    EXPECT_EQ (again.m_sensitivity.getValue(), 100.0);
    EXPECT_TRUE (again.m_swap.getToggleState());

    // Without processor the controls stay unset and nothing reacts.
    KV_SlidersSectionBody bare (&rig.look, nullptr, nullptr);
    // All three toggles are off, although in a body with a processor either the velocity or the
    // linear one is lit in the checks above.
    EXPECT_FALSE (bare.m_velocity.getToggleState() || bare.m_linear.getToggleState() || bare.m_swap.getToggleState());
    click (bare.m_velocity);
    // The mode is still the 1 stored by "Linear" above; a click on the velocity toggle that got
    // through would have made it 0.
    EXPECT_EQ (rig.product.m_globalParams[P::SLIDER_MODE]->getValueInt(), 1);
}

TEST (SettingsSections, RowsShrinkToWhatIsLeftAndFollowTheScale)
{
    struct Case
    {
        float scale;
        int width, height;
        juce::Rectangle<int> slider, swap;
    };
    // At scale 2 each number is twice that of scale 1. In the third case the body is only 100
    // high: the slider's row starts at 91 and keeps 9 of its 24 pixels, and the swap's row is
    // pinned to the bottom edge at 100 with height 0, so rows neither go negative nor leave the
    // body.
    const Case cases[] = {
        {1.0f, 259, 240, {0, 91, 80, 24}, {0, 191, 259, 22}},
        {2.0f, 518, 480, {0, 182, 160, 48}, {0, 382, 518, 44}},
        {1.0f, 259, 100, {0, 91, 80, 9}, {0, 100, 259, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        KV_SettingsLF look;
        look.scale = c.scale;
        KV_SlidersSectionBody body (&look, nullptr, nullptr);
        // The layout is checked through setBounds alone; neither a processor nor an editor is
        // needed for it.
        body.setBounds (0, 0, c.width, c.height);
        EXPECT_EQ (body.m_sensitivity.getBounds(), c.slider);
        EXPECT_EQ (body.m_swap.getBounds(), c.swap);
    }
}

//==============================================================================
// Local data

namespace
{
struct LocalDataRig
{
    LocalDataRig()
    {
        look.scale = 1.0f;
        folder = data.getFolder();
        desktop = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Desktop");
        // The desktop is handed to the body as a service and holds the tests' packages, so it has
        // to exist before either uses it.
        desktop.createDirectory();
    }

    // Lays down two files at the top and one in a subfolder, so that the tree and not just a flat
    // list is tested. A failing ASSERT leaves this function only; the test that called it goes on.
    void fill()
    {
        ASSERT_TRUE (folder.getChildFile ("presets").createDirectory());
        ASSERT_TRUE (folder.getChildFile ("global.conf").replaceWithText ("<global/>"));
        ASSERT_TRUE (folder.getChildFile ("Lumbra.conf").replaceWithText ("<Lumbra/>"));
        ASSERT_TRUE (folder.getChildFile ("presets/mine.txt").replaceWithText ("mine"));
    }

    // Takes the LocalData as an argument so that a test can pass a copy with replaced file steps
    // that still works on the rig's folder. The prompter and the launcher are shared by all bodies
    // of a rig, hence their records run on from one body to the next.
    std::unique_ptr<KV_LocalDataSectionBody> makeBody (const LocalData& d)
    {
        return std::make_unique<KV_LocalDataSectionBody> (
            &look, KV_LocalDataSectionBody::Services{prompter, launcher, d, desktop});
    }
    std::unique_ptr<KV_LocalDataSectionBody> makeBody() { return makeBody (data); }

    /** Temporary and fresh backup folders left beside the data folder. */
    juce::StringArray leftovers() const
    {
        juce::StringArray left;
        // The "." after the backup's name keeps the regular backup folder itself out of the list:
        // that one is meant to stay, names that go on after the dot are not.
        for (const auto& name : namesIn (folder.getParentDirectory()))
            if (name.startsWith (data.getTemporaryPrefix()) || name.startsWith (data.getBackupFolder().getFileName() + "."))
                left.add (name);
        return left;
    }

    /** A click, the chosen file, and the job waited for. */
    void run (juce::Button& button, const juce::File& chosen)
    {
        // The count is taken before the click, because earlier runs leave their requests in the
        // list; a new request is one that makes it longer.
        const auto asked = prompter->files.size();
        button.triggerClick();
        // The file can be picked only once the chooser has been asked for, which happens some time
        // after the click, so the loop is pumped until then, for five seconds at most.
        ASSERT_TRUE (pumpUntil ([this, asked] { return prompter->files.size() > asked; }, 5000));
        prompter->pick (chosen);
        // The messages and the files are final only after the job has ended; checks made before
        // this would race with it.
        ASSERT_TRUE (waitForLocalData());
    }

    // Empty as long as no message was shown, so a comparison fails plainly instead of reading the
    // back of an empty list.
    juce::String lastTitle() const { return prompter->messages.empty() ? juce::String() : prompter->messages.back().title; }

    KV_SettingsLF look;
    LocalData data;
    juce::File folder, desktop;
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
};
} // namespace

// Follows one folder through an export and two imports. An import makes the folder equal to the
// package and moves what stood there before into the backup, so both sides are compared as whole
// snapshots.
TEST (SettingsSections, LocalDataExportsAndImportsTheTreeKeepingOneBackup)
{
    LocalDataRig rig;
    rig.fill();
    const auto original = snapshot (rig.folder);
    auto body = rig.makeBody();
    const auto package = rig.desktop.getChildFile ("local.zip");

    rig.run (body->m_export, package);
    EXPECT_EQ (rig.lastTitle(), "Local data export complete");
    juce::ZipFile zip (package);
    juce::StringArray names;
    for (int i = 0; i < zip.getNumEntries(); ++i)
        names.add (zip.getEntry (i)->filename);
    // Sorted so that the order of the entries in the package does not matter. The sort is
    // case-sensitive, which puts "Lumbra.conf" before "global.conf".
    names.sort (false);
    EXPECT_EQ (names.joinIntoString ("|"), "Lumbra.conf|global.conf|presets/mine.txt");
    EXPECT_EQ (rig.prompter->files.back().request.title, "File to be exported");
    EXPECT_EQ (rig.prompter->files.back().request.patterns, "*.zip");

    // Files that are not in the package are left only in the backup.
    ASSERT_TRUE (rig.folder.getChildFile ("later.txt").replaceWithText ("later"));
    // This snapshot holds later.txt, the original does not. After the import the folder must equal
    // the one and the backup the other, which shows that the extra file was moved aside and not
    // merged in.
    const auto beforeFirst = snapshot (rig.folder);
    rig.run (body->m_import, package);
    EXPECT_EQ (rig.lastTitle(), "Local data import complete");
    EXPECT_EQ (snapshot (rig.folder), original);
    EXPECT_EQ (snapshot (rig.data.getBackupFolder()), beforeFirst);

    // A second import replaces the backup with the folder as it stood before it.
    ASSERT_TRUE (rig.folder.getChildFile ("second.txt").replaceWithText ("second"));
    // The folder now has second.txt but no later.txt, since the first import took that away. A
    // backup equal to this snapshot therefore holds nothing of the first backup.
    const auto beforeSecond = snapshot (rig.folder);
    rig.run (body->m_import, package);
    EXPECT_EQ (snapshot (rig.folder), original);
    EXPECT_EQ (snapshot (rig.data.getBackupFolder()), beforeSecond);
    EXPECT_TRUE (rig.leftovers().isEmpty());
}

TEST (SettingsSections, LocalDataRefusesHostilePackagesWithoutATrace)
{
    LocalDataRig rig;
    rig.fill();
    // Taken once for all the cases: no refusal may change the folder, so the same snapshot has to
    // hold after each of them.
    const auto before = snapshot (rig.folder);
    auto body = rig.makeBody();
    struct Case
    {
        const char* name;
        std::vector<ZipEntrySpec> entries;
        const char* title;
    };
    // The first and third packages have a proper global.conf at the top, so the refusal comes from
    // their second entry. The middle one has entries that can be read but lacks global.conf at the
    // top, and gets the other title.
    const Case cases[] = {
        {"a link entry", {{"global.conf", "<global/>"}, {"evil", "../../outside", false, -1, 0xA}},
         "Opening file failed"},
        {"global.conf in a subfolder", {{"sub/global.conf", "<global/>"}}, "Invalid local data package"},
        {"an absolute name", {{"global.conf", "<global/>"}, {"/tmp/evil", "x"}}, "Opening file failed"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto package = rig.desktop.getChildFile ("hostile.zip");
        writeZip (package, c.entries);
        rig.run (body->m_import, package);
        EXPECT_EQ (rig.lastTitle(), c.title);
        EXPECT_EQ (snapshot (rig.folder), before);
        // No import succeeds in this test, so a backup folder could only come from an import that
        // had begun to replace the data before refusing.
        EXPECT_FALSE (rig.data.getBackupFolder().exists());
        EXPECT_TRUE (rig.leftovers().isEmpty());
    }
}

TEST (SettingsSections, LocalDataFailuresAreReportedAsFailures)
{
    LocalDataRig rig;
    rig.fill();
    const auto before = snapshot (rig.folder);

    // An export whose last step fails keeps the file that was there.
    const auto target = rig.desktop.getChildFile ("old.zip");
    ASSERT_TRUE (target.replaceWithText ("an older package"));
    // A copy, so the replaced step affects the body made from it and leaves the rig's own data as
    // it was. The first of the two steps fails here, the second is replaced further down.
    auto failingRename = rig.data;
    failingRename.setFileSteps ({[] (const juce::File&, const juce::File&) { return false; }, {}});
    auto body = rig.makeBody (failingRename);
    rig.run (body->m_export, target);
    EXPECT_EQ (rig.lastTitle(), "Local data export failed");
    EXPECT_EQ (target.loadFileAsString(), "an older package");
    // The old package is the only name on the desktop: the failed export has also removed whatever
    // it wrote beside it.
    EXPECT_EQ (namesIn (rig.desktop).joinIntoString (","), "old.zip");

    // "Cancel" in the deletion question leaves everything; one question only.
    auto plain = rig.makeBody();
    plain->m_delete.triggerClick();
    // The question comes after the click, and answer() needs one to reply to, so the wait has to
    // come first.
    ASSERT_TRUE (pumpUntil ([&] { return !rig.prompter->questions.empty(); }, 5000));
    EXPECT_EQ (rig.prompter->questions.back().question.title, "Deletion of local data");
    // The question names the user whose data is about to go.
    EXPECT_TRUE (rig.prompter->questions.back().question.text.contains (juce::SystemStats::getFullUserName()));
    rig.prompter->answer (false);
    ASSERT_TRUE (waitForLocalData());
    EXPECT_EQ (snapshot (rig.folder), before);
    // The count is still one after the answer: cancelling does not lead to a second question.
    EXPECT_EQ (rig.prompter->questions.size(), 1u);
    EXPECT_FALSE (plain->isBusy());

    // A deletion that fails part-way says so.
    auto failingRemove = rig.data;
    // Refuses one file by its name and hands the other entries to the system's own step, so the
    // deletion really starts and then stops at presets/mine.txt.
    failingRemove.setFileSteps ({{}, [] (const juce::File& entry, bool isFolder)
                                 {
                                     if (entry.getFileName() == "mine.txt")
                                         return false;
                                     return LocalData::systemFileSteps().remove (entry, isFolder);
                                 }});
    auto failing = rig.makeBody (failingRemove);
    failing->m_delete.triggerClick();
    // The second question in the rig's list, as the prompter is shared with the body that was
    // cancelled above.
    ASSERT_TRUE (pumpUntil ([&] { return rig.prompter->questions.size() == 2; }, 5000));
    rig.prompter->answer (true);
    ASSERT_TRUE (waitForLocalData());
    EXPECT_EQ (rig.lastTitle(), "Local data not deleted");
    EXPECT_NE (rig.prompter->messages.back().text, "Local data has been deleted.");
    // The refused file is still there. Other entries may be gone by now, so the folder is not
    // compared with the first snapshot here.
    EXPECT_TRUE (rig.folder.getChildFile ("presets/mine.txt").existsAsFile());

    // A deletion that works.
    plain->m_delete.triggerClick();
    // The body that was cancelled before is used again, which works only if its button was
    // released. Its steps are the normal ones, so it also removes the file the failed attempt left
    // behind.
    ASSERT_TRUE (pumpUntil ([&] { return rig.prompter->questions.size() == 3; }, 5000));
    rig.prompter->answer (true);
    ASSERT_TRUE (waitForLocalData());
    EXPECT_EQ (rig.prompter->messages.back().text, "Local data has been deleted.");
    EXPECT_FALSE (rig.folder.exists());
}

TEST (SettingsSections, LocalDataButtonsWaitForTheJobWhichOutlivesTheDialog)
{
    LocalDataRig rig;
    rig.fill();
    auto body = rig.makeBody();
    // These point into the body and are invalid after body.reset() below; they are used only
    // before it.
    const juce::TextButton* buttons[] = {&body->m_delete, &body->m_browse, &body->m_export, &body->m_import};

    body->m_export.triggerClick();
    ASSERT_TRUE (pumpUntil ([&] { return !rig.prompter->files.empty(); }, 5000));
    // The command counts as busy from the open chooser on, not just while files are written, so a
    // second command cannot start behind the first.
    EXPECT_TRUE (body->isBusy());
    for (auto* button : buttons)
        EXPECT_FALSE (button->isEnabled()) << button->getButtonText();

    // The dialog goes before the user picks a file: the export still ends and says so.
    body.reset();
    const auto package = rig.desktop.getChildFile ("late.zip");
    // The answer arrives when the body no longer exists. The rest of the command must therefore
    // run on what it holds itself, which the written file and the final message confirm.
    rig.prompter->pick (package);
    ASSERT_TRUE (waitForLocalData());
    EXPECT_TRUE (package.existsAsFile());
    EXPECT_EQ (rig.lastTitle(), "Local data export complete");

    // A cancelled chooser ends the command too.
    body = rig.makeBody();
    body->m_import.triggerClick();
    // Two requests: the export's from before and this import's, since the new body shares the
    // prompter.
    ASSERT_TRUE (pumpUntil ([&] { return rig.prompter->files.size() == 2; }, 5000));
    EXPECT_FALSE (body->m_import.isEnabled());
    // An empty file is the chooser's answer for "cancelled". No file job is waited for; pumping
    // the loop is enough to get the buttons back.
    rig.prompter->pick ({});
    pump (20);
    EXPECT_TRUE (body->m_import.isEnabled());

    // The folder button: the folder as one argument, through the launcher.
    click (body->m_browse);
    ASSERT_EQ (rig.launcher->started.size(), 1);
    EXPECT_EQ (rig.launcher->started[0], rig.folder.getFullPathName());
}

//==============================================================================
// Updates

namespace
{
// A fixed present in milliseconds, so that the ages in the status texts come out exact and do not
// depend on the machine's clock.
constexpr juce::int64 NOW = 1700000000000;

// The rig with a local version service. Its address is in force while the rig lives, the reply can
// be exchanged between lookups through the server, and the editor and the bodies read the same
// clock, so moving it forward ages the last lookup for both.
struct UpdatesRig : Rig
{
    explicit UpdatesRig (LoopbackHttpServer::Reply reply, bool refused = false)
        : url (refused ? "http://127.0.0.1:" + juce::String (LoopbackHttpServer::unusedPort())
                       : juce::String (server.url ("").c_str()))
    {
        server.on ("/api/version.php", std::move (reply));
        // Captures the rig and reads the member at each call, so a later change of clock takes
        // effect without setting it again.
        editor->setClock ([this] { return clock; });
    }
    // The server is stopped before the base's destructor waits for running requests.
    ~UpdatesRig() { server.stop(); }

    std::unique_ptr<KV_UpdatesSectionBody> makeBody()
    {
        // The body gets the same clock as the editor; with two different ones the age it shows
        // would not match the time stored for the lookup.
        return std::make_unique<KV_UpdatesSectionBody> (&look, editor.get(), &product, launcher,
                                                        [this] { return clock; });
    }

    /** "Check for updates", then the wait until the body stops polling. */
    void check (KV_UpdatesSectionBody& body)
    {
        click (body.m_check);
        // The click has been handled by now but the outcome is fetched by polling, so this is the
        // text in between. The long wait after it ends when a poll has found the outcome or the
        // body has given up.
        EXPECT_EQ (body.m_status.getText(), "Searching...");
        EXPECT_TRUE (body.isWaiting());
        EXPECT_TRUE (pumpUntil ([&] { return !body.isWaiting(); }, 20000));
    }

    // Declared before url, whose initialiser asks the server for its address.
    LoopbackHttpServer server;
    ScopedServiceUrl url;
    juce::int64 clock = NOW;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
};
} // namespace

TEST (SettingsSections, UpdatesShowWhatTheLookupFound)
{
    {
        UpdatesRig rig (LoopbackHttpServer::text ("9.9.9"));
        auto body = rig.makeBody();
        // Nothing has been looked up at this point, and without a newer version there is nothing
        // to download, so that button starts disabled.
        EXPECT_EQ (body->m_status.getText(), "Haven't searched for updates yet.");
        EXPECT_FALSE (body->m_download.isEnabled());
        rig.check (*body);
        EXPECT_EQ (body->m_status.getText(), "A product update is available!\nPlease download version 9.9.9");
        EXPECT_TRUE (body->m_download.isEnabled());
        click (body->m_download);
        EXPECT_EQ (rig.launcher->started.joinIntoString (" "), E::PRODUCT_PAGE_URL);

        // The next lookup finds the running version: its own result, not the earlier one.
        rig.server.on ("/api/version.php", LoopbackHttpServer::text (E::PRODUCT_VERSION));
        // The same body looks again after the reply was exchanged. The text must change and the
        // download button go back to disabled; a kept 9.9.9 would fail both.
        rig.check (*body);
        EXPECT_EQ (body->m_status.getText(), "Product is up to date.\nSearched for updates just a moment ago.");
        EXPECT_FALSE (body->m_download.isEnabled());
    }

    // Failures: their own text with the last known state, and the wait is over. Without any
    // known state the failure stands alone: a lookup was made, so "Haven't searched for updates
    // yet." would not be true.
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Reply reply;
        bool refused;
        const char* text;
    };
    // Three ways to fail, told apart in the text: an answer with an error status, no answer at
    // all, and an answer that is not a version. In the second case the reply is set up but not
    // reached, since the address names an unused port.
    const Case cases[] = {
        {"a 404", LoopbackHttpServer::status (404), false,
         "Can't check for updates (http error status: 404)."},
        {"a refused port", LoopbackHttpServer::text ("1.0"), true,
         "Can't check for updates (the update service did not answer)."},
        {"an unusable reply", LoopbackHttpServer::text ("<html>"), false,
         "Can't check for updates (the update service's reply is not a version)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UpdatesRig rig (c.reply, c.refused);
        // Set before the body is built, so that a version found by an earlier lookup cannot add a
        // second line to the failure's text.
        storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY, "");
        auto body = rig.makeBody();
        rig.check (*body);
        EXPECT_EQ (body->m_status.getText(), c.text);
        EXPECT_FALSE (body->isWaiting());
    }

    // A failure after a good reply keeps the last known state.
    UpdatesRig rig (LoopbackHttpServer::text (E::PRODUCT_VERSION));
    auto body = rig.makeBody();
    rig.check (*body);
    rig.server.on ("/api/version.php", LoopbackHttpServer::status (500));
    // 90 seconds later, shown as "1 minute(s)" because the age is rounded down. It counts from the
    // good reply: the failed lookup does not renew the stored time.
    rig.clock += 90000;
    rig.check (*body);
    EXPECT_EQ (body->m_status.getText(),
               "Can't check for updates (http error status: 500).\nSearched for updates 1 minute(s) ago.");
}

// Every status the section shows fits its text box at every scale, at the narrowest width
// the dialog gives the section: the longest failure with the last known state and the longest
// version a reply may name.
TEST (SettingsSections, UpdatesStatusFitsAtEveryScale)
{
    // Eight groups of nine digits: 8 * 10 characters less the last dot, 79 in all.
    const juce::String longestVersion = juce::String::repeatedString ("999999999.", 8).dropLastCharacters (1);
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Reply first, second; // the replies to two lookups
    };
    const Case cases[] = {
        {"up to date, then an unusable reply", LoopbackHttpServer::text (E::PRODUCT_VERSION),
         LoopbackHttpServer::text ("Unknown product")},
        {"an update, then an error status", LoopbackHttpServer::text (longestVersion.toStdString()),
         LoopbackHttpServer::status (503)},
        {"the longest version", LoopbackHttpServer::text ("1.0"),
         LoopbackHttpServer::text (longestVersion.toStdString())},
    };
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.name) + " at " + juce::String (scale));
            // Runs before the rig is built, so a combination does not start with the version and
            // the time stored by the one before it.
            forgetConfiguration();
            UpdatesRig rig (c.first);
            rig.look.scale = scale;
            auto body = rig.makeBody();
            body->setTheme (KV_SettingsContent::themeFromColours());
            // 259 by 220 is the section's size at scale 1. At 1.5 this gives a width of 388, less
            // than the 397 the dialog has there, so the check is on the strict side.
            body->setSize ((int)(259.0f * scale), (int)(220.0f * scale));
            for (const auto& reply : {c.first, c.second})
            {
                rig.server.on ("/api/version.php", reply);
                // Moves the clock on 59 minutes before each lookup. If the second one fails, its
                // text carries the age of the first, "59 minute(s)", and so has a long second
                // line.
                rig.clock += 59 * 60000;
                // The lookup, and the section's next poll at once.
                const int outcomes = rig.editor->getUpdateOutcomeCount();
                click (body->m_check);
                ASSERT_TRUE (pumpUntil ([&] { return rig.editor->getUpdateOutcomeCount() > outcomes; }, 10000));
                // Called directly so as not to wait for the body's own timer in each of the twelve
                // combinations.
                body->poll();
                ASSERT_FALSE (body->isWaiting());
                // Guards the two checks below: an empty text or the 12 characters of
                // "Searching..." would fit without proving anything.
                EXPECT_GT (body->m_status.getText().length(), 20);
                EXPECT_LE (body->m_status.getTextHeight(), body->m_status.getHeight()) << body->m_status.getText();
                // The text may fit its box and still be covered, so the box also has to end above
                // the button.
                EXPECT_LE (body->m_status.getBottom(), body->m_check.getY());
            }
        }
    }
}

TEST (SettingsSections, UpdatesStopWaitingForALookupThatNeverEnds)
{
    UpdatesRig rig (LoopbackHttpServer::held());
    auto body = rig.makeBody();
    click (body->m_check);
    // The limit is counted in polls, not in time, so the test reaches it at once by polling in a
    // loop. After one poll less than the limit the body still waits; the next one ends it.
    for (int i = 0; i < KV_UpdatesSectionBody::MAX_WAIT_TICKS - 1; ++i)
        body->poll();
    EXPECT_TRUE (body->isWaiting());
    body->poll();
    EXPECT_FALSE (body->isWaiting());
    // The same text as for a refused port: to the user both are a service that did not answer.
    EXPECT_EQ (body->m_status.getText(), "Can't check for updates (the update service did not answer).");
}

TEST (SettingsSections, UpdatesTellTheTimeSinceTheLastReply)
{
    struct Case
    {
        juce::int64 ago;
        const char* line;
    };
    // Ages are cut down to the largest whole unit: 90000 ms is 1 minute, 59999 ms is still 59
    // seconds, 25 hours are 1 day. Under a second reads "just a moment ago", and so does a time 5
    // seconds ahead of the clock, which must not give a negative age.
    const Case cases[] = {
        {90000, "Searched for updates 1 minute(s) ago."},    {59999, "Searched for updates 59 second(s) ago."},
        {500, "Searched for updates just a moment ago."},    {25 * 3600000LL, "Searched for updates 1 day(s) ago."},
        {-5000, "Searched for updates just a moment ago."},  {3 * 3600000LL, "Searched for updates 3 hour(s) ago."},
    };
    UpdatesRig rig (LoopbackHttpServer::text ("1.0"));
    // The stored version is the running one, so the first line stays "Product is up to date." and
    // the cases differ only in the second.
    storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY, E::PRODUCT_VERSION);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.ago);
        storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::TIME_KEY, juce::String (NOW - c.ago));
        // A new body for each case, without a lookup: the text has to come from the stored version
        // and time alone.
        auto body = rig.makeBody();
        EXPECT_EQ (body->m_status.getText(), "Product is up to date.\n" + juce::String (c.line));
    }

    // A version without a time, or with one that is no number, counts as no lookup.
    for (const char* time : {"", "abc", "12x", "-5"})
    {
        // The version stored above is still there, so the time alone decides. "12x" has to be
        // refused as a whole and not read as 12.
        storeConfig (rig.product, E::LAST_UPDATE_CHECK_SECTION, E::TIME_KEY, time);
        EXPECT_EQ (rig.makeBody()->m_status.getText(), "Haven't searched for updates yet.") << time;
    }
}

TEST (SettingsSections, UpdatesDailySwitchIsSavedAndShownAgain)
{
    UpdatesRig rig (LoopbackHttpServer::text ("1.0"));
    // Starts from off, so that the click has to turn the switch on and the 1 found later was not
    // there before.
    setGlobal (rig.product, P::CHECK_FOR_UPDATE, 0);
    {
        auto body = rig.makeBody();
        EXPECT_FALSE (body->m_daily.getToggleState());
        click (body->m_daily);
    }
    EXPECT_EQ (rig.product.m_globalParams[P::CHECK_FOR_UPDATE]->getValueInt(), 1);
    // The parameter's value alone would not show that it was saved, so the file is searched for
    // its key too.
    EXPECT_TRUE (rig.globalConf().loadFileAsString().contains ("checkForUpdate")) << rig.globalConf().loadFileAsString();
    EXPECT_TRUE (rig.makeBody()->m_daily.getToggleState());
}

//==============================================================================
// Help and about

TEST (SettingsSections, HelpShowsOneButtonPerAddressAndOpensIt)
{
    KV_SettingsLF look;
    auto launcher = std::make_shared<RecordingLauncher>();
    // The second and third addresses are empty, which leaves their buttons hidden; the indexes
    // stay fixed, so the last one is still 3.
    KV_HelpSectionBody body (&look, "https://example.com/manual", {}, {}, "https://example.com/support", launcher);
    body.setBounds (0, 0, 259, 180);
    juce::StringArray shown;
    for (auto& button : body.m_buttons)
        if (button.isVisible())
            shown.add (button.getButtonText());
    EXPECT_EQ (shown.joinIntoString ("|"), "User manual|Support");
    EXPECT_EQ (body.m_buttons[0].getBounds(), juce::Rectangle<int> (0, 28, 259, 22));
    // The fourth button takes the second row, 28 below the first: hidden buttons leave no gap.
    EXPECT_EQ (body.m_buttons[3].getBounds(), juce::Rectangle<int> (0, 56, 259, 22));

    for (auto* button : {&body.m_buttons[0], &body.m_buttons[3]})
        click (*button);
    EXPECT_EQ (launcher->started.joinIntoString (" "), "https://example.com/manual https://example.com/support");
}

TEST (SettingsSections, AboutSizesItselfToItsTextAndOpensItsLinks)
{
    auto launcher = std::make_shared<RecordingLauncher>();
    for (float s : {1.0f, 2.0f})
    {
        SCOPED_TRACE (s);
        KV_SettingsLF look;
        look.scale = s;
        KV_AboutSectionBody body (&look, "Lumbra", BinaryData::kv_logo_svg, BinaryData::kv_logo_svgSize,
                                  "https://example.com/site", "https://example.com/social", "Made by us.",
                                  juce::AudioProcessor::wrapperType_VST3, launcher);
        // Setting the scale makes the body choose its own size, so no bounds are given here and
        // the checks read what it arrived at.
        body.setScale (s);
        const int width = (int)(280 * s);
        EXPECT_EQ (body.getWidth(), width);
        const int text = body.measureText (width);
        // A lower bound, since the exact height depends on the fonts; it makes sure the height
        // check below does not pass with hardly any text measured.
        EXPECT_GT (text, (int)(8 * s) + 40);
        // The height is a head of 36, the text and a margin of 8, the fixed parts scaled: at scale
        // 2 that is 72 + text + 16.
        EXPECT_EQ (body.getHeight(), (int)(36 * s) + text + (int)(8 * s));
        EXPECT_TRUE (body.hasLogo());
        // The button sits against the right edge: at scale 1 it starts at 280 - 28 = 252, at scale
        // 2 at 560 - 56 = 504.
        EXPECT_EQ (body.m_social.getBounds(), juce::Rectangle<int> (width - (int)(28 * s), 0, (int)(28 * s), (int)(26 * s)));
    }

    KV_SettingsLF look;
    KV_AboutSectionBody body (&look, "Lumbra", nullptr, 0, "https://example.com/site", {}, {},
                              juce::AudioProcessor::wrapperType_VST3, launcher);
    const auto text = body.getInfoText();
    EXPECT_TRUE (text.startsWith ("**Version: 1.1.0**\n**Build date: ")) << text;
    EXPECT_TRUE (text.contains ("**Format: VST3**\n")) << text;
    EXPECT_FALSE (text.contains ("\n\n")) << text; // no credits: the closing line follows at once
    EXPECT_FALSE (body.hasLogo());

    // The launcher is shared with the bodies above, so its list is emptied before the clicks are
    // counted.
    launcher->started.clear();
    click (body.m_website);
    click (body.m_social); // no address: nothing
    EXPECT_EQ (launcher->started.joinIntoString (" "), "https://example.com/site");

    KV_AboutSectionBody other (&look, "Lumbra", nullptr, 0, {}, {}, {}, juce::AudioProcessor::wrapperType_Standalone,
                               launcher);
    // The standalone has no format name to show: the label is closed straight after the colon,
    // unlike "**Format: VST3**".
    EXPECT_TRUE (other.getInfoText().contains ("**Format:**"));
}

//==============================================================================
// The dialog's content

TEST (SettingsSections, TheContentHasTheSevenSectionsInTheActiveThemesColours)
{
    Rig rig (2.0f);
    auto launcher = std::make_shared<RecordingLauncher>();
    const auto theme = KV_SettingsContent::themeFromColours();
    EXPECT_EQ (theme.background, COLORS.getColour (36));
    EXPECT_EQ (theme.button, COLORS.getColour (36).brighter (0.1f));
    // The theme is taken from the active colour table by index: 36 is the background, from which
    // the button's colour is derived by brightening, and 0 is the accent.
    EXPECT_EQ (theme.accent, COLORS.getColour (0));

    // One call builds all the bodies on the same look and services. The launcher is kept by the
    // test, so that the clicks at the end can be read from it.
    const auto sections = KV_SettingsContent::build (
        {&rig.look, &rig.product, rig.editor.get(), launcher, std::make_shared<RecordingPrompter>(), {}}, theme);
    juce::StringArray titles;
    std::vector<int> heights;
    for (const auto& section : sections)
    {
        titles.add (section.title);
        heights.push_back (section.designHeight);
        EXPECT_EQ (section.body->getTheme().accent, theme.accent) << section.title;
        EXPECT_EQ (section.body->getSettingsLook(), &rig.look);
    }
    EXPECT_EQ (titles.joinIntoString ("|"), "Sliders|Drawing|Processing|Local Data|Updates|Help|About");
    // The heights are at scale 1 although the look is at 2, as the overlay scales them itself. The
    // 0 of the last one tells the overlay to take the component's own height, which About works
    // out from its text.
    EXPECT_EQ (heights, (std::vector<int>{240, 180, 140, 312, 220, 180, 0}));
    // Building also puts the theme into the shared look, besides handing it to each body.
    EXPECT_EQ (rig.look.theme.accent, theme.accent);
    // 280 at scale 1, so 560 at the rig's 2.
    EXPECT_EQ (sections.back().body->getWidth(), 560); // About sizes itself at the look's scale

    // Every link button of Help and About makes one launcher call.
    auto& help = dynamic_cast<KV_HelpSectionBody&> (*sections[5].body);
    for (auto& button : help.m_buttons)
        click (button);
    auto& about = dynamic_cast<KV_AboutSectionBody&> (*sections[6].body);
    click (about.m_website);
    click (about.m_social);
    // Six clicks have to give these six addresses in this order, the four of Help first. Comparing
    // the joined lists also catches a button that opens its page twice or a pair that is
    // exchanged.
    EXPECT_EQ (launcher->started.joinIntoString ("\n"),
               juce::StringArray ({Addresses::MANUAL, Addresses::VIDEO_TUTORIAL, Addresses::BUG_REPORT,
                                   Addresses::SUPPORT_PAGE, Addresses::PRODUCT_PAGE, Addresses::CO_MAKER_SOCIAL})
                   .joinIntoString ("\n"));
}
