#pragma once

#include <fftw3.h>

// The two FFTW flavours (fftwf_ single, fftw_ double precision) behind one interface, for the
// planner (KV_FftPlanner.cpp) and the transforms (pffft_wrapper.cpp). Plans are created on
// 64-byte aligned arrays: real plans out of place (samples to bins and back), complex plans in
// place; they run on other arrays of that alignment through the new-array execute calls.
template <typename T>
struct KV_Fftw;

template <>
struct KV_Fftw<float>
{
    using Complex = fftwf_complex;
    using Plan = fftwf_plan;
    static Plan r2c (int n, float* in, Complex* out, unsigned flags) { return fftwf_plan_dft_r2c_1d (n, in, out, flags); }
    static Plan c2r (int n, Complex* in, float* out, unsigned flags) { return fftwf_plan_dft_c2r_1d (n, in, out, flags); }
    static Plan dft (int n, Complex* in, Complex* out, int sign, unsigned flags) { return fftwf_plan_dft_1d (n, in, out, sign, flags); }
    static void execR2C (Plan p, float* in, Complex* out) { fftwf_execute_dft_r2c (p, in, out); }
    static void execC2R (Plan p, Complex* in, float* out) { fftwf_execute_dft_c2r (p, in, out); }
    static void execDft (Plan p, Complex* io) { fftwf_execute_dft (p, io, io); }
    static void destroy (Plan p) { fftwf_destroy_plan (p); }
    static int importWisdom (const char* text) { return fftwf_import_wisdom_from_string (text); }
    static const char* version() { return fftwf_version; }
    // 0 for memory aligned as the plans' arrays are (they are 64-byte aligned).
    static int alignmentOf (const void* p) { return fftwf_alignment_of (static_cast<float*> (const_cast<void*> (p))); }
    // The FFTW library of this flavour, as its file is named on this system.
    static constexpr const char* LIBRARY = "libfftw3f.so.3";
    static constexpr const char* PREFIX = "fftwf_";
};

template <>
struct KV_Fftw<double>
{
    using Complex = fftw_complex;
    using Plan = fftw_plan;
    static Plan r2c (int n, double* in, Complex* out, unsigned flags) { return fftw_plan_dft_r2c_1d (n, in, out, flags); }
    static Plan c2r (int n, Complex* in, double* out, unsigned flags) { return fftw_plan_dft_c2r_1d (n, in, out, flags); }
    static Plan dft (int n, Complex* in, Complex* out, int sign, unsigned flags) { return fftw_plan_dft_1d (n, in, out, sign, flags); }
    static void execR2C (Plan p, double* in, Complex* out) { fftw_execute_dft_r2c (p, in, out); }
    static void execC2R (Plan p, Complex* in, double* out) { fftw_execute_dft_c2r (p, in, out); }
    static void execDft (Plan p, Complex* io) { fftw_execute_dft (p, io, io); }
    static void destroy (Plan p) { fftw_destroy_plan (p); }
    static int importWisdom (const char* text) { return fftw_import_wisdom_from_string (text); }
    static const char* version() { return fftw_version; }
    static int alignmentOf (const void* p) { return fftw_alignment_of (static_cast<double*> (const_cast<void*> (p))); }
    static constexpr const char* LIBRARY = "libfftw3.so.3";
    static constexpr const char* PREFIX = "fftw_";
};
