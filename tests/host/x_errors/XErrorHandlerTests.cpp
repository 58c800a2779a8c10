// The host's X error handlers as the module leaves them. Xlib has one error handler and one I/O
// error handler for the whole process: every X error of every connection and thread of the host
// goes to the handler the host set, also while the module's editor opens and checks whether the
// display takes shared-memory images. The program runs alone in its process (one CTest entry
// for each kind of server), so the module's check runs when the test opens the first editor.
//
// The order is forced: the program exports shmget, which the module's check calls, and each call
// the module makes waits there until another thread of the test has made an X error on its own
// connection and the error has been handed to a handler.

#include "HostedEditor.h"
#include "ThisProgram.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>
#include <sstream>
#include <sys/shm.h>
#include <thread>
#include <xcb/shm.h>
#include <xcb/xcb.h>

using namespace lumbra_host::testing;

namespace
{
// What the module's shared-memory calls wait for (null: nothing).
std::atomic<void (*)()> onModuleSegment{nullptr};
std::atomic<int> moduleSegments{0};
} // namespace

// Every shmget of the process comes here (the program exports it); one the module makes counts and
// first runs what the test set.
extern "C" __attribute__ ((visibility ("default"))) int shmget (key_t key, size_t size, int flags) noexcept
{
    if (!lumbra_test::isThisProgram (__builtin_return_address (0)))
    {
        moduleSegments.fetch_add (1);
        if (auto* hook = onModuleSegment.load())
            hook();
    }
    static const auto real = reinterpret_cast<int (*) (key_t, size_t, int)> (::dlsym (RTLD_NEXT, "shmget"));
    return real (key, size, flags);
}

namespace
{
// The test's own handlers, as a host sets them: they count what reaches them.
std::atomic<Display*> provokingDisplay{nullptr};
std::atomic<int> provokedErrorsReceived{0};
std::mutex othersLock;
std::ostringstream otherErrors; // errors of the process's other connections, a line each

int hostErrorHandler (Display* display, XErrorEvent* event)
{
    if (display == provokingDisplay.load())
    {
        provokedErrorsReceived.fetch_add (1);
        return 0;
    }
    const std::lock_guard<std::mutex> lock (othersLock);
    otherErrors << "error " << int (event->error_code) << " of request " << int (event->request_code) << "."
                << int (event->minor_code) << " on 0x" << std::hex << event->resourceid << std::dec << "\n";
    return 0;
}

int hostIOErrorHandler (Display*)
{
    ADD_FAILURE() << "the connection to the X server broke";
    return 0;
}

// The host's handlers set for the test's time, the ones before put back after.
struct HostHandlers
{
    HostHandlers() : error (XSetErrorHandler (hostErrorHandler)), ioError (XSetIOErrorHandler (hostIOErrorHandler)) {}
    ~HostHandlers()
    {
        XSetErrorHandler (error);
        XSetIOErrorHandler (ioError);
    }

    // What is wrong with the process's handlers now: empty while they are the host's.
    static std::string changed()
    {
        std::string wrong;
        if (const auto now = XSetErrorHandler (hostErrorHandler); now != hostErrorHandler)
            wrong += "the X error handler is another; ";
        if (const auto now = XSetIOErrorHandler (hostIOErrorHandler); now != hostIOErrorHandler)
            wrong += "the X I/O error handler is another; ";
        return wrong;
    }

    XErrorHandler error;
    XIOErrorHandler ioError;
};

// Another thread of the host with a connection of its own: on each request it makes an X error
// (a pixmap it never made is freed) and waits until the error has been handed to a handler.
class ErrorMaker
{
public:
    ErrorMaker() : display (XOpenDisplay (nullptr))
    {
        provokingDisplay = display;
        if (display != nullptr)
            thread = std::thread ([this] { run(); });
    }

    ~ErrorMaker()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            stopping = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
        provokingDisplay = nullptr;
        if (display != nullptr)
            XCloseDisplay (display);
    }

    bool connected() const { return display != nullptr; }

    // Returns once the error has been handed to the process's handler, whichever it is.
    void makeAnError()
    {
        std::unique_lock<std::mutex> lock (mutex);
        const auto wanted = ++asked;
        wake.notify_all();
        wake.wait (lock, [&] { return made >= wanted; });
    }

    int errorsMade() const
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return made;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock (mutex);
        while (true)
        {
            wake.wait (lock, [&] { return stopping || made < asked; });
            if (stopping)
                return;
            XFreePixmap (display, XAllocID (display));
            XSync (display, False);
            ++made;
            wake.notify_all();
        }
    }

    Display* display;
    mutable std::mutex mutex;
    std::condition_variable wake;
    int asked = 0, made = 0;
    bool stopping = false;
    std::thread thread;
};

ErrorMaker* errorMaker = nullptr;

// Whether the X server attaches a shared-memory segment of this process's: not where it runs
// elsewhere or in an IPC namespace of its own. Asked on a connection of its own with a checked
// request, whose error comes back here.
bool serverAttachesSegments()
{
    auto* connection = xcb_connect (nullptr, nullptr);
    bool attached = false;
    const auto id = ::shmget (IPC_PRIVATE, 4096, IPC_CREAT | 0600);
    if (xcb_connection_has_error (connection) == 0 && id >= 0)
    {
        const auto segment = xcb_generate_id (connection);
        auto* error = xcb_request_check (connection, xcb_shm_attach_checked (connection, segment, uint32_t (id), 0));
        attached = error == nullptr;
        std::free (error);
        if (attached)
            std::free (xcb_request_check (connection, xcb_shm_detach_checked (connection, segment)));
    }
    if (id >= 0)
        ::shmctl (id, IPC_RMID, nullptr);
    xcb_disconnect (connection);
    return attached;
}
} // namespace

TEST (HostXErrors, EveryErrorOfTheHostsThreadsReachesItsHandlerWhileTheFirstEditorOpens)
{
    juce::String error;
    ASSERT_TRUE (lumbra_host::openDisplay (error)) << error;
    const auto attaches = serverAttachesSegments();
    const HostHandlers handlers;
    ErrorMaker maker;
    ASSERT_TRUE (maker.connected());
    errorMaker = &maker;
    onModuleSegment = [] { errorMaker->makeAnError(); };

    {
        HostedEditor e (Host::plainWindow);
        onModuleSegment = nullptr;
        ASSERT_TRUE (e.ready());
        ASSERT_GE (maker.errorsMade(), 1) << "the module made no shared-memory segment: its check did not run";

        // Each error another thread made while the module's check ran went to the host's handler.
        EXPECT_EQ (provokedErrorsReceived.load(), maker.errorsMade());
        EXPECT_EQ (HostHandlers::changed(), "") << "with the editor open";
        {
            const std::lock_guard<std::mutex> lock (othersLock);
            EXPECT_EQ (otherErrors.str(), "") << "errors of the process's other connections";
        }

        // The editor paints through shared memory where the server attaches the segments, and
        // makes none past its check where it cannot.
        if (attaches)
            EXPECT_GE (moduleSegments.load(), 2) << "the editor paints without shared memory";
        else
            EXPECT_EQ (moduleSegments.load(), 1) << "the editor made segments the server cannot attach";
    }
    EXPECT_EQ (HostHandlers::changed(), "") << "with the editor closed and the module unloaded";
    errorMaker = nullptr;
}
