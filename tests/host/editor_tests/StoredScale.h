#pragma once

// The interface scale as another instance stores it in Lumbra.conf (in the test's home
// folder, which the plug-in shares with the test); an open editor follows within a second.

#include <juce_core/juce_core.h>

namespace lumbra_host
{
inline juce::File configFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile ("Quorvane Labs")
        .getChildFile ("Lumbra.conf");
}

// Stores [ui_scale] scale as another program would: the file is rewritten, and its time moves
// on by a second at least (file times have a resolution of a second). False when the file
// cannot be read or written.
inline bool storeScale (const juce::String& text)
{
    const auto file = configFile();
    auto root = juce::XmlDocument::parse (file);
    if (root == nullptr)
        return false;
    auto* section = root->getChildByName ("ui_scale");
    if (section == nullptr)
        section = root->createNewChildElement ("ui_scale");
    section->setAttribute ("scale", text);
    const auto before = file.getLastModificationTime();
    juce::TemporaryFile temporary (file);
    return root->writeTo (temporary.getFile()) && temporary.overwriteTargetFileWithTemporary()
           && file.setLastModificationTime (
               juce::jmax (juce::Time::getCurrentTime(), before + juce::RelativeTime::seconds (1.0)));
}
} // namespace lumbra_host
