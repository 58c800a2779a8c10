#pragma once

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

// A reference to an object of the host's (its component handler) that the host sets on its own
// thread while other threads of the plug-in's (its message thread's restarts) call the object.
// A thread calls the object only through a Use, which holds it for as long as the Use lives: an
// object the host takes back meanwhile keeps the reference held here until no Use is left, and a
// host deletes its object only when the last reference goes. Setting never waits for a Use (a Use
// may be inside a call of the host's, and the host sets on the thread its callbacks lock), and no
// lock is held while the host's object is called (addRef and release included).
//
// `Interface` counts its references with addRef and release, as every VST3 interface does.
// `Hooks` lets a test act at the moment the last Use has counted itself out and not yet let go of
// what was retired (the plug-in's hooks do nothing).
struct SharedHostReferenceNoHooks
{
    static void afterLastUseLeft() noexcept {}
};

template <typename Interface, typename Hooks = SharedHostReferenceNoHooks>
class SharedHostReference
{
public:
    SharedHostReference() = default;
    ~SharedHostReference()
    {
        set (nullptr);
        releaseRetired();
    }

    SharedHostReference (const SharedHostReference&) = delete;
    SharedHostReference& operator= (const SharedHostReference&) = delete;

    // Holds a reference to `object` (null: none) from now on; the one held before is let go at
    // once, or by the last Use that may still call it.
    void set (Interface* object)
    {
        if (object != nullptr)
            object->addRef();

        if (auto* before = current.exchange (object))
        {
            const std::lock_guard<std::mutex> lock (retiredLock);
            retired.push_back (before);
        }

        if (users.load() == 0)
            releaseRetired();
    }

    // The object as it is while this lives (null when none is set). Never kept beyond it.
    class Use
    {
    public:
        explicit Use (SharedHostReference& o) : owner (o)
        {
            ++owner.users;
            object = owner.current.load();
        }

        ~Use()
        {
            if (--owner.users == 0)
            {
                Hooks::afterLastUseLeft();
                owner.releaseRetired();
            }
        }

        Use (const Use&) = delete;
        Use& operator= (const Use&) = delete;

        Interface* get() const noexcept { return object; }
        Interface* operator->() const noexcept { return object; }
        explicit operator bool() const noexcept { return object != nullptr; }

    private:
        SharedHostReference& owner;
        Interface* object = nullptr;
    };

private:
    // An object taken out of `current` is retired before `users` is read: a Use that read it had
    // counted itself in by then, and the last Use to leave lets it go. The objects are let go
    // only when no Use is left once they have been taken out of the list: a Use that counted
    // itself in after the caller's count reached 0 may have read one before it was retired, and
    // then the list keeps it for that Use's end. Putting them back races the end of the Use
    // that stopped it, so the count is read again after.
    void releaseRetired()
    {
        std::vector<Interface*> toRelease;
        for (;;)
        {
            {
                const std::lock_guard<std::mutex> lock (retiredLock);
                toRelease.swap (retired);
            }
            if (toRelease.empty() || users.load() == 0)
                break;

            {
                const std::lock_guard<std::mutex> lock (retiredLock);
                retired.insert (retired.end(), toRelease.begin(), toRelease.end());
            }
            toRelease.clear();
            if (users.load() != 0)
                return;
        }
        for (auto* object : toRelease)
            object->release();
    }

    std::atomic<Interface*> current{nullptr};
    std::atomic<int> users{0};
    std::mutex retiredLock;
    std::vector<Interface*> retired;
};
