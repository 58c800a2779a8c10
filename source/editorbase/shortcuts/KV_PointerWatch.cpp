#include "shortcuts/KV_PointerWatch.h"

KV_PointerWatch::KV_PointerWatch (Query query, Clock clock)
    : m_query (query ? std::move (query) : Query ([] { return juce::Desktop::getMousePosition(); })),
      m_clock (clock ? std::move (clock) : Clock ([] { return juce::Time::getMillisecondCounter(); }))
{
}

KV_PointerWatch::~KV_PointerWatch() { watch (nullptr); }

void KV_PointerWatch::watch (juce::Component* component)
{
    if (component == m_watched.getComponent())
        return;
    if (auto* old = m_watched.getComponent())
        old->removeMouseListener (this);
    m_watched = component;
    m_known = false;
    m_outside_known = false;
    if (component != nullptr)
        component->addMouseListener (this, true);
}

bool KV_PointerWatch::isOverTheWatched (juce::Point<int> screen) const
{
    const auto* watched = m_watched.getComponent();
    return watched != nullptr && watched->getLocalBounds().contains (watched->getLocalPoint (nullptr, screen));
}

bool KV_PointerWatch::eventsReachTheWatched() const
{
    const auto* watched = m_watched.getComponent();
    return watched != nullptr && watched->isVisible() && watched->getPeer() != nullptr &&
           juce::Component::getNumCurrentlyModalComponents() == 0;
}

void KV_PointerWatch::follow (const juce::MouseEvent& e)
{
    // An event that places the pointer outside the editor (JUCE's fake moves do, from a
    // position they remember) tells nothing of the moves to come, unless a drag from the editor
    // is running.
    m_event_position = e.eventComponent->localPointToGlobal (e.position).roundToInt();
    m_event_ms = m_clock();
    m_known = m_watched != nullptr && (e.mods.isAnyMouseButtonDown() || isOverTheWatched (m_event_position));
    m_outside_known = false;
}

void KV_PointerWatch::mouseExit (const juce::MouseEvent& e)
{
    m_known = false;
    m_outside_known = false;
    noteAnswer (e.eventComponent->localPointToGlobal (e.position).roundToInt());
}

void KV_PointerWatch::noteAnswer (juce::Point<int> screen)
{
    if (!eventsReachTheWatched() || isOverTheWatched (screen))
        return;
    m_outside_known = true;
    m_outside_position = screen;
    m_outside_ms = m_clock();
}

bool KV_PointerWatch::eventsTell()
{
    if (!m_known)
        return false;
    if (!eventsReachTheWatched())
        m_known = false;
    return m_known;
}

juce::Point<int> KV_PointerWatch::screenPosition()
{
    if (!eventsTell())
    {
        // Elsewhere: the pointer comes back over the editor only with an event.
        if (m_outside_known && eventsReachTheWatched() && m_clock() - m_outside_ms < RECHECK_MS)
            return m_outside_position;
        m_outside_known = false;
        const auto asked = askDesktop();
        noteAnswer (asked);
        return asked;
    }
    const auto now = m_clock();
    if (now - m_event_ms < RECHECK_MS)
        return m_event_position;
    // Still where the last event left it? Then the events still tell where it is.
    m_event_ms = now;
    const auto asked = askDesktop();
    if (asked != m_event_position)
    {
        m_known = false;
        noteAnswer (asked);
    }
    return asked;
}

juce::Point<int> KV_PointerWatch::askDesktop()
{
    if (!m_in_tick)
        return m_query();
    if (!m_tick_answer_valid)
    {
        m_tick_answer = m_query();
        m_tick_answer_valid = true;
    }
    return m_tick_answer;
}
