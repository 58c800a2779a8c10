#pragma once

// The FFT floor of the correction: what the transforms alone cost that one block of one channel
// needs on the common path (a target that changes every block), timed on raw FFTW plans.
//
// Per block of N samples and channel, with nA = N (analysis and design) and nC = 2 N (fast
// convolution, one hop per block), the floor the goals were set against (AS_FILED) counts:
// - nA: the analysis (r2c) and the design's inverse transform of the target (c2r); in L/R mode
//   ("minimum" phase) the real cepstrum adds two r2c and two c2r;
// - nC: the new kernel's spectrum (r2c), the block's hop (r2c), and three inverse transforms
//   (c2r): the old and the new filter state during the one-block cross-fade, and the new
//   state's tail primed from the hop before (overlap-add).
// The equaliser now runs fewer (OWN): in L/R mode the cepstrum starts from the windowed
// frame's spectrum taken from the target's bins (one r2c and one c2r less), and overlap-save
// on the hop spectra needs no primed tail (one c2r of nC less).
//
// The plans are made with FFTW_MEASURE on 64-byte aligned, out-of-place arrays, as the
// plug-in's are (FFTW_PATIENT gains nothing over MEASURE here). A c2r destroys its input, so a
// c2r is timed as an r2c + c2r pair minus an r2c. Re-time (measure()) beside what it is compared
// with, in the same process, and compare medians: the machine is shared and noisy. Times are
// the calling thread's processor time (ThreadClock), so time the thread spends waiting for a
// core on a busy machine counts for neither side of a ratio.

#include <fftw3.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <random>

namespace lumbra_bench
{
// The calling thread's processor time.
struct ThreadClock
{
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadClock>;
    static constexpr bool is_steady = true;

    static time_point now() noexcept
    {
        timespec t{};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point (duration (std::int64_t (t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

// Seconds since `start` on ThreadClock.
inline double secondsSince (ThreadClock::time_point start)
{
    return std::chrono::duration<double> (ThreadClock::now() - start).count();
}

class FftFloor
{
public:
    // N: the block size (4096 at 44.1 and 48 kHz, 8192 at 88.2 and 96 kHz).
    explicit FftFloor (int blockSize) : analysis (blockSize), convolution (2 * blockSize) {}

    // Times the transforms again (a few milliseconds).
    void measure()
    {
        analysis.measure();
        convolution.measure();
    }

    enum Count
    {
        AS_FILED, // the transforms the goals were set against
        OWN       // the transforms the equaliser runs now
    };

    // Seconds of transforms per block and channel, from the last measure().
    double perBlockAndChannel (bool minimumPhase, Count count = AS_FILED) const
    {
        const double pairs = minimumPhase ? (count == AS_FILED ? 3.0 : 2.0) : 1.0;
        const double a = pairs * (analysis.r2c + analysis.c2r);
        return a + 2.0 * convolution.r2c + (count == AS_FILED ? 3.0 : 2.0) * convolution.c2r;
    }

    // Seconds of transforms per second of audio.
    double perSecond (double rate, int blockSize, bool minimumPhase, Count count = AS_FILED, int channels = 2) const
    {
        return rate / double (blockSize) * double (channels) * perBlockAndChannel (minimumPhase, count);
    }

private:
    struct Size
    {
        explicit Size (int size) : n (size)
        {
            in = fftwf_alloc_real (size_t (n));
            out = fftwf_alloc_real (size_t (n));
            spectrum = fftwf_alloc_complex (size_t (n / 2 + 1));
            std::mt19937 rng { unsigned (n) };
            std::uniform_real_distribution<float> d (-1.0f, 1.0f);
            for (int i = 0; i < n; ++i)
                in[i] = d (rng);
            forward = fftwf_plan_dft_r2c_1d (n, in, spectrum, FFTW_MEASURE);
            backward = fftwf_plan_dft_c2r_1d (n, spectrum, out, FFTW_MEASURE);
            // Planning with FFTW_MEASURE overwrites the arrays.
            for (int i = 0; i < n; ++i)
                in[i] = d (rng);
        }

        ~Size()
        {
            fftwf_destroy_plan (forward);
            fftwf_destroy_plan (backward);
            fftwf_free (in);
            fftwf_free (out);
            fftwf_free (spectrum);
        }

        Size (const Size&) = delete;
        Size& operator= (const Size&) = delete;

        void measure()
        {
            constexpr int REPEATS = 48;
            using Clock = ThreadClock;
            // fftwf_execute: the execute-on-new-arrays calls are wrapped by the algorithm
            // benchmarks to time the plug-in's transforms.
            fftwf_execute (forward); // warm
            auto start = Clock::now();
            for (int i = 0; i < REPEATS; ++i)
                fftwf_execute (forward);
            const double forwardOnly = std::chrono::duration<double> (Clock::now() - start).count() / REPEATS;
            start = Clock::now();
            for (int i = 0; i < REPEATS; ++i)
            {
                fftwf_execute (forward);
                fftwf_execute (backward);
            }
            const double pair = std::chrono::duration<double> (Clock::now() - start).count() / REPEATS;
            r2c = forwardOnly;
            c2r = pair > forwardOnly ? pair - forwardOnly : 0.0;
        }

        int n;
        float* in = nullptr;
        float* out = nullptr;
        fftwf_complex* spectrum = nullptr;
        fftwf_plan forward = nullptr;
        fftwf_plan backward = nullptr;
        double r2c = 0.0;
        double c2r = 0.0;
    };

    Size analysis;
    Size convolution;
};
} // namespace lumbra_bench
