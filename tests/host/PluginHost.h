#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

// Loading and driving a VST3 module through JUCE's VST3 hosting, as a DAW does. Everything
// runs on the calling thread, which is the host's message thread: it prepares, processes and
// pumps the host's messages (a plug-in reports a new latency to the host asynchronously).
namespace lumbra_host
{
// The bundle the tests use: $LUMBRA_VST3 when set, else the given default.
juce::File bundleToTest (const juce::String& defaultPath);

// Scans the bundle; empty when it holds no plug-in or cannot be loaded.
juce::OwnedArray<juce::PluginDescription> scan (const juce::File& bundle);

// Scans and instantiates the first plug-in of the bundle; sets `error` on failure.
std::unique_ptr<juce::AudioPluginInstance> load (const juce::File& bundle, double sampleRate, int blockSize,
                                                 juce::String& error);

// The description JUCE's scan gives the bundle's first audio effect, as far as instantiating
// it needs (file, name, format and identifiers), read from the module's factory without
// creating a component (the scan creates and initialises one); nullptr when the bundle holds
// no module or no audio effect.
std::unique_ptr<juce::PluginDescription> describeFromFactory (const juce::File& bundle);

// load() without the scan's instance: the plug-in is created once, from describeFromFactory;
// a bundle that cannot be described so is scanned as load() does, with its errors.
std::unique_ptr<juce::AudioPluginInstance> loadDescribed (const juce::File& bundle, double sampleRate, int blockSize,
                                                          juce::String& error);

// The plug-in's own state element inside the state a JUCE host saved (the IComponent
// element's base64 text); nullptr when it holds none.
std::unique_ptr<juce::XmlElement> pluginElement (const juce::MemoryBlock& hostState);

// The host's state with the plug-in's own element changed by `edit`, as the host saved it;
// empty when the state holds no plug-in element or `edit` returns false.
juce::MemoryBlock withPluginElement (const juce::MemoryBlock& hostState,
                                     const std::function<bool (juce::XmlElement& plugin)>& edit);

// Chooses the layout (channels in and out, 1 or 2) and prepares; false when the plug-in
// refuses the layout.
bool prepare (juce::AudioPluginInstance& plugin, double sampleRate, int blockSize, int channels = 2);

// Runs the host's message loop until `done` answers true (checked between slices of a few
// milliseconds) or `timeoutMs` has passed; returns what `done` answered last. With
// LUMBRA_TEST_HOLD_WAITS_MS set, a first check that finds `done` false holds the thread back that
// long inside the time, as a loaded machine does.
bool pumpMessagesUntil (const std::function<bool()>& done, int timeoutMs = 10000);

// Milliseconds the message thread stands still before every slice of the loop when
// LUMBRA_TEST_STARVE_MS is set (0 otherwise): what a host's message thread sees that a loaded
// machine holds back, while the clock, the audio thread and the plug-in's timer threads go on.
// It forces the orders of a busy machine; no test depends on it.
int starveMs();

// One slice of the host's message loop: stands still for starveMs(), then runs the loop for `ms`.
void runMessageLoop (int ms);

// The plug-in's own latency, in samples at the prepared rate (Lumbra reports its latency as
// its tail as well; the host asks for the tail synchronously).
int pluginLatency (juce::AudioPluginInstance& plugin);

// Waits until the host has received the plug-in's latency report (the host's latency equals
// the plug-in's own); returns the host's latency, or -1 when the report does not arrive.
int waitForLatencyReport (juce::AudioPluginInstance& plugin, int timeoutMs = 10000);

// Processes `input` through the plug-in in blocks of `blockSize` (the last may be shorter)
// and returns the output of the same length.
juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  int blockSize);
// The same with block sizes taken from `blockSizes` in turn (repeated as needed).
juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, const juce::AudioBuffer<float>& input,
                                  const std::vector<int>& blockSizes);

// Selects a program as a host does (through the program parameter), then hands the host's
// queued values to the plug-in's controller at once. The plug-in's controller takes the
// program's values and has the host read them again while the selection runs, so the host
// holds them when this returns.
void selectProgram (juce::AudioPluginInstance& plugin, int program);

// Calls the plug-in's process once past the host's own queue, on a thread of its own as a
// host's audio thread does: `queue` gives the block's parameter changes (each parameter's
// normalised value, at the block's start), the transport runs or stands, the input is silent.
// `whileReading` (may be null) runs on that thread while the plug-in reads the block's first
// change, before the value reaches the plug-in: so a test plays a host that wrote further
// values after its audio thread had taken its queue for a block. False when the module refuses
// the call.
bool processWithQueue (juce::AudioPluginInstance& plugin,
                       const std::vector<std::pair<juce::AudioProcessorParameter*, float>>& queue, int numSamples,
                       bool playing, std::function<void()> whileReading = nullptr);

// The parameter whose name is `name` (case-insensitive), or null.
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name);
// The program named `name` (case-insensitive), or -1.
int findProgram (juce::AudioPluginInstance& plugin, const juce::String& name);

// Sets a parameter from the text the plug-in shows for a value ("10.0", "M/S", "On"), which
// may end in the parameter's unit ("187 ms"). False, leaving the parameter as it was, when the
// plug-in cannot read the text (a readable text gives the same value whatever the parameter
// held before, an unreadable one gives back the value held) or reads only a part of it: the
// text must be, unit aside, the text the plug-in shows for the value read (letter case aside)
// or, where the plug-in shows a number, a number ("7.5abc" and "Nope" for a list of names
// are not values, though the plug-in reads a value from each).
bool setParameterText (juce::AudioProcessorParameter& parameter, const juce::String& text);

// The number that `text` (blanks around it aside) is, all of it: digits with an optional sign,
// point and exponent, finite. False for anything else ("44100.5.5", "48000-1", "1e", "inf",
// "0x10").
bool readWholeNumber (const juce::String& text, double& value);

bool allFinite (const juce::AudioBuffer<float>& buffer);
// Same channels, same length, the same bits.
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Stereo (or mono) noise at `level`, partly correlated, the right channel louder: something
// for the plug-in to correct.
juce::AudioBuffer<float> programme (int channels, int samples, float level, unsigned seed);
} // namespace lumbra_host
