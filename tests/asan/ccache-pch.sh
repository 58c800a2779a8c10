#!/bin/sh
# The compiler launcher of the sanitizer build: ccache, told that the precompiled headers'
# defines and the include files' times may be left out of its keys (clang's precompiled
# headers carry no time stamp there, see LumbraJuce.cmake).
CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_SLOPPINESS
exec ccache "$@"
