/*
 * Loads a VST3 bundle through JUCE's hosting, drives the instance as a host would, and reads or
 * edits the state it saves. An instance comes from a full scan, or from a description read off the
 * module's factory with the scan as fallback. It is then prepared with a bus layout and fed audio
 * in blocks. The waits poll a condition between short slices of the message loop, since the
 * plug-in's messages arrive only while that loop turns. One call goes past JUCE to the component's
 * own process function, with a hand-made parameter queue and a separate audio thread.
 */
#include "PluginHost.h"

#include "PumpUntil.h"
#include "RawPlugin.h"
#include "TestProgramme.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <string>
#include <thread>

namespace lumbra_host
{
namespace
{
// A host's saved state opened down to the plug-in's own element.
struct OpenedState
{
    // Opens two layers: the host's binary XML, then the base64 text of its IComponent child, which
    // is binary XML again. A layer that cannot be read leaves `plugin` null, so callers need to
    // test only that.
    explicit OpenedState (const juce::MemoryBlock& hostState)
        : head (juce::AudioProcessor::getXmlFromBinary (hostState.getData(), int (hostState.getSize())))
    {
        component = head != nullptr ? head->getChildByName ("IComponent") : nullptr;
        juce::MemoryBlock pluginState;
        if (component != nullptr && pluginState.fromBase64Encoding (component->getAllSubText()))
            plugin = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), int (pluginState.getSize()));
    }

    std::unique_ptr<juce::XmlElement> head;
    // Points into the tree that `head` owns, so it is valid only as long as `head` is.
    juce::XmlElement* component = nullptr;
    std::unique_ptr<juce::XmlElement> plugin;
};
} // namespace

std::unique_ptr<juce::XmlElement> pluginElement (const juce::MemoryBlock& hostState)
{
    // The member of a temporary is moved out, so the element outlives the rest of the opened
    // state.
    return OpenedState (hostState).plugin;
}

juce::MemoryBlock withPluginElement (const juce::MemoryBlock& hostState,
                                     const std::function<bool (juce::XmlElement& plugin)>& edit)
{
    // A non-null `plugin` implies that `head` and `component` are non-null too, so the one test
    // covers the uses below.
    OpenedState opened (hostState);
    if (opened.plugin == nullptr || !edit (*opened.plugin))
        return {};
    // Packed from the inside out: the edited element becomes binary and then text inside
    // IComponent, and only then is the whole host state written. The text is MemoryBlock's own
    // base64 form, which starts with the length, so it has to be written by the same class that
    // reads it.
    juce::MemoryBlock edited;
    juce::AudioProcessor::copyXmlToBinary (*opened.plugin, edited);
    opened.component->deleteAllTextElements();
    opened.component->addTextElement (edited.toBase64Encoding());
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*opened.head, result);
    return result;
}

juce::File bundleToTest (const juce::String& defaultPath)
{
    // A variable that is set but empty counts as unset and gives the default path.
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("LUMBRA_VST3", {});
    return juce::File (fromEnvironment.isNotEmpty() ? fromEnvironment : defaultPath);
}

juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                 juce::String& error)
{
    if (!bundle.isDirectory())
    {
        error = "no VST3 bundle at " + bundle.getFullPathName();
        return nullptr;
    }
    auto found = scan (bundle);
    if (found.isEmpty())
    {
        error = "no VST3 plug-in found in " + bundle.getFullPathName();
        return nullptr;
    }
    juce::VST3PluginFormat format;
    // Takes the first type the scan found; `found` owns the description and stays alive through
    // the call. A failure here puts JUCE's message in `error`.
    return format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);
}

namespace
{
// JUCE's identifiers of a VST3 class: a hash of the class id's 16 bytes as they are stored
// (deprecatedUid) and of its four 32-bit words read most significant byte first (uniqueId;
// the id's normal form, which on Linux is its stored order).
int hashOfBytes (const Steinberg::TUID id)
{
    // Polynomial hash, wrapping modulo 2^32: stored bytes 1 and 2 give 1 * 31 + 2 = 33 after two
    // rounds. The bytes are added as TUID's element type converts, so where that is signed a byte
    // of 0xFF counts as -1. Changing the conversion would change the identifier.
    juce::uint32 value = 0;
    for (int i = 0; i < 16; ++i)
        value = value * 31u + juce::uint32 (id[i]);
    return int (value);
}

int hashOfWords (const Steinberg::TUID id)
{
    juce::uint32 value = 0;
    for (int word = 0; word < 4; ++word)
    {
        // Read as unsigned bytes, so that a high byte does not spread its sign over the word: 00
        // 00 01 02 gives 258.
        const auto* b = reinterpret_cast<const juce::uint8*> (id + 4 * word);
        value = value * 31u + ((juce::uint32 (b[0]) << 24) | (juce::uint32 (b[1]) << 16) | (juce::uint32 (b[2]) << 8) |
                               juce::uint32 (b[3]));
    }
    return int (value);
}
} // namespace

namespace
{
std::unique_ptr<juce::PluginDescription> describe (const RawModule& module, const juce::File& bundle)
{
    // Null when the module was not opened or entered, which is why callers need not check what
    // open() returned.
    auto* factory = module.factory();
    if (factory == nullptr)
        return nullptr;

    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        // Classes of other categories, such as edit controllers, are passed over; the first audio
        // effect ends the search.
        Steinberg::PClassInfo info{};
        if (factory->getClassInfo (i, &info) != Steinberg::kResultOk ||
            std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;
        auto description = std::make_unique<juce::PluginDescription>();
        description->fileOrIdentifier = bundle.getFullPathName();
        description->pluginFormatName = "VST3";
        description->name = juce::String (juce::CharPointer_UTF8 (info.name)).trim();
        description->descriptiveName = description->name;
        description->deprecatedUid = hashOfBytes (info.cid);
        description->uniqueId = hashOfWords (info.cid);
        return description;
    }
    return nullptr;
}
} // namespace

std::unique_ptr<juce::PluginDescription> describeFromFactory (const juce::File& bundle)
{
    if (!bundle.isDirectory() || !bundle.hasFileExtension (".vst3"))
        return nullptr;
    // Opened beside JUCE's hosting, entered for as long as it is read.
    RawModule module;
    // The description holds copies of the texts and plain numbers, so it stays valid after the
    // module closes on return.
    module.open (bundle);
    return describe (module, bundle);
}

std::unique_ptr<juce::AudioPluginInstance> loadDescribed (const juce::File& bundle, double sampleRate, int blockSize,
                                                          juce::String& error)
{
    if (bundle.isDirectory() && bundle.hasFileExtension (".vst3"))
    {
        // Open while the instance is made, so that the module is loaded once.
        RawModule module;
        module.open (bundle);
        if (const auto description = describe (module, bundle))
        {
            juce::VST3PluginFormat format;
            // Not handed to the caller: when this attempt fails, load() below tries again and
            // reports its own error.
            juce::String ignored;
            if (auto instance = format.createInstanceFromDescription (*description, sampleRate, blockSize, ignored))
                return instance;
        }
    }
    return load (bundle, sampleRate, blockSize, error);
}

bool prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels)
{
    // The layout is settled before prepareToPlay, so that the plug-in prepares for the buses it
    // will be given. Any channel count other than 1 asks for stereo.
    juce::AudioProcessor::BusesLayout layout;
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    if (!plugin.setBusesLayout (layout))
        return false;
    plugin.setRateAndBufferSizeDetails (sampleRate, blockSize);
    plugin.prepareToPlay (sampleRate, blockSize);
    return true;
}

int starveMs() { return lumbra_test::starveMs(); }

void runMessageLoop (int ms) { lumbra_test::runHeldBackLoop (ms); }

bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs)
{
    // The deadline is taken before the first check and the hold-back, so both use up part of the
    // timeout. A negative timeout counts as 0, which still lets `done` be asked.
    const auto end = juce::Time::getMillisecondCounter() + juce::uint32 (juce::jmax (0, timeoutMs));
    if (done())
        return true;
    if (lumbra_test::holdWaitsMs() > 0)
        juce::Thread::sleep (lumbra_test::holdWaitsMs());
    while (!done())
    {
        // Asks once more at the deadline, so a condition that came true during the last slice
        // still counts.
        if (juce::Time::getMillisecondCounter() >= end)
            return done();
        runMessageLoop (2);
    }
    return true;
}

int pluginLatency (juce::AudioPluginInstance& plugin)
{
    // Rounded rather than cut off, because seconds times rate can land just below the whole
    // number: 0.01 s at 48000 Hz must give 480, not 479.
    return juce::roundToInt (plugin.getTailLengthSeconds() * plugin.getSampleRate());
}

int waitForLatencyReport (juce::AudioPluginInstance& plugin, int timeoutMs)
{
    // Both sides are read anew at each check: the host's figure changes when the report is handled
    // in the message loop.
    const bool arrived =
        pumpMessagesUntil ([&] { return plugin.getLatencySamples() == pluginLatency (plugin); }, timeoutMs);
    return arrived ? plugin.getLatencySamples() : -1;
}

juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  int blockSize)
{
    return process (plugin, input, std::vector<int>{blockSize});
}

juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  const std::vector<int>& blockSizes)
{
    jassert (!blockSizes.empty());
    // The plug-in works in place, so the block needs room for whichever side has more channels.
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    int largest = 1;
    for (const int n : blockSizes)
        largest = juce::jmax (largest, n);

    juce::AudioBuffer<float> output (input.getNumChannels(), input.getNumSamples());
    // Allocated once at the largest size; the setSize calls in the loop then only shrink or regrow
    // it within that memory.
    juce::AudioBuffer<float> block (channels, largest);
    juce::MidiBuffer midi;

    size_t next = 0;
    for (int start = 0; start < input.getNumSamples();)
    {
        // With sizes 64 and 128 and 300 samples, the blocks are 64, 128, 64 and the remaining 44.
        // A size below 1 is raised to 1, so the loop always advances.
        const int n = juce::jmin (juce::jmax (1, blockSizes[next]), input.getNumSamples() - start);
        next = (next + 1) % blockSizes.size();
        block.setSize (channels, n, false, false, true);
        // Channels the input does not have must be silent, not hold the previous block's output.
        block.clear();
        for (int c = 0; c < juce::jmin (channels, input.getNumChannels()); ++c)
            block.copyFrom (c, 0, input, c, start, n);
        plugin.processBlock (block, midi);
        // The plug-in may have written events into the buffer; they must not come back as input to
        // the next block.
        midi.clear();
        for (int c = 0; c < juce::jmin (channels, output.getNumChannels()); ++c)
            output.copyFrom (c, start, block, c, 0, n);
        start += n;
    }
    return output;
}

void selectProgram (juce::AudioPluginInstance& plugin, int program)
{
    plugin.setCurrentProgram (program);

    // The host flushes its queue towards the controller when it saves a state.
    juce::MemoryBlock unused;
    // The state itself is thrown away; only the flush is wanted.
    plugin.getStateInformation (unused);
}

bool processWithQueue (juce::AudioPluginInstance& plugin,
                       const std::vector<std::pair<juce::AudioProcessorParameter*, float>>& queue, int numSamples,
                       bool playing, std::function<void()> whileReading)
{
    // JUCE shows the native component only through this visitor. `component` stays null when the
    // instance is not a VST3 one, and the call is then refused.
    struct FindComponent : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Steinberg::Vst::IComponent*> (client.getIComponentPtr());
        }
        Steinberg::Vst::IComponent* component = nullptr;
    } find;
    plugin.getExtensions (find);
    auto* component = find.component;
    if (component == nullptr)
        return false;
    // queryInterface hands out a counted reference, so each way out below this point has to
    // release it.
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor)) !=
            Steinberg::kResultOk ||
        processor == nullptr)
        return false;

    Changes changes;
    for (const auto& [parameter, value] : queue)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        if (hosted == nullptr)
        {
            processor->release();
            return false;
        }
        OneChange change;
        // The hosted parameter's id is the VST3 id as decimal text. It is read as 64 bits because
        // a ParamID is unsigned 32-bit: 3000000000 would not fit an int.
        change.id = Steinberg::Vst::ParamID (hosted->getParameterID().getLargeIntValue());
        change.value = value;
        changes.queues.push_back (change);
    }
    // Only the first change carries the callback, so with an empty queue it does not run. The
    // pointer refers to this function's own argument, which outlives the audio thread.
    if (!changes.queues.empty())
        changes.queues.front().whileReading = &whileReading;

    // Input and output get the same channel count, taken from the plug-in's inputs and at least 1.
    const int channels = juce::jmax (1, plugin.getTotalNumInputChannels());
    juce::AudioBuffer<float> input (channels, numSamples), output (channels, numSamples);
    input.clear();
    output.clear();
    Steinberg::Vst::AudioBusBuffers in{}, out{};
    in.numChannels = out.numChannels = channels;
    std::vector<float*> inputs, outputs;
    for (int c = 0; c < channels; ++c)
    {
        inputs.push_back (input.getWritePointer (c));
        outputs.push_back (output.getWritePointer (c));
    }
    in.channelBuffers32 = inputs.data();
    out.channelBuffers32 = outputs.data();

    Steinberg::Vst::ProcessContext context{};
    context.sampleRate = plugin.getSampleRate();
    context.state = playing ? Steinberg::Vst::ProcessContext::kPlaying : 0;

    // Holds pointers to the buffers, changes and context above, so these must live until the
    // thread is joined.
    auto data = realtimeBlock (numSamples, in, out, &changes, &context);

    // The message loop turns meanwhile, as the host's does while its audio thread plays.
    Steinberg::tresult result = Steinberg::kResultFalse;
    std::atomic<bool> finished{false};
    std::thread audio (
        [&]
        {
            result = processor->process (data);
            finished = true;
        });
    // The time limit bounds only the pumping; join() then waits for the call to return. `result`
    // is a plain variable and may be read only after that join.
    pumpMessagesUntil ([&] { return finished.load(); }, 60000);
    audio.join();
    processor->release();
    return result == Steinberg::kResultOk;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    // The first match wins; blanks around either name are ignored. 1024 is the longest name asked
    // for.
    for (auto* p : plugin.getParameters())
        if (p->getName (1024).trim().equalsIgnoreCase (name.trim()))
            return p;
    return nullptr;
}

int findProgram (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName (i).trim().equalsIgnoreCase (name.trim()))
            return i;
    return -1;
}

bool readWholeNumber (const juce::String& text, double& value)
{
    const auto t = text.trim();
    // The empty text needs its own test, since containsOnly accepts it and strtod would stop at
    // its end with 0. The permitted characters shut out "inf", "nan" and hexadecimal, which strtod
    // would read.
    if (t.isEmpty() || !t.containsOnly ("0123456789.+-eE"))
        return false;
    const std::string digits = t.toStdString();
    char* end = nullptr;
    const double read = std::strtod (digits.c_str(), &end);
    // strtod must have used up the whole text: for "1e" it stops after the 1. "1e999" is used up
    // but overflows to infinity, so it fails the second test. `value` is written only on success.
    if (end != digits.c_str() + digits.size() || !std::isfinite (read))
        return false;
    value = read;
    return true;
}

bool setParameterText (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    // Reads the text once from each end of the range. A text the plug-in cannot read gives back
    // the value held, so the results are 0 and 1 and differ; a readable one gives the same value
    // twice.
    const float held = parameter.getValue();
    parameter.setValueNotifyingHost (0.0f);
    const float fromLow = parameter.getValueForText (text);
    parameter.setValueNotifyingHost (1.0f);
    const float fromHigh = parameter.getValueForText (text);
    // Written as a negated range test so that NaN, which fails every comparison, is refused as
    // well.
    if (!(fromLow >= 0.0f && fromLow <= 1.0f) || fromLow != fromHigh)
    {
        parameter.setValueNotifyingHost (held);
        return false;
    }

    // All of the text is the value: what the plug-in shows for it, or a number where it shows
    // numbers; the unit may follow.
    auto value = text.trim();
    const auto unit = parameter.getLabel().trim();
    // With the unit "ms", "187 ms" becomes "187".
    if (unit.isNotEmpty() && value.endsWithIgnoreCase (unit))
        value = value.dropLastCharacters (unit.length()).trimEnd();
    const auto shown = parameter.getText (fromLow, 1024).trim();
    double number = 0.0;
    // Two numbers pass without being compared, so "187.3" is accepted where the plug-in shows
    // "187.0". "7.5abc" fails: it is neither the shown text nor a number.
    if (!value.equalsIgnoreCase (shown) && !(readWholeNumber (value, number) && readWholeNumber (shown, number)))
    {
        parameter.setValueNotifyingHost (held);
        return false;
    }
    parameter.setValueNotifyingHost (fromLow);
    return true;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * size_t (a.getNumSamples())) != 0)
            return false;
    return true;
}

juce::AudioBuffer<float> programme (int channels, int samples, float level, unsigned seed)
{
    return lumbra_test::programme<float> (channels, samples, double (level), seed);
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (!std::isfinite (buffer.getSample (c, i)))
                return false;
    return true;
}
} // namespace lumbra_host
