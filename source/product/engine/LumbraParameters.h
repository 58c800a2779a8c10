#pragma once

#include "ParamList.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// Lumbra's parameter definitions: the 97 parameter objects with their names, ranges, units,
// value texts and flags, the factory preset document whose first preset supplies every
// default, and the snap lists and slider maps of the knobs.
//
// The parameter manager is set up in this order: a list of KVP.numParameters slots (with
// NUM_PRESETS preset slots, the last NUM_USER_PRESETS of them user slots), addParameters,
// commit, then the factory presets from loadFactoryPresets; once the manager lives inside
// the processor, the snap settings are applied in the order of getSnapSettings (each snap
// list with the configuration override of the "snap" section), and the override also
// replaces the snap lists of the Target scales.
struct LumbraParameters
{
    static constexpr int NUM_PRESETS = 24;
    static constexpr int NUM_USER_PRESETS = 20;

    // The embedded factory preset document and its root tag.
    static constexpr const char* FACTORY_PRESETS_RESOURCE = "presets_xml";
    static constexpr const char* FACTORY_PRESETS_TAG = "presets";

    // Value-text lists.
    static constexpr const char* SWITCH_TEXTS = "Off|On";
    static constexpr const char* MODE_TEXTS = "L/R|M/S";
    static constexpr const char* CURVE_TEXTS = "Depth|Timing|Target";
    // No text at the minimum, the infinity sign at the maximum.
    static juce::String getInfinityTexts();

    // Creates the 97 parameters and stores each at its KVP id. The list must have at least
    // KVP.numParameters slots; it takes ownership.
    static void addParameters (ParamList& list);

    // The parsed root ("presets") of the embedded factory preset document: one "preset"
    // element per preset with its "_Name_", holding one ParamList::XML_ROOT_TAG element whose
    // attributes are value texts keyed by internal name. Null when the resource is missing or
    // does not parse.
    static std::unique_ptr<juce::XmlElement> loadFactoryPresets();

    // One snap list or slider map of a parameter.
    struct SnapSetting
    {
        enum Kind
        {
            SNAP_LIST,          // values: the snap list (configuration override enabled)
            MAP,                // values spread evenly over the knob; snap list left alone
            MAP_AND_SNAP,       // the same, and the values become the snap list (with override)
            MAP_WITH_POSITIONS, // values at the knob positions of `positions`; snap list left alone
        };

        int id;
        Kind kind;
        const char* values;
        const char* positions; // MAP_WITH_POSITIONS only, else empty
    };

    // Every snap list and slider map but the Target scales, in the order the processor sets
    // them up: per band the frequency snap list (Timing bands also their value map and value
    // snap list), then the timing map, the bands map and the depth and width snap lists.
    static const std::vector<SnapSetting>& getSnapSettings();

    // The Target value parameters (`target` and the eight Target band values) change their
    // knob scale with the channel mode: per mode (0 L/R, 1 M/S, the values of `ch_mode`) the
    // dB values at the knob positions and the snap list. addParameters gives them these
    // scales and makes `ch_mode` select them whenever its value changes, from any source
    // (host, program, state, paste, undo, editor) and on any thread: their dB values stay, and
    // their normalised positions move with the map (the parameters are marked changed for
    // every consumer, so the editor and the host hear of the new positions).
    struct ModeScale
    {
        const char* values;
        const char* positions;
        const char* snaps;
    };
    static constexpr int NUM_CHANNEL_MODES = 2;
    static const ModeScale& getTargetScale (int channelMode);
    // The ids of the Target value parameters, `target` first.
    static const std::vector<int>& getModeScaledIds();

    // Applies the settings straight to the parameters (no configuration override): for a
    // parameter list that no live manager wraps. Call after commit, whose automatic snap
    // values they replace.
    static void applySnapSettings (ParamList& list);
};
