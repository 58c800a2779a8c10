#pragma once

// LUMBRA_TEST_SANITIZED is 1 in a build under AddressSanitizer or ThreadSanitizer (GCC's or
// clang's), whose runtimes own the C library entries the test programs would otherwise
// interpose (the allocator, fork()). LUMBRA_TEST_LEAK_CHECKED is 1 under AddressSanitizer, whose
// LeakSanitizer checks for leaks at exit.

#if defined(__has_feature)
    #if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        #define LUMBRA_TEST_SANITIZED 1
    #endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    #define LUMBRA_TEST_SANITIZED 1
#endif
#ifndef LUMBRA_TEST_SANITIZED
    #define LUMBRA_TEST_SANITIZED 0
#endif

#if defined(__has_feature)
    #if __has_feature(address_sanitizer)
        #define LUMBRA_TEST_LEAK_CHECKED 1
    #endif
#endif
#if defined(__SANITIZE_ADDRESS__)
    #define LUMBRA_TEST_LEAK_CHECKED 1
#endif
#ifndef LUMBRA_TEST_LEAK_CHECKED
    #define LUMBRA_TEST_LEAK_CHECKED 0
#endif
