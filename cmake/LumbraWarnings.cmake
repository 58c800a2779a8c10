# Warnings for the product's own code. JUCE's headers are included as system headers
# (see LumbraJuce.cmake), so these apply to our sources only.

add_library(lumbra_warnings INTERFACE)
# Clang (the sanitizer build of tests/asan) knows neither -Wshadow=local nor dangling pointers,
# and its -Woverloaded-virtual also names what g++ rightly leaves alone.
set(gcc_only "$<NOT:$<CXX_COMPILER_ID:Clang>>")
target_compile_options(lumbra_warnings INTERFACE
    -Wall -Wextra $<${gcc_only}:-Wshadow=local> -Wnon-virtual-dtor $<${gcc_only}:-Woverloaded-virtual>
    $<${gcc_only}:-Wno-dangling-pointer> -Wno-unused-parameter)
