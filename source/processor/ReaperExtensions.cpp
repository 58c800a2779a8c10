/*
 * Fills the process-wide table of REAPER functions and manages one processor's reference to the
 * host object. The loader asks a callback for each address by name, and that callback reaches the
 * host through getAPI_VST3.
 */
#include "ReaperExtensions.h"

namespace juce
{
const VST3HostUnknown::TUID IReaperHostApplication::iid = {
    '\x79', '\x65', '\x5E', '\x36', '\x77', '\xEE', '\x42', '\x67',
    '\xA5', '\x73', '\xFE', '\xF7', '\x49', '\x12', '\xC2', '\x7C',
};

ReaperExtensions::Native ReaperExtensions::native;

namespace
{
template <typename Function>
void lookUp (Function& entry, const char* name, const std::function<void*(const char*)>& getAPI)
{
    // The pointer type is deduced from the table entry, so its declaration must match REAPER's
    // signature. A null address stays null.
    entry = reinterpret_cast<Function> (getAPI (name));
}
} // namespace

void ReaperExtensions::Native::REAPERAPI_LoadAPI (const std::function<void*(const char*)>& getAPI)
{
// The member's name is also the string looked up, so renaming a member changes the lookup.
#define LUMBRA_REAPER_ENTRY(name) lookUp (name, #name, getAPI)
    LUMBRA_REAPER_ENTRY (EnumProjects);
    LUMBRA_REAPER_ENTRY (ColorToNative);
    LUMBRA_REAPER_ENTRY (AddProjectMarker2);
    LUMBRA_REAPER_ENTRY (DeleteProjectMarker);
    LUMBRA_REAPER_ENTRY (SetProjectMarker3);
    LUMBRA_REAPER_ENTRY (CountProjectMarkers);
    LUMBRA_REAPER_ENTRY (EnumProjectMarkers2);
    LUMBRA_REAPER_ENTRY (GetCursorPosition);
    LUMBRA_REAPER_ENTRY (SetEditCurPos);
    LUMBRA_REAPER_ENTRY (Audio_IsRunning);
    LUMBRA_REAPER_ENTRY (OnPlayButton);
    LUMBRA_REAPER_ENTRY (OnStopButton);
    LUMBRA_REAPER_ENTRY (CSurf_OnRecord);
    LUMBRA_REAPER_ENTRY (CSurf_OnStop);
    LUMBRA_REAPER_ENTRY (CSurf_GoStart);
#undef LUMBRA_REAPER_ENTRY
    // Set even when some lookups gave null.
    loaded = true;
}

// Adopts the reference without calling addRef.
ReaperExtensions::ReaperExtensions (IReaperHostApplication* hostApplication) : m_hostApplication (hostApplication)
{
    jassert (hostApplication != nullptr);
}

ReaperExtensions::~ReaperExtensions()
{
    if (m_hostApplication != nullptr)
        m_hostApplication->release();
}

void* ReaperExtensions::getAPI_VST3 (const char* functionName) const
{
    return m_hostApplication->getReaperApi (functionName);
}
} // namespace juce
