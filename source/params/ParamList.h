#pragma once

#include "Parameter.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// The XML text format of every configuration and preset file: JUCE's defaults (declaration,
// CR LF line ends) with the encoding "UTF-8" and a line width of 255.
struct ParamListTextFormat : public juce::XmlElement::TextFormat
{
    ParamListTextFormat();
};

// A fixed number of slots, each owning one parameter, addressed by index. Base of the
// product's parameter set and of the global settings. Also carries what every configuration
// and preset file shares: the maker folder under the user's application-data folder and the
// XML text format.
//
// Lookups never fail: an index outside the list, or a slot that holds no parameter, gives
// the shared placeholder "invalid" (range 0..1), which ignores every write, so a bad index
// can neither crash a caller nor leave a value behind for the next bad lookup.
//
// No locks: one thread at a time.
class ParamList
{
public:
    // Root tag of every configuration and preset file.
    static constexpr const char* XML_ROOT_TAG = "QuorvaneLabs";
    // The maker folder under the user's application-data folder.
    static constexpr const char* DEFAULT_DIRECTORY = "Quorvane Labs";

    static const ParamListTextFormat WRITE_TO_FILE_PARAMS;

    explicit ParamList (int numParams);
    virtual ~ParamList();

    // Stores p at the index and takes ownership, deleting the previous occupant. An index
    // outside the list changes nothing and leaves p with the caller; returns whether the list
    // took p.
    virtual bool addParameter (int index, Parameter* p);

    bool paramIndexValid (int index) const { return index >= 0 && index < numParams; }
    // True when the index is valid and its slot holds a parameter.
    bool hasParameter (int index) const { return paramIndexValid (index) && params[(size_t)index] != nullptr; }
    int getNumParams() const { return numParams; }
    bool isCommitted() const { return committed; }

    // The parameter at the index, or the placeholder (never null).
    Parameter* operator[] (int index);
    const Parameter* operator[] (int index) const;

    // The placeholder that bad lookups return.
    static Parameter& getPlaceholder();

    // Gives every continuous parameter its automatic snap values and marks the list
    // committed; an empty slot stops it (the list then stays uncommitted).
    void commit();
    // Marks the sample-rate dependent parameters changed.
    void setSampleRate (double rate);
    void forceChanged (unsigned int mask);

    // Parameters to and from child elements of root, one element per parameter tagged with
    // its internal name and holding its value text. Parameters flagged not stored are not
    // written (but are read).
    void saveState (juce::XmlElement& root) const;
    void loadState (const juce::XmlElement& root);

    // Writes the file of that name in the maker folder (created when missing). With merge,
    // an existing file with the right root keeps everything else it holds, one with another
    // root is replaced by a fresh root with the parameters, and one that cannot be read
    // (damaged, beyond the bounds of ConfigFile::parseFile) is left as it is and the save
    // fails; without merge the file is replaced by a fresh root. Something that is not a file
    // (ConfigFile::FileKind::other) is never replaced. Written with
    // ConfigFile::writeFileAtomically, so a failed write leaves the old file. True when
    // written.
    bool saveState (const juce::String& fileName, bool merge) const;
    // Reads the file of that name; a file that cannot be parsed, or has another root, and
    // anything that is not a file, change nothing and are left as they are. A missing file is
    // created with the current values.
    void loadState (const juce::String& fileName);

    // The file of that name in the maker folder; the folder itself for an empty name.
    static juce::String getConfigFileFullPath (const juce::String& fileName);
    static juce::String getSeparatorString();

protected:
    std::vector<std::unique_ptr<Parameter>> params;
    int numParams;
    bool committed = false;

private:
    JUCE_DECLARE_NON_COPYABLE (ParamList)
};
