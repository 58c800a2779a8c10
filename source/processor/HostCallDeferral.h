#pragma once

#include <cstring>

// Calls into the host that a thread raises while it holds a lock of the plug-in's, made on that
// thread once it has let the lock go. Hosts lock inside their callbacks: one that takes a lock of
// its own in restartComponent, and holding that lock on another thread calls the plug-in where
// the plug-in waits for its lock (a release waits for a latency report's write), would otherwise
// wait for the plug-in while the plug-in waits for it.
//
// A thread opens a Scope before it takes the lock, and the Scope closes after the lock has gone
// (declare the Scope first and the lock's guard after it). While a Scope is open on a thread,
// the host's side of the plug-in (the VST3 wrapper) hands such a call to defer() instead of making
// it; the end of the outermost Scope makes the calls deferred on that thread, in the order they
// came, with none of the plug-in's locks held. A call deferred while they are made (the host's
// callback leads to a Scope of its own on the same thread) joins them and is made as well.
//
// Per thread and trivially destructible (a thread-local with a destructor would keep the module
// loaded until each host thread that touched it ends); nothing allocates or locks. Room for a few
// calls: a caller defers at most one call per plug-in instance and Scope, and makes its call
// another way (never at once) when defer() finds no room.
class HostCallDeferral
{
public:
    using Call = void (*) (void* context);

    class Scope
    {
    public:
        Scope() noexcept { ++state().depth; }
        ~Scope()
        {
            if (--state().depth == 0)
                makeDeferredCalls();
        }

        Scope (const Scope&) = delete;
        Scope& operator= (const Scope&) = delete;
    };

    /** True while a Scope is open on the calling thread. */
    static bool isActive() noexcept { return state().depth > 0; }

    /** Makes `call (context)` at the end of the calling thread's outermost Scope; false when no
        Scope is open or there is no room. */
    static bool defer (Call call, void* context) noexcept
    {
        auto& s = state();
        if (s.depth <= 0 || s.count >= capacity)
            return false;
        s.pending[s.count++] = {call, context};
        return true;
    }

private:
    static constexpr int capacity = 16;

    struct Pending
    {
        Call call;
        void* context;
    };

    struct State
    {
        int depth;
        int count;
        Pending pending[capacity];
    };

    static State& state() noexcept
    {
        static thread_local State s{};
        return s;
    }

    // One at a time from the front: a call may open a Scope of its own and make its calls.
    static void makeDeferredCalls()
    {
        auto& s = state();
        while (s.count > 0 && s.depth == 0)
        {
            const auto next = s.pending[0];
            --s.count;
            std::memmove (s.pending, s.pending + 1, size_t (s.count) * sizeof (Pending));
            next.call (next.context);
        }
    }
};
