// Latency, play head, instance names and the registry of live instances of
// QuorvaneLabsAudioProcessor.

#include "QuorvaneLabsProcessor.h"

#include "HostCallDeferral.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <mutex>

//==============================================================================
// Latency

void QuorvaneLabsAudioProcessor::setNewLatencySamples (int numSamples)
{
    // Stored also when the host holds it already, so that a latency the audio thread stored
    // but the host never heard of (released meanwhile) is not reported later.
    const int previous = m_latencySamples.exchange (numSamples);
    if (numSamples == getLatencySamples())
        return;

    setLatencySamples (numSamples);

    // Only a change the user caused is worth a notice; a new rate, the host or a preset is not.
    if ((m_paramManager.getParamChangeFlags (-1) & FROM_UI) != 0 && numSamples != previous)
        m_latencyChanged = true;
}

void QuorvaneLabsAudioProcessor::setNewLatencySamplesAsync (int numSamples)
{
    const int previous = m_latencySamples.exchange (numSamples);
    if (numSamples == previous)
        return;
    if ((m_paramManager.getParamChangeFlags (-1) & FROM_UI) != 0)
        m_latencyChanged = true;
    m_latencyUpdater.signal();
}

void QuorvaneLabsAudioProcessor::followSettingsLatency() noexcept
{
    const int latency = latencyForHost();
    if (latency != m_latencySamples.load())
        setNewLatencySamplesAsync (latency);
}

bool QuorvaneLabsAudioProcessor::isLatencyChanged (bool consume)
{
    return consume ? m_latencyChanged.exchange (false) : m_latencyChanged.load();
}

//==============================================================================
// The message thread's work for the audio thread

struct QuorvaneLabsAudioProcessor::LatencyAsyncUpdater::Watch
{
    Watch() : fd (::eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Watch()
    {
        if (fd >= 0)
            ::close (fd);
    }

    // The event loop's callback, on the message thread.
    void fire()
    {
        std::uint64_t count = 0;
        [[maybe_unused]] const auto read = ::read (fd, &count, sizeof (count));
        deliver();
    }

    // The work, under the lock that stopWatching and the updater's end wait for. The host hears
    // of the report only once the lock is let go (the scope closes after the guard): a host may
    // take a lock of its own in its callback while, holding that lock on its UI thread, it
    // releases the plug-in, and the release waits for this lock.
    void deliver()
    {
        const HostCallDeferral::Scope hostCallsAfterTheLock;
        const std::lock_guard<std::recursive_mutex> lock (mutex);
        if (updater != nullptr)
            updater->applyAndReport();
    }

    const int fd;
    // Held while the message thread does the work, never while it calls the host. Recursive: a
    // listener that calls the host at once (not the VST3 wrapper, which defers) may release or
    // end the plug-in from inside the report, on this thread.
    std::recursive_mutex mutex;
    LatencyAsyncUpdater* updater = nullptr;
    std::atomic<bool> watching{false};
};

QuorvaneLabsAudioProcessor::LatencyAsyncUpdater::LatencyAsyncUpdater (QuorvaneLabsAudioProcessor& o)
    : owner (o), watch (std::make_shared<Watch>())
{
    watch->updater = this;
    if (watch->fd >= 0)
        juce::LinuxEventLoop::registerFdCallback (watch->fd, [w = watch] (int) { w->fire(); });
}

QuorvaneLabsAudioProcessor::LatencyAsyncUpdater::~LatencyAsyncUpdater()
{
    stopWatching();
    if (watch->fd >= 0)
        juce::LinuxEventLoop::unregisterFdCallback (watch->fd);

    // A callback already running finishes first; one that comes later finds no updater.
    const std::lock_guard<std::recursive_mutex> lock (watch->mutex);
    watch->updater = nullptr;
}

void QuorvaneLabsAudioProcessor::LatencyAsyncUpdater::signal() noexcept
{
    if (watch->fd >= 0)
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write (watch->fd, &one, sizeof (one));
    }
    else
    {
        triggerAsyncUpdate();
    }
}

// JUCE's message, where the event descriptor could not be made.
void QuorvaneLabsAudioProcessor::LatencyAsyncUpdater::handleAsyncUpdate() { watch->deliver(); }

void QuorvaneLabsAudioProcessor::LatencyAsyncUpdater::applyAndReport()
{
    {
        // The message thread may wait for the manager lock; the audio thread never does.
        const juce::ScopedLock sl (owner.m_paramManager.lock);
        owner.applyWaitingHostValues();
    }

    // juce::AudioProcessor tells its listeners only when the value differs from the one it
    // holds. Changes that come back to that value within one turn of this thread still reach
    // them: the host may have read one in between (the VST3 wrapper compares what the host last
    // read with the settings' latency and tells it when they differ).
    if (watch->watching.load())
    {
        const int latency = owner.m_latencySamples.load();
        if (latency != owner.getLatencySamples())
            owner.setLatencySamples (latency);
        else
            owner.juce::AudioProcessor::updateHostDisplay (
                juce::AudioProcessorListener::ChangeDetails().withLatencyChanged (true));
    }
}

void QuorvaneLabsAudioProcessor::LatencyAsyncUpdater::startWatching()
{
    watch->watching = true;
    // A latency stored while nobody watched is looked at now.
    if (owner.m_latencySamples.load() != owner.getLatencySamples())
        signal();
}

void QuorvaneLabsAudioProcessor::LatencyAsyncUpdater::stopWatching()
{
    watch->watching = false;
    cancelPendingUpdate();
    // A report the message thread is making (it found `watching` set) sets JUCE's latency first,
    // so the thread that calls this (the host's, releasing or preparing) sets it only after; a
    // later callback finds `watching` cleared and reports nothing. Only the setting is waited
    // for: the report's call into the host comes after the lock (see Watch::deliver).
    const std::lock_guard<std::recursive_mutex> lock (watch->mutex);
}

//==============================================================================
// Play head

void QuorvaneLabsAudioProcessor::setPlayHead (juce::AudioPlayHead* newPlayHead)
{
    auto wrapper = std::make_unique<QuorvaneLabsAudioPlayHead> (*this, newPlayHead);

    // The framework points at the new wrapper before the old one goes.
    juce::AudioProcessor::setPlayHead (wrapper.get());
    m_playHead = std::move (wrapper);
}

using PlayHead = QuorvaneLabsAudioProcessor::QuorvaneLabsAudioPlayHead;

PlayHead::QuorvaneLabsAudioPlayHead (QuorvaneLabsAudioProcessor& o, juce::AudioPlayHead* host)
    : owner (o), hostPlayHead (host)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> PlayHead::getPosition() const
{
    if (hostPlayHead == nullptr)
        return {};
    return hostPlayHead->getPosition();
}

bool PlayHead::canControlTransport() { return owner.m_hostApplication != nullptr; }

void PlayHead::transportPlay (bool shouldStartPlaying)
{
    const auto& api = juce::ReaperExtensions::native;
    if (owner.m_hostApplication == nullptr || api.OnPlayButton == nullptr || api.OnStopButton == nullptr)
        return;

    if (shouldStartPlaying)
        api.OnPlayButton();
    else
        api.OnStopButton();
}

void PlayHead::transportRecord (bool shouldStartRecording)
{
    const auto& api = juce::ReaperExtensions::native;
    if (owner.m_hostApplication == nullptr || api.CSurf_OnRecord == nullptr || api.CSurf_OnStop == nullptr)
        return;

    if (shouldStartRecording)
        api.CSurf_OnRecord();
    else
        api.CSurf_OnStop();
}

void PlayHead::transportRewind()
{
    const auto& api = juce::ReaperExtensions::native;
    if (owner.m_hostApplication != nullptr && api.CSurf_GoStart != nullptr)
        api.CSurf_GoStart();
}

void PlayHead::transportSetCursorPosition (double time)
{
    const auto& api = juce::ReaperExtensions::native;
    if (owner.m_hostApplication != nullptr && api.SetEditCurPos != nullptr)
        api.SetEditCurPos (time, true, true);
}

//==============================================================================
// Instance names

bool QuorvaneLabsAudioProcessor::isNameTakenByOther (const juce::String& name) const
{
    for (const auto* p : m_valid_processors)
        if (p != this && p->m_instanceName == name)
            return true;
    return false;
}

void QuorvaneLabsAudioProcessor::setInstanceName (const juce::String& name, bool autoNumber)
{
    const juce::ScopedLock sl (m_valid_processors_lock);

    if (autoNumber)
    {
        const auto base = name.isEmpty() ? juce::String (PRODUCT_NAME) : name;
        for (int n = 1; n <= MAX_INSTANCE_NUMBER; ++n)
        {
            const auto candidate = base + " (" + juce::String (n) + ")";
            if (!isNameTakenByOther (candidate))
            {
                m_instanceName = candidate;
                m_autoNamed = name.isEmpty();
                return;
            }
        }
        return;
    }

    if (!isNameTakenByOther (name))
    {
        m_instanceName = name;
        m_autoNamed = false;
        return;
    }

    // A taken name with a trailing number ("Bass 2") is numbered from its text before the
    // number ("Bass (1)", or the first free number).
    const auto last = name.getLastCharacter();
    if (last >= '0' && last <= '9' && name.containsChar (' '))
        setInstanceName (name.upToLastOccurrenceOf (" ", false, false), true);
}

juce::String QuorvaneLabsAudioProcessor::getInstanceName() const
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    return m_instanceName;
}

bool QuorvaneLabsAudioProcessor::isAutoNamed() const
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    return m_autoNamed;
}

bool QuorvaneLabsAudioProcessor::isInstanceNameUnique (const juce::String& name) const
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    return findInstance (name) == nullptr;
}

void QuorvaneLabsAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    if (m_autoNamed && properties.name.isNotEmpty())
        setInstanceName (properties.name, true);
}

juce::StringArray QuorvaneLabsAudioProcessor::enumerateInstances()
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    juce::StringArray names;
    for (const auto* p : m_valid_processors)
        names.add (p->m_instanceName);
    return names;
}

double QuorvaneLabsAudioProcessor::stringVersionToDouble (const juce::String& version)
{
    double result = 0.0;
    double weight = 1.0;
    for (const auto& part : juce::StringArray::fromTokens (version, ".", {}))
    {
        result += part.getDoubleValue() * weight;
        weight *= 0.001;
    }
    return result;
}

//==============================================================================
// Other live instances by name

QuorvaneLabsAudioProcessor* QuorvaneLabsAudioProcessor::findInstance (const juce::String& instanceName)
{
    for (auto* p : m_valid_processors)
        if (p->m_instanceName == instanceName)
            return p;
    return nullptr;
}

bool QuorvaneLabsAudioProcessor::dataReadyInstance (const juce::String& instanceName, int slot) const
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    const auto* p = findInstance (instanceName);
    return p != nullptr && p->isDataReady (slot);
}

const juce::var& QuorvaneLabsAudioProcessor::getVarInstance (const juce::String& instanceName, int slot) const
{
    static const juce::var none;
    const juce::ScopedLock sl (m_valid_processors_lock);
    const auto* p = findInstance (instanceName);
    return p != nullptr ? p->getSlotValue (slot) : none;
}

bool QuorvaneLabsAudioProcessor::executeForInstance (const juce::String& instanceName,
                                                     const std::function<bool (QuorvaneLabsAudioProcessor&)>& function)
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    auto* p = findInstance (instanceName);
    return p != nullptr && function != nullptr && function (*p);
}

bool QuorvaneLabsAudioProcessor::requestDataSyncInstance (const juce::String& instanceName, int slot)
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    auto* p = findInstance (instanceName);
    return p != nullptr && p->requestDataSync (slot);
}

void QuorvaneLabsAudioProcessor::setControlParamBroadcast (int id, const juce::var& value)
{
    const juce::ScopedLock sl (m_valid_processors_lock);
    for (auto* p : m_valid_processors)
        p->setControlParam (id, value);
}
