#include "EditorWindow.h"

#include "RawPlugin.h"
#include "XScreen.h"
#include "XWindows.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <mutex>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <sys/socket.h>
#include <vector>

namespace lumbra_host
{
namespace
{
// What the host paints behind a hosted editor (JUCE's VST3 editor component fills with black,
// and the plain host's window is black).
constexpr juce::uint32 HOST_FILL = 0xff000000u;
// How long a grab must stay the same, and how long to wait for that once the plug-in painted.
constexpr int STEADY_MS = 60;
constexpr int SETTLE_LIMIT_MS = 1000;

// LUMBRA_CAPTURE_TEST_HOOK=starve-first-capture: the process's first capture, from 50 ms after
// the editor first painted, goes on grabbing without running the message loop, as when the
// plug-in's threads get no processor time on a loaded machine: its animations (the curve lines
// dim for 200 ms after opening) stand still while the picture is read.
constexpr juce::uint32 STARVE_AFTER_MS = 50;

bool starveThisCapture()
{
    static std::atomic<bool> used{false};
    const char* hook = std::getenv ("LUMBRA_CAPTURE_TEST_HOOK");
    return hook != nullptr && std::strcmp (hook, "starve-first-capture") == 0 && !used.exchange (true);
}

// The area of a grab, row by row.
std::vector<juce::uint32> cropped (const XScreen::Grab& grab, juce::Rectangle<int> area)
{
    std::vector<juce::uint32> pixels;
    pixels.reserve (size_t (area.getWidth()) * size_t (area.getHeight()));
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto row = grab.pixels.begin() + std::ptrdiff_t (size_t (y) * size_t (grab.width));
        pixels.insert (pixels.end(), row + area.getX(), row + area.getRight());
    }
    return pixels;
}

juce::Image toImage (const std::vector<juce::uint32>& pixels, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    juce::Image::BitmapData data (image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            data.setPixelColour (x, y, juce::Colour (pixels[size_t (y) * size_t (width) + size_t (x)]));
    return image;
}

// Where the editor shows: its host's window and the editor's area in it; false while the
// window does not show the editor at its size.
using Where = std::function<bool (unsigned long&, juce::Rectangle<int>&)>;

// The editor's area as the screen shows it now; false while it does not show.
bool grabArea (const XScreen& screen, const Where& where, std::vector<juce::uint32>& pixels,
               juce::Rectangle<int>& area)
{
    unsigned long window = 0;
    XScreen::Grab grab;
    if (!where (window, area) || area.isEmpty() || !screen.grabWindow (window, grab) ||
        !juce::Rectangle<int> (grab.width, grab.height).contains (area))
        return false;
    pixels = cropped (grab, area);
    return true;
}

juce::Image grabShown (const Where& where)
{
    std::string displayError;
    const auto* screen = XScreen::get (displayError);
    std::vector<juce::uint32> pixels;
    juce::Rectangle<int> area;
    if (screen == nullptr || !grabArea (*screen, where, pixels, area))
        return {};
    return toImage (pixels, area.getWidth(), area.getHeight());
}

// Pumps the message loop until the editor's area of the host's window shows what the plug-in
// painted: more than the host's fill, the same in successive grabs, or the latest grab a
// second after it first painted.
juce::Image captureWhenPainted (const Where& where, juce::String& error, int timeoutMs)
{
    std::string displayError;
    const auto* screen = XScreen::get (displayError);
    if (screen == nullptr)
    {
        error = displayError;
        return {};
    }

    const auto start = juce::Time::getMillisecondCounter();
    const auto end = start + juce::uint32 (juce::jmax (0, timeoutMs));
    juce::uint32 firstPainted = 0;
    juce::uint32 steadySince = 0;
    std::vector<juce::uint32> last;
    juce::Rectangle<int> lastArea;
    bool havePainted = false;
    const bool starve = starveThisCapture();

    while (juce::Time::getMillisecondCounter() < end)
    {
        if (starve && havePainted && juce::Time::getMillisecondCounter() - firstPainted >= STARVE_AFTER_MS)
            juce::Thread::sleep (10);
        else
            runMessageLoop (10);
        const auto now = juce::Time::getMillisecondCounter();
        std::vector<juce::uint32> pixels;
        juce::Rectangle<int> area;
        if (!grabArea (*screen, where, pixels, area))
            continue;
        if (std::all_of (pixels.begin(), pixels.end(), [] (juce::uint32 p) { return p == HOST_FILL; }))
            continue;

        if (!havePainted)
            firstPainted = now;
        if (!havePainted || area.getWidth() != lastArea.getWidth() || area.getHeight() != lastArea.getHeight() ||
            pixels != last)
            steadySince = now;
        havePainted = true;
        last = std::move (pixels);
        lastArea = area;

        if (now - steadySince >= juce::uint32 (STEADY_MS) || now - firstPainted >= juce::uint32 (SETTLE_LIMIT_MS))
            break;
    }

    if (havePainted)
        return toImage (last, lastArea.getWidth(), lastArea.getHeight());
    error = "the editor did not paint within " + juce::String (timeoutMs) + " ms";
    return {};
}

unsigned long windowOf (const juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? (unsigned long)(juce::pointer_sized_uint)peer->getNativeHandle() : 0;
}
} // namespace

// The bare top-level component: the editor fills it, and it follows the editor's size.
class EditorWindow::Frame : public juce::Component
{
public:
    explicit Frame (juce::AudioProcessorEditor* e) : editor (e)
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~Frame() override { editor.reset(); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (HOST_FILL)); }

    void childBoundsChanged (juce::Component* child) override
    {
        if (child == editor.get())
            setSize (child->getWidth(), child->getHeight());
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// The window of JUCE's own plug-in host: a document window that owns the editor as its
// content and fits itself to it. It goes onto the desktop only once it has the editor's size: a
// document window made on the desktop asks the window manager for its smallest size (128 x 128)
// first and for the editor's next, and JUCE takes the size the server has whenever the window's
// configure event comes, so a window manager that a loaded machine held back between the two
// requests left the window at its smallest size, the editor cut off, for a while or for good.
class EditorWindow::Document : public juce::DocumentWindow
{
public:
    Document (const juce::String& name, juce::AudioProcessorEditor* editor)
        : juce::DocumentWindow (name, juce::Colours::darkgrey,
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
    {
        setContentOwned (editor, true);
        smallest = getBounds();
    }

    ~Document() override { clearContentComponent(); }

    void closeButtonPressed() override {}

    void resized() override
    {
        juce::DocumentWindow::resized();
        if (!smallest.isEmpty())
            smallest.setSize (juce::jmin (smallest.getWidth(), getWidth()), juce::jmin (smallest.getHeight(), getHeight()));
    }

    juce::Rectangle<int> smallest;
};

bool openDisplay (juce::String& error)
{
    std::string displayError;
    if (XScreen::get (displayError) != nullptr)
        return true;
    error = displayError;
    return false;
}

EditorWindow::EditorWindow (std::unique_ptr<juce::Component> window, juce::AudioProcessorEditor& editor)
    : m_window (std::move (window)), m_editor (&editor)
{
}

std::unique_ptr<EditorWindow> EditorWindow::open (juce::AudioPluginInstance& plugin, juce::String& error, Kind kind)
{
    if (!openDisplay (error))
        return nullptr;
    if (!plugin.hasEditor())
    {
        error = "the plug-in has no editor";
        return nullptr;
    }
    auto* editor = plugin.createEditorIfNeeded();
    if (editor == nullptr)
    {
        error = "the plug-in gave no editor";
        return nullptr;
    }

    if (kind == Kind::documentWindow)
    {
        auto window = std::make_unique<Document> (plugin.getName(), editor);
        window->setTopLeftPosition (0, 0);
        window->addToDesktop();
        window->setVisible (true);
        return std::unique_ptr<EditorWindow> (new EditorWindow (std::move (window), *editor));
    }

    auto frame = std::make_unique<Frame> (editor);
    frame->setTopLeftPosition (0, 0);
    frame->setName (plugin.getName());
    frame->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    frame->setVisible (true);
    return std::unique_ptr<EditorWindow> (new EditorWindow (std::move (frame), *editor));
}

EditorWindow::~EditorWindow() = default;

juce::AudioProcessorEditor& EditorWindow::getEditor() const { return *m_editor; }

unsigned long EditorWindow::topLevelWindow() const { return windowOf (*m_window); }

juce::Point<int> EditorWindow::editorPosition() const { return m_window->getLocalPoint (m_editor, juce::Point<int>()); }

juce::Rectangle<int> EditorWindow::smallestSinceShown() const
{
    if (auto* document = dynamic_cast<Document*> (m_window.get()))
        return document->smallest;
    return m_window->getLocalBounds();
}

void EditorWindow::moveTo (juce::Point<int> topLeft) { m_window->setTopLeftPosition (topLeft); }

bool EditorWindow::shows (unsigned long& window, juce::Rectangle<int>& area) const
{
    window = topLevelWindow();
    area = m_window->getLocalArea (m_editor, m_editor->getLocalBounds());
    return window != 0 && m_window->getLocalBounds().contains (area);
}

juce::Image EditorWindow::capture (juce::String& error, int timeoutMs)
{
    return captureWhenPainted ([this] (unsigned long& w, juce::Rectangle<int>& a) { return shows (w, a); }, error,
                               timeoutMs);
}

juce::Image EditorWindow::shownNow() const
{
    return grabShown ([this] (unsigned long& w, juce::Rectangle<int>& a) { return shows (w, a); });
}

//==============================================================================
// The SDK's interfaces have no virtual destructor; the host and its run loop are deleted only
// as themselves.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// The host's run loop (the VST3 IRunLoop a Linux host offers a plug-in's frame): the plug-in's
// descriptors and timers, served by this thread's JUCE message loop. One loop may serve the
// frames of several windows of the host, as Ardour hands every plug-in window the same one; it
// lasts as long as the last window that shares it.
class PlainHostWindow::RunLoop final : public Steinberg::Linux::IRunLoop
{
public:
    ~RunLoop()
    {
        for (const auto& h : handlers)
            if (!holdsBack (h.second))
                juce::LinuxEventLoop::unregisterFdCallback (h.second);
        timers.clear();
    }

    Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler,
                                                        Steinberg::Linux::FileDescriptor fd) override
    {
        if (handler == nullptr)
            return Steinberg::kInvalidArgument;
        noteIfInsideDispatch ("registerEventHandler (" + juce::String (fd) + ")");
        handlers.push_back ({handler, fd});
        if (!holdsBack (fd))
            serve (handler, fd);
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override
    {
        noteIfInsideDispatch ("unregisterEventHandler");
        for (auto i = handlers.begin(); i != handlers.end();)
        {
            if (i->first != handler)
            {
                ++i;
                continue;
            }
            if (!holdsBack (i->second))
                juce::LinuxEventLoop::unregisterFdCallback (i->second);
            i = handlers.erase (i);
        }
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler,
                                                 Steinberg::Linux::TimerInterval ms) override
    {
        if (handler == nullptr)
            return Steinberg::kInvalidArgument;
        timers.push_back (std::make_unique<Tick> (handler));
        timers.back()->startTimer (int (juce::jlimit<Steinberg::Linux::TimerInterval> (1, 60000, ms)));
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override
    {
        timers.erase (
            std::remove_if (timers.begin(), timers.end(), [handler] (const auto& t) { return t->handler == handler; }),
            timers.end());
        return Steinberg::kResultTrue;
    }

    // FUnknown: the loop is the host's own; the plug-in never owns it.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        const auto is = [&iid] (const Steinberg::TUID other)
        { return std::memcmp (iid, other, sizeof (Steinberg::TUID)) == 0; };
        if (is (Steinberg::FUnknown_iid) || is (Steinberg::Linux::IRunLoop_iid))
        {
            *obj = static_cast<Steinberg::Linux::IRunLoop*> (this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    // While held, the loop serves only the plug-in's connections to the X server (see
    // PlainHostWindow::holdPostedMessages).
    void holdPostedMessages (bool hold)
    {
        if (hold == postedMessagesHeld)
            return;
        for (const auto& h : handlers)
            if (!isServerConnection (h.second))
            {
                if (hold)
                    juce::LinuxEventLoop::unregisterFdCallback (h.second);
                else
                    serve (h.first, h.second);
            }
        postedMessagesHeld = hold;
    }

    // What the plug-in changed of the loop's handlers from inside the loop's own dispatch of a
    // descriptor (its onFDIsSet), a line each.
    juce::StringArray changesInsideDispatch;

private:
    // A host that walks its list of handlers while it dispatches them would find it changed.
    void noteIfInsideDispatch (const juce::String& call)
    {
        if (dispatching > 0)
            changesInsideDispatch.add (call);
    }

    // A descriptor the plug-in reads the X server through: a socket whose peer has an address
    // (the server's). What it posts to itself comes through a pair of sockets with none.
    static bool isServerConnection (int fd)
    {
        sockaddr_storage peer{};
        socklen_t length = sizeof (peer);
        return ::getpeername (fd, reinterpret_cast<sockaddr*> (&peer), &length) == 0 &&
               length > (socklen_t)sizeof (sa_family_t);
    }

    // The descriptor is not served by the loop for now (its handler is kept).
    bool holdsBack (int fd) const { return postedMessagesHeld && !isServerConnection (fd); }

    void serve (Steinberg::Linux::IEventHandler* handler, int fd)
    {
        juce::LinuxEventLoop::registerFdCallback (fd,
                                                  [this, handler] (int ready)
                                                  {
                                                      ++dispatching;
                                                      handler->onFDIsSet (ready);
                                                      --dispatching;
                                                  });
    }

    struct Tick : juce::Timer
    {
        explicit Tick (Steinberg::Linux::ITimerHandler* h) : handler (h) {}
        ~Tick() override { stopTimer(); }
        void timerCallback() override { handler->onTimer(); }
        Steinberg::Linux::ITimerHandler* handler;
    };

    std::vector<std::pair<Steinberg::Linux::IEventHandler*, int>> handlers;
    std::vector<std::unique_ptr<Tick>> timers;
    bool postedMessagesHeld = false;
    int dispatching = 0; // onFDIsSet calls of this loop in progress
};

class PlainHostWindow::Host final : public Steinberg::IPlugFrame,
                                    public Steinberg::Vst::IComponentHandler,
                                    public Steinberg::Vst::IHostApplication
{
public:
    Host (std::shared_ptr<RunLoop> loopIn, const juce::String& hostName) : loop (std::move (loopIn)), name (hostName) {}
    ~Host() { close(); }

    bool open (const juce::File& bundle, juce::String& error)
    {
        if (!module.open (bundle))
        {
            error = "cannot open the module of " + bundle.getFullPathName();
            return false;
        }
        Steinberg::TUID componentId{};
        if (!module.findEffect (componentId) ||
            !plugin.create (*module.factory(), componentId, static_cast<Steinberg::Vst::IHostApplication*> (this),
                            this))
        {
            error = "the module gives no effect with a controller";
            return false;
        }
        auto* controller = plugin.controller;

        view = controller->createView (Steinberg::Vst::ViewType::kEditor);
        Steinberg::ViewRect size;
        if (view == nullptr ||
            view->isPlatformTypeSupported (Steinberg::kPlatformTypeX11EmbedWindowID) != Steinberg::kResultTrue ||
            view->setFrame (this) != Steinberg::kResultOk || view->getSize (&size) != Steinberg::kResultOk)
        {
            error = "the plug-in gives no editor for an X11 window";
            return false;
        }
        viewSize = size;
        window = xwindows::createWindow ("Lumbra in a plain host", juce::jmax (1, size.getWidth()),
                                         juce::jmax (1, size.getHeight()));
        if (window == 0)
        {
            error = "no display";
            return false;
        }
        attached = view->attached (reinterpret_cast<void*> (window), Steinberg::kPlatformTypeX11EmbedWindowID) ==
                   Steinberg::kResultOk;
        if (!attached)
            error = "the plug-in's view did not attach to the host's window";
        return attached;
    }

    juce::String parameterText (const juce::String& title) const
    {
        auto* controller = plugin.controller;
        for (Steinberg::int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info{};
            if (controller->getParameterInfo (i, info) != Steinberg::kResultOk || toString (info.title) != title)
                continue;
            Steinberg::Vst::String128 text{};
            controller->getParamStringByValue (info.id, controller->getParamNormalized (info.id), text);
            return toString (text);
        }
        return {};
    }

    // IPlugFrame: the plug-in's editor changed its size.
    Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* resized, Steinberg::ViewRect* newSize) override
    {
        if (resized != view || newSize == nullptr)
            return Steinberg::kInvalidArgument;
        viewSize = *newSize;
        xwindows::resizeWindow (window, newSize->getWidth(), newSize->getHeight());
        view->onSize (newSize);
        return Steinberg::kResultTrue;
    }

    // IComponentHandler: the editor's edits (the controller holds the values the host reads).
    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override
    {
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override
    {
        const std::lock_guard<std::mutex> lock (restartsLock);
        if (inCall)
            ++told.insideACall;
        else if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            ++told.onThisThread;
        else
            ++told.onAnotherThread;
        told.flags |= flags;
        if ((flags & Steinberg::Vst::kLatencyChanged) != 0)
            told.latencyRead = int (plugin.processor->getLatencySamples());
        return Steinberg::kResultOk;
    }

    // The host's own calls (PlainHostWindow::activate and the others), each counted as a call.
    template <typename Call>
    void call (Call&& c)
    {
        inCall = true;
        c();
        inCall = false;
    }

    void activate (double sampleRate)
    {
        call (
            [&]
            {
                Steinberg::Vst::SpeakerArrangement stereo = Steinberg::Vst::SpeakerArr::kStereo;
                plugin.processor->setBusArrangements (&stereo, 1, &stereo, 1);
                Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512,
                                                   sampleRate};
                plugin.processor->setupProcessing (setup);
                plugin.component->activateBus (Steinberg::Vst::kAudio, Steinberg::Vst::kInput, 0, true);
                plugin.component->activateBus (Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 0, true);
                plugin.component->setActive (true);
                active = true;
            });
    }

    void selectProgram (const juce::String& name)
    {
        Steinberg::Vst::ParamID id = 0;
        Steinberg::Vst::ParamValue value = 0.0;
        if (findProgramValue (*plugin.controller, name, id, value))
            call ([&] { plugin.controller->setParamNormalized (id, value); });
    }

    std::vector<char> saveState()
    {
        MemoryStream state;
        plugin.component->getState (&state);
        return state.bytes;
    }

    void loadState (const std::vector<char>& bytes)
    {
        call (
            [&]
            {
                MemoryStream state;
                state.bytes = bytes;
                plugin.component->setState (&state);
                state.seek (0, Steinberg::IBStream::kIBSeekSet, nullptr);
                plugin.controller->setComponentState (&state);
            });
    }

    int latency() const { return int (plugin.processor->getLatencySamples()); }

    PlainHostWindow::Restarts restarts() const
    {
        const std::lock_guard<std::mutex> lock (restartsLock);
        return told;
    }

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 out) override
    {
        std::memset (out, 0, sizeof (Steinberg::Vst::String128));
        name.copyToUTF16 (reinterpret_cast<juce::CharPointer_UTF16::CharType*> (out),
                          sizeof (Steinberg::Vst::String128) - sizeof (Steinberg::Vst::TChar));
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kResultFalse;
    }

    // FUnknown: the host lives as long as the plug-in it holds, and is never owned by it.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        const auto is = [&iid] (const Steinberg::TUID other)
        { return std::memcmp (iid, other, sizeof (Steinberg::TUID)) == 0; };
        if (is (Steinberg::FUnknown_iid) || is (Steinberg::IPlugFrame_iid))
            *obj = static_cast<Steinberg::IPlugFrame*> (this);
        else if (is (Steinberg::Linux::IRunLoop_iid))
            *obj = static_cast<Steinberg::Linux::IRunLoop*> (loop.get());
        else if (is (Steinberg::Vst::IComponentHandler_iid))
            *obj = static_cast<Steinberg::Vst::IComponentHandler*> (this);
        else if (is (Steinberg::Vst::IHostApplication_iid))
            *obj = static_cast<Steinberg::Vst::IHostApplication*> (this);
        else
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        return Steinberg::kResultOk;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    unsigned long window = 0;
    Steinberg::ViewRect viewSize;
    std::shared_ptr<RunLoop> loop;

private:
    void close()
    {
        if (active)
            plugin.component->setActive (false);
        if (view != nullptr)
        {
            if (attached)
                view->removed();
            view->setFrame (nullptr);
            view->release();
        }
        xwindows::destroyWindow (window);
        plugin.end();
        // What the plug-in left on the loop goes with the last window that shares it, before
        // the module does.
        loop.reset();
        module.close();
    }

    // The same library JUCE's hosting may have open stays loaded once.
    RawModule module;
    RawInstance plugin;
    Steinberg::IPlugView* view = nullptr;
    bool attached = false;
    bool active = false;
    // Whether one of the host's own calls runs, and what the plug-in told the host.
    bool inCall = false;
    const juce::String name;
    mutable std::mutex restartsLock;
    PlainHostWindow::Restarts told;
};
#pragma GCC diagnostic pop

PlainHostWindow::PlainHostWindow (std::unique_ptr<Host> host) : m_host (std::move (host)) {}

std::unique_ptr<PlainHostWindow> PlainHostWindow::open (const juce::File& bundle, juce::String& error,
                                                        const PlainHostWindow* sameRunLoopAs, const juce::String& hostName)
{
    if (!openDisplay (error))
        return nullptr;
    auto host = std::make_unique<Host> (
        sameRunLoopAs != nullptr ? sameRunLoopAs->m_host->loop : std::make_shared<RunLoop>(), hostName);
    if (!host->open (bundle, error))
        return nullptr;
    return std::unique_ptr<PlainHostWindow> (new PlainHostWindow (std::move (host)));
}

PlainHostWindow::~PlainHostWindow() = default;

unsigned long PlainHostWindow::topLevelWindow() const { return m_host->window; }

juce::StringArray PlainHostWindow::runLoopChangesInsideItsDispatch() const { return m_host->loop->changesInsideDispatch; }

juce::String PlainHostWindow::parameterText (const juce::String& title) const { return m_host->parameterText (title); }

bool PlainHostWindow::shows (unsigned long& window, juce::Rectangle<int>& area) const
{
    window = m_host->window;
    area = {m_host->viewSize.getWidth(), m_host->viewSize.getHeight()};
    xwindows::Place place;
    return xwindows::placeOf (window, place) && place.width == area.getWidth() && place.height == area.getHeight();
}

juce::Image PlainHostWindow::capture (juce::String& error, int timeoutMs)
{
    return captureWhenPainted ([this] (unsigned long& w, juce::Rectangle<int>& a) { return shows (w, a); }, error,
                               timeoutMs);
}

juce::Image PlainHostWindow::shownNow() const
{
    return grabShown ([this] (unsigned long& w, juce::Rectangle<int>& a) { return shows (w, a); });
}

void PlainHostWindow::activate (double sampleRate) { m_host->activate (sampleRate); }

void PlainHostWindow::selectProgram (const juce::String& name) { m_host->selectProgram (name); }

std::vector<char> PlainHostWindow::saveState() { return m_host->saveState(); }

void PlainHostWindow::loadState (const std::vector<char>& state) { m_host->loadState (state); }

int PlainHostWindow::latency() const { return m_host->latency(); }

void PlainHostWindow::holdPostedMessages (bool hold) { m_host->loop->holdPostedMessages (hold); }

PlainHostWindow::Restarts PlainHostWindow::restarts() const { return m_host->restarts(); }
} // namespace lumbra_host
