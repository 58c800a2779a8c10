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
    struct Case
    {
        const char* what;
        std::function<void (KV_ListenerList<Named>&, Named&, Named&, Named&)> duringB;
        std::string expected;
    };
    const Case cases[] = {
        {"nothing", [] (auto&, auto&, auto&, auto&) {}, "abc"},
        {"b removes itself", [] (auto& list, auto&, auto& b, auto&) { list.remove (&b); }, "abc"},
        {"b removes c", [] (auto& list, auto&, auto&, auto& c) { list.remove (&c); }, "ab"},
        {"b removes a", [] (auto& list, auto& a, auto&, auto&) { list.remove (&a); }, "abc"},
        {"b clears", [] (auto& list, auto&, auto&, auto&) { list.clear(); }, "ab"},
    };

    for (const auto& c : cases)
    {
        KV_ListenerList<Named> list;
        Named a{"a", {}}, b{"b", {}}, d{"c", {}};
        std::string calls;
        b.onCall = [&] { c.duringB (list, a, b, d); };
        for (auto* n : {&a, &b, &d, &a})
            list.add (n);
        EXPECT_EQ (list.size(), 3) << c.what;
        list.call ([&] (Named& n) {
            calls += n.name;
            if (n.onCall)
                n.onCall();
        });
        EXPECT_EQ (calls, c.expected) << c.what;
    }
}
