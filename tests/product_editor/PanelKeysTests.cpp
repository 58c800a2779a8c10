// Lumbra's panel takes the keyboard shortcuts: with shortcuts on, the Active key flips the
// parameter as a host-notified user edit and a step key steps Depth and flashes its label; the
// shortcut editor's switches reach the panel; the focus frame follows the focus.

#include "KVP.h"
#include "LumbraEditor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
struct HostValues : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        indices.push_back (index);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::vector<int> indices;
};

TEST (PanelKeys, TheShortcutsActOnThePanelsParameters)
{
    LumbraProcessor processor;
    auto editor = std::unique_ptr<LumbraEditor> (dynamic_cast<LumbraEditor*> (processor.createEditor()));
    auto& panel = editor->getMainComponent();
    juce::Component* focused = &panel;
    panel.setShortcutEnvironment ({[&] { return focused; }, [] { return juce::Point<int> (100, 100); }});
    std::vector<int> flashes;
    panel.m_depth_knob.scheduler = [&] (int ms, std::function<void()>) { flashes.push_back (ms); };

    // Off by default: keys pass on, no frame.
    panel.focusTrackingTick();
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('e')));
    EXPECT_FALSE (panel.m_focus_frame_shown);

    // "Enable" and "Show Focus" in the shortcut editor reach the panel.
    auto& shortcuts = editor->getShortcutOverlay();
    shortcuts.m_enabled = true;
    shortcuts.m_show_focus = true;
    editor->applyShortcuts();
    panel.focusTrackingTick();
    EXPECT_TRUE (panel.m_focus_frame_shown);

    HostValues host;
    processor.addListener (&host);
    const double active = processor.m_paramManager.getValue (KVP.active);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('e')));
    EXPECT_NE (processor.m_paramManager.getValue (KVP.active), active);
    EXPECT_FALSE (host.indices.empty()) << "the host hears of the flip";

    const double depth = processor.m_paramManager.getValue (KVP.depth);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress ('q')));
    EXPECT_LT (processor.m_paramManager.getValue (KVP.depth), depth);
    EXPECT_EQ (flashes, std::vector<int>{1000}) << "the Depth knob's label shows for a second";
    processor.removeListener (&host);

    // The editor's dialogs: the frame shows while one is open.
    focused = nullptr;
    panel.focusTrackingTick();
    EXPECT_FALSE (panel.m_focus_frame_shown);
    panel.m_dialog_open = true;
    panel.focusTrackingTick();
    EXPECT_TRUE (panel.m_focus_frame_shown);
    editor.reset();
}
} // namespace
