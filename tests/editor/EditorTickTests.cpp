// The base editor's refresh thread and tick: start-up, toolbar state, pending changes, notices,
// what an idle tick repaints, and closing an editor while ticks are under way.

#include "EditorTestSupport.h"
#include "HeadlessPeer.h"
#include "LoopbackHttpServer.h"
#include "TestEditor.h"

#include <atomic>
#include <memory>
#include <thread>

using lumbra_test::LoopbackHttpServer;
using namespace editor_test;

namespace
{
void storeFps (EditorTestProduct& product, int fps)
{
    storeConfig (product, QuorvaneLabsEditor::REFRESH_RATE_SECTION, QuorvaneLabsEditor::FPS_KEY, juce::String (fps));
}

// A window peer that records the areas it is asked to repaint.
class CountingPeer : public lumbra_test::HeadlessPeer
{
public:
    using HeadlessPeer::HeadlessPeer;
    void repaint (const juce::Rectangle<int>& area) override { areas.push_back (area); }
    std::vector<juce::Rectangle<int>> areas;
};

class CountingWindow : public lumbra_test::HeadlessWindow
{
public:
    CountingPeer* peer = nullptr;

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return peer = new CountingPeer (*this, styleFlags); }
};
} // namespace

TEST (EditorTick, StartUpCurtainAndUpdateRequest)
{
    for (const int checkForUpdate : {0, 1})
    {
        SCOPED_TRACE (checkForUpdate);
        LoopbackHttpServer server;
        server.on ("/api/version.php", LoopbackHttpServer::text ("1.1.0"));
        const ScopedServiceUrl url (server.url ("").c_str());
        EditorTestProduct product;
        setGlobal (product, QuorvaneLabsAudioProcessor::CHECK_FOR_UPDATE, checkForUpdate);
        TestEditor editor (product, false);

        EXPECT_TRUE (editor.isCurtainShown());
        editor.tick (2);
        EXPECT_TRUE (editor.isCurtainShown());
        EXPECT_EQ (editor.getCurtainAlpha(), 1.0f);
        editor.tick();
        EXPECT_NEAR (editor.getCurtainAlpha(), 0.5f, 0.01f); // kept in eight bits
        editor.tick();
        EXPECT_FALSE (editor.isCurtainShown());

        editor.tick (25);
        EXPECT_FALSE (editor.isRequestRunning());
        editor.tick();
        EXPECT_EQ (editor.isRequestRunning(), checkForUpdate == 1);
        EXPECT_EQ (server.waitForRequests (1, checkForUpdate == 1 ? 5000 : 200), checkForUpdate == 1);
        AsyncUrl::waitForAllWorkers (5000);
        editor.tick (100);
        EXPECT_EQ (editor.m_tick, QuorvaneLabsEditor::LAST_STARTUP_TICK);
        EXPECT_EQ (server.requestLines().size(), (size_t)checkForUpdate);
    }
}

TEST (EditorTick, UndoAndRedoFollowTheHistory)
{
    EditorTestProduct product;
    TestEditor editor (product, false);
    auto& manager = product.m_paramManager;
    editor.tick();
    EXPECT_FALSE (editor.m_undo_button.isEnabled());
    EXPECT_FALSE (editor.m_redo_button.isEnabled());

    manager.changeParameterFromUI (GAIN, 0.75f);
    editor.tick();
    EXPECT_TRUE (editor.m_undo_button.isEnabled());
    EXPECT_FALSE (editor.m_redo_button.isEnabled());
    EXPECT_EQ (editor.m_undo_button.getTooltip(), manager.getUndoItemText (0));
    EXPECT_TRUE (editor.m_undo_button.getTooltip().isNotEmpty());

    ASSERT_TRUE (manager.undo());
    editor.tick();
    EXPECT_FALSE (editor.m_undo_button.isEnabled());
    EXPECT_TRUE (editor.m_redo_button.isEnabled());
    EXPECT_EQ (editor.m_undo_button.getTooltip(), "");
    EXPECT_EQ (editor.m_redo_button.getTooltip(), manager.getRedoItemText (0));

    manager.undoEnabled = false;
    editor.tick();
    EXPECT_FALSE (editor.m_undo_button.isEnabled());
    EXPECT_FALSE (editor.m_redo_button.isEnabled());
}

TEST (EditorTick, ABButtonsFollowEqualLinkedAndActive)
{
    EditorTestProduct product;
    TestEditor editor (product, false);
    auto& manager = product.m_paramManager;

    struct Step
    {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"opened", [] {}},
        {"A copied to B", [&] { manager.copyABFromUI(); }},
        {"A changed", [&] { manager.changeParameterFromUI (GAIN, 0.8f); }},
        {"B active", [&] { manager.setBFromUI(); }},
        {"B copied to A", [&] { manager.copyBAFromUI(); }},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.act();
        editor.tick();
        const auto& pm = *manager.paramManager;
        const bool equal = manager.abEqual, linked = pm.abLinked, b = pm.bActive;
        EXPECT_EQ (editor.m_state_a_button.isVisible(), !b);
        EXPECT_EQ (editor.m_copy_a_to_b_button.isVisible(), !b);
        EXPECT_EQ (editor.m_state_b_button.isVisible(), b);
        EXPECT_EQ (editor.m_copy_b_to_a_button.isVisible(), b);
        EXPECT_EQ (editor.m_copy_a_to_b_button.isEnabled(), !equal || linked);
        EXPECT_EQ (editor.m_copy_b_to_a_button.isEnabled(), !equal || linked);
        EXPECT_EQ (editor.m_state_a_button.isEnabled(), !linked);
        EXPECT_EQ (editor.m_state_b_button.isEnabled(), !linked);
    }
    // The cases above met every kind of state.
    EXPECT_TRUE (product.getParamManager().bActive);
    EXPECT_FALSE (product.getParamManager().abLinked);
}

TEST (EditorTick, PresetArrowsAndMenuSwitches)
{
    EditorTestProduct product;
    TestEditor editor (product, false);
    auto& manager = product.m_paramManager;
    editor.tick();
    EXPECT_FALSE (editor.m_prev_preset_button.isEnabled());
    EXPECT_TRUE (editor.m_next_preset_button.isEnabled());
    auto menu = editor.m_preset_combo.getMenuState();
    EXPECT_FALSE (menu.stateModified);
    EXPECT_FALSE (menu.currentIsUser);
    EXPECT_TRUE (menu.userSlotsExist);
    // The factory "Default" is a stored preset too, but there is nothing to revert.
    ASSERT_TRUE (product.getParamManager().presets[0].stored);
    EXPECT_FALSE (menu.defaultSaved);

    manager.selectPresetFromUI (NUM_FACTORY - 1);
    manager.changeParameterFromUI (GAIN, 0.9f);
    editor.tick();
    EXPECT_TRUE (editor.m_prev_preset_button.isEnabled());
    EXPECT_FALSE (editor.m_next_preset_button.isEnabled());
    EXPECT_TRUE (editor.m_preset_combo.getMenuState().stateModified);

    ASSERT_TRUE (manager.saveCurrentFactoryPresetAsUserFromUI (NUM_FACTORY + 1, "Mine"));
    ASSERT_TRUE (manager.saveCurrentPresetAsDefaultFromUI());
    manager.selectPresetFromUI (NUM_FACTORY + 1);
    editor.tick();
    menu = editor.m_preset_combo.getMenuState();
    EXPECT_TRUE (menu.currentIsUser);
    EXPECT_TRUE (menu.currentDeletable);
    EXPECT_TRUE (menu.defaultSaved);
    EXPECT_FALSE (menu.stateModified) << "the user preset as saved";
}

TEST (EditorTick, PendingChangesAreAppliedOnlyWhenTheCallbackLockIsFree)
{
    EditorTestProduct product;
    TestEditor editor (product, false);
    editor.tick();
    product.dispatched.clear();

    // The audio thread holds the lock until the test lets it go: a tick that waited for the
    // lock would return only once the thread gave up waiting for the test.
    product.m_paramManager.changeParameterFromUI (GAIN, 0.6f);
    juce::WaitableEvent held, release;
    std::atomic<bool> letGoByTheTest {false};
    std::thread audio ([&]
    {
        const juce::ScopedLock sl (product.getCallbackLock());
        held.signal();
        letGoByTheTest = release.wait (10000);
    });
    held.wait();
    editor.tick();
    EXPECT_TRUE (product.dispatched.empty());
    release.signal();
    audio.join();
    EXPECT_TRUE (letGoByTheTest) << "the tick waited for the callback lock";

    editor.tick();
    EXPECT_EQ (product.dispatched, std::vector<int> {GAIN});
    product.dispatched.clear();
    editor.tick();
    EXPECT_TRUE (product.dispatched.empty());
}

TEST (EditorTick, LatencyNoticeOnlyForAChangeTheUserCaused)
{
    EditorTestProduct product;
    TestEditor editor (product, false);
    editor.tick (5);

    product.m_paramManager.resetParamChangeFlags (-1);
    product.setNewLatencySamples (1024);
    editor.tick();
    EXPECT_EQ (editor.getBanner(), nullptr);

    product.m_paramManager.setParamChangeFlags (FROM_UI, GAIN);
    product.setNewLatencySamples (512);
    editor.tick();
    auto* banner = editor.getBanner();
    ASSERT_NE (banner, nullptr);
    EXPECT_EQ (banner->getMessage(), "Plugin latency changed to 512 samples.");
    EXPECT_EQ (banner->getAction(), "");
    EXPECT_TRUE (banner->isClosable());
    EXPECT_EQ (banner->getBounds(), juce::Rectangle<int> (0, 0, editor.getWidth(), editor.getToolbarHeight()));

    // It closes itself after a second: the test drives the banner's timer, and hands its
    // close request over without running the message loop (where JUCE's timer would look too).
    EXPECT_EQ (banner->getDisplayTime(), QuorvaneLabsEditor::LATENCY_NOTICE_MS);
    banner->checkDisplayTime (banner->getShownAt() + QuorvaneLabsEditor::LATENCY_NOTICE_MS - 1);
    banner->dispatchPendingMessages();
    EXPECT_EQ (editor.getBanner(), banner);
    banner->checkDisplayTime (banner->getShownAt() + QuorvaneLabsEditor::LATENCY_NOTICE_MS);
    banner->dispatchPendingMessages();
    EXPECT_EQ (editor.getBanner(), nullptr);
}

TEST (EditorTick, SliderModeAndChangedDefaults)
{
    EditorTestProduct product;
    BetterSlider slider ("level");
    auto* level = product.getParamManager()[LEVEL];
    slider.setParameterInfo (level, LEVEL);
    TestEditor editor (product, false);
    editor.addSlider (slider);

    editor.tick (3);
    ASSERT_FALSE (editor.sliderModeCalls.empty());
    EXPECT_EQ (editor.sliderModeCalls.front().sliderMode, 0);
    EXPECT_EQ (editor.sliderModeCalls.front().mouseSensitivity, 100);
    EXPECT_EQ (editor.sliderModeCalls.front().incrementMode, 0);
    editor.sliderModeCalls.clear();
    editor.tick (3);
    EXPECT_TRUE (editor.sliderModeCalls.empty());

    setGlobal (product, QuorvaneLabsAudioProcessor::SLIDER_MODE, 1);
    editor.tick();
    ASSERT_EQ (editor.sliderModeCalls.size(), 1u);
    EXPECT_EQ (editor.sliderModeCalls.back().sliderMode, 1);

    // A settings change reads the increment mode again.
    storeConfig (product, QuorvaneLabsEditor::SLIDER_INCREMENT_SECTION, QuorvaneLabsEditor::MODE_KEY, "1");
    editor.m_settings_changed = true;
    editor.tick();
    ASSERT_EQ (editor.sliderModeCalls.size(), 2u);
    EXPECT_EQ (editor.sliderModeCalls.back().incrementMode, 1);

    // A changed default rebinds the slider.
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 0.5);
    level->setDefaultValueLogical (0.8);
    editor.tick();
    EXPECT_NEAR (slider.getDoubleClickReturnValue(), 0.8, 1e-6);
    EXPECT_FALSE (level->isChanged (CHANGE_DEFAULT));
}

TEST (EditorTick, HelpLayerIsRefreshedEveryTickAndClosesOnRequest)
{
    EditorTestProduct product;
    TestEditor editor (product, false);
    editor.tick (3);
    EXPECT_EQ (editor.helpContentCalls, 0);

    auto& layer = editor.showHelpLayer();
    editor.tick (3);
    EXPECT_EQ (editor.helpContentCalls, 3);
    EXPECT_FALSE (editor.isTooltipWindowEnabled());

    layer.sendChangeMessage();
    pump (50);
    EXPECT_FALSE (editor.isHelpLayerShown());
    EXPECT_TRUE (editor.isTooltipWindowEnabled());
    editor.tick();
    EXPECT_EQ (editor.helpContentCalls, 3);
}

TEST (EditorTick, IdleTicksRepaintNothing)
{
    EditorTestProduct product;
    TestEditor editor (product, false);
    CountingWindow window;
    window.setBounds (editor.getLocalBounds());
    window.addAndMakeVisible (editor);
    window.addToDesktop (0);
    ASSERT_NE (window.peer, nullptr);

    editor.tick (QuorvaneLabsEditor::LAST_STARTUP_TICK + 10);
    window.peer->areas.clear();
    editor.tick (50);
    for (const auto& area : window.peer->areas)
        for (auto* control : editor.toolbarControls())
            EXPECT_FALSE (area.intersects (control->getBounds())) << area.toString();
    EXPECT_TRUE (window.peer->areas.empty());

    // The counting works: a change that enables undo repaints the button.
    product.m_paramManager.changeParameterFromUI (GAIN, 0.3f);
    editor.tick();
    bool undoRepainted = false;
    for (const auto& area : window.peer->areas)
        undoRepainted = undoRepainted || area.intersects (editor.m_undo_button.getBounds());
    EXPECT_TRUE (undoRepainted);
    window.removeChildComponent (&editor);
}

TEST (EditorTick, TheRefreshThreadTicksWithoutPilingUp)
{
    EditorTestProduct product;
    storeFps (product, 100);
    TestEditor editor (product);
    ASSERT_TRUE (pumpUntil ([&] { return editor.ticks >= 5; }, 3000));
    EXPECT_FALSE (editor.isCurtainShown());
    EXPECT_EQ (editor.m_in_use.load(), 0);

    // While the message thread is busy for 30 periods, the thread posts one tick at the most
    // (none when one already waited in the queue), not thirty. It waits for a posted tick for as
    // long as the test lets it (longer than any busy spell of a loaded machine), and what it
    // posted is counted where it posts, not by the ticks a pump afterwards runs: a loaded machine
    // may hold a pump back for several periods, in which the thread rightly posts again.
    editor.setTickPatience (1000000);
    const int restarted = editor.ticks;
    ASSERT_TRUE (pumpUntil ([&] { return editor.ticks > restarted; }, 10000));
    const int postedBefore = editor.ticksPosted();
    juce::Thread::sleep (300);
    EXPECT_LE (editor.ticksPosted() - postedBefore, 1);
    const int ran = editor.ticks;
    EXPECT_TRUE (pumpUntil ([&] { return editor.ticks > ran; }, 10000)) << "the waiting tick did not run";
}

TEST (EditorTick, RegistryOfLiveEditors)
{
    EditorTestProduct product;
    auto editor = std::make_unique<TestEditor> (product, false);
    auto* address = editor.get();
    EXPECT_TRUE (QuorvaneLabsEditor::valid (address));
    EXPECT_TRUE (QuorvaneLabsEditor::reference (address));
    EXPECT_EQ (editor->m_in_use.load(), 1);
    QuorvaneLabsEditor::dereference (address);
    EXPECT_EQ (editor->m_in_use.load(), 0);
    editor.reset();
    EXPECT_FALSE (QuorvaneLabsEditor::valid (address));
    EXPECT_FALSE (QuorvaneLabsEditor::reference (address));
}

TEST (EditorTick, DefaultLookFollowsTheNewestLiveEditor)
{
    EditorTestProduct productA, productB;
    auto a = std::make_unique<TestEditor> (productA, false);
    auto* lookA = &juce::LookAndFeel::getDefaultLookAndFeel();
    auto b = std::make_unique<TestEditor> (productB, false);
    EXPECT_NE (&juce::LookAndFeel::getDefaultLookAndFeel(), lookA);
    b.reset();
    EXPECT_EQ (&juce::LookAndFeel::getDefaultLookAndFeel(), lookA);
    a.reset();
    EXPECT_EQ (dynamic_cast<LookAndFeelOverlay*> (&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST (EditorTick, ClosingWithATickQueuedOnlySignals)
{
    EditorTestProduct product;
    storeFps (product, 100);
    int ticks = 0;
    auto editor = std::make_unique<TestEditor> (product);
    editor->tickCounter = &ticks;
    // The thread waits for its tick longer than closing waits for the thread: a close that
    // waited for the tick would end the thread by force.
    editor->setTickPatience (1000000);

    // The thread posts a tick and waits for it; the message loop does not run meanwhile.
    juce::Thread::sleep (60);
    const int ended = QuorvaneLabsEditor::TimerThread::runs_ended;
    editor.reset();
    EXPECT_EQ (QuorvaneLabsEditor::TimerThread::runs_ended, ended + 1) << "the thread ended on its own";
    pump (100);
    EXPECT_EQ (ticks, 0);
}

TEST (EditorTick, ClosingInsideItsOwnTickReturnsAtOnce)
{
    EditorTestProduct product;
    storeFps (product, 100);
    auto editor = std::make_unique<TestEditor> (product);
    // The thread waits for its tick longer than closing waits for the thread: a close that
    // waited for the tick it is called from would end the thread by force.
    editor->setTickPatience (1000000);
    int ticks = 0;
    int endedBefore = -1, endedAfter = -1;
    editor->tickCounter = &ticks;
    editor->onUpdateControls = [&editor, &endedBefore, &endedAfter]
    {
        if (editor->ticks == 3)
        {
            endedBefore = QuorvaneLabsEditor::TimerThread::runs_ended;
            editor.reset();
            endedAfter = QuorvaneLabsEditor::TimerThread::runs_ended;
        }
    };
    ASSERT_TRUE (pumpUntil ([&] { return editor == nullptr; }, 3000));
    EXPECT_GE (endedBefore, 0);
    EXPECT_EQ (endedAfter, endedBefore + 1) << "the thread ended on its own";
    pump (100);
    EXPECT_EQ (ticks, 3);
}

TEST (EditorTick, ClosingDuringAHeldUpdateRequestReturnsAtOnce)
{
    LoopbackHttpServer server;
    server.on ("/api/version.php", LoopbackHttpServer::held());
    const ScopedServiceUrl url (server.url ("").c_str());
    // The request's worker, once its transfer is cut, stops until the test lets it go: a close
    // that waited for the worker would return only once the worker gave up waiting.
    HeldUrlWorkers workers;
    EditorTestProduct product;
    auto editor = std::make_unique<TestEditor> (product, false);
    editor->checkProductUpdateExists (true);
    ASSERT_TRUE (server.waitForRequests (1, 5000));
    editor.reset();
    workers.letGo();
    server.stop();
    EXPECT_TRUE (AsyncUrl::waitForAllWorkers (10000));
    EXPECT_EQ (workers.gaveUp, 0) << "closing waited for the request's worker";
    pump (50);
}
