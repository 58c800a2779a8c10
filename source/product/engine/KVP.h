#pragma once

#include <cstddef>
#include <vector>

// Lumbra's parameter ids. One id addresses a parameter everywhere: its index in the parameter
// list, its host parameter index and its entry in every KV_ParameterStack. Ids 0..96 are the
// parameters (numParameters of them); 97..100 exist only as parameter-stack entries, which
// is why a stack holds 101 entries. oversamplingX shares its value with numParameters.
//
// Code reads ids from KVP and never spells a number.
struct KVPStruct
{
    KVPStruct();
    ~KVPStruct();

    int active;
    int depth;
    int bands;
    int target;
    int timing;
    int width;
    int width_pre;
    int delta;
    int ch_mode;
    int vovozad;
    int vovozad_active;
    int bypass_master;

    // Element k is the id of band k + 1; the ids of a vector are consecutive.
    std::vector<int> bandDepthActive;  // 12 bands
    std::vector<int> bandDepthFreq;    // 12 bands
    std::vector<int> bandDepthValue;   // 12 bands
    std::vector<int> bandTimingActive; // 8 bands
    std::vector<int> bandTimingFreq;   // 8 bands
    std::vector<int> bandTimingValue;  // 8 bands
    std::vector<int> bandTargetActive; // 8 bands
    std::vector<int> bandTargetFreq;   // 8 bands
    std::vector<int> bandTargetValue;  // 8 bands

    int curve_selection;

    // Stack-only entries.
    int hostSampleRate;
    int oversamplingX;
    int latencySamples;
    int numChannels;

    int numParameters;

    static constexpr int NUM_DEPTH_BANDS = 12;
    static constexpr int NUM_TIMING_BANDS = 8;
    static constexpr int NUM_TARGET_BANDS = 8;
    // Entries of a parameter stack: every id above indexes it.
    static constexpr int NUM_STACK_ENTRIES = 101;
};

// The one table of the process: constructed by the first static initialiser that reaches it,
// never written afterwards, read from every thread without locking.
inline const KVPStruct KVP;
