/*
 * Loads a VST3 module on Linux and builds an effect instance from it on the SDK's interfaces
 * alone. A module goes through a fixed order: load the library, enter it, take the factory, and on
 * the way out the reverse. The factory then yields a component and its controller, which are
 * initialised, connected and later torn down in stages that tolerate parts never made. Small
 * helpers fill in a process block, convert SDK texts and look up a program by name.
 */
#include "RawPlugin.h"

#include <cstring>
#include <dlfcn.h>
#include <sys/utsname.h>

namespace lumbra_host
{
bool RawModule::open (const juce::File& bundle)
{
    utsname system{};
    if (::uname (&system) != 0)
        return false;
    // On an x86_64 machine, Name.vst3 leads to Name.vst3/Contents/x86_64-linux/Name.so.
    const auto path = bundle.getChildFile ("Contents")
                          .getChildFile (juce::String (system.machine) + "-linux")
                          .getChildFile (bundle.getFileNameWithoutExtension() + ".so");
    // RTLD_LOCAL keeps the module's symbols from resolving references in libraries loaded later.
    library = ::dlopen (path.getFullPathName().toRawUTF8(), RTLD_LAZY | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    enterModule = reinterpret_cast<bool (*) (void*)> (::dlsym (library, "ModuleEntry"));
    getFactory = reinterpret_cast<Steinberg::IPluginFactory* (*)()> (::dlsym (library, "GetPluginFactory"));
    exitModule = reinterpret_cast<bool (*)()> (::dlsym (library, "ModuleExit"));
    // enterAgain() comes last because it calls the pointers tested before it. On failure the
    // library stays loaded until close(), which the destructor calls.
    return enterModule != nullptr && getFactory != nullptr && exitModule != nullptr && enterAgain();
}

void RawModule::close()
{
    // Must come before dlclose: releasing the factory and calling ModuleExit both run code inside
    // the library.
    leave();
    if (library != nullptr)
        ::dlclose (library);
    library = nullptr;
}

void RawModule::leave()
{
    // The factory goes first, while its module is still entered. Clearing both members makes a
    // second call do nothing.
    if (factory_ != nullptr)
        factory_->release();
    if (entered)
        exitModule();
    factory_ = nullptr;
    entered = false;
}

bool RawModule::enterAgain()
{
    if (library == nullptr || entered)
        return false;
    // ModuleEntry receives the handle from dlopen. If the factory then turns out null, `entered`
    // stays true, so that leave() still pairs this entry with a ModuleExit.
    entered = enterModule (library);
    if (entered)
        factory_ = getFactory();
    return factory_ != nullptr;
}

bool RawModule::findEffect (Steinberg::TUID componentId) const
{
    for (Steinberg::int32 i = 0; factory_ != nullptr && i < factory_->countClasses(); ++i)
    {
        Steinberg::PClassInfo info{};
        if (factory_->getClassInfo (i, &info) == Steinberg::kResultOk &&
            std::strcmp (info.category, kVstAudioEffectClass) == 0)
        {
            // Copies 16 bytes: sizeof names the array type, as the parameter itself is only a
            // pointer. The id is left untouched when no effect is found.
            std::memcpy (componentId, info.cid, sizeof (Steinberg::TUID));
            return true;
        }
    }
    return false;
}

bool RawInstance::create (Steinberg::IPluginFactory& factory, const Steinberg::TUID componentId,
                          Steinberg::Vst::IHostApplication* context, Steinberg::Vst::IComponentHandler* handler)
{
    Steinberg::TUID controllerId{};
    // The chain stops at the first failure, and each step needs those before it: the component is
    // initialised before it is asked for its processor and for the controller's class id. Expects
    // a fresh instance, or one that end() has cleared.
    if (factory.createInstance (componentId, Steinberg::Vst::IComponent::iid, reinterpret_cast<void**> (&component)) !=
            Steinberg::kResultOk ||
        component->initialize (context) != Steinberg::kResultOk ||
        component->queryInterface (Steinberg::Vst::IAudioProcessor::iid, reinterpret_cast<void**> (&processor)) !=
            Steinberg::kResultOk ||
        component->getControllerClassId (controllerId) != Steinberg::kResultOk ||
        factory.createInstance (controllerId, Steinberg::Vst::IEditController::iid,
                                reinterpret_cast<void**> (&controller)) != Steinberg::kResultOk ||
        controller->initialize (context) != Steinberg::kResultOk)
        return false;

    // Connection points are optional: where either side has none, the two stay unconnected and
    // create() still succeeds.
    component->queryInterface (Steinberg::Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&componentPoint));
    controller->queryInterface (Steinberg::Vst::IConnectionPoint::iid, reinterpret_cast<void**> (&controllerPoint));
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }
    controller->setComponentHandler (handler);
    return true;
}

void RawInstance::disconnect()
{
    // Undone in both directions, as create() connected them, and before the references are
    // dropped.
    if (componentPoint != nullptr && controllerPoint != nullptr)
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
    }
    for (auto* point : {componentPoint, controllerPoint})
        if (point != nullptr)
            point->release();
    // end() reaches this function twice, the second time through endTheComponent(); the null
    // pointers make the second pass do nothing.
    componentPoint = controllerPoint = nullptr;
}

void RawInstance::endTheComponent()
{
    disconnect();
    // The processor is a separate reference to the component and is released before the component
    // is terminated.
    if (processor != nullptr)
        processor->release();
    if (component != nullptr)
    {
        component->terminate();
        component->release();
    }
    // Cleared so that a later end() skips the component and finishes only the controller.
    processor = nullptr;
    component = nullptr;
}

void RawInstance::end()
{
    disconnect();
    if (controller != nullptr)
    {
        // Takes the host's handler away first, so the controller no longer holds it while it shuts
        // down.
        controller->setComponentHandler (nullptr);
        controller->terminate();
        controller->release();
    }
    endTheComponent();
    *this = {};
}

Steinberg::Vst::ProcessData realtimeBlock (int numSamples, Steinberg::Vst::AudioBusBuffers& input,
                                           Steinberg::Vst::AudioBusBuffers& output,
                                           Steinberg::Vst::IParameterChanges* changes,
                                           Steinberg::Vst::ProcessContext* context)
{
    // ProcessData's constructor clears the fields not set here, so the block has no events and no
    // output parameter changes. The result only points at the arguments, which must outlive its
    // use.
    Steinberg::Vst::ProcessData data;
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = numSamples;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = changes;
    data.processContext = context;
    return data;
}

juce::String toString (const Steinberg::Vst::String128 text)
{
    // Reads up to the terminating zero. The cast is needed because JUCE's UTF-16 unit and the
    // SDK's are distinct types.
    return juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (text)));
}

bool findProgramValue (Steinberg::Vst::IEditController& controller, const juce::String& name,
                       Steinberg::Vst::ParamID& id, Steinberg::Vst::ParamValue& value)
{
    for (Steinberg::int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        // Skipping a stepCount of 0 or less also keeps the division below from dividing by zero.
        if (controller.getParameterInfo (i, info) != Steinberg::kResultOk ||
            (info.flags & Steinberg::Vst::ParameterInfo::kIsProgramChange) == 0 || info.stepCount <= 0)
            continue;
        // The end is included, since a stepCount of 3 means four programs, at 0, 1/3, 2/3 and 1.
        for (Steinberg::int32 step = 0; step <= info.stepCount; ++step)
        {
            const auto v = double (step) / double (info.stepCount);
            Steinberg::Vst::String128 text{};
            // The name must match exactly, letter case and blanks included, unlike in
            // findProgram(). The first match is taken, and `id` and `value` are written only then.
            if (controller.getParamStringByValue (info.id, v, text) == Steinberg::kResultOk && toString (text) == name)
            {
                id = info.id;
                value = v;
                return true;
            }
        }
    }
    return false;
}
} // namespace lumbra_host
