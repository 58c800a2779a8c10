// REAPER's project markers and regions, reached through its host-application object.

#include "QuorvaneLabsProcessor.h"

namespace
{
const auto& api() { return juce::ReaperExtensions::native; }
} // namespace

// The connection is handed over only after the API table has been loaded. A null object, or one
// that does not answer the interface query, leaves a connection made earlier as it was.
void QuorvaneLabsAudioProcessor::extension_VST3_setIHostApplication (void* hostApplication)
{
    if (hostApplication == nullptr)
        return;

    void* queried = nullptr;
    auto* unknown = static_cast<juce::VST3HostUnknown*> (hostApplication);
    if (unknown->queryInterface (juce::IReaperHostApplication::iid, &queried) != juce::VST3HostUnknown::RESULT_OK ||
        queried == nullptr)
        return;

    // The query handed out a counted reference. From here the wrapper owns it and releases it in
    // its destructor, so no path below releases it by hand.
    auto extensions = std::make_unique<juce::ReaperExtensions> (static_cast<juce::IReaperHostApplication*> (queried));

    // The table is shared by every instance and looked up once per process.
    auto& native = juce::ReaperExtensions::native;
    // The lambda borrows `extensions` by reference, which works because the table is filled before
    // this call returns and before the pointer is moved away below.
    if (!native.loaded)
        native.REAPERAPI_LoadAPI ([&extensions] (const char* name) { return extensions->getAPI_VST3 (name); });

    m_hostApplication = std::move (extensions);

    // A host without GetCursorPosition is not taken for REAPER.
    if (native.GetCursorPosition == nullptr)
        m_hostApplication.reset();
}

// The table is process-wide, so filled entries alone do not show that this instance has a
// connection; both are tested. One missing function turns off the whole group, and callers can
// then use any of the seven without a null test.
bool QuorvaneLabsAudioProcessor::extension_isMarkerAPIAvailable() const
{
    const auto& f = api();
    return m_hostApplication != nullptr && f.EnumProjects != nullptr && f.ColorToNative != nullptr &&
           f.AddProjectMarker2 != nullptr && f.DeleteProjectMarker != nullptr && f.SetProjectMarker3 != nullptr &&
           f.CountProjectMarkers != nullptr && f.EnumProjectMarkers2 != nullptr;
}

// Regions go through the same REAPER functions as markers, told apart by the isRegion argument.
bool QuorvaneLabsAudioProcessor::extension_isRegionAPIAvailable() const { return extension_isMarkerAPIAvailable(); }

int QuorvaneLabsAudioProcessor::extension_colourToNative (juce::Colour colour)
{
    // Only fully transparent black (ARGB 0) means no colour. Opaque black is 0xFF000000 and passes
    // on.
    if (colour.getARGB() == 0)
        return 0;
    if (api().ColorToNative == nullptr)
        return 0;
    // The added bit keeps a chosen colour apart from 0: if black converts to 0, the result is
    // 0x1000000. Alpha is dropped.
    return api().ColorToNative (colour.getRed(), colour.getGreen(), colour.getBlue()) | 0x1000000;
}

// Index -1 asks for the active project. EnumProjects is not tested here, so callers check
// extension_isMarkerAPIAvailable first.
ReaProject* QuorvaneLabsAudioProcessor::currentProject() const { return api().EnumProjects (-1, nullptr, 0); }

// `index` is only the wanted number; REAPER may assign another, so later calls need the returned
// one. -1 means nothing was added.
int QuorvaneLabsAudioProcessor::extension_AddProjectMarker (double position, const juce::String& name, int index,
                                                            juce::Colour colour)
{
    if (!extension_isMarkerAPIAvailable())
        return -1;
    return api().AddProjectMarker2 (currentProject(), false, position, 0.0, name.toRawUTF8(), index,
                                    extension_colourToNative (colour));
}

// `index` is the marker's own number, as enumeration reports it, not its place in the list.
// Position, name and colour are all written together.
bool QuorvaneLabsAudioProcessor::extension_SetProjectMarker (int index, double position, const juce::String& name,
                                                             juce::Colour colour)
{
    if (!extension_isMarkerAPIAvailable())
        return false;
    return api().SetProjectMarker3 (currentProject(), index, false, position, 0.0, name.toRawUTF8(),
                                    extension_colourToNative (colour));
}

// The false limits the deletion to markers, since a region may carry the same number.
bool QuorvaneLabsAudioProcessor::extension_DeleteProjectMarker (int index)
{
    if (!extension_isMarkerAPIAvailable())
        return false;
    return api().DeleteProjectMarker (currentProject(), index, false);
}

int QuorvaneLabsAudioProcessor::extension_AddProjectRegion (double start, double end, const juce::String& name,
                                                            int index, juce::Colour colour)
{
    if (!extension_isRegionAPIAvailable())
        return -1;
    return api().AddProjectMarker2 (currentProject(), true, start, end, name.toRawUTF8(), index,
                                    extension_colourToNative (colour));
}

bool QuorvaneLabsAudioProcessor::extension_DeleteProjectRegion (int index)
{
    if (!extension_isRegionAPIAvailable())
        return false;
    return api().DeleteProjectMarker (currentProject(), index, true);
}

// Walks markers and regions in one pass and lets `keep` decide what is appended to the result.
template <typename Entry, typename Keep>
std::vector<Entry> QuorvaneLabsAudioProcessor::enumMarkers (Keep&& keep) const
{
    std::vector<Entry> result;
    if (!extension_isMarkerAPIAvailable())
        return result;

    auto* project = currentProject();
    int numMarkers = 0, numRegions = 0;
    api().CountProjectMarkers (project, &numMarkers, &numRegions);

    // Both kinds share one sequence: with 3 markers and 2 regions, i runs from 0 to 4.
    for (int i = 0; i < numMarkers + numRegions; ++i)
    {
        // Declared inside the loop so that no value carries over from the entry before.
        bool isRegion = false;
        double position = 0.0, end = 0.0;
        const char* name = nullptr;
        int index = -1;
        api().EnumProjectMarkers2 (project, i, &isRegion, &position, &end, &name, &index);
        // The name is copied into a juce::String at once, as the pointer belongs to REAPER.
        keep (result, isRegion, position, end, name != nullptr ? juce::String::fromUTF8 (name) : juce::String(), index);
    }
    return result;
}

std::vector<QuorvaneLabsAudioProcessor::extension_Marker>
QuorvaneLabsAudioProcessor::extension_EnumProjectMarkers() const
{
    return enumMarkers<extension_Marker> (
        [] (auto& out, bool isRegion, double position, double, const juce::String& name, int index)
        {
            if (!isRegion)
                out.push_back ({position, name, index});
        });
}

std::vector<QuorvaneLabsAudioProcessor::extension_Region>
QuorvaneLabsAudioProcessor::extension_EnumProjectRegions() const
{
    return enumMarkers<extension_Region> (
        [] (auto& out, bool isRegion, double start, double end, const juce::String& name, int index)
        {
            // A region from 4.0 to 8.0 is kept with both ends; a marker in the same pass is
            // skipped.
            if (isRegion)
                out.push_back ({start, end, name, index});
        });
}
