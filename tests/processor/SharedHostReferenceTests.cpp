// The host's handler as threads of the plug-in's call it while the host sets another: a Use
// keeps the object it read referenced until it ends, and nothing else keeps a reference.

#include "SharedHostReference.h"

#include <gtest/gtest.h>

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
