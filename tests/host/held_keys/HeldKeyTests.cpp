// A shortcut key held down, as X's auto-repeat repeats it: with the shortcuts on, the editor's
// toggle key flips its parameter once for the whole hold, and a step key steps at every
// repeat. The keys go through the X server (XTEST) to the built module's editor; the server
// repeats the held key at its own rate, and this program counts every press it delivers to the
// editor's window. Where the server sends each repeat as a release and a press, the plug-in
// reads the release alone and handles it before the press comes in (SplitRepeats.h): the order
// in which a release read alone let the key go up between two repeats.

#include "HostedEditor.h"
#include "SplitRepeats.h"
#include "StoredScale.h"

using namespace lumbra_host::testing;

namespace
{
// The changes of a parameter's value the host hears of.
struct Changes : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++count; }
    void parameterGestureChanged (int, bool) override {}
    int count = 0;
};

// The shortcuts switched on, and acting wherever the pointer is (mouse focus off), as the
// shortcut editor stores them.
bool storeShortcutsOn()
{
    const auto file = lumbra_host::configFile();
    return file.getParentDirectory().createDirectory() &&
           file.replaceWithText ("<QuorvaneLabs><shortcuts enabled=\"1\" mouse_focus=\"0\"/></QuorvaneLabs>\n");
}

// Presses of a held key the test waits for: the first and this many repeats.
constexpr int REPEATS = 20;
} // namespace

TEST (HostEditor, AHeldToggleKeyFlipsOnceAndAHeldStepKeyStepsAtEveryRepeat)
{
    ASSERT_TRUE (storeShortcutsOn());
    HostedEditor e;
    ASSERT_TRUE (e.ready());
    auto* active = lumbra_host::findParameter (*e.plugin, "Active");
    auto* depth = lumbra_host::findParameter (*e.plugin, "Depth");
    ASSERT_NE (active, nullptr);
    ASSERT_NE (depth, nullptr);
    Changes flips, steps;
    active->addListener (&flips);
    depth->addListener (&steps);

    // The keys go to the plug-in's window, under the pointer.
    e.click (EMPTY_TOOLBAR);
    e.x->focus (e.pluginWindow);
    ASSERT_TRUE (lumbra_host::pumpMessagesUntil ([&] { return e.x->focusedWindow() == e.pluginWindow; }));
    ASSERT_TRUE (e.caughtUp());
    e.x->watchKeyPresses (e.pluginWindow);
    e.x->keyPressesIn (e.pluginWindow);
    const SplitRepeats split (e.pluginWindow);

    // Holds the key down until the server has delivered `presses` presses of it, and returns
    // the presses delivered until it was let go, once the plug-in has handled them all.
    const auto hold = [&] (const char* key, int presses)
    {
        int delivered = 0;
        e.x->hold (key, true);
        EXPECT_TRUE (lumbra_host::pumpMessagesUntil (
            [&]
            {
                delivered += e.x->keyPressesIn (e.pluginWindow);
                return delivered >= presses;
            },
            30000))
            << "the server repeated " << key << " " << delivered << " times";
        e.x->hold (key, false);
        delivered += e.x->keyPressesIn (e.pluginWindow);
        EXPECT_TRUE (e.caughtUp());
        return delivered;
    };

    const auto activePresses = hold ("e", 1 + REPEATS);
    EXPECT_EQ (flips.count, 1) << "Active flipped " << flips.count << " times over " << activePresses << " presses, "
                               << SplitRepeats::pressesHeldBack() << " of them read after the release before them";

    // Depth away from the end it is nearer, at every press.
    const auto key = depth->getValue() < 0.5f ? "w" : "q";
    const auto depthPresses = hold (key, 1 + 5);
    EXPECT_EQ (steps.count, depthPresses) << "Depth stepped " << steps.count << " times";

    active->removeListener (&flips);
    depth->removeListener (&steps);
}
