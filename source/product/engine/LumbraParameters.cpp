#include "LumbraParameters.h"

#include "BinaryData.h"
#include "BooleanParameter.h"
#include "DiscreteParameter.h"
#include "FrequencyParameter.h"
#include "KVP.h"

namespace
{
constexpr unsigned int NO_UNDO = PARAM_NO_UNDO;
constexpr unsigned int NO_UNDO_KEPT = PARAM_NO_UNDO | PARAM_KEEP_ON_PRESET_CHANGE;
constexpr unsigned int NOT_AUTOMATABLE = PARAM_NOT_AUTOMATABLE;
constexpr unsigned int NOT_AUTOMATABLE_KEPT = PARAM_NOT_AUTOMATABLE | PARAM_KEEP_ON_PRESET_CHANGE;
constexpr unsigned int HOST_BYPASS = PARAM_HOST_BYPASS | PARAM_KEEP_ON_PRESET_CHANGE | PARAM_NO_UNDO;

constexpr double MIN_FREQUENCY = 20.0;
constexpr double MAX_FREQUENCY = 20000.0;

// Constructor defaults of the band frequencies, band 1 first (Timing and Target use the
// first eight). The factory presets replace them.
constexpr double BAND_FREQUENCIES[] = {100, 200, 300, 500, 1000, 2000, 7000, 10000, 12000, 15000, 17000, 20000};

constexpr const char* FREQUENCY_SNAP = "20,30,50,70,100,200,300,500,700,1000,2000,3000,5000,7000,10000,20000";
constexpr const char* TIMING_VALUE_SNAP = "50,100,150,250,375,500,625,750,875,1000";
constexpr const char* TIMING_VALUE_MAP = "50,250,500,750,1000";
// The Target scales per channel mode (L/R, M/S): dB values at the knob positions, snap lists.
constexpr const char* TARGET_MAP_POSITIONS = "0.0, 0.25, 0.5, 0.75, 0.875, 1.0";
constexpr LumbraParameters::ModeScale TARGET_SCALES[LumbraParameters::NUM_CHANNEL_MODES] = {
    {"0, 3, 6, 9, 20, 90", TARGET_MAP_POSITIONS, "0,1,2,3,4.5,6,9,20,40,60,90"},
    {"0, 2.2, 4.8, 8.5, 20, 90", TARGET_MAP_POSITIONS, "0,0.5,1,1.5,2,2.2,3,4,4.8,6,8.5,12,16,20,30,40,60,90"},
};
constexpr const char* TIMING_MAP = "50,100,200,300,400,500,600,700,800,900,1000";
constexpr const char* BANDS_MAP = "2,3,6,9,12,18,24";
constexpr const char* DEPTH_SNAP = "0,1,2,3,4,5,6,7,8,9,10";
constexpr const char* WIDTH_SNAP =
    "-6.0,-5.5,-5.0,-4.5,-4.0,-3.5,-3.0,-2.5,-2.0,-1.5,-1.0,-0.7,-0.3,0.0,0.3,0.7,1.0,1.5,"
    "2.0,2.5,3.0,3.5,4.0,4.5,5.0,5.5,6.0";

juce::String numbered (const juce::String& prefix, int band) { return prefix + juce::String (band); }

// Bands 1 and 2 of each curve start switched on.
bool bandStartsActive (int band) { return band <= 2; }

// The channel mode: whatever sets its value, the Target value parameters take the mode's
// scale at once (see LumbraParameters::ModeScale), so that no value is ever read or written on
// the other mode's scale, not even between the parts of one operation (an undo step that
// restores a mode and Target values together applies the mode first). Copies made with
// duplicate are plain discrete parameters that drive nothing.
class ChannelModeParameter : public DiscreteParameter
{
public:
    ChannelModeParameter()
        : DiscreteParameter ("ch_mode", "Ch Mode", "", 0, 1, 0, LumbraParameters::MODE_TEXTS, NOT_AUTOMATABLE)
    {
    }

    void drive (Parameter* follower) { followers.push_back (follower); }

    // The Target values move with the change bits of the mode's own change: a mode the host
    // set leaves the host's bit of the values it moved clear, as the host learns them from the
    // plug-in's controller, which moves them with the mode.
    void setNormalizedValue (float value, bool force, unsigned int mask) override
    {
        DiscreteParameter::setNormalizedValue (value, force, mask);
        selectScales (mask);
    }
    void setLogicalValue (double value, bool force) override
    {
        DiscreteParameter::setLogicalValue (value, force);
        selectScales();
    }
    void copyStateFrom (const Parameter& other) override
    {
        DiscreteParameter::copyStateFrom (other);
        selectScales();
    }
    Parameter* duplicate() const override { return DiscreteParameter::duplicate(); }

    void selectScales (unsigned int mask = CHANGE_ALL)
    {
        const int mode = getValueInt();
        for (auto* follower : followers)
            if (follower->selectScale (mode))
                follower->forceChanged (mask);
    }

private:
    std::vector<Parameter*> followers;
};

// A list too short for the id keeps nothing; the parameter is not leaked then.
void add (ParamList& list, int id, Parameter* p)
{
    std::unique_ptr<Parameter> owned (p);
    if (list.addParameter (id, owned.get()))
        owned.release();
}

// The band parameters of one curve: per band (1-based n) "band<curve>Active_n",
// "band<curve>Freq_n" and "band<curve>Value_n", shown as "<curve> Active n",
// "<curve> Frequency n" and "<curve> Value n".
struct BandCurve
{
    const char* curve;
    int bands;
    const std::vector<int>& activeIds;
    const std::vector<int>& freqIds;
    const std::vector<int>& valueIds;
    const char* valueUnit;
    double valueMin;
    double valueMax;
    double valueDefault;
    int valuePrecision;
    juce::String valueTexts;
};

void addBandCurve (ParamList& list, const BandCurve& c)
{
    const juce::String curve (c.curve);
    for (int k = 0; k < c.bands; ++k)
    {
        const int n = k + 1;
        const auto i = size_t (k);
        add (list, c.activeIds[i],
             new BooleanParameter (numbered ("band" + curve + "Active_", n), numbered (curve + " Active ", n), "",
                                   bandStartsActive (n), LumbraParameters::SWITCH_TEXTS, 0));
        add (list, c.freqIds[i],
             new FrequencyParameter (numbered ("band" + curve + "Freq_", n), numbered (curve + " Frequency ", n),
                                     MIN_FREQUENCY, MAX_FREQUENCY, BAND_FREQUENCIES[k], 0, "", 0));
        add (list, c.valueIds[i],
             new Parameter (numbered ("band" + curve + "Value_", n), numbered (curve + " Value ", n), c.valueUnit,
                            c.valueMin, c.valueMax, c.valueDefault, c.valuePrecision, c.valueTexts, 0));
    }
}
} // namespace

juce::String LumbraParameters::getInfinityTexts()
{
    return juce::String ("|") + juce::String::charToString (juce::juce_wchar (0x221e));
}

void LumbraParameters::addParameters (ParamList& list)
{
    jassert (list.getNumParams() >= KVP.numParameters);

    const juce::String infinity = getInfinityTexts();

    add (list, KVP.active, new BooleanParameter ("active", "Active", "", true, SWITCH_TEXTS, NO_UNDO_KEPT));
    add (list, KVP.depth, new Parameter ("depth", "Depth", "", 0.0, 10.0, 0.0, 1, "", NO_UNDO));
    add (list, KVP.bands, new Parameter ("bands", "Bands/Octave", "", 2.0, 24.0, 6.0, 1, "", 0));
    add (list, KVP.target, new Parameter ("target", "Target Band", "dB", 0.0, 90.0, 0.0, 1, infinity, NO_UNDO));
    add (list, KVP.timing, new Parameter ("timing", "Timing", "ms", 50.0, 1000.0, 200.0, 0, "", NO_UNDO));
    auto* channelMode = new ChannelModeParameter();
    add (list, KVP.ch_mode, channelMode);
    add (list, KVP.vovozad, new Parameter ("vovozad", "VoVozad", "%", 0.0, 100.0, 50.0, 0, "", 0));
    add (list, KVP.vovozad_active,
         new BooleanParameter ("vovozad_active", "VoVozad Active", "", true, SWITCH_TEXTS, 0));
    add (list, KVP.width, new Parameter ("width", "Width", "dB", -6.0, 6.0, 0.0, 1, "", 0));
    add (list, KVP.width_pre, new BooleanParameter ("width_pre", "Width Pre", "", true, SWITCH_TEXTS, 0));
    add (list, KVP.delta, new BooleanParameter ("delta", "Delta", "", false, SWITCH_TEXTS, NO_UNDO_KEPT));
    add (list, KVP.bypass_master,
         new BooleanParameter ("bypass_master", "Bypass Master", "", false, SWITCH_TEXTS, HOST_BYPASS));

    addBandCurve (list, {"Depth", KVPStruct::NUM_DEPTH_BANDS, KVP.bandDepthActive, KVP.bandDepthFreq,
                         KVP.bandDepthValue, "", 0.0, 10.0, 0.0, 1, ""});
    addBandCurve (list, {"Timing", KVPStruct::NUM_TIMING_BANDS, KVP.bandTimingActive, KVP.bandTimingFreq,
                         KVP.bandTimingValue, "ms", 50.0, 1000.0, 300.0, 0, ""});
    addBandCurve (list, {"Target", KVPStruct::NUM_TARGET_BANDS, KVP.bandTargetActive, KVP.bandTargetFreq,
                         KVP.bandTargetValue, "dB", 0.0, 90.0, 0.0, 1, infinity});

    add (list, KVP.curve_selection,
         new DiscreteParameter ("curve_selection", "Curve Selection", "", 0, 2, 0, CURVE_TEXTS, NOT_AUTOMATABLE_KEPT));

    // The Target scales, driven by the channel mode (a list too short holds neither).
    if (list[KVP.ch_mode] != channelMode)
        return;
    for (const int id : getModeScaledIds())
    {
        Parameter* p = list[id];
        if (p == &ParamList::getPlaceholder())
            continue;
        for (const auto& scale : TARGET_SCALES)
            p->addScale (scale.values, scale.positions, scale.snaps);
        channelMode->drive (p);
    }
    channelMode->selectScales();
}

const LumbraParameters::ModeScale& LumbraParameters::getTargetScale (int channelMode)
{
    return TARGET_SCALES[juce::jlimit (0, NUM_CHANNEL_MODES - 1, channelMode)];
}

const std::vector<int>& LumbraParameters::getModeScaledIds()
{
    static const std::vector<int> ids = []
    {
        std::vector<int> v{KVP.target};
        v.insert (v.end(), KVP.bandTargetValue.begin(), KVP.bandTargetValue.end());
        return v;
    }();
    return ids;
}

std::unique_ptr<juce::XmlElement> LumbraParameters::loadFactoryPresets()
{
    int size = 0;
    const char* data = BinaryData::getNamedResource (FACTORY_PRESETS_RESOURCE, size);
    if (data == nullptr || size <= 0)
        return nullptr;

    auto root = juce::XmlDocument::parse (juce::String::fromUTF8 (data, size));
    if (root == nullptr || !root->hasTagName (FACTORY_PRESETS_TAG))
        return nullptr;
    return root;
}

const std::vector<LumbraParameters::SnapSetting>& LumbraParameters::getSnapSettings()
{
    static const std::vector<SnapSetting> settings = []
    {
        std::vector<SnapSetting> s;
        for (int k = 0; k < KVPStruct::NUM_DEPTH_BANDS; ++k)
            s.push_back ({KVP.bandDepthFreq[size_t (k)], SnapSetting::SNAP_LIST, FREQUENCY_SNAP, ""});

        for (int k = 0; k < KVPStruct::NUM_TIMING_BANDS; ++k)
        {
            s.push_back ({KVP.bandTimingFreq[size_t (k)], SnapSetting::SNAP_LIST, FREQUENCY_SNAP, ""});
            s.push_back ({KVP.bandTimingValue[size_t (k)], SnapSetting::MAP, TIMING_VALUE_MAP, ""});
            s.push_back ({KVP.bandTimingValue[size_t (k)], SnapSetting::SNAP_LIST, TIMING_VALUE_SNAP, ""});
        }

        for (int k = 0; k < KVPStruct::NUM_TARGET_BANDS; ++k)
            s.push_back ({KVP.bandTargetFreq[size_t (k)], SnapSetting::SNAP_LIST, FREQUENCY_SNAP, ""});

        s.push_back ({KVP.timing, SnapSetting::MAP_AND_SNAP, TIMING_MAP, ""});
        s.push_back ({KVP.bands, SnapSetting::MAP_AND_SNAP, BANDS_MAP, ""});
        s.push_back ({KVP.depth, SnapSetting::SNAP_LIST, DEPTH_SNAP, ""});
        s.push_back ({KVP.width, SnapSetting::SNAP_LIST, WIDTH_SNAP, ""});
        return s;
    }();
    return settings;
}

void LumbraParameters::applySnapSettings (ParamList& list)
{
    for (const auto& setting : getSnapSettings())
    {
        Parameter* p = list[setting.id];
        switch (setting.kind)
        {
            case SnapSetting::SNAP_LIST:
                p->setSnapValues (setting.values);
                break;
            case SnapSetting::MAP:
                p->setInterpolationMap (juce::String (setting.values));
                break;
            case SnapSetting::MAP_AND_SNAP:
                p->setSnapValues (setting.values);
                p->setInterpolationMap (juce::String (setting.values));
                break;
            case SnapSetting::MAP_WITH_POSITIONS:
                p->setInterpolationMap (juce::String (setting.values), juce::String (setting.positions));
                break;
        }
    }
}
