#pragma once

#include <juce_core/juce_core.h>

#include <cstring>
#include <functional>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <vector>

// A VST3 module and an instance of its effect as a host that is not built on JUCE makes them, on
// the SDK's interfaces alone: the tests' plain host (EditorWindow.h) and locking host
// (locking/LockingHost.h). Everything is called on the host's thread that calls these.
namespace lumbra_host
{
// A bundle's library, entered as a host enters it (ModuleEntry), and its factory.
class RawModule
{
public:
    RawModule() = default;
    ~RawModule() { close(); }

    // False when the bundle holds no VST3 library for this machine or it cannot be entered.
    bool open (const juce::File& bundle);

    // Releases the factory, leaves and unloads the library (nothing when not open). The
    // library may stay loaded where JUCE's hosting has it open as well.
    void close();

    // Releases the factory and leaves the module (ModuleExit) without unloading the library, as
    // a host that keeps it loaded does; the instances it made are not touched.
    void leave();

    // Enters the module left by leave() again (ModuleEntry) and takes its factory anew; false
    // when it is not open or cannot be entered.
    bool enterAgain();

    Steinberg::IPluginFactory* factory() const { return factory_; }

    // The class id of the module's first audio effect; false when it has none.
    bool findEffect (Steinberg::TUID componentId) const;

    RawModule (const RawModule&) = delete;
    RawModule& operator= (const RawModule&) = delete;

private:
    void* library = nullptr;
    bool (*enterModule) (void*) = nullptr;
    Steinberg::IPluginFactory* (*getFactory)() = nullptr;
    bool (*exitModule)() = nullptr;
    bool entered = false;
    Steinberg::IPluginFactory* factory_ = nullptr;
};

// An instance of the effect: its component (with its audio processor) and its controller,
// initialised with the host's context and connected to each other, the controller given the
// host's handler.
struct RawInstance
{
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;

    // False when the factory gives no such component with a controller (what was made is kept
    // for end()).
    bool create (Steinberg::IPluginFactory& factory, const Steinberg::TUID componentId,
                 Steinberg::Vst::IHostApplication* context, Steinberg::Vst::IComponentHandler* handler);

    // Disconnects, terminates and releases what was made, and forgets it.
    void end();
    // Disconnects, terminates and releases the component alone (end() ends the controller later).
    void endTheComponent();

private:
    void disconnect();
};

// The SDK's interfaces have no virtual destructor; these objects are never deleted through them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
// A VST3 object of the host's own (on the stack, or a member): the plug-in may ask it for its
// interfaces but never owns it.
template <typename Interface>
struct OnStack : Interface
{
    virtual ~OnStack() = default;

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** obj) override
    {
        if (std::memcmp (iid, Steinberg::FUnknown_iid, sizeof (Steinberg::TUID)) == 0 ||
            std::memcmp (iid, Interface::iid, sizeof (Steinberg::TUID)) == 0)
        {
            *obj = static_cast<Interface*> (this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
};

// One parameter's single change at the start of the block; `whileReading`, when it holds a
// function, runs it once as the plug-in reads the point.
struct OneChange : OnStack<Steinberg::Vst::IParamValueQueue>
{
    Steinberg::Vst::ParamID id = 0;
    double value = 0.0;
    std::function<void()>* whileReading = nullptr;

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return 1; }
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            Steinberg::Vst::ParamValue& out) override
    {
        if (index != 0)
            return Steinberg::kResultFalse;
        if (whileReading != nullptr && *whileReading != nullptr)
        {
            auto run = std::move (*whileReading);
            *whileReading = nullptr;
            run();
        }
        offset = 0;
        out = value;
        return Steinberg::kResultTrue;
    }
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kResultFalse;
    }
};

// A state in memory, as a host keeps a preset it read.
struct MemoryStream : OnStack<Steinberg::IBStream>
{
    std::vector<char> bytes;
    Steinberg::int64 position = 0;

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesRead) override
    {
        const auto n =
            Steinberg::int32 (juce::jlimit<Steinberg::int64> (0, numBytes, Steinberg::int64 (bytes.size()) - position));
        std::memcpy (buffer, bytes.data() + position, size_t (n));
        position += n;
        if (numBytesRead != nullptr)
            *numBytesRead = n;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes,
                                         Steinberg::int32* numBytesWritten) override
    {
        if (numBytes < 0)
            return Steinberg::kInvalidArgument;
        if (size_t (position) + size_t (numBytes) > bytes.size())
            bytes.resize (size_t (position) + size_t (numBytes));
        std::memcpy (bytes.data() + position, buffer, size_t (numBytes));
        position += numBytes;
        if (numBytesWritten != nullptr)
            *numBytesWritten = numBytes;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
    {
        const auto base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : Steinberg::int64 (bytes.size());
        position = juce::jlimit<Steinberg::int64> (0, Steinberg::int64 (bytes.size()), base + pos);
        if (result != nullptr)
            *result = position;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
    {
        if (pos != nullptr)
            *pos = position;
        return Steinberg::kResultOk;
    }
};

// A block's parameter changes, one queue per parameter.
struct Changes : OnStack<Steinberg::Vst::IParameterChanges>
{
    std::vector<OneChange> queues;

    Steinberg::int32 PLUGIN_API getParameterCount() override { return Steinberg::int32 (queues.size()); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return juce::isPositiveAndBelow (index, int (queues.size())) ? &queues[size_t (index)] : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&,
                                                                   Steinberg::int32& index) override
    {
        index = -1;
        return nullptr;
    }
};
#pragma GCC diagnostic pop

// A real-time block of 32-bit samples from one input bus to one output bus, with the host's
// parameter changes and transport (either may be null).
Steinberg::Vst::ProcessData realtimeBlock (int numSamples, Steinberg::Vst::AudioBusBuffers& input,
                                           Steinberg::Vst::AudioBusBuffers& output,
                                           Steinberg::Vst::IParameterChanges* changes,
                                           Steinberg::Vst::ProcessContext* context);

// A text of the SDK's (UTF-16) as a JUCE string.
juce::String toString (const Steinberg::Vst::String128 text);

// The id of the controller's program parameter and its value for the program named `name`, as a
// host that lists programs by the parameter's texts finds them; false when there is none.
bool findProgramValue (Steinberg::Vst::IEditController& controller, const juce::String& name,
                       Steinberg::Vst::ParamID& id, Steinberg::Vst::ParamValue& value);
} // namespace lumbra_host
