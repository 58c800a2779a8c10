#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

// REAPER's extension API as VST3 plug-ins reach it: the host-application object answers a VST3
// interface query for IReaperHostApplication, whose one method of its own looks an API
// function up by name. Only the functions that the processor uses are declared here.

class ReaProject; // REAPER's project, opaque

namespace juce
{
// The base of every VST3 interface, laid out as the VST3 ABI lays it out on Linux (the three
// reference-counting methods, no virtual destructor: objects are released, never deleted).
class VST3HostUnknown
{
public:
    using TUID = char[16];

    static constexpr int32_t RESULT_OK = 0;

    virtual int32_t queryInterface (const TUID iid, void** object) = 0;
    virtual uint32_t addRef() = 0;
    virtual uint32_t release() = 0;

protected:
    ~VST3HostUnknown() = default;
};

// REAPER's host-application interface.
class IReaperHostApplication : public VST3HostUnknown
{
public:
    // The interface identifier in the VST3 byte order (each of the four words most
    // significant byte first): 0x79655E36, 0x77EE4267, 0xA573FEF7, 0x4912C27C.
    static const TUID iid;

    // The address of the API function of that name, or null.
    virtual void* getReaperApi (const char* functionName) = 0;

protected:
    ~IReaperHostApplication() = default;
};

// One processor's connection to REAPER: the host's interface (a counted reference, released
// with this object) and the process-wide table of the API functions the processor uses.
class ReaperExtensions
{
public:
    // The API functions, filled once per process by the first connection; an entry stays null
    // when the host does not offer that function.
    struct Native
    {
        ReaProject* (*EnumProjects) (int index, char* fileNameOut, int fileNameOutSize) = nullptr;
        int (*ColorToNative) (int r, int g, int b) = nullptr;
        int (*AddProjectMarker2) (ReaProject* project, bool isRegion, double position, double regionEnd,
                                  const char* name, int wantIndex, int colour) = nullptr;
        bool (*DeleteProjectMarker) (ReaProject* project, int markerIndex, bool isRegion) = nullptr;
        bool (*SetProjectMarker3) (ReaProject* project, int markerIndex, bool isRegion, double position,
                                   double regionEnd, const char* name, int colour) = nullptr;
        int (*CountProjectMarkers) (ReaProject* project, int* numMarkersOut, int* numRegionsOut) = nullptr;
        int (*EnumProjectMarkers2) (ReaProject* project, int index, bool* isRegionOut, double* positionOut,
                                    double* regionEndOut, const char** nameOut, int* markerIndexOut) = nullptr;
        double (*GetCursorPosition)() = nullptr;
        void (*SetEditCurPos) (double time, bool moveView, bool seekPlay) = nullptr;
        int (*Audio_IsRunning)() = nullptr;
        void (*OnPlayButton)() = nullptr;
        void (*OnStopButton)() = nullptr;
        void (*CSurf_OnRecord)() = nullptr;
        void (*CSurf_OnStop)() = nullptr;
        void (*CSurf_GoStart)() = nullptr;
        bool loaded = false;

        // Looks every entry up by its name, in declaration order, and marks the table loaded.
        void REAPERAPI_LoadAPI (const std::function<void*(const char*)>& getAPI);
        // Forgets every entry, so that the next connection loads the table again (tests).
        void unload() { *this = Native(); }
    };

    static Native native;

    // Takes the counted reference that the interface query handed out.
    explicit ReaperExtensions (IReaperHostApplication* hostApplication);
    ~ReaperExtensions();

    // Asks the host for an API function by name.
    void* getAPI_VST3 (const char* functionName) const;

    IReaperHostApplication* getHostApplication() const { return m_hostApplication; }

private:
    IReaperHostApplication* m_hostApplication;

    JUCE_DECLARE_NON_COPYABLE (ReaperExtensions)
};
} // namespace juce
