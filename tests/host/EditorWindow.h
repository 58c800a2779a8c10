#pragma once

#include "PluginHost.h"

#include <memory>

// A plug-in's editor on the desktop, as a DAW shows it: in a top-level window of the editor's
// size. A hosted VST3 editor draws into a child window of its own (the plug-in's), which a
// snapshot of the host's components does not see, so what the window shows is read back from
// the screen.
namespace lumbra_host
{
// Connects the host to the X display and creates the window-manager atoms JUCE's windows
// need when no window manager runs (bare Xvfb). Call it before loading the plug-in: the
// atoms must exist before the host's or the plug-in's JUCE first looks at the display. False,
// with `error` set, when there is no display.
bool openDisplay (juce::String& error);

class EditorWindow
{
public:
    // Creates the plug-in's editor (createEditorIfNeeded) and shows it at the top left of the
    // screen. Null, with `error` set, when there is no display or the plug-in gives no editor.
    // openDisplay must have been called before the plug-in was loaded.
    static std::unique_ptr<EditorWindow> open (juce::AudioPluginInstance& plugin, juce::String& error);

    // Deletes the editor and closes the window, as a host does when its user closes it.
    ~EditorWindow();

    juce::AudioProcessorEditor& getEditor() const;

    // Pumps the message loop until the window has the editor's size and the plug-in has painted
    // into it (the window shows more than the host's black fill, the same in successive grabs),
    // then returns what the window shows. An editor that keeps changing gets its latest grab a
    // second after it first painted. Invalid, with `error` set, when nothing is painted within
    // `timeoutMs`.
    juce::Image capture (juce::String& error, int timeoutMs = 10000);

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

private:
    class Frame;
    explicit EditorWindow (std::unique_ptr<Frame> frame);

    std::unique_ptr<Frame> m_frame;
};
} // namespace lumbra_host
