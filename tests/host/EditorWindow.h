#pragma once

#include "PluginHost.h"

#include <memory>
#include <vector>

// A plug-in's editor on the desktop, as DAWs show it: in a top-level window that fits the editor,
// a host's built on JUCE (EditorWindow) or one's that is not (PlainHostWindow). A hosted VST3
// editor draws into a child window of its own (the plug-in's), which a snapshot of the host's
// components does not see, so what the window shows is read back from the screen.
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
    // The window a host built on JUCE shows the editor in. Either way JUCE's VST3 hosting
    // embeds the plug-in's window through XEmbed (juce::XEmbedComponent, behind a key-proxy
    // window of the host's).
    enum class Kind
    {
        // A bare component on the desktop that the editor fills: when the window gets the
        // focus, JUCE gives the keyboard focus to the embedding component, which hands it to
        // the plug-in.
        bareComponent,
        // A juce::DocumentWindow (with JUCE's title bar) whose content is the editor, as JUCE's
        // own plug-in host shows it; nothing gives the embedding component the keyboard focus:
        // the window itself takes it when it shows.
        documentWindow,
    };

    // Creates the plug-in's editor (createEditorIfNeeded) and shows it at the top left of the
    // screen. Null, with `error` set, when there is no display or the plug-in gives no editor.
    // openDisplay must have been called before the plug-in was loaded.
    static std::unique_ptr<EditorWindow> open (juce::AudioPluginInstance& plugin, juce::String& error,
                                               Kind kind = Kind::bareComponent);

    // Deletes the editor and closes the window, as a host does when its user closes it.
    ~EditorWindow();

    juce::AudioProcessorEditor& getEditor() const;

    // The host's top-level window (its X window), and where the editor's top-left corner is
    // inside it.
    unsigned long topLevelWindow() const;
    juce::Point<int> editorPosition() const;
    // The smallest the document window has been since it took the editor as its content (a
    // window that took a smaller size meanwhile showed the editor cut off); a bare component's
    // size now.
    juce::Rectangle<int> smallestSinceShown() const;

    // Pumps the message loop until the window shows the editor at the editor's size and the
    // plug-in has painted into it (the editor's area shows more than the host's black fill, the
    // same in successive grabs), then returns what the editor's area shows. An editor that keeps
    // changing gets its latest grab a second after it first painted. Invalid, with `error` set,
    // when nothing is painted within `timeoutMs`.
    juce::Image capture (juce::String& error, int timeoutMs = 10000);

    // What the editor's area shows on the screen now, without waiting; invalid while the window
    // does not show the editor at its size.
    juce::Image shownNow() const;

    // Moves the host's window so that its top-left corner is at `topLeft` on the screen.
    void moveTo (juce::Point<int> topLeft);

    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

private:
    class Frame;
    class Document;
    EditorWindow (std::unique_ptr<juce::Component> window, juce::AudioProcessorEditor& editor);
    bool shows (unsigned long& window, juce::Rectangle<int>& area) const;

    std::unique_ptr<juce::Component> m_window;
    juce::AudioProcessorEditor* m_editor;
};

// A plug-in's editor in a host that is not built on JUCE: the host makes the module's
// component and controller from its factory (connected to each other, as VST3 hosts do), and
// attaches the controller's view to a plain X window of its own (a top-level window of its own
// X client, which the plug-in's window becomes a child of). It speaks no XEmbed: the plug-in's
// window is never told of an embedder, and no focus message ever reaches it; the host's run
// loop (the VST3 IRunLoop a Linux host must offer) runs on this thread's JUCE message loop.
// No audio runs. Everything happens on the calling thread, the host's UI thread.
class PlainHostWindow
{
public:
    // Null, with `error` set, when there is no display or the bundle gives no editor. With
    // `sameRunLoopAs`, the window is another of that host's, with an instance of its own, whose
    // frame hands the plug-in the same run loop as that window's (Ardour hands every plug-in
    // window the same one); the loop lasts as long as the last window that shares it. The host
    // gives the plug-in `hostName` as its name (IHostApplication::getName).
    static std::unique_ptr<PlainHostWindow> open (const juce::File& bundle, juce::String& error,
                                                  const PlainHostWindow* sameRunLoopAs = nullptr,
                                                  const juce::String& hostName = "Plain test host");

    // Detaches the view and closes the window, then terminates the plug-in.
    ~PlainHostWindow();

    // The host's window, which holds the plug-in's at its top-left corner.
    unsigned long topLevelWindow() const;

    // The calls the plug-in made to register or take back its descriptors' handlers
    // (IRunLoop::registerEventHandler, unregisterEventHandler) from inside the run loop's own
    // dispatch of one of them (onFDIsSet), a line each, since the first window that shares the
    // loop opened: a host that walks its list of handlers while it dispatches them may not
    // survive such a change.
    juce::StringArray runLoopChangesInsideItsDispatch() const;

    // The text the controller gives the parameter titled `title` at its current value (as the
    // host's own display of it would read); empty when there is no such parameter.
    juce::String parameterText (const juce::String& title) const;

    // As EditorWindow::capture and EditorWindow::shownNow, for the host's window.
    juce::Image capture (juce::String& error, int timeoutMs = 10000);
    juce::Image shownNow() const;

    // The host's own calls into the plug-in, made here on its UI thread with the editor attached:
    // a set-up and activation at `sampleRate` (no audio runs), the program of that name selected
    // through the program parameter, the component's state saved, and loaded again (setState,
    // then the controller's setComponentState).
    void activate (double sampleRate);
    void selectProgram (const juce::String& name);
    std::vector<char> saveState();
    void loadState (const std::vector<char>& state);
    // The plug-in's latency as the host reads it now.
    int latency() const;

    // While held (true), the host's run loop (with every window that shares it) serves only the plug-in's connections to the X
    // server: every event the server sends the plug-in is handled as it comes, and what the
    // plug-in posted to itself waits (its JUCE timers' callbacks, among them each window's first
    // paint and every repaint, and its asynchronous updates), as on a loaded machine whose timer
    // thread has not run yet; false serves it again, in the order it was posted.
    void holdPostedMessages (bool hold);

    // What the plug-in told the host (restartComponent): inside one of the calls above, before
    // it returned; on this thread after it (through the host's run loop); on another thread. The
    // flags of every restart, and the latency the host read in the last with kLatencyChanged.
    struct Restarts
    {
        int insideACall = 0;
        int onThisThread = 0;
        int onAnotherThread = 0;
        int flags = 0;
        int latencyRead = -1;
    };
    Restarts restarts() const;

    PlainHostWindow (const PlainHostWindow&) = delete;
    PlainHostWindow& operator= (const PlainHostWindow&) = delete;

private:
    class RunLoop;
    class Host;
    explicit PlainHostWindow (std::unique_ptr<Host> host);
    bool shows (unsigned long& window, juce::Rectangle<int>& area) const;

    std::unique_ptr<Host> m_host;
};
} // namespace lumbra_host
