// The host's handler as threads of the plug-in's call it while the host sets another: a Use
// keeps the object it read referenced until it ends, and nothing else keeps a reference.

#include "SharedHostReference.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>

namespace
{
// An object of the host's that counts its references (the host's own among them).
struct Counted
{
    int references = 1;
    void addRef() { ++references; }
    void release() { --references; }
};
} // namespace

TEST (SharedHostReference, AnObjectTakenBackIsLetGoByTheLastUseThatReadIt)
{
    Counted first, second;
    {
        SharedHostReference<Counted> shared;
        shared.set (&first);
        EXPECT_EQ (first.references, 2);

        {
            const SharedHostReference<Counted>::Use outer (shared);
            {
                const SharedHostReference<Counted>::Use inner (shared);
                shared.set (&second);
                EXPECT_EQ (inner.get(), &first);
                EXPECT_EQ (first.references, 2) << "let go while a Use may still call it";

                const SharedHostReference<Counted>::Use later (shared);
                EXPECT_EQ (later.get(), &second);
            }
            EXPECT_EQ (first.references, 2) << "let go while a Use may still call it";
        }
        EXPECT_EQ (first.references, 1);
        EXPECT_EQ (second.references, 2);

        // With no Use, the object goes at once.
        shared.set (nullptr);
        EXPECT_EQ (second.references, 1);
        EXPECT_FALSE (SharedHostReference<Counted>::Use (shared));

        shared.set (&first);
        shared.set (&first);
        EXPECT_EQ (first.references, 2);
    }
    EXPECT_EQ (first.references, 1);
    EXPECT_EQ (second.references, 1);
}

namespace
{
// Runs the test's step at the moment the last Use has counted itself out and not yet let go of
// what was retired.
struct StepAfterLastUse
{
    static inline std::function<void()> step;
    static void afterLastUseLeft()
    {
        if (auto next = std::exchange (step, nullptr))
            next();
    }
};
} // namespace

// Forced order: Use A counts itself out (0 left); before A lets go of what was retired, Use B
// counts itself in and reads the object, and the host sets another, which retires the one B
// holds. A must not let go of it: B may still call it.
TEST (SharedHostReference, AUseThatCameInAfterTheLastOneLeftKeepsTheObjectItRead)
{
    Counted first, second;
    SharedHostReference<Counted, StepAfterLastUse> shared;
    shared.set (&first);

    std::optional<SharedHostReference<Counted, StepAfterLastUse>::Use> b;
    StepAfterLastUse::step = [&]
    {
        b.emplace (shared);
        EXPECT_EQ (b->get(), &first);
        shared.set (&second);
    };
    {
        const SharedHostReference<Counted, StepAfterLastUse>::Use a (shared);
    }
    EXPECT_EQ (first.references, 2) << "let go while Use B still holds it";

    b.reset();
    EXPECT_EQ (first.references, 1);
    EXPECT_EQ (second.references, 2);
}
