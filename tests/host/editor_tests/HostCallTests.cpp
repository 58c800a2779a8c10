// The host's own calls into the built module while the plug-in's editor is attached in a plain
// host (not built on JUCE), whose run loop drives the plug-in's: what the plug-in has to tell the
// host after a call (a program's values to read again, a new latency) reaches it on the host's
// UI thread, as VST3 asks, and the values and latency the host reads right after the call are the
// new ones. A host in general is told inside its call, before it returns; one that locks inside
// its callbacks (Ardour) once the call has returned, through its run loop. So it stays for an
// editor once another editor that shared the host's run loop has gone.

#include "EditorWindow.h"
#include "HostedEditor.h"
#include "XInput.h"

#include <gtest/gtest.h>

#include <functional>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <vector>

namespace
{
juce::File bundle() { return lumbra_host::bundleToTest (LUMBRA_BUILT_VST3); }

// The plug-in's latency at 48 kHz in each channel mode.
constexpr int lrLatency = 4095;
constexpr int msLatency = 6143;
} // namespace

TEST (HostEditor, ThePluginTellsTheHostOnItsUiThreadInsideItsCallsOrAfterThemWhereItLocksInItsCallbacks)
{
    struct Host
    {
        const char* name;
        bool toldInsideTheCall;
    };
    for (const auto& which : {Host{"Plain test host", true}, Host{"Ardour", false}})
    {
        SCOPED_TRACE (which.name);
        juce::String error;
        auto host = lumbra_host::PlainHostWindow::open (bundle(), error, nullptr, which.name);
        ASSERT_NE (host, nullptr) << error;
        host->activate (48000.0);
        ASSERT_EQ (host->latency(), msLatency);
        const auto msState = host->saveState();

        struct Step
        {
            const char* what;
            std::function<void()> call;
            const char* mode;
            int latency;
        };
        std::vector<char> lrState;
        const Step steps[] = {
            {"the program Default L-R", [&] { host->selectProgram ("Default L-R"); }, "L/R", lrLatency},
            {"the program Default", [&] { host->selectProgram ("Default"); }, "M/S", msLatency},
            {"a state saved in L/R", [&] { host->loadState (lrState); }, "L/R", lrLatency},
            {"a state saved in M/S", [&] { host->loadState (msState); }, "M/S", msLatency},
        };
        for (const auto& step : steps)
        {
            SCOPED_TRACE (step.what);
            const auto before = host->restarts();
            step.call();
            EXPECT_EQ (host->parameterText ("Ch Mode"), step.mode);
            if (which.toldInsideTheCall)
            {
                // The values to read again, and the latency, which the host has not read yet.
                const auto after = host->restarts();
                EXPECT_GT (after.insideACall, before.insideACall);
                EXPECT_EQ (after.latencyRead, step.latency);
                EXPECT_NE (after.flags & Steinberg::Vst::kParamValuesChanged, 0);
            }
            else
            {
                EXPECT_EQ (host->restarts().insideACall, 0) << "a host that locks across its call hangs here";

                // Told once the call has returned, on this thread (the host's run loop runs in its
                // message loop).
                EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
                    [&]
                    {
                        const auto now = host->restarts();
                        return now.onThisThread > before.onThisThread && now.latencyRead == step.latency &&
                               (now.flags & Steinberg::Vst::kParamValuesChanged) != 0;
                    }));
                EXPECT_EQ (host->restarts().insideACall, 0);
            }
            EXPECT_EQ (host->restarts().onAnotherThread, 0);
            EXPECT_EQ (host->latency(), step.latency);

            if (lrState.empty())
                lrState = host->saveState();
        }

        // The state the instance holds handed to it again, as a host hands a new instance the
        // state it has just created it with (Ardour, for every instance of a session it opens, before
        // it restores the session's values): nothing changes, and the host is told nothing. Told
        // after its calls, Ardour read the values again while it was restoring the session's.
        const auto before = host->restarts();
        host->loadState (host->saveState());
        lumbra_host::pumpMessagesUntil ([] { return false; }, 300);
        const auto after = host->restarts();
        EXPECT_EQ (after.insideACall + after.onThisThread + after.onAnotherThread,
                   before.insideACall + before.onThisThread + before.onAnotherThread);
    }
}

namespace
{
// The channel-mode buttons of the editor at 100 %: the one lit shows the mode.
const juce::Point<int> LR_BUTTON (541, 156);
const juce::Point<int> MS_BUTTON (572, 156);

// How much of the button at `centre` shows lit: the share of the upper half of its face that is
// dark (a lit button's face is darker than an unlit one's, under a brighter label).
double litShare (const juce::Image& shown, juce::Point<int> centre)
{
    if (!shown.isValid())
        return 0.0;
    const juce::Image::BitmapData data (shown, juce::Image::BitmapData::readOnly);
    int dark = 0, all = 0;
    for (int y = centre.y - 10; y < centre.y - 4; ++y)
        for (int x = centre.x - 10; x < centre.x + 10; ++x, ++all)
        {
            const auto c = data.getPixelColour (x, y);
            dark += juce::jmax (c.getRed(), c.getGreen(), c.getBlue()) < 0x30 ? 1 : 0;
        }
    return double (dark) / all;
}

// The mode the editor shows now: that of the one lit button, empty while not one is lit.
juce::String modeShown (const lumbra_host::PlainHostWindow& host)
{
    const auto shown = host.shownNow();
    const auto lr = litShare (shown, LR_BUTTON), ms = litShare (shown, MS_BUTTON);
    return lr > 0.7 && ms < 0.1 ? "L/R" : ms > 0.7 && lr < 0.1 ? "M/S" : "";
}
} // namespace

// Ardour hands the frames of all its plug-in windows the same run loop. One editor taken off it
// (its view removed and its instance released) leaves the other's descriptors on the loop, and
// the host's UI thread its message thread: the editor that stays takes clicks, paints what they
// change, and tells the host of a new latency through the loop once the host's call has returned
// or the click has been handled. The host gives Ardour's name, so that what its calls change comes
// through the loop too.
TEST (HostEditor, AnEditorGoesOnOnceAnotherOnTheSameRunLoopHasGone)
{
    std::string inputError;
    auto* x = lumbra_host::XInput::get (inputError);
    ASSERT_NE (x, nullptr) << inputError;
    juce::String error;
    auto first = lumbra_host::PlainHostWindow::open (bundle(), error, nullptr, "Ardour");
    ASSERT_NE (first, nullptr) << error;
    first->activate (48000.0);
    ASSERT_TRUE (first->capture (error).isValid()) << error;
    {
        auto second = lumbra_host::PlainHostWindow::open (bundle(), error, first.get(), "Ardour");
        ASSERT_NE (second, nullptr) << error;
        second->activate (48000.0);
        ASSERT_TRUE (second->capture (error).isValid()) << error;
    }

    const auto frame = x->boundsOf (first->topLevelWindow());
    const juce::Point<int> origin (frame.x, frame.y);
    // The pointer away from the editor, so that no hover lights a button.
    const auto away = [&] { x->moveTo (origin.x + frame.width + 100, origin.y + frame.height / 2); };
    away();

    // The first editor, shown again once the second window has gone, past its start-up (its
    // curtain takes every click).
    EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
        [&] { return lumbra_host::testing::HostedEditor::startedUp (first->shownNow()) && modeShown (*first) == "M/S"; }))
        << "the editor that stayed does not paint";

    struct Step
    {
        const char* what;
        std::function<void()> act;
        const char* mode;
        int latency;
    };
    const Step steps[] = {
        {"the host selecting the program Default L-R", [&] { first->selectProgram ("Default L-R"); }, "L/R",
         lrLatency},
        {"a click on M/S",
         [&]
         {
             const auto at = origin + MS_BUTTON;
             x->click (at.x, at.y);
             away();
         },
         "M/S", msLatency},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.what);
        const auto before = first->restarts();
        step.act();
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
            [&]
            {
                const auto now = first->restarts();
                return first->parameterText ("Ch Mode") == step.mode && now.onThisThread > before.onThisThread &&
                       now.latencyRead == step.latency;
            }))
            << "Ch Mode reads " << first->parameterText ("Ch Mode") << ", the host read the latency "
            << first->restarts().latencyRead << " in the last restart that told it of one";
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return modeShown (*first) == step.mode; }))
            << "the editor shows " << (modeShown (*first).isEmpty() ? "no mode lit" : modeShown (*first));
        const auto after = first->restarts();
        EXPECT_EQ (after.insideACall, 0);
        EXPECT_EQ (after.onAnotherThread, 0) << "the host's UI thread is no longer the plug-in's message thread";
        EXPECT_EQ (first->latency(), step.latency);
    }
}
