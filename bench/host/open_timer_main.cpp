// lumbra_open_timer: how long a host waits for a plug-in's editor, measured from the host's side
// in a process of its own (bench_lumbra_open.cpp starts it afresh for every round).
//
//   lumbra_open_timer [--plugin BUNDLE.vst3] [--opens N] [--wait MS] [--bare]
//
// Shows a small window of its own first, as a DAW has its own windows up before it opens a
// plug-in's editor, loads the bundle through JUCE's VST3 hosting, prepares it as a host does,
// waits MS ms (0 by default: the editor is asked for right after the plug-in was loaded), then
// opens the editor N times (1 by default) in a top-level window, as a DAW does, closing it
// after each. The plug-in's JUCE is a copy of its own: its first editor also pays for that
// copy's first window (its connection to the X server and its set-up).
//
// With --bare the process instead opens a bare opaque window of the editor's size at 100 %
// (639 x 612), painted with one fill, N times, and shows nothing before: the first open is a
// JUCE's first window, the floor under a plug-in's first editor; the later ones the floor under
// later opens. For every open it prints one line
//
//   open=<k> first_paint_ms=<t1> picture_ms=<t2>
//
// t1: from asking for the editor (createEditorIfNeeded) to the first drawing the X server
// reports in the editor's window (JUCE puts its window image to the server at the end of a
// paint, so this is the end of the first paint); t2: to the first drawing after which the
// window shows a pixel brighter than the editor's start-up curtain lets through (black, then
// half transparent black, for its first three ticks): the picture itself. Needs a display with
// the DAMAGE extension (Xvfb has it). Exit status 1 when something fails.

#include "DamageWatch.h"
#include "EditorWindow.h"
#include "PluginHost.h"

#include <iostream>

namespace
{
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;
// Under the curtain no colour channel exceeds 127.
constexpr int PICTURE_LEVEL = 150;
constexpr int TIMEOUT_MS = 20000;

struct Options
{
    juce::File plugin;
    int opens = 1;
    int waitMs = 0;
    bool bare = false;
};

struct Times
{
    double firstPaint = -1.0;
    double picture = -1.0;
};

double nowMs() { return juce::Time::getMillisecondCounterHiRes(); }

// The floor's window: what JUCE costs for a window of the editor's size and one paint of it.
struct BareWindow : juce::Component
{
    BareWindow()
    {
        setOpaque (true);
        setSize (639, 612);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::lightgrey); }
};

// The host's own window, shown before anything is timed.
struct HostWindow : juce::Component
{
    HostWindow()
    {
        setOpaque (true);
        setBounds (700, 0, 200, 100);
        addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        setVisible (true);
    }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::lightblue); }
};

// Pumps the host's message loop until the watched windows show their picture.
Times waitForPicture (lumbra_bench::DamageWatch& watch, double start)
{
    Times times;
    auto* messages = juce::MessageManager::getInstance();
    while (nowMs() < start + TIMEOUT_MS)
    {
        messages->runDispatchLoopUntil (1);
        const auto now = nowMs();
        if (!watch.drawingReported())
            continue;
        if (times.firstPaint < 0.0)
            times.firstPaint = now - start;
        if (watch.showsPixelAbove (PICTURE_LEVEL))
        {
            times.picture = now - start;
            break;
        }
    }
    return times;
}

bool parse (int argc, char** argv, Options& options, juce::String& error)
{
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg (argv[i]);
        const auto value = [&]() -> juce::String { return i + 1 < argc ? juce::String (argv[++i]) : juce::String(); };
        if (arg == "--plugin")
            options.plugin = juce::File::getCurrentWorkingDirectory().getChildFile (value());
        else if (arg == "--opens")
            options.opens = juce::jlimit (1, 100, value().getIntValue());
        else if (arg == "--wait")
            options.waitMs = juce::jlimit (0, 60000, value().getIntValue());
        else if (arg == "--bare")
            options.bare = true;
        else
        {
            error = "unknown argument " + arg;
            return false;
        }
    }
    if (!options.bare && !options.plugin.isDirectory())
    {
        error = "no VST3 bundle at " + options.plugin.getFullPathName();
        return false;
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Options options;
    juce::String error;
    if (!parse (argc, argv, options, error) || !lumbra_host::openDisplay (error))
    {
        std::cerr << "lumbra_open_timer: " << error << std::endl;
        return 1;
    }
    std::string watchError;
    lumbra_bench::DamageWatch watch (watchError);
    if (!watch.isUsable())
    {
        std::cerr << "lumbra_open_timer: " << watchError << std::endl;
        return 1;
    }

    std::unique_ptr<juce::AudioPluginInstance> plugin;
    std::unique_ptr<HostWindow> hostWindow;
    if (!options.bare)
    {
        hostWindow = std::make_unique<HostWindow>();
        if (watch.watchLeavesOf ((unsigned long)(juce::pointer_sized_uint)hostWindow->getPeer()->getNativeHandle()) == 0 ||
            waitForPicture (watch, nowMs()).picture < 0.0)
        {
            std::cerr << "lumbra_open_timer: the host's own window was not painted" << std::endl;
            return 1;
        }
        plugin = lumbra_host::load (options.plugin, RATE, BLOCK, error);
        if (plugin == nullptr || !lumbra_host::prepare (*plugin, RATE, BLOCK))
        {
            std::cerr << "lumbra_open_timer: " << (error.isNotEmpty() ? error : "the plug-in refuses stereo")
                      << std::endl;
            return 1;
        }
    }
    if (options.waitMs > 0)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (options.waitMs);

    for (int k = 0; k < options.opens; ++k)
    {
        std::unique_ptr<lumbra_host::EditorWindow> window;
        std::unique_ptr<BareWindow> bare;
        const auto start = nowMs();
        unsigned long handle = 0;
        if (options.bare)
        {
            bare = std::make_unique<BareWindow>();
            bare->setTopLeftPosition (0, 0);
            bare->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            bare->setVisible (true);
            handle = (unsigned long)(juce::pointer_sized_uint)bare->getPeer()->getNativeHandle();
        }
        else
        {
            window = lumbra_host::EditorWindow::open (*plugin, error);
            if (window == nullptr)
            {
                std::cerr << "lumbra_open_timer: " << error << std::endl;
                return 1;
            }
            if (auto* peer = window->getEditor().getPeer())
                handle = (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle();
        }
        watch.unwatchAll();
        if (watch.watchLeavesOf (handle) == 0)
        {
            std::cerr << "lumbra_open_timer: the editor has no window" << std::endl;
            return 1;
        }
        const auto times = waitForPicture (watch, start);
        if (times.picture < 0.0)
        {
            std::cerr << "lumbra_open_timer: no picture was painted within " << TIMEOUT_MS << " ms" << std::endl;
            return 1;
        }
        std::cout << "open=" << k + 1 << " first_paint_ms=" << times.firstPaint << " picture_ms=" << times.picture
                  << std::endl;
        watch.unwatchAll();
        window.reset();
        bare.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
    return 0;
}
