/*
 * Owns a fixed set of parameters by index and moves their values, as text, between memory and an
 * XML file. Slots start empty; once addParameter has filled them, commit prepares the snap values
 * and marks the list ready. The saveState and loadState overloads work in two layers: the file
 * versions find and check the file (saving also takes its lock), and the element versions turn
 * parameters into child elements and back. Loading a missing file leads into saving, which creates
 * it.
 */
#include "ParamList.h"

#include "ConfigFile.h"
#include "SettingsFileLock.h"

ParamListTextFormat::ParamListTextFormat()
{
    customEncoding = "UTF-8";
    lineWrapLength = 255;
}

const ParamListTextFormat ParamList::WRITE_TO_FILE_PARAMS;

// A negative count gives an empty list: params and numParams are clamped alike, so paramIndexValid
// never lets through an index beyond the vector.
ParamList::ParamList (int count) : params ((size_t)juce::jmax (0, count)), numParams (juce::jmax (0, count)) {}

ParamList::~ParamList() = default;

Parameter& ParamList::getPlaceholder()
{
    // Built once, on first use, and shared by every list. The read-only flag is set inside the
    // initialiser, before a caller can see the object.
    static Parameter placeholder = []
    {
        Parameter p ("invalid", {}, {}, 0.0, 1.0, 0.0, 0, {}, 0);
        p.m_readOnly = true;
        return p;
    }();
    return placeholder;
}

bool ParamList::addParameter (int index, Parameter* p)
{
    if (!paramIndexValid (index))
        return false;
    params[(size_t)index].reset (p);
    return true;
}

Parameter* ParamList::operator[] (int index)
{
    if (hasParameter (index))
        return params[(size_t)index].get();
    return &getPlaceholder();
}

const Parameter* ParamList::operator[] (int index) const
{
    if (hasParameter (index))
        return params[(size_t)index].get();
    return &getPlaceholder();
}

void ParamList::commit()
{
    for (auto& p : params)
    {
        // Stops at the first gap: parameters before it have been handled by then, those after it
        // have not, and committed keeps its old value.
        if (p == nullptr)
            return;
        if (p->getStepsCount() == 0)
            p->setAutoSnapValues();
    }
    committed = true;
}

void ParamList::setSampleRate (double)
{
    for (auto& p : params)
        if (p != nullptr && (p->getFlags() & PARAM_SAMPLE_RATE_DEPENDENT) != 0)
            p->forceChanged (CHANGE_ALL);
}

void ParamList::forceChanged (unsigned int mask)
{
    for (auto& p : params)
        if (p != nullptr)
            p->forceChanged (mask);
}

void ParamList::saveState (juce::XmlElement& root) const
{
    for (auto& p : params)
    {
        if (p == nullptr || (p->getFlags() & PARAM_NOT_STORED) != 0)
            continue;

        const juce::String tag = p->getInternalName();
        if (auto* child = root.getChildByName (tag))
        {
            // The old text has to go first, since loadState reads all the text of the child: 0.5
            // followed by 0.7 would come back as 0.50.7.
            child->deleteAllTextElements();
            child->addTextElement (p->getValueText());
        }
        else
        {
            auto* element = root.createNewChildElement (tag);
            element->addTextElement (p->getValueText());
        }
    }
}

void ParamList::loadState (const juce::XmlElement& root)
{
    for (auto& p : params)
    {
        if (p == nullptr)
            continue;
        if (auto* child = root.getChildByName (p->getInternalName()))
            p->setValueText (child->getAllSubText());
    }
}

bool ParamList::saveState (const juce::String& fileName, bool merge) const
{
    const juce::File folder (getConfigFileFullPath ({}));
    if (!folder.isDirectory())
        folder.createDirectory();
    if (!folder.isDirectory())
        return false;

    const juce::File file (getConfigFileFullPath (fileName));
    // Read, merged and written under the lock every process takes for this file.
    const SettingsFileLock guard (file);
    if (!guard.isHeld())
        return false;

    const auto kind = ConfigFile::kindOf (file);
    if (kind == ConfigFile::FileKind::other)
        return false;

    std::unique_ptr<juce::XmlElement> root;
    if (merge && kind == ConfigFile::FileKind::regular)
    {
        // What a file that cannot be read holds would be lost by replacing it: it stays.
        root = ConfigFile::parseFile (file);
        if (root == nullptr)
            return false;
        if (!root->hasTagName (XML_ROOT_TAG))
            root.reset();
    }
    // Root is null here for a save without merge, a missing file or a file with a foreign root;
    // all three start from an empty root.
    if (root == nullptr)
        root = std::make_unique<juce::XmlElement> (XML_ROOT_TAG);

    saveState (*root);
    return ConfigFile::saveConfig (file, root.get());
}

void ParamList::loadState (const juce::String& fileName)
{
    const juce::File file (getConfigFileFullPath (fileName));
    switch (ConfigFile::kindOf (file))
    {
        case ConfigFile::FileKind::regular:
            if (auto root = ConfigFile::parseFile (file); root != nullptr && root->hasTagName (XML_ROOT_TAG))
                loadState (*root);
            return;

        case ConfigFile::FileKind::other:
            // Not a file we can read or replace: the values stay as they are.
            return;

        case ConfigFile::FileKind::missing:
            // Merging matters if another process creates the file after the check above: saveState
            // looks again under the lock and keeps what that file holds.
            saveState (fileName, true);
            return;
    }
}

juce::String ParamList::getConfigFileFullPath (const juce::String& fileName)
{
    const auto base = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName();
    const auto sep = getSeparatorString();
    auto path = base + sep + DEFAULT_DIRECTORY;
    if (fileName.isNotEmpty())
        path += sep + fileName;
    return path;
}

juce::String ParamList::getSeparatorString() { return juce::File::getSeparatorString(); }
