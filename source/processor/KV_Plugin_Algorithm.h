#pragma once

#include "KV_Algorithm_GUI_Bridge.h"
#include "KV_ParameterStack.h"

class KV_FftScratch;

// Base of the algorithms that KV_Plugin hosts. The host keeps two instances by value and
// runs them sample by sample; each instance reads its own parameter stack.
//
// Besides the operations below, KV_Plugin<Algorithm> requires of the algorithm class:
// - a default constructor and copying (instances live by value in a growable array);
// - void setParameters (const KV_ParameterStack& master): the instance takes the master's
//   values. It starts with m_params.adopt (master), which copies the whole master the first
//   time and afterwards merges changed values and follows the master's sample rate, so that
//   ramps last their smoothing time at the processing rate;
// - static int hostSampleRateIndex() and static int oversamplingIndex(): the master entries
//   that carry the host rate and the oversampling factor.
//
// The host calls the processing operations through the algorithm class itself (no virtual
// dispatch). Input references may not be the output references' objects.
class KV_Plugin_Algorithm
{
public:
    KV_Plugin_Algorithm() = default;
    KV_Plugin_Algorithm (const KV_Plugin_Algorithm&) = default;
    KV_Plugin_Algorithm& operator= (const KV_Plugin_Algorithm&) = default;
    virtual ~KV_Plugin_Algorithm() = default;

    virtual void processMono (const double& in, double& out) = 0;
    virtual void processStereo (const double& inL, const double& inR, double& outL, double& outR) = 0;
    // Without a sidechain of its own, an algorithm ignores the sidechain samples.
    virtual void processMonoSidechain (const double& in, const double& sidechain, double& out)
    {
        juce::ignoreUnused (sidechain);
        processMono (in, out);
    }
    virtual void processStereoSidechain (const double& inL, const double& inR, const double& sidechainL,
                                         const double& sidechainR, double& outL, double& outR)
    {
        juce::ignoreUnused (sidechainL, sidechainR);
        processStereo (inL, inR, outL, outR);
    }
    // Reads the changed entries of m_params; the algorithm calls it from its own processing.
    virtual void findParameterChanges() = 0;
    // The instance's FFT transforms take the process's current plans (called by the host at a
    // prepare, after the process may have adopted measured plans). Nothing for an algorithm
    // without transforms.
    virtual void refreshFftPlans() {}
    // Null unlinks: the instance then hands no display data over.
    virtual void linkGuiBridge (KV_Algorithm_GUI_Bridge* bridge) { m_guiBridge = bridge; }

    KV_ParameterStack m_params;
    KV_Algorithm_GUI_Bridge* m_guiBridge = nullptr; // not owned

    // Written by the host: the processor's instance id and the position in the pair (0 or 1).
    int m_instanceId = 0;
    int m_instanceIndex = 0;
    // Written by the host before it prepares the instances: whether sidechain frames can come.
    // Without, an algorithm may keep no memory for a sidechain (it then ignores sidechain
    // samples, should any come).
    bool m_sidechainInput = true;
    // Written by the host: transform buffers that both instances of the pair share (they run
    // one after the other on the processing thread). Null: each keeps its own.
    KV_FftScratch* m_fftScratch = nullptr;
};
