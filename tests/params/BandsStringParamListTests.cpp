/*
 * Checks how a list of band parameters and string values grows, shrinks, names and serialises its
 * bands. Templates are registered under a key k together with the list indices of the static
 * bands, and dynamic bands are copies of those templates placed after the static ones. Bands count
 * from 0 in calls but from 1 in names, so band 2 is "Band3_..". The tests go from ids and
 * registration through copying, limits and naming to the string maps, where the "_Bands_" entry
 * carries the band count, and end with a round trip through an XML file.
 */
#include "BandsStringParamList.h"
#include "ConfigFile.h"
#include "FrequencyParameter.h"
#include "ParamList.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// Values are the keys k of the templates, and they may have gaps. Together with a band they form
// an id, for example FREQ in band 2 is 10000 + 2 * 100 + 1 = 10201.
enum BandParam
{
    GAIN = 0,
    FREQ = 1,
    SOLO = 7, // not stored
};

// Three band parameters registered at static list indices 5 and 6 (bands 0 and 1).
struct Bands
{
    // Each template brings its own pair of list indices: gain has 5 and 6, freq 7 and 8, solo 9
    // and 10. The length of the pair makes two static bands, so the first dynamic band in these
    // tests is band 2. The checks are EXPECT because GoogleTest's ASSERT macros return from the
    // function and cannot be used in a constructor.
    Bands()
    {
        gain = new Parameter ("gain", "Gain", "dB", -12.0, 12.0, 0.0, 1, "", 0);
        freq = new FrequencyParameter ("freq", "Freq", 20.0, 20000.0, 1000.0, 0, "", 0);
        solo = new Parameter ("solo", "Solo", "", 0.0, 1.0, 0.0, 0, "", PARAM_NOT_STORED);
        EXPECT_TRUE (list.registerBandsParameter (GAIN, new BandsParamList::Param (gain, 0, {5, 6})));
        EXPECT_TRUE (list.registerBandsParameter (FREQ, new BandsParamList::Param (freq, 0, {7, 8})));
        EXPECT_TRUE (list.registerBandsParameter (SOLO, new BandsParamList::Param (solo, 0, {9, 10})));
    }

    // Takes the key first and the band second, the reverse of makeBandParamId. Only dynamic bands
    // in use have a parameter here; for a static band the list answers with a placeholder.
    Parameter* band (int k, int b) { return list.getDynamicBandParam (k, b); }

    BandsStringParamList list;
    // The list owns the templates once they are registered. These pointers are only borrowed, to
    // change a template or compare it with its copies, and must not be deleted here.
    Parameter* gain;
    Parameter* freq;
    Parameter* solo;
};

// Counts its own destruction, so the tests can see what a list deletes.
struct Tracked : Parameter
{
    // The counter is held by pointer and written in the destructor, so it has to outlive every
    // object that refers to it, copies included.
    explicit Tracked (int* deaths) : Parameter ("t", "T", "", 0.0, 1.0, 0.0, 2, "", 0), deaths (deaths) {}
    ~Tracked() override { ++*deaths; }
    // Keeps copies of the same type and on the same counter, so the parameters a list makes for
    // its dynamic bands are counted along with the template.
    Parameter* duplicate() const override { return new Tracked (*this); }
    Tracked (const Tracked&) = default;
    int* deaths;
};

TEST (BandIds, MapBandAndParameterToOneIndexSpaceAboveTheStaticIndices)
{
    struct Case
    {
        int band, k, id;
    };
    // The id is 10000 + band * 100 + k, so band 98 with k 2 gives 10000 + 9800 + 2 = 19802. Both
    // parts run from 0 to 99, which fills 10000 to 19999 without overlap.
    const Case cases[] = {{0, 0, 10000}, {1, 3, 10103}, {2, 0, 10200}, {98, 2, 19802}, {99, 99, 19999}};
    for (const auto& c : cases)
    {
        EXPECT_EQ (BandsParamList::makeBandParamId (c.band, c.k), c.id);
        int band = -1, k = -1;
        EXPECT_TRUE (BandsParamList::decodeBandParamId (c.id, band, k));
        EXPECT_EQ (band, c.band);
        EXPECT_EQ (k, c.k);
    }

    // 9999 and 20000 are the neighbours of the valid range. A refused id must leave both outputs
    // as they were, which the -7 makes visible.
    for (int id : {-1, 0, 96, 9999, 20000, INT_MAX})
    {
        int band = -7, k = -7;
        EXPECT_FALSE (BandsParamList::isBandParamId (id)) << id;
        EXPECT_FALSE (BandsParamList::decodeBandParamId (id, band, k)) << id;
        EXPECT_EQ (band, -7);
        EXPECT_EQ (k, -7);
    }
    // Neither part may spill into the other.
    EXPECT_EQ (BandsParamList::makeBandParamId (0, 100), -1);
    // Unchecked, band 100 would give 20000, just past the range, and k 100 in band 0 would give
    // 10100, which already belongs to band 1 with k 0.
    EXPECT_EQ (BandsParamList::makeBandParamId (100, 0), -1);
    EXPECT_EQ (BandsParamList::makeBandParamId (-1, 0), -1);
    EXPECT_EQ (BandsParamList::makeBandParamId (0, -1), -1);
}

TEST (BandParams, RegistrationFixesTheStaticBandsAndOwnsTheTemplates)
{
    int deaths = 0; // outlives the list, whose destruction counts here too
    BandsParamList list;
    EXPECT_EQ (list.getNumBands(), 0);
    // Starts at a value no call should leave behind: the output is reset to -1 even when the
    // lookup fails.
    int staticIndex = 42;
    EXPECT_FALSE (list.isDynamicBandParam (0, 0, staticIndex));
    EXPECT_EQ (staticIndex, -1);
    // An unknown parameter is answered with a placeholder object rather than null, so the result
    // can be dereferenced without a check.
    EXPECT_TRUE (list.getDynamicBandParam (0, 0)->isPlaceholder());
    // With no template registered there is nothing to copy, so adding a band is refused instead of
    // raising the count.
    EXPECT_FALSE (list.addDynamicBand());
    EXPECT_FALSE (list.removeLastBand());

    EXPECT_TRUE (list.registerBandsParameter (3, new BandsParamList::Param (new Tracked (&deaths), 0, {5, 6})));
    EXPECT_EQ (list.getNumStaticBands(), 2);
    EXPECT_EQ (list.getNumBands(), 2);

    // Re-registering k deletes the earlier one; refused registrations delete what they got.
    EXPECT_TRUE (list.registerBandsParameter (3, new BandsParamList::Param (new Tracked (&deaths), 0, {5, 6})));
    EXPECT_EQ (deaths, 1);
    // Keys must lie in 0 to 99. The list takes ownership even when it refuses, so a caller must
    // not delete the object after a false result; the two refusals raise the count from 1 to 3.
    EXPECT_FALSE (list.registerBandsParameter (100, new BandsParamList::Param (new Tracked (&deaths), 0, {1, 2})));
    EXPECT_FALSE (list.registerBandsParameter (-1, new BandsParamList::Param (new Tracked (&deaths), 0, {1, 2})));
    EXPECT_EQ (deaths, 3);
    // A Param without a parameter and a null Param are both refused, and key 4 must not appear
    // among the keys afterwards.
    EXPECT_FALSE (list.registerBandsParameter (4, new BandsParamList::Param (nullptr, 0, {1, 2})));
    EXPECT_FALSE (list.registerBandsParameter (4, nullptr));
    EXPECT_EQ (list.getBandParamKeys(), std::vector<int> ({3}));

    // Static bands answer with their list index, not a parameter of their own.
    EXPECT_FALSE (list.isDynamicBandParam (3, 1, staticIndex));
    EXPECT_EQ (staticIndex, 6);
    EXPECT_TRUE (list.getDynamicBandParam (3, 1)->isPlaceholder());
    // Band 2 is past the two static bands and not added yet. It gives -1 just as a dynamic band in
    // use does further down, so the index alone does not tell them apart; the return value is
    // needed too.
    EXPECT_FALSE (list.isDynamicBandParam (3, 2, staticIndex));
    EXPECT_EQ (staticIndex, -1);
    EXPECT_FALSE (list.isDynamicBandParam (3, -1, staticIndex));
    EXPECT_FALSE (list.isDynamicBandParam (4, 0, staticIndex));
    EXPECT_EQ (staticIndex, -1);

    ASSERT_TRUE (list.addDynamicBand());
    EXPECT_TRUE (list.isDynamicBandParam (3, 2, staticIndex));
    EXPECT_EQ (staticIndex, -1);
    {
        // The template and the dynamic band go with the list.
        BandsParamList other;
        // An empty index list means no static bands, so the first band added to this list is band
        // 0.
        other.registerBandsParameter (0, new BandsParamList::Param (new Tracked (&deaths), 0, {}));
        other.addDynamicBand();
        other.addDynamicBand();
    }
    // Three from before, plus one template and two band copies of the inner list. The outer list
    // is still alive here, so its own template and band are not counted yet.
    EXPECT_EQ (deaths, 3 + 3);
}

TEST (BandParams, ADynamicBandIsAFreshCopyOfTheTemplateNamedForItsBand)
{
    Bands b;
    // The template is changed before the band is added, because the copy takes the state the
    // template has at that moment.
    b.gain->setLogicalValue (-4.5, false);
    b.freq->setNewVisualRange (100.0, 10000.0, 2000.0, 0);

    ASSERT_TRUE (b.list.addDynamicBand());
    EXPECT_EQ (b.list.getNumBands(), 3);

    auto* gain = b.band (GAIN, 2);
    auto* freq = b.band (FREQ, 2);
    ASSERT_NE (gain, b.gain);
    EXPECT_EQ (gain->getInternalName(), "Band3_gain");
    EXPECT_EQ (gain->getName(), "Band 3 Gain");
    EXPECT_EQ (freq->getInternalName(), "Band3_freq");
    EXPECT_EQ (freq->getTypeName(), b.freq->getTypeName());
    // A copy keeps the flags of its template and gains the dynamic mark; solo shows that the two
    // are combined and not replaced.
    EXPECT_EQ (gain->getFlags(), (unsigned)PARAM_DYNAMIC_BAND_COPY);
    EXPECT_EQ (b.band (SOLO, 2)->getFlags(), (unsigned)(PARAM_NOT_STORED | PARAM_DYNAMIC_BAND_COPY));
    // The value is the template's current one, not the 0.0 it was constructed with.
    EXPECT_EQ (gain->getValueText(), "-4.5");
    EXPECT_EQ (freq->getVisualMin(), 100.0);
    EXPECT_EQ (freq->logicalToNormalized (1000.0), b.freq->logicalToNormalized (1000.0)); // same kind, same mapping
    // The template itself stays as it is.
    EXPECT_EQ (b.gain->getInternalName(), "gain");
    EXPECT_EQ (b.gain->getFlags(), 0u);

    // Static band names follow the same scheme.
    EXPECT_EQ (b.list.getBandParam (GAIN)->getDynamicParamName (0, true), "Band1_gain");
    EXPECT_EQ (b.list.getBandParam (GAIN)->getDynamicParamName (0, false), "Band 1 Gain");
}

TEST (BandParams, ARemovedBandsObjectsAreReusedAsNewCopiesOfTheTemplate)
{
    Bands b;
    ASSERT_TRUE (b.list.addDynamicBand());
    // This pointer is used again after the band is removed. That works because the list keeps the
    // objects of a removed band for the next one added.
    auto* first = b.band (GAIN, 2);
    ASSERT_TRUE (first->setValueText ("9.0"));
    // Leaves a mark on the old band so that the zero checked after reuse proves a reset.
    first->addChangeFlags (0x10);

    ASSERT_TRUE (b.list.removeLastBand());
    EXPECT_EQ (b.list.getNumBands(), 2);
    int staticIndex;
    // The object still exists, but the band is out of use and must not be reachable as a dynamic
    // parameter.
    EXPECT_FALSE (b.list.isDynamicBandParam (GAIN, 2, staticIndex));
    EXPECT_FALSE (b.list.removeLastBand()); // static bands stay
    EXPECT_EQ (b.list.getNumBands(), 2);

    // Changing the template between removal and adding separates a fresh copy from a leftover: the
    // reused object must read -3.0, not the 9.0 it held when its band was removed.
    b.gain->setLogicalValue (-3.0, false);
    b.gain->setSnapValues ("-6,0,6");
    ASSERT_TRUE (b.list.addDynamicBand());
    EXPECT_EQ (b.band (GAIN, 2), first);
    EXPECT_EQ (first->getValueText(), "-3.0");
    EXPECT_EQ (first->getChangeFlags(), 0u);
    EXPECT_EQ (first->getSnapValues(), b.gain->getSnapValues());
    EXPECT_EQ (first->getInternalName(), "Band3_gain");
    EXPECT_EQ (first->getFlags(), (unsigned)PARAM_DYNAMIC_BAND_COPY);
}

TEST (BandParams, TheBandCountStopsAtItsLimit)
{
    Bands b;
    int added = 0;
    // Ends only when the list refuses, so the limit itself is under test: from 2 static bands to
    // 99 takes 97 additions.
    while (b.list.addDynamicBand())
        ++added;
    EXPECT_EQ (added, BandsParamList::MAX_BANDS - 2);
    EXPECT_EQ (b.list.getNumBands(), 99);

    // The last band is still addressable through its id.
    int band = 0, k = 0;
    ASSERT_TRUE (BandsParamList::decodeBandParamId (BandsParamList::makeBandParamId (98, FREQ), band, k));
    int staticIndex;
    EXPECT_TRUE (b.list.isDynamicBandParam (k, band, staticIndex));
    EXPECT_EQ (b.list.getDynamicBandParam (k, band)->getInternalName(), "Band99_freq");

    // Counts from stored or pasted maps are held to the same limit.
    b.list.overwriteStringParameters ({{"_Bands_", "2147483647"}});
    EXPECT_EQ (b.list.getNumBands(), 99);
    b.list.setStringParameters ({{"_Bands_", "-5"}});
    // The count cannot fall below the static bands, so a negative number and unreadable text both
    // end at 2 and not at 0.
    EXPECT_EQ (b.list.getNumBands(), 2);
    b.list.setStringParameters ({{"_Bands_", "1000000"}});
    EXPECT_EQ (b.list.getNumBands(), 99);
    b.list.setStringParameters ({{"_Bands_", "not a number"}});
    EXPECT_EQ (b.list.getNumBands(), 2);

    // The requested count is held to the limit as well; otherwise this call would try to name
    // bands up to INT_MAX.
    const auto names = b.list.getRegisteredStringParameters (INT_MAX);
    // That is 1 + 2 * 97 = 195 names. Solo is left out because it is flagged as not stored.
    EXPECT_EQ (names.size(), 1u + 2u * 97u); // the count, then gain and freq of bands 3..99
    EXPECT_EQ (names.count ("Band99_gain"), 1u);
    EXPECT_EQ (names.count ("Band100_gain"), 0u);
}

TEST (BandParams, BandNamesAddressOnlyDynamicBandsInUse)
{
    Bands b;
    ASSERT_TRUE (b.list.addDynamicBand());
    ASSERT_TRUE (b.list.addDynamicBand()); // bands 2 and 3 are dynamic: "Band3_..", "Band4_.."

    struct Case
    {
        const char* name;
        const char* value;
        // Tells whether the name was claimed as a band entry, not whether a value was set. An
        // unclaimed name is left for the caller to treat as an ordinary string.
        bool taken;
    };
    // The order matters: "nonsense" comes after "4.5" for the same parameter, so the later check
    // for "4.5" also shows that unreadable text leaves the value alone. The name with the very
    // long number must not wrap round to a band in use.
    const Case cases[] = {
        {"_Bands_", "7", true}, // the count is handled by the map operations
        {"Band3_gain", "4.5", true},
        {"Band4_freq", "440", true},
        {"Band3_gain", "nonsense", true}, // a band entry even when its text does not read
        {"Band1_gain", "1.0", false},     // static band
        {"Band2_gain", "1.0", false},     // static band
        {"Band5_gain", "1.0", false},     // beyond the bands in use
        {"Band0_gain", "1.0", false},
        {"Band3_volume", "1.0", false}, // no such template
        {"Band3gain", "1.0", false},
        {"Band_gain", "1.0", false},
        {"band3_gain", "1.0", false},
        {"Band99999999999999999999_gain", "1.0", false},
        {"", "1.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (b.list.setBandParamAsString (c.name, c.value), c.taken) << c.name;

    EXPECT_EQ (b.band (GAIN, 2)->getValueText(), "4.5");
    EXPECT_EQ (b.band (FREQ, 3)->getValueText(), "440");
    // "_Bands_" with "7" was claimed above, yet the count stays at 4: this call never adds or
    // removes bands.
    EXPECT_EQ (b.list.getNumBands(), 4);
    EXPECT_EQ (b.gain->getValueText(), "0.0");

    BandsStringParamList empty;
    // Without templates the count has no special meaning, so even "_Bands_" is not claimed.
    EXPECT_FALSE (empty.setBandParamAsString ("_Bands_", "3"));
}

TEST (BandParams, StringViewsListTheStoredParametersOfDynamicBands)
{
    Bands b;
    EXPECT_EQ (b.list.getBandParamsAsStrings (false), StringParamMap ({{"_Bands_", "2"}}));

    ASSERT_TRUE (b.list.addDynamicBand());
    ASSERT_TRUE (b.list.addDynamicBand());
    ASSERT_TRUE (b.band (GAIN, 3)->setValueText ("-1.5"));
    ASSERT_TRUE (b.band (FREQ, 2)->setValueText ("440"));
    // Moves the factory value of this one band to 5000 while its current value stays 1000, so the
    // two views below must differ for "Band4_freq".
    b.band (FREQ, 3)->setNewVisualRange (20.0, 20000.0, 5000.0, 0); // a range change moves its factory text

    EXPECT_EQ (b.list.getBandParamsAsStrings (false), StringParamMap ({{"_Bands_", "4"},
                                                                       {"Band3_gain", "0.0"},
                                                                       {"Band3_freq", "440"},
                                                                       {"Band4_gain", "-1.5"},
                                                                       {"Band4_freq", "1000"}}));
    // The factory view reports the static count, 2, but still lists entries for the dynamic bands
    // in use.
    EXPECT_EQ (b.list.getBandParamsAsStrings (true), StringParamMap ({{"_Bands_", "2"},
                                                                      {"Band3_gain", "0.0"},
                                                                      {"Band3_freq", "1000"},
                                                                      {"Band4_gain", "0.0"},
                                                                      {"Band4_freq", "5000"}}));
    // The argument is the band counted from 0, so 3 selects the "Band4_" entries. The count is not
    // part of a single band's map.
    EXPECT_EQ (b.list.getBandParamsAsStringsForBand (3),
               StringParamMap ({{"Band4_gain", "-1.5"}, {"Band4_freq", "1000"}}));
    EXPECT_TRUE (b.list.getBandParamsAsStringsForBand (1).empty()); // static
    EXPECT_TRUE (b.list.getBandParamsAsStringsForBand (4).empty()); // not in use
    EXPECT_TRUE (b.list.getBandParamsAsStringsForBand (-1).empty());

    EXPECT_EQ (b.list.getBandParamsNamesAsStrings (4),
               StringParamNames ({"_Bands_", "Band3_gain", "Band3_freq", "Band4_gain", "Band4_freq"}));
    // The names follow the count passed in, not the four bands in use.
    EXPECT_EQ (b.list.getBandParamsNamesAsStrings (0), StringParamNames ({"_Bands_"}));
}

TEST (StringParams, WithoutBandParametersTheMapsArePlainValues)
{
    BandsStringParamList list;
    EXPECT_EQ (list.getNumBands(), 0);
    // A missing name reads as an empty string, so this call cannot tell it from a value that is
    // stored but empty.
    EXPECT_EQ (list.getStringParameter ("missing"), "");

    list.setStringParameters ({{"_Bands_", "3"}, {"theme", "dark"}});
    EXPECT_EQ (list.getNumBands(), 0);
    EXPECT_EQ (list.getStringParameters(), StringParamMap ({{"_Bands_", "3"}, {"theme", "dark"}}));
    EXPECT_EQ (list.getStringParameters(), list.getStringValues());
    EXPECT_TRUE (list.getRegisteredStringParameters (5).empty());

    // Unlike the merge above, overwriting drops names that are not in the new map: "theme" is gone
    // afterwards.
    list.overwriteStringParameters ({{"_Bands_", "1"}, {"other", "x"}});
    EXPECT_EQ (list.getStringParameters(), StringParamMap ({{"_Bands_", "1"}, {"other", "x"}}));
}

TEST (StringParams, MergingMovesTheBandCountSetsBandsAndKeepsOtherValues)
{
    Bands b;
    auto* linked = new Parameter ("view", "", "", 0.0, 1.0, 0.0, 0, "", 0);
    // The list only refers to a linked parameter and does not delete it, so the test has to own
    // it.
    std::unique_ptr<Parameter> owner (linked);
    b.list.registerStringParameter ("layout", "wide", linked);
    b.list.setStringParameters ({{"note", "kept"}});

    // Clears all marks first, so that anything seen later comes from the calls that follow.
    linked->isChangedReset (0xffffffff);
    // The count has to take effect before the band entries do: only the two static bands exist
    // when the call starts, and "Band4_gain" would otherwise find no band.
    b.list.setStringParameters ({{"_Bands_", "4"}, {"Band4_gain", "2.5"}, {"Band3_freq", "440"}, {"layout", "wide"}});
    EXPECT_EQ (b.list.getNumBands(), 4);
    EXPECT_EQ (b.band (GAIN, 3)->getValueText(), "2.5");
    EXPECT_EQ (b.band (FREQ, 2)->getValueText(), "440");
    EXPECT_FALSE (linked->isChanged (0xffff)); // same value: no change
    // Entries taken by the count or by a band do not stay behind as plain values, so no second,
    // ageing copy of them exists.
    EXPECT_EQ (b.list.getStringValues(), StringParamMap ({{"layout", "wide"}, {"note", "kept"}}));

    b.list.setStringParameters ({{"layout", "narrow"}});
    EXPECT_EQ (linked->getChangeMask(), (unsigned)CHANGE_ALL);
    EXPECT_EQ (b.list.getNumBands(), 4); // no count: bands stay

    // A lower count drops bands; entries for bands that are gone become plain values.
    b.list.setStringParameters ({{"_Bands_", "3"}, {"Band4_gain", "1.0"}});
    EXPECT_EQ (b.list.getNumBands(), 3);
    EXPECT_EQ (b.list.getStringParameter ("Band4_gain"), "1.0");

    // The full map joins the plain values with entries built from the bands as they are now.
    const auto all = b.list.getStringParameters();
    EXPECT_EQ (all.at ("_Bands_"), "3");
    EXPECT_EQ (all.at ("Band3_freq"), "440");
    EXPECT_EQ (all.at ("layout"), "narrow");
    EXPECT_EQ (all.count ("Band3_solo"), 0u); // not stored
}

TEST (StringParams, OverwritingReplacesValuesAndBandsWithoutTellingLinkedParameters)
{
    Bands b;
    auto* linked = new Parameter ("view", "", "", 0.0, 1.0, 0.0, 0, "", 0);
    std::unique_ptr<Parameter> owner (linked);
    b.list.registerStringParameter ("layout", "wide", linked);
    // Sets up a state that overwriting must clear completely: extra bands, a plain value, a band
    // gain of 6.0 and a template that has since moved to -2.0.
    b.list.setStringParameters ({{"_Bands_", "5"}, {"old", "x"}});
    ASSERT_EQ (b.list.getNumBands(), 5);
    ASSERT_TRUE (b.band (GAIN, 2)->setValueText ("6.0"));
    b.gain->setLogicalValue (-2.0, false);
    linked->isChangedReset (0xffffffff);

    // With a count: bands restart from the template, the rest becomes the values.
    b.list.overwriteStringParameters ({{"_Bands_", "3"}, {"Band3_freq", "250"}, {"layout", "narrow"}});
    EXPECT_EQ (b.list.getNumBands(), 3);
    // Neither the old 6.0 nor the original 0.0: even a band that existed before the call is made
    // anew from the current template.
    EXPECT_EQ (b.band (GAIN, 2)->getValueText(), "-2.0");
    EXPECT_EQ (b.band (FREQ, 2)->getValueText(), "250");
    EXPECT_EQ (b.list.getStringValues(), StringParamMap ({{"layout", "narrow"}}));
    // The layout did change from "wide" to "narrow", but only the merging call marks the linked
    // parameter. Code that overwrites has to announce such changes in another way.
    EXPECT_FALSE (linked->isChanged (0xffff));

    // Without a count: static bands only, and the whole map becomes the values.
    b.list.overwriteStringParameters ({{"Band3_freq", "250"}, {"layout", "wide"}});
    EXPECT_EQ (b.list.getNumBands(), 2);
    EXPECT_EQ (b.list.getStringValues(), StringParamMap ({{"Band3_freq", "250"}, {"layout", "wide"}}));
}

TEST (StringParams, TheFactoryViewAndTheRegisteredNames)
{
    Bands b;
    b.list.registerStringParameter ("layout", "wide");
    b.list.registerStringParameters ({{"colour", "blue"}});
    b.list.setStringParameters ({{"layout", "narrow"}, {"_Bands_", "3"}});

    // Plain values return to their registered defaults, so "layout" reads "wide" although it is
    // now "narrow". The band in use is listed with factory values next to the static count.
    EXPECT_EQ (
        b.list.getFactoryDefaultsStringParameters(),
        StringParamMap (
            {{"_Bands_", "2"}, {"Band3_gain", "0.0"}, {"Band3_freq", "1000"}, {"colour", "blue"}, {"layout", "wide"}}));
    // Asks for four bands while three are in use: names can be collected before the bands exist,
    // as is needed when reading a stored map.
    EXPECT_EQ (
        b.list.getRegisteredStringParameters (4),
        StringParamNames ({"_Bands_", "Band3_gain", "Band3_freq", "Band4_gain", "Band4_freq", "colour", "layout"}));
}

// The string maps travel as attributes of preset and state elements, in files and pasted text.
TEST (StringParams, MapsSurviveTheTripThroughAFileWhateverTheValuesHold)
{
    Bands source;
    source.list.setStringParameters ({{"_Bands_", "4"}, {"Band3_gain", "-7.5"}, {"Band4_freq", "12000"}});
    // Each value strains a different part of the format. XML parsers may turn a raw line break or
    // tab inside an attribute into a space, so these have to be written as character references,
    // and a text that already looks like "&#10;" must not be turned into one.
    const juce::String awkward[] = {
        "a \"quoted\" 'text'",
        "<tag attr=\"1\"/> & &amp; &#10;",
        "line one\nline two\r\nline three\ttabbed",
        "name=value;other=1|2,3",
        "  leading and trailing  ",
        "",
        juce::CharPointer_UTF8 ("\xc3\xa9\xe2\x82\xac \xf0\x9f\x8e\xb5"),
        juce::String::repeatedString ("long value ", 100),
    };
    StringParamMap plain;
    for (int i = 0; i < (int)std::size (awkward); ++i)
        plain["value" + juce::String (i)] = awkward[i];
    source.list.setStringParameters (plain);

    const auto before = source.list.getStringParameters();
    juce::XmlElement element ("preset");
    element.setAttribute ("gainParam", "1.0"); // an ordinary parameter beside them
    // None of these three can be an XML attribute name: one holds a space, one starts with a digit
    // and one contains "<". The writer skips them and returns how many entries it wrote, here 1
    // count + 4 band entries + 8 plain values = 13.
    StringParamMap withBadNames (before);
    withBadNames["two words"] = "x";
    withBadNames["1st"] = "x";
    withBadNames["a<b"] = "x";
    EXPECT_EQ (StringParamList::writeToXml (withBadNames, element), (int)before.size());

    const auto file = juce::File (ParamList::getConfigFileFullPath ("maps.conf"));
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (element.writeTo (file, ParamList::WRITE_TO_FILE_PARAMS));
    const auto parsed = ConfigFile::parseFile (file);
    ASSERT_NE (parsed, nullptr);

    // Reading picks up only the names it is given, which keeps "gainParam" out of the result. The
    // band names must therefore be requested for the stored count of 4.
    StringParamNames names;
    for (const auto& entry : plain)
        names.insert (entry.first);
    names.merge (source.list.getBandParamsNamesAsStrings (4));
    StringParamMap read;
    StringParamList::readFromXml (*parsed, names, read);
    // Equality of the whole map also covers the empty value, which must come back as an entry and
    // not go missing.
    EXPECT_EQ (read, before);
    EXPECT_EQ (read.count ("gainParam"), 0u);

    // A fresh list with the same templates: the count in the map rebuilds bands 2 and 3 before
    // their values are set.
    Bands target;
    target.list.overwriteStringParameters (read);
    EXPECT_EQ (target.list.getStringParameters(), before);
    EXPECT_EQ (target.band (GAIN, 2)->getValueText(), "-7.5");
    EXPECT_EQ (target.band (FREQ, 3)->getLogicalValue(), source.band (FREQ, 3)->getLogicalValue());
}

TEST (BandParams, TemplateSettingsReachNewBandsAndChangeMarksReachDynamicBands)
{
    Bands b;
    // These setters change the template, so they come before the band is added and reach it
    // through the copy.
    b.list.setBaseBandParamNewVisualRange (GAIN, -6.0, 6.0, 1.0, 2);
    b.list.setBaseBandParamSnapValues (GAIN, "-6,-3,0,3,6");
    b.list.setBaseBandParamInterpolationMap (FREQ, "20,1000,20000", "0,0.5,1");
    b.list.setBaseBandParamNewVisualRange (42, 0.0, 1.0, 0.0, 0); // unregistered: nothing
    b.list.setBaseBandParamInterpolationMap (42, "0,1");
    ASSERT_TRUE (b.list.addDynamicBand());

    auto* gain = b.band (GAIN, 2);
    EXPECT_EQ (gain->getVisualMin(), -6.0);
    EXPECT_EQ (gain->getPrecision(), 2);
    EXPECT_EQ (gain->getSnapValues(), b.gain->getSnapValues());
    // The map ties 1000 to the middle position 0.5, between 20 at 0 and 20000 at 1. The tolerance
    // allows for rounding in the conversion.
    EXPECT_NEAR (b.band (FREQ, 2)->normalizedToLogical (0.5f), 1000.0, 1e-3);

    auto* freq = b.band (FREQ, 2);
    // Clears the marks on both copies and on the template, so that only the forced change can set
    // them again.
    gain->isChangedReset (0xffffffff);
    freq->isChangedReset (0xffffffff);
    b.gain->isChangedReset (0xffffffff);
    b.list.forceChangedDynamicBands (CHANGE_ALL);
    EXPECT_TRUE (gain->isChangedReset (CHANGE_DSP));
    EXPECT_TRUE (freq->isChangedReset (CHANGE_DSP));
    EXPECT_FALSE (b.gain->isChanged (CHANGE_ALL)); // templates are not band parameters

    // The check above cleared only the CHANGE_DSP part, so the remaining marks have to go before
    // the next call is judged.
    gain->isChangedReset (0xffffffff);
    // The second argument limits the marking to parameters that carry this flag. Gain does not, so
    // it stays unmarked.
    b.list.forceChangedDynamicBands (CHANGE_ALL, PARAM_SAMPLE_RATE_DEPENDENT);
    EXPECT_FALSE (gain->isChanged (CHANGE_ALL));
}
} // namespace
