#pragma once

#include "Parameter.h"
#include "StringParamList.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

// Parameters defined once as a template and repeated per frequency band. The first bands are
// ordinary parameters at fixed indices of the parameter list (static bands; the list owns
// them); further bands (dynamic bands) are added and removed at run time and live here,
// addressed by band parameter ids:
//
//     id = 10000 + band * 100 + k        band 0..99, k 0..99 (the band parameter)
//
// Ids 10000..19999 are band ids; every other index is a static index of the list. At most
// MAX_BANDS bands exist at once.
//
// Band parameters travel in string maps: "_Bands_" holds the band count, and each dynamic
// band's parameter its value text under its band name ("Band3_gain" for band 2 of "gain").
//
// Not polymorphic; no locks: used under the live manager's lock, read by the audio thread for
// the band count and the band parameters during change dispatch.
class BandsParamList
{
public:
    static constexpr const char* BAND_PREFIX = "Band";
    // The key under which the band count travels in string maps.
    static constexpr const char* BANDS_KEY = "_Bands_";

    static constexpr int BAND_ID_BASE = 10000;
    static constexpr int BAND_ID_LAST = 19999;
    static constexpr int IDS_PER_BAND = 100;
    // Band parameters k lie in 0..MAX_BAND_PARAMS-1.
    static constexpr int MAX_BAND_PARAMS = 100;
    // Most bands, static and dynamic together.
    static constexpr int MAX_BANDS = 99;

    // One band parameter: the template and the parameters of its dynamic bands.
    class Param
    {
    public:
        // Takes base. staticIndices[b] is the list index of static band b. The int is not used.
        Param (Parameter* base, int unused, const std::vector<int>& staticIndices);

        // Readies the parameter of the next dynamic band as a fresh copy of the template
        // (an object kept from a removed band is reused) named for band number band + 1 and
        // flagged as a dynamic band copy.
        void addDynamicBand (int band);

        // "Band" + (band + 1) + "_" + the template's internal name, or "Band " + (band + 1) +
        // " " + its display name. Static band j of the list is named the same way.
        juce::String getDynamicParamName (int band, bool internal) const;

        Parameter* getBase() const { return base.get(); }
        int getNumDynamicBands() const { return numDynamicBands; }
        const std::vector<int>& getStaticIndices() const { return staticIndices; }
        // The object of dynamic band i (0 = the first dynamic band), also when i is beyond the
        // bands in use and it is only kept for reuse; null when there is none.
        Parameter* getDynamicParam (int i) const;

    private:
        friend class BandsParamList;

        // The parameter that stands for dynamic band i: its own when in use, else the template.
        Parameter* paramForDynamicBand (int i) const;

        std::unique_ptr<Parameter> base;
        int numDynamicBands = 0;
        std::vector<std::unique_ptr<Parameter>> dynamicParams;
        std::vector<int> staticIndices;

        JUCE_DECLARE_NON_COPYABLE (Param)
    };

    BandsParamList();
    ~BandsParamList();

    // Takes p and registers it as band parameter k, replacing (and deleting) one registered
    // under k. The first registration fixes the number of static bands. Refused (p deleted,
    // false) when k lies outside 0..99, p has no template, or it has more static bands than
    // MAX_BANDS.
    bool registerBandsParameter (int k, Param* p);
    bool hasBandParams() const { return !bandParams.empty(); }
    // The registered band parameter k, or null.
    const Param* getBandParam (int k) const;
    // Registered k in ascending order.
    std::vector<int> getBandParamKeys() const;

    // Static bands plus the dynamic bands in use.
    int getNumBands() const;
    int getNumStaticBands() const { return numStaticBands; }
    const juce::String& getBandsKey() const { return bandsKey; }

    // True when band is a dynamic band in use for a registered k. For a static band,
    // staticIndex receives its list index and the result is false; otherwise staticIndex is
    // -1.
    bool isDynamicBandParam (int k, int band, int& staticIndex) const;
    // The parameter of dynamic band `band` for k (the template when that band has no object of
    // its own). Ask after isDynamicBandParam said true; an unregistered k or a static band
    // gives the list's placeholder.
    Parameter* getDynamicBandParam (int k, int band) const;

    // Adds one dynamic band to every band parameter. False (nothing added) when nothing is
    // registered or MAX_BANDS bands exist.
    bool addDynamicBand();
    // Drops the last dynamic band; its parameter objects stay for reuse. False when there is
    // no dynamic band.
    bool removeLastBand();

    // Sets a dynamic band's parameter from its band name and value text. True for the band
    // count key (handled by the string-map operations) and for a name that addresses a dynamic
    // band in use and a registered template; false otherwise (static bands included), so the
    // caller keeps such entries as plain string values.
    bool setBandParamAsString (const juce::String& name, const juce::String& value);

    // Snap values, slider map and visual range of template k, which new dynamic bands copy.
    // An unregistered k does nothing.
    void setBaseBandParamSnapValues (int k, const juce::String& list);
    void setBaseBandParamInterpolationMap (int k, const juce::String& values);
    void setBaseBandParamInterpolationMap (int k, const juce::String& values, const juce::String& positions);
    void setBaseBandParamNewVisualRange (int k, double min, double max, double defaultValue, int precision);

    // The band count under "_Bands_" and the value text of every stored dynamic band
    // parameter under its band name. The factory view gives the static band count and each
    // parameter's default text. Empty when nothing is registered.
    StringParamMap getBandParamsAsStrings (bool factory) const;
    // The entries of one dynamic band in use, without the count; empty for any other band.
    StringParamMap getBandParamsAsStringsForBand (int band) const;
    // "_Bands_" and the band names of the stored parameters of dynamic bands up to numBands
    // (at most MAX_BANDS); empty when nothing is registered.
    StringParamNames getBandParamsNamesAsStrings (int numBands) const;

    // Marks the dynamic band parameters in use changed; with requiredFlags, only those
    // carrying all of those flags.
    void forceChangedDynamicBands (unsigned int mask, unsigned int requiredFlags = 0);

    // The band id space.
    static bool isBandParamId (int id) { return id >= BAND_ID_BASE && id <= BAND_ID_LAST; }
    // The id of parameter k of a band; -1 when band or k lies outside 0..99.
    static int makeBandParamId (int band, int k);
    // Band and k of a band id; false (outputs untouched) for any other index.
    static bool decodeBandParamId (int id, int& band, int& k);

protected:
    // Every band parameter drops to the static bands.
    void removeAllDynamicBands();
    // Adds or removes dynamic bands towards a count read from a string map, within the bounds.
    void adjustBandCount (const juce::String& countText);

    juce::String bandsKey;
    int numStaticBands = 0;
    std::map<int, std::unique_ptr<Param>> bandParams;

private:
    // The first registered band parameter (lowest k), whose dynamic band count is the list's.
    const Param* first() const { return bandParams.empty() ? nullptr : bandParams.begin()->second.get(); }
    void addEntriesForDynamicBand (int i, bool factory, StringParamMap& out) const;

    JUCE_DECLARE_NON_COPYABLE (BandsParamList)
};
