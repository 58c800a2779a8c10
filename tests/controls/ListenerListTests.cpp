/*
 * Checks what a listener list does when a listener changes it in the middle of a call. Each case
 * builds a fresh list, calls it once while b makes its change, then calls it again with b idle.
 * The names gathered in each pass are compared as a string, so a wrong order, a skip or a repeat
 * all show.
 */
#include "KV_ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
struct Named
{
    std::string name;
    std::function<void()> onCall;
};
} // namespace

TEST (KitListenerList, CallsInOrderOfAddingWhileTheListChanges)
{
    // b changes the list during the first call; the second call shows what the list became.
    struct Case
    {
        const char* what;
        std::function<void (KV_ListenerList<Named>&, Named&, Named&, Named&, Named&)> duringB;
        // A listener removed before its turn is skipped, and one added during a pass waits for the
        // next: when b adds e, the first pass gives "abc" and the second "abce".
        std::string expected, next;
    };
    const Case cases[] = {
        {"nothing", [] (auto&, auto&, auto&, auto&, auto&) {}, "abc", "abc"},
        {"b removes itself", [] (auto& list, auto&, auto& b, auto&, auto&) { list.remove (&b); }, "abc", "ac"},
        {"b removes c", [] (auto& list, auto&, auto&, auto& c, auto&) { list.remove (&c); }, "ab", "ab"},
        {"b removes a", [] (auto& list, auto& a, auto&, auto&, auto&) { list.remove (&a); }, "abc", "bc"},
        {"b clears", [] (auto& list, auto&, auto&, auto&, auto&) { list.clear(); }, "ab", ""},
        {"b clears and adds a",
         [] (auto& list, auto& a, auto&, auto&, auto&)
         {
             list.clear();
             list.add (&a);
         },
         "ab", "a"},
        {"b adds e", [] (auto& list, auto&, auto&, auto&, auto& e) { list.add (&e); }, "abc", "abce"},
        {"b removes a and adds e",
         [] (auto& list, auto& a, auto&, auto&, auto& e)
         {
             list.remove (&a);
             list.add (&e);
         },
         "abc", "bce"},
    };

    for (const auto& c : cases)
    {
        KV_ListenerList<Named> list;
        // d carries the name "c" because the loop variable already takes that identifier.
        Named a{"a", {}}, b{"b", {}}, d{"c", {}}, e{"e", {}};
        std::string calls;
        b.onCall = [&] { c.duringB (list, a, b, d, e); };
        // The second add of a must change nothing: three entries remain, and a still comes first.
        for (auto* n : {&a, &b, &d, &a})
            list.add (n);
        EXPECT_EQ (list.size(), 3) << c.what;
        const auto call = [&]
        {
            calls.clear();
            list.call (
                [&] (Named& n)
                {
                    calls += n.name;
                    // Only b has an action, and calling an empty std::function would throw.
                    if (n.onCall)
                        n.onCall();
                });
            return calls;
        };
        EXPECT_EQ (call(), c.expected) << c.what;
        b.onCall = {};
        EXPECT_EQ (call(), c.next) << c.what;
    }
}
