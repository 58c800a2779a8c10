# Third-party libraries that are not JUCE.

find_package(PkgConfig REQUIRED)
find_package(Armadillo REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(FFTW3 REQUIRED IMPORTED_TARGET fftw3)
pkg_check_modules(FFTW3F REQUIRED IMPORTED_TARGET fftw3f)

add_library(lumbra_armadillo INTERFACE)
target_include_directories(lumbra_armadillo SYSTEM INTERFACE ${ARMADILLO_INCLUDE_DIRS})
target_link_libraries(lumbra_armadillo INTERFACE ${ARMADILLO_LIBRARIES})
# Bounds checks stay on: the spectral classes rely on Armadillo's exceptions for misuse.
target_compile_definitions(lumbra_armadillo INTERFACE ARMA_DONT_PRINT_EXCEPTIONS)

add_library(lumbra_fftw INTERFACE)
target_link_libraries(lumbra_fftw INTERFACE PkgConfig::FFTW3 PkgConfig::FFTW3F ${CMAKE_DL_LIBS})
