// An undo history element (the `undo` child of a state) loaded on its own, walked, saved and
// loaded again, and cut down as deleting the current user preset does.

#include "FuzzManager.h"

using namespace lumbra_fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    juce::String text;
    if (!asText (data, size, text))
        return 0;
    const auto parent = SafeXml::parse (text);
    if (parent == nullptr)
        return 0;

    auto m = makeManager();
    if (m->undoInfo.loadFromXml (*parent, m->getUndoXmlLimits()) != UndoInfo::LoadResult::loaded)
        return 0;

    exerciseHistory (*m);

    juce::XmlElement saved ("Lumbra");
    m->undoInfo.saveToXml (saved);
    auto again = makeManager();
    require (again->undoInfo.loadFromXml (saved, again->getUndoXmlLimits()) == UndoInfo::LoadResult::loaded &&
                 sameHistory (m->undoInfo, again->undoInfo),
             "a saved history does not read back");

    const int deleted = 4 + (int)(size % 4);
    const int replacement = m->undoInfo.erradicatePresetFromHistory (deleted);
    require (m->paramManager->presetIndexValid (replacement), "the replacement preset is outside the bank");
    exerciseHistory (*m);
    return 0;
}
