# Warnings for the product's own code. JUCE's headers are included as system headers
# (see LumbraJuce.cmake), so these apply to our sources only.

add_library(lumbra_warnings INTERFACE)
target_compile_options(lumbra_warnings INTERFACE
    -Wall -Wextra -Wshadow=local -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-dangling-pointer -Wno-unused-parameter)
