#pragma once

#include <juce_core/juce_core.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// A VST3 host of the tests' own, built on the SDK's interfaces alone (no JUCE hosting), that
// locks as DAWs do (Ardour 9's order):
// - one host lock, its "process lock";
// - its audio thread tries the lock for each block and skips the block when the lock is taken;
// - its GUI thread holds the lock while it loads a state: setProcessing (false), setActive
//   (false), the component's setState, the controller's setComponentState, setActive (true),
//   setProcessing (true);
// - its IComponentHandler callbacks take the lock, except on the audio thread and on the GUI
//   thread while it loads a state (it holds the lock then);
// - the handler it gives the plug-in's controller counts its references, as a DAW's does, and
//   would be deleted when the last is let go.
// No editor is opened, so VST3 lends the plug-in none of the host's threads: a latency the
// plug-in's audio side finds reaches the host from the plug-in's own message thread.
//
// The host has threads of its own, a GUI thread and an audio thread. The test's thread only
// asks and waits, each wait bounded by a time only a hang reaches. A wait that ends unmet writes
// what every thread of the process is doing to standard error and ends the process with exit
// status 1: threads that wait for each other can be neither joined nor left running.
namespace lumbra_host
{
class LockingHost
{
public:
    // Loads the bundle's effect on the GUI thread, sets it up for stereo blocks of `blockSize`
    // samples at `sampleRate`, activates it and starts the audio thread. Null, with `error` set,
    // when that fails or does not end.
    static std::unique_ptr<LockingHost> open (const juce::File& bundle, double sampleRate, int blockSize,
                                              juce::String& error);

    // Stops the audio thread, deactivates and terminates the plug-in on the GUI thread and
    // unloads the module.
    ~LockingHost();

    // The channel mode ("Ch Mode", which changes the plug-in's latency) as the audio thread
    // gives it in its next block's queue; the texts are the plug-in's ("L/R", "M/S").
    void setModeInNextBlock (const juce::String& modeText);

    // Gives the mode as setModeInNextBlock does and returns once a block that carried it has
    // been processed, and the blocks after it in which the output takes the mode's delay (the
    // plug-in's latency is then the mode's); a block that carried a mode given before, processed
    // meanwhile, does not count.
    void playMode (const juce::String& modeText);

    // Reads the plug-in's latency on the GUI thread, outside any callback, as a DAW reads it
    // when it wants it; it is then the latency the host last read (waitForLatency).
    int readLatency();

    // Forces the order of a host that reads the latency while the plug-in's message thread is
    // busy: the next latency report from a thread that is neither the audio thread nor the GUI
    // thread (the plug-in's message thread) runs `work` on that thread once the host has read
    // the latency in it and let go of its lock, before the callback returns. Whatever the
    // plug-in's audio side finds meanwhile reaches that thread only after `work`. Only a report
    // whose read comes after this call carries it: one whose latency the host read before (the
    // one waitForLatency saw) may still be on its way out of its callback, and does not.
    void atTheEndOfTheNextLatencyReportFromAnotherThread (std::function<void()> work);

    // What the GUI thread does under the host lock in the forced order below.
    enum class GuiWork
    {
        none,
        // Loads the plug-in's own state (as above): a DAW that loads a preset.
        loadAState,
        // Creates and initialises another instance of the plug-in, component and controller,
        // and connects them (they are terminated when the host closes): a DAW that loads a
        // session or adds the plug-in to another track.
        createAnInstance,
        // Takes the host's handler back from the plug-in's controller (setComponentHandler
        // (nullptr)) and lets go of the host's own reference to it, as JUCE's host does when it
        // ends an instance. A DAW deletes a handler nobody holds; this one stays in memory and
        // counts the calls it gets while nobody holds it.
        takeBackTheHandler,
    };

    // Forces the order of a DAW whose GUI thread works under its lock while the plug-in reports
    // a latency from the plug-in's own thread: on a thread that is neither the audio thread nor
    // the GUI thread, each restart with kLatencyChanged first has the GUI thread begin `work`
    // under the host lock, waits until the GUI thread holds the lock, then takes the lock itself.
    // (What the plug-in tells the host after the work's own calls, from that thread too, takes
    // the lock without more work.)
    void beforeEachLatencyReportFromAnotherThread (GuiWork work);

    // Waits until a latency report has reached the host on a thread that is neither the GUI
    // thread nor the audio thread (the plug-in's message thread) after `reportsBefore` such
    // reports, and the host read `latency` in it.
    void waitForReportFromAnotherThread (int reportsBefore, int latency);

    // Waits until the latency the host last read, in a report on any thread or by readLatency,
    // is `latency`.
    void waitForLatency (int latency);

    // The latency reports that came on a thread that is neither the GUI nor the audio thread.
    int reportsFromAnotherThread() const;
    // State loads and instances the GUI thread has begun (holding the host lock).
    int statesLoaded() const;
    int instancesCreated() const;
    int handlersTakenBack() const;

    // Ardour 7.3 to 8.6's order: the GUI thread holds the host lock, which is not recursive,
    // across its calls into the plug-in (a preset it loads: the program parameter, or the
    // component's and controller's states; a value it writes; a deactivation and activation),
    // and the callbacks take the lock on the GUI thread too. A callback made on the GUI thread
    // before the call has returned would wait for that thread for ever in such a DAW: the host
    // counts it instead and goes on. What the host reads right after the calls, still holding
    // its lock, is recorded.
    struct AfterTheCalls
    {
        // Callbacks made on the GUI thread while it held the lock across a call of its own.
        int callbacksInsideTheCalls = 0;
        // The plug-in's latency read right after the component's state (or the program, the
        // value, the activation), and the controller's "Ch Mode" as text, read after the last
        // call; -1 and empty when the host read nothing.
        int latency = -1;
        juce::String mode;
    };
    // Whether the host reads the latency and the mode right after its calls (a DAW that reads
    // a latency only when it is told reads nothing).
    enum class Reads
    {
        nothing,
        latencyAndMode
    };
    // Selects the plug-in's program of that name through its program parameter.
    AfterTheCalls selectProgram (const juce::String& name, Reads reads);
    // Writes "Ch Mode" through the controller (the texts are the plug-in's), and gives the same
    // value in the audio thread's next block, as a DAW does.
    AfterTheCalls writeMode (const juce::String& modeText, Reads reads);
    // The component's state as the host saves it, and that state loaded again (setState, then
    // the controller's setComponentState, as an Ardour user preset is loaded).
    std::vector<char> saveState();
    AfterTheCalls loadState (const std::vector<char>& state, Reads reads);
    // setProcessing (false), setActive (false), setupProcessing at `sampleRate`, setActive
    // (true), setProcessing (true).
    AfterTheCalls reactivate (double sampleRate, Reads reads);
    // Restarts with kParamValuesChanged, and the latency the host last read (in a restart with
    // kLatencyChanged, on any thread, or by readLatency; -1 before the first).
    int valuesChangedRestarts() const;
    int latencyLastReported() const;
    // Waits until the host has been told to read the values again more than `restartsBefore`
    // times.
    void waitForValuesChangedRestart (int restartsBefore);

    // Ardour 7.3 to 8.6's order when the host selects a program or loads a preset and then ends
    // the instance: the GUI thread holds the host lock across the calls (the program parameter
    // set to the program named `program`, or the plug-in's own state loaded again: setState,
    // then the controller's setComponentState), which makes the plug-in tell the host from its message
    // thread once the call has returned; the host waits, still holding the lock, until that
    // callback waits for the lock on the plug-in's thread, then ends the instance (deactivates
    // it; disconnects, terminates and releases the controller and the component) and lets go
    // of the lock (UnderTheLock::endTheInstance below).
    enum class Call
    {
        selectProgram,
        loadItsState,
        // Not a call of the host's: under the lock, another program stores the interface scale
        // named (Lumbra.conf in the home folder), which an editor follows from the plug-in's own
        // message thread; the view is made before the lock with a frame set and never attached.
        // The host then waits until either a callback of that thread waits for the lock (a
        // resizeView, say), or the editor's tick has followed the scale: the tick after the first
        // that began a second after the store, seen by the start-up hold's mark (the test sets
        // LUMBRA_HOLD_EDITOR_STARTUP to a file that exists).
        storeAScale
    };
    // The same order with another call the host makes under its lock once the callback waits for
    // it: a view's creation (createView, released once the lock is let go of), or, on a view it
    // created before it took the lock and never attached (no frame set), the view's release or a
    // content scale (setContentScaleFactor (2), the view released once the lock is let go of);
    // or the first view attached in the process (made before the lock, with a frame that offers
    // a run loop, attached to a window of the host's; removed and released once the lock is let
    // go of); or the instance's end with a view made before the lock and never attached released
    // after the component and before the controller (the view is then the last to hold the
    // plug-in's message thread).
    // A call not done within `bound` ends the program, describing its threads. Returns the
    // callbacks made on the GUI thread while it held the lock.
    enum class UnderTheLock
    {
        endTheInstance,
        endTheComponentBeforeAView,
        createAView,
        releaseAViewNeverAttached,
        scaleAViewNeverAttached,
        attachTheFirstView
    };
    int whileItsMessageThreadWaitsForTheLock (Call call, const juce::String& what, UnderTheLock then,
                                              std::chrono::seconds bound);
    // Callbacks of the plug-in's that came on a thread that is neither the GUI nor the audio
    // thread and found the host lock taken by the GUI thread (they waited for it).
    int callbacksThatWaitedForTheLock() const;
    // resizeView calls that came on a thread that is neither the GUI nor the audio thread.
    int resizesFromAnotherThread() const;

    // Waits until every reference to the plug-in's handler has been let go (after
    // takeBackTheHandler), and returns how many of the handler's calls ran, whole or in part,
    // while no reference to it was held: each is a call into a handler a DAW has deleted.
    int waitUntilTheHandlerIsLetGo();
    // Blocks the audio thread has processed (it skips those for which the host lock is taken).
    int blocksProcessed() const;

    class Host;

private:
    explicit LockingHost (std::unique_ptr<Host>);
    std::unique_ptr<Host> host;
};
} // namespace lumbra_host
