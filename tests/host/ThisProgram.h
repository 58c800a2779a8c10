#pragma once

// Whether a caller is the test program's own code: an entry the program exports (and so takes
// from every library and module it loads) tells its own calls from the module's by the caller's
// address.

#include <dlfcn.h>

namespace lumbra_test
{
/** Whether `address` is code of this program, not of a library or module it loaded. */
inline bool isThisProgram (const void* address)
{
    static const auto* self = []
    {
        Dl_info info{};
        ::dladdr (reinterpret_cast<const void*> (&isThisProgram), &info);
        return info.dli_fbase;
    }();
    Dl_info info{};
    return ::dladdr (address, &info) != 0 && info.dli_fbase == self;
}
} // namespace lumbra_test
