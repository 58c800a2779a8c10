#pragma once

#include "AtomicIndexSet.h"
#include "DataInterface.h"
#include "GlobalParamList.h"
#include "HostLatency.h"
#include "HostValueFollowers.h"
#include "HostValueOrder.h"
#include "ReaperExtensions.h"
#include "UberParamManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

// The maker's audio-processor base between juce::AudioProcessor (driven by the host's plug-in
// wrapper) and the product. It owns the live parameter state (an UberParamManager over the
// product's ParamManager) and the maker-wide settings (GlobalParamList, "global.conf"),
// exposes one host parameter per product parameter (bypass included) and the preset slots as
// programs, saves and restores the state through the host, dispatches changed parameters to
// the product with a budget per audio block, wraps editor edits in host gestures, reports
// latency, wraps the host's play head and names every live instance of the process. The
// first instance names the maker's folder as the home of the process's FFTW wisdom
// (KV_FftPlanner: imported once, made by a background job where it is missing).
//
// The product derives from it (through KV_ProcessorBase) and gives processParameterChange,
// which carries one changed parameter into its signal processing, and the two three-argument
// processBlock overrides (it then also needs `using QuorvaneLabsAudioProcessor::processBlock;`
// to keep the two-argument forms visible).
//
// Locks, always in this order when both are held: the callback lock (getCallbackLock(), held
// by the wrapper around audio processing), then the UberParamManager lock. No dispatch and no
// host value waits for the manager lock: they only try it, and what could not be done is done
// by the next that gets it (see processParametersChange and QuorvaneLabsAudioProcessorParameter::
// setValue), so the audio thread never waits for a thread that holds the manager lock.
// User-interface code never waits for the audio thread, nor holds a lock the audio thread takes
// while the audio engine runs: setParameterNotifyingHost, updateHostDisplay, setCurrentProgram,
// notifyHost's meta step and the editor's tick dispatch only while the engine does not run, and
// then only try the callback lock (dispatchWhileAudioStopped); processAllParametersChange
// (prepare, when no block runs) holds it for a whole dispatch. Host notifications are sent with
// neither lock held, and the audio thread sends none.
// The registry of live instances and every instance's name are guarded by one recursive
// process-wide lock.
class QuorvaneLabsAudioProcessor : public juce::AudioProcessor,
                                   public DataInterface,
                                   public HostValueFollowers,
                                   public HostValueOrder,
                                   public HostLatency
{
public:
    class QuorvaneLabsAudioProcessorParameter;
    class QuorvaneLabsAudioPlayHead;

    // The audio thread's requests to the message thread: report a latency it stored, apply
    // host values it could not apply. The audio thread neither posts a message (which would
    // allocate in JUCE's message queue) nor waits: signal() writes to an event descriptor that
    // JUCE's event loop watches, and the loop's thread does the work (applyAndReport). That
    // thread is the host's own UI thread while an editor has attached the host's run loop, else
    // the module's JUCE message thread. Nothing runs between signals: no timer, no polling.
    // JUCE's latency has two writers, one at a time: the prepare, on the host's thread, and
    // this work, between startWatching and stopWatching. startWatching comes after the
    // prepare's report (the message thread finds `watching` set only after it), and
    // stopWatching returns only once a report the message thread is making has set the
    // latency. The report tells the host after letting its lock go (HostCallDeferral.h), so a
    // release or prepare never waits for a call into the host.
    class LatencyAsyncUpdater : public juce::AsyncUpdater
    {
    public:
        explicit LatencyAsyncUpdater (QuorvaneLabsAudioProcessor& o);
        ~LatencyAsyncUpdater() override;
        // JUCE's message in place of the event descriptor, where that could not be made.
        void handleAsyncUpdate() override;
        // From the end of the prepare (once the latency for the new rate is reported) until
        // releaseResources, the next prepare or the processor's end; the message thread then
        // is the only one that reports latencies. stopWatching waits for a report the message
        // thread is making to set the latency (not for its call into the host).
        void startWatching();
        void stopWatching();
        // From any thread, the audio thread included: one write, no lock, no allocation.
        void signal() noexcept;

    private:
        // Shared with the event loop's callback, which may run once more after this object is
        // gone: it then finds no updater.
        struct Watch;

        // On the message thread: applies waiting host values and, while watching, reports the
        // stored latency.
        void applyAndReport();

        QuorvaneLabsAudioProcessor& owner;
        std::shared_ptr<Watch> watch;
    };

    static constexpr const char* PRODUCT_NAME = "Lumbra";
    static constexpr const char* CONFIG_FILE_NAME = "Lumbra.conf";
    static constexpr const char* GLOBAL_CONFIG_FILE_NAME = "global.conf";
    static constexpr const char* RENDERING_SECTION = "rendering";
    static constexpr const char* ALWAYS_HIGHEST_QUALITY_KEY = "always_highest_quality";
    static constexpr uint64_t MAX_REMOTE_MESSAGE_SIZE = 8192;
    // The state element's mark of the host's bypass switch. Not a sound setting: the copy
    // text and the presets do not carry it.
    static constexpr const char* HOST_BYPASS_ATTRIBUTE = "_HostBypass_";

    // The id handed to processParameterChange when the band count changed.
    static constexpr int BAND_COUNT_CHANGED = 20000;
    // Host samples per parameter the audio thread dispatches in one block.
    static constexpr int SAMPLES_PER_DISPATCHED_PARAMETER = 32;
    static constexpr int MAX_DISPATCH_PASSES = 3;
    // Automatic instance names are numbered 1..MAX_INSTANCE_NUMBER.
    static constexpr int MAX_INSTANCE_NUMBER = 999;

    // Indices of the maker-wide settings in m_globalParams.
    enum GlobalParamIndex
    {
        SLIDER_MODE = 0,
        MOUSE_SENSITIVITY,
        USE_OPENGL,
        CHECK_FOR_UPDATE,
        SHOW_UPDATE_NOTIFICATIONS,
        CACHE_ANALYZED_AUDIO_FILES,
        INSTANCE_ID,
        NUM_GLOBAL_PARAMS
    };

    struct extension_Marker
    {
        double position = 0.0;
        juce::String name;
        int index = -1;
    };

    struct extension_Region
    {
        double start = 0.0;
        double end = 0.0;
        juce::String name;
        int index = -1;
    };

    // Takes manager. numSlots, the unused integer and meters go to the data interface.
    // hostOrder, when not empty, is a host-order table of parameter indices (host index j
    // wraps parameter hostOrder[j]).
    QuorvaneLabsAudioProcessor (ParamManager* manager, int numSlots, int unused,
                                std::initializer_list<DataInterface::MeterInfo> meters, const BusesProperties& buses,
                                const std::vector<int>& hostOrder);
    ~QuorvaneLabsAudioProcessor() override;

    //==============================================================================
    // juce::AudioProcessor

    const juce::String getName() const override { return PRODUCT_NAME; }
    // The base part of the product's prepare: stores the rate and hands it to the parameters,
    // re-reads the rendering setting. The block size is kept by juce::AudioProcessor.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool supportsDoublePrecisionProcessing() const override { return true; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;

    // The host parameter whose parameter carries PARAM_HOST_BYPASS, or null.
    juce::AudioProcessorParameter* getBypassParameter() const override;
    // The host's own bypass switch (set through the bypass parameter). The two-argument
    // processBlock passes it on as the block's bypassed flag.
    bool isHostBypassed() const noexcept { return m_hostBypass.load(); }

    int getNumPrograms() override;
    int getCurrentProgram() override;
    // Selects the preset as the host's choice (after the host values that wait, which came
    // first) and dispatches (dispatchWhileAudioStopped). The host is sent no values: the
    // VST3 wrapper's controller takes the program's values from the parameters and has the
    // host read them again (a restart with changed values) on the thread that selected it. A
    // value sent as an edit could reach the host after, and undo, a later state load.
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    // The live state (values, presets, A/B, undo history) in an element named after the
    // product ("Lumbra"). The host's bypass switch, when on, is the element's attribute
    // HOST_BYPASS_ATTRIBUTE ("1"); readers that predate it ignore it.
    void getStateInformation (juce::MemoryBlock& destData) override;
    // A state of this product is restored, the host's bypass switch with it (off when the
    // state does not hold it); a block that holds no XML or another element returns the
    // instance to the factory bank with every parameter marked FACTORY_DEFAULTS and the
    // switch off; a state of ours that cannot be read changes nothing. Host values that wait
    // (they came before the state) are dropped, the host is sent no values (it reads them from
    // the controller after a state load) and its program list is asked to follow the preset
    // names the state brings. Nothing is dispatched here.
    void setStateInformation (const void* data, int sizeInBytes) override;
    // The tag of the state element: the product name without blanks.
    static juce::String getStateTag();

    // Wraps the host's play head (see QuorvaneLabsAudioPlayHead).
    void setPlayHead (juce::AudioPlayHead* newPlayHead) override;
    // While the name is automatic, the first non-empty track name becomes the name's base.
    void updateTrackProperties (const TrackProperties& properties) override;

    //==============================================================================
    // Added processing operations

    // The base does nothing.
    virtual void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed);
    // The base runs the double-precision form on a converted copy of the buffer (channels
    // that the buffer lacks read zeros) and converts the output back.
    virtual void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    // The product applies one changed parameter to its signal processing: a static index, a
    // band parameter id (10000 + band * 100 + k) or BAND_COUNT_CHANGED.
    virtual void processParameterChange (int id) = 0;

    //==============================================================================
    // Parameter-change dispatch and host notification

    // Hands changed parameters to processParameterChange: meta parameters and a band-count
    // change first, then at most a budget of changed parameters in rising id order (static
    // ones, then dynamic band ones), in up to three passes under the manager lock. On the
    // audio thread (true; the caller holds the callback lock) the budget is the block size / 32
    // while the audio engine runs; elsewhere every static parameter. The manager lock is only
    // tried: while another thread holds it, the changes stay marked for the next call, and
    // nothing waits. Host values that wait for the lock are applied first. Only parameters
    // marked changed are visited (their change marks), not every parameter. Allocates nothing.
    // Does nothing while a remote backend is attached.
    void processParametersChange (bool fromAudioThread);
    // Every pending change, under the callback lock (waited for) and the manager lock.
    void processAllParametersChange();
    // The budgeted dispatch on the calling thread (not the audio thread), but only while the
    // audio engine does not run (isAudioStarted) and the callback lock is free, which is then
    // only tried; true when it dispatched. While the engine runs its blocks dispatch, and no
    // other thread holds the callback lock, which the wrapper takes for every block: the audio
    // thread never waits for the editor.
    bool dispatchWhileAudioStopped();
    void processMetaParametersChange();
    // BAND_COUNT_CHANGED when the band count differs from the one last dispatched.
    void processBandsChanged();
    // A round-robin dispatch of one static and one band parameter per call, chosen from a
    // running sample counter, after the meta step; then the data interface's audio hook.
    void processParametersChangeFast (int numSamples);

    // An editor edit (index, normalised value): recorded by the manager, dispatched
    // (dispatchWhileAudioStopped), and sent to the host (as one gesture unless a gesture is
    // open).
    void setParameterNotifyingHost (int index, float normalisedValue);
    void beginParameterChangeGesture (int index);
    void endParameterChangeGesture (int index);
    // Sends the host every host-visible value it has not yet seen (after the meta step, which
    // the audio engine's next block runs while it runs).
    void notifyHost();
    // The same without the meta step, so without the callback lock.
    void sendChangedValuesToHost();
    // Clears every parameter's host bit: the host learns the values otherwise (a restart).
    void forgetHostChanges();
    // Dispatches (dispatchWhileAudioStopped) and asks the host to re-read parameter
    // information, latency and the program.
    void updateHostDisplay();
    // A value computed by the signal side, passed to the host.
    void setParameterFromDSP (int index, float normalisedValue);
    void sendParamUpdateToHost (int hostIndex, float value);

    // The followers hold one scale per value of the driver (a discrete parameter: its integer
    // value selects their scale), so a value of the driver moves their knob positions and keeps
    // their logical values (the product's channel mode and Target values). Set once, in the
    // product's constructor.
    void setScaleFollowers (int driverId, std::vector<int> followerIds);
    // Sends the host those followers whose host bit is set, taking the bits; true when any was
    // sent. For the editor, on the message thread, after it changed the driver itself: the VST3
    // wrapper turns each into an edit on the host's UI thread (or, on another thread, into a
    // value the host reads again from the controller, which this then asks for). A driver the
    // host sets leaves the followers' host bits clear: the controller moves them itself
    // (valueAfterMove), so nothing of it goes to the host from the processor.
    bool sendMovedValuesToHost();

    // HostValueFollowers: the driver moves the followers; a follower's new host value is its
    // position on the driver's new scale (Parameter::normalizedOnScale).
    bool movesOtherValues (const juce::AudioProcessorParameter& parameter) const override;
    float valueAfterMove (const juce::AudioProcessorParameter& mover, float before, float after,
                          const juce::AudioProcessorParameter& follower, float held) const override;
    float valueForProcessor (const juce::AudioProcessorParameter& follower, float value,
                             const std::function<float (const juce::AudioProcessorParameter&)>& heldValueOf) const override;

    // HostValueOrder: a host value of one of this processor's host parameters is set, or waits
    // for the manager lock, as setValue does, unless a value of that parameter with a later
    // ticket was set or waits (the host's bypass switch keeps no order). setValue takes a ticket
    // of its own as the value comes.
    std::uint64_t takeHostValueTicket() noexcept override;
    void setHostValue (juce::AudioProcessorParameter& parameter, float value, std::uint64_t ticket) override;

    //==============================================================================
    // Latency, play head, instance names

    // Reports a new latency to the host (at once, on the calling thread: the prepare path,
    // while the message thread does not watch, see LatencyAsyncUpdater); a change while an
    // editor edit is among the change reasons raises the latency-changed flag.
    void setNewLatencySamples (int numSamples);
    // The same for a latency found on the audio thread: it is stored and the flag raised at
    // once, while the host hears of it from the message thread (LatencyAsyncUpdater, signalled
    // at once), so the audio thread neither calls into the host nor allocates. Compared with
    // the latency last stored rather than the host's, which the message thread writes.
    void setNewLatencySamplesAsync (int numSamples);
    // HostLatency: the latency of the settings as the host reads them (latencyOfSettings), at
    // the rate the host set up; the product's latencyOfSettings follows the set-up if it can. A
    // product whose output takes a new latency later than its settings do, while audio flows,
    // answers with the output's own here.
    int latencyForHost() const noexcept override { return latencyOfSettings(); }
    void setUpForHost (double) override {}
    // The latency the settings the processor holds give at the rate it was last set up or
    // prepared for, their values as the host reads them (a host value waiting for the manager lock
    // included); the product's own, any thread, no lock. This one: the latency last stored.
    virtual int latencyOfSettings() const noexcept { return m_latencySamples.load(); }
    // Stores the latency the host is to read (latencyForHost) when it differs from the one
    // stored, for the message thread to report (setNewLatencySamplesAsync): after whatever may
    // have changed a setting or the output's delay, on any thread, the audio thread included.
    void followSettingsLatency() noexcept;
    // A parameter's normalised value as the host reads it: the host value waiting for the
    // manager lock, else the parameter's own. Any thread.
    float hostNormalisedValue (int index) const noexcept;
    // The latency-changed flag; consume clears it.
    bool isLatencyChanged (bool consume);
    int getLatencyReported() const { return m_latencySamples.load(); }
    // Called by the prepare of the product's processor template when it is done.
    void watchLatencyFromAudioThread() { m_latencyUpdater.startWatching(); }

    // With autoNumber: name (or the product name when empty) + " (n)" with the first n from 1
    // that no other live instance carries. Without: the name itself unless another instance
    // carries it; a taken name ending in a digit after a blank is numbered from the text before
    // the blank. Anything else leaves the name as it is.
    void setInstanceName (const juce::String& name, bool autoNumber);
    juce::String getInstanceName() const;
    bool isAutoNamed() const;
    // True when no live instance, this one included, carries exactly this name.
    bool isInstanceNameUnique (const juce::String& name) const;
    // The names of every live instance in registry order.
    static juce::StringArray enumerateInstances();

    // With REAPER attached its Audio_IsRunning, otherwise whether the audio thread has
    // dispatched since the last prepare or release.
    bool isAudioStarted() const;
    // "1.1.0" -> 1.001: each part times 0.001 to the power of its position.
    static double stringVersionToDouble (const juce::String& version);

    // Operations on another live instance, found by its instance name (under the registry
    // lock; false, or a void value, when none carries it).
    bool dataReadyInstance (const juce::String& instanceName, int slot) const;
    // Valid only while that instance lives.
    const juce::var& getVarInstance (const juce::String& instanceName, int slot) const;
    bool executeForInstance (const juce::String& instanceName,
                             const std::function<bool (QuorvaneLabsAudioProcessor&)>& function);
    bool requestDataSyncInstance (const juce::String& instanceName, int slot);
    // setControlParam on every live instance, in registry order.
    void setControlParamBroadcast (int id, const juce::var& value);

    //==============================================================================
    // REAPER's marker, region, cursor and transport functions (null object: nothing)

    // Connects through the host's VST3 host-application object when it is REAPER's.
    void extension_VST3_setIHostApplication (void* hostApplication);
    bool extension_isMarkerAPIAvailable() const;
    bool extension_isRegionAPIAvailable() const;
    // The host's marker number, -1 without the API.
    int extension_AddProjectMarker (double position, const juce::String& name, int index, juce::Colour colour);
    bool extension_SetProjectMarker (int index, double position, const juce::String& name, juce::Colour colour);
    bool extension_DeleteProjectMarker (int index);
    int extension_AddProjectRegion (double start, double end, const juce::String& name, int index, juce::Colour colour);
    bool extension_DeleteProjectRegion (int index);
    std::vector<extension_Marker> extension_EnumProjectMarkers() const;
    std::vector<extension_Region> extension_EnumProjectRegions() const;
    // 0 for transparent black (the host's own colour), else ColorToNative | 0x1000000.
    static int extension_colourToNative (juce::Colour colour);
    juce::ReaperExtensions* getHostApplication() const { return m_hostApplication.get(); }

    //==============================================================================
    // Read by the product, the processor template and the editor

    UberParamManager m_paramManager;
    GlobalParamList m_globalParams;
    double m_sampleRate = 44100.0;
    bool m_alwaysHighestQuality = false;

    ParamManager& getParamManager() { return *m_paramManager.paramManager; }
    const ParamManager& getParamManager() const { return *m_paramManager.paramManager; }
    QuorvaneLabsAudioProcessorParameter* getHostParameter (int hostIndex) const;

private:
    // A host value of `parameter` with its ticket (see HostValueOrder): set under the manager
    // lock, after the values that wait, or held to wait for it.
    void setHostValueOf (QuorvaneLabsAudioProcessorParameter& parameter, float newValue, std::uint64_t ticket);
    // Host values that arrived while another thread held the manager lock: the one with the
    // latest ticket per parameter, applied in the order of their tickets (a value that moves
    // others, the channel mode, comes before or after a Target value as the host gave them)
    // under the lock by the next dispatch, host value, program change or state save, or by the
    // message thread, which is signalled. A value counts as waiting until it has been applied,
    // so the host parameter answers with it until the parameter holds it (a host compares a new
    // value with the one it reads, and skips one it finds equal).
    // applyHostValue and applyWaitingHostValues need the manager lock held.
    void holdHostValue (int index, float normalised, std::uint64_t ticket) noexcept;
    bool isHostValueWaiting (int index) const noexcept;
    float getWaitingHostValue (int index) const noexcept;
    // Sets the parameter unless a value of it with a later ticket was set; true when it set it.
    bool applyHostValue (int index, float normalised, std::uint64_t ticket);
    // True when it applied any.
    bool applyWaitingHostValues();
    // The whole ticket of a waiting value from the 31 bits its slot keeps: the values that wait
    // are among the latest, far fewer than 2^30 tickets back.
    std::uint64_t ticketOfWaitingValue (std::uint64_t slot) const noexcept;
    // Forgets every waiting host value (a state load replaces them).
    void dropWaitingHostValues() noexcept;
    // The followers' scale that a host value of the driver selects (see setScaleFollowers).
    int scaleOfDriverValue (float hostValue) const;
    // The manager index of a host parameter that is a scale follower; -1 for any other.
    int scaleFollowerIdOf (const juce::AudioProcessorParameter& parameter) const;
    // A follower's host value on scale `from` moved to scale `to`.
    float onScale (int id, float hostValue, int from, int to) const;

    // Static and dynamic band parameters with a pending processing-side change, at most
    // budget in all (count carries what was dispatched before). Caller holds the manager lock.
    void dispatchStatic (int& count, int budget);
    void dispatchDynamicBands (int& count, int budget);
    int dispatchBudget (bool fromAudioThread) const;
    // The host index of a parameter id, -1 when it has no host parameter.
    int hostIndexOf (int id) const;
    // Clears the parameter's host bit under the manager lock.
    void clearHostChange (int id);
    // Only other live instances count. Caller holds the registry lock.
    bool isNameTakenByOther (const juce::String& name) const;
    // The live instance with that name, or null. Caller holds the registry lock.
    static QuorvaneLabsAudioProcessor* findInstance (const juce::String& instanceName);
    // The current project, or null. Caller checked that the API is available.
    ReaProject* currentProject() const;
    template <typename Entry, typename Keep>
    std::vector<Entry> enumMarkers (Keep&& keep) const;

    QuorvaneLabsAudioProcessorParameter* m_bypassParameter = nullptr;
    std::vector<QuorvaneLabsAudioProcessorParameter*> m_hostParameters;
    std::atomic<bool> m_audioRunning{false};
    std::vector<int> m_metaParameters;
    int m_scaleDriver = -1;
    std::vector<int> m_scaleFollowers;
    std::atomic<int> m_latencySamples{0};
    std::atomic<bool> m_latencyChanged{false};
    juce::String m_instanceName;
    bool m_autoNamed = true;
    std::unique_ptr<juce::ReaperExtensions> m_hostApplication;
    std::unique_ptr<QuorvaneLabsAudioPlayHead> m_playHead;
    // The static parameters whose processing-side change bit was raised (each parameter raises
    // its own, see Parameter::setDspChangeMark): the dispatch visits only these.
    AtomicIndexSet m_dspChangeMarks;
    // Host values waiting for the manager lock, by manager index: the indices to visit, and per
    // parameter its value (the low 32 bits) with WAITING_HOST_VALUE set while it waits and the
    // low 31 bits of its ticket above (tickets counted by m_hostValueTickets). The value, its
    // flag and its ticket change in one exchange, which keeps a waiting value with a later
    // ticket, and the flag is cleared only if no newer value came while the one read was
    // applied. m_waitingOrder (room for every parameter, under the manager lock) sorts the
    // waiting ones by ticket without allocating; a slot that took a newer value after the sort is
    // left, with the entries after it, for the next pass. m_appliedHostValueTickets holds, per
    // parameter, the ticket of the host value it was set to last (0 for none; set under the
    // manager lock, read anywhere).
    static constexpr std::uint64_t WAITING_HOST_VALUE = std::uint64_t (1) << 32;
    static constexpr int HOST_VALUE_TICKET_SHIFT = 33;
    AtomicIndexSet m_waitingHostValueIndices;
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_waitingHostValues;
    std::unique_ptr<std::atomic<std::uint64_t>[]> m_appliedHostValueTickets;
    std::atomic<std::uint64_t> m_hostValueTickets{0};
    std::vector<std::pair<std::uint64_t, int>> m_waitingOrder;
    bool m_applyingWaitingHostValues = false; // under the manager lock
    LatencyAsyncUpdater m_latencyUpdater{*this};
    std::atomic<bool> m_hostBypass{false};
    int m_numBands = 0;

    // The float path's double-precision copy, sized by prepareToPlay.
    juce::AudioBuffer<double> m_doubleBuffer;
    // Samples seen by processParametersChangeFast.
    juce::int64 m_fastSampleCounter = 0;

    static std::set<QuorvaneLabsAudioProcessor*> m_valid_processors;
    static juce::CriticalSection m_valid_processors_lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneLabsAudioProcessor)
};

//==============================================================================
// One host parameter: every question goes to the wrapped parameter of the ParamManager and
// every host edit to the UberParamManager. The bypass parameter's state is the host's switch
// OR the wrapped parameter (the editor's bypass control). A host edit never waits for the
// manager's lock (the wrapper gives automation on the audio thread): while another thread holds
// it, the value waits in the processor and the parameter answers with it (getValue,
// getCurrentValueAsText) until it is applied.
class QuorvaneLabsAudioProcessor::QuorvaneLabsAudioProcessorParameter : public juce::AudioProcessorParameter
{
public:
    QuorvaneLabsAudioProcessorParameter (QuorvaneLabsAudioProcessor& owner, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    // A text the parameter cannot read gives the current value back.
    float getValueForText (const juce::String& text) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    Category getCategory() const override { return genericParameter; }
    juce::String getCurrentValueAsText() const override;
    juce::StringArray getAllValueStrings() const override;

    // The manager index of the wrapped parameter.
    int getManagerIndex() const { return index; }
    bool isBypass() const;

private:
    const Parameter& param() const;
    // The parameter's normalised value, or the host's value that waits to be applied.
    float normalisedValue() const;

    QuorvaneLabsAudioProcessor& owner;
    const int index;
};

//==============================================================================
// The play head the product sees: the host's position, and with REAPER attached its transport
// and edit cursor.
class QuorvaneLabsAudioProcessor::QuorvaneLabsAudioPlayHead : public juce::AudioPlayHead
{
public:
    QuorvaneLabsAudioPlayHead (QuorvaneLabsAudioProcessor& owner, juce::AudioPlayHead* hostPlayHead);

    juce::Optional<PositionInfo> getPosition() const override;
    bool canControlTransport() override;
    void transportPlay (bool shouldStartPlaying) override;
    void transportRecord (bool shouldStartRecording) override;
    void transportRewind() override;
    void transportSetCursorPosition (double time);

private:
    QuorvaneLabsAudioProcessor& owner;
    juce::AudioPlayHead* hostPlayHead;
};
