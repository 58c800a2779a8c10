#pragma once

#include "BandsParamList.h"
#include "StringParamList.h"

// String parameters and band parameters together: the view that presets, the plug-in state
// and the undo history take of both. Band entries ("_Bands_" and the dynamic bands' values
// under their band names) and plain string values share one map.
//
// Not polymorphic; no locks: the owner serialises access.
class BandsStringParamList : public StringParamList, public BandsParamList
{
public:
    BandsStringParamList() = default;

    // The plain values, then every band entry whose name is not already there.
    StringParamMap getStringParameters() const;
    // The factory values of the registered names, then the factory band entries not already
    // there.
    StringParamMap getFactoryDefaultsStringParameters() const;
    // The registered names and the band names for numBands bands.
    StringParamNames getRegisteredStringParameters (int numBands) const;

    // Merges a map: a "_Bands_" entry moves the band count towards its value (within the
    // bands that can exist), band entries set their parameters, every other entry is stored as
    // a plain value (a linked parameter is marked changed when its value changes). Values not
    // named in the map stay.
    void setStringParameters (const StringParamMap& map);
    // Replaces everything with a map: the bands drop to the static bands and, when the map
    // carries "_Bands_", grow to its count and take its band entries; the plain values become
    // exactly the rest of the map. Without "_Bands_", the plain values become the whole map.
    // Linked parameters are not told.
    void overwriteStringParameters (const StringParamMap& map);
};
