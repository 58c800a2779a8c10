#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** Where the pointer is on the screen, for the 60 Hz ticks of a product panel, without asking
    the window system on every tick (on X11 each question is a synchronous round trip).

    While JUCE's mouse events place the pointer over the watched component (the editor) or one
    of its children, or a drag that began there is running, the position of the last event is
    the answer: every move over the window reaches the editor as an event. Otherwise the
    desktop is asked: the pointer is elsewhere (after the editor's last `mouseExit`, or an
    event outside the editor without a button held, such as JUCE's fake moves), no event
    has come yet, a modal component is up (it holds back the editor's mouse events), the
    editor is hidden or off the desktop, or the last event is older than `RECHECK_MS` (another
    client may have grabbed the pointer and taken it away without an exit event; a question
    whose answer differs from the event position hands over to the desktop until the next
    event). An answer (the desktop's or an event's) that places the pointer outside the shown
    editor stands for `RECHECK_MS`, until an event comes: the pointer comes back over the window
    only with an event (an enter, a move), so a pointer resting elsewhere costs two questions a
    second, not one per tick. Within one tick (`Tick`) the desktop is asked at most once.

    The desktop is read through `Query` (by default `juce::Desktop::getMousePosition`), which
    tests replace. Costs: one mouse listener on the watched component; a read compares a few
    values, or asks the desktop once; nothing allocates. Message thread only. */
class KV_PointerWatch : private juce::MouseListener
{
public:
    using Query = std::function<juce::Point<int>()>;
    using Clock = std::function<juce::uint32()>;

    /** An event position older than this, or an answer outside the editor, is confirmed by the
        desktop. */
    static constexpr juce::uint32 RECHECK_MS = 500;

    /** An empty query reads `juce::Desktop::getMousePosition`, an empty clock
        `juce::Time::getMillisecondCounter`. */
    explicit KV_PointerWatch (Query query = {}, Clock clock = {});
    ~KV_PointerWatch() override;

    /** Listens to the mouse events of this component and its children (null: of none). The
        same component again changes nothing. */
    void watch (juce::Component* component);
    juce::Component* getWatched() const { return m_watched.getComponent(); }

    /** The pointer's position on the screen. */
    juce::Point<int> screenPosition();

    /** One tick: while it lives, the desktop is asked at most once. */
    class Tick
    {
    public:
        explicit Tick (KV_PointerWatch& watch) : m_watch (watch)
        {
            m_watch.m_in_tick = true;
            m_watch.m_tick_answer_valid = false;
        }
        ~Tick() { m_watch.m_in_tick = false; }

    private:
        KV_PointerWatch& m_watch;
        JUCE_DECLARE_NON_COPYABLE (Tick)
    };

private:
    void mouseEnter (const juce::MouseEvent& e) override { follow (e); }
    void mouseMove (const juce::MouseEvent& e) override { follow (e); }
    void mouseDown (const juce::MouseEvent& e) override { follow (e); }
    void mouseDrag (const juce::MouseEvent& e) override { follow (e); }
    void mouseUp (const juce::MouseEvent& e) override { follow (e); }
    void mouseExit (const juce::MouseEvent& e) override;

    void follow (const juce::MouseEvent& e);
    bool eventsTell();
    /** The watched component is shown and no modal component holds back its events. */
    bool eventsReachTheWatched() const;
    bool isOverTheWatched (juce::Point<int> screen) const;
    /** An answer outside the shown editor stands for RECHECK_MS (until an event comes). */
    void noteAnswer (juce::Point<int> screen);
    juce::Point<int> askDesktop();

    Query m_query;
    Clock m_clock;
    juce::Component::SafePointer<juce::Component> m_watched;
    /** The last event placed the pointer over the watched component, or a drag from it runs. */
    bool m_known = false;
    juce::Point<int> m_event_position;
    juce::uint32 m_event_ms = 0;
    bool m_outside_known = false;
    juce::Point<int> m_outside_position;
    juce::uint32 m_outside_ms = 0;
    bool m_in_tick = false;
    bool m_tick_answer_valid = false;
    juce::Point<int> m_tick_answer;

    JUCE_DECLARE_NON_COPYABLE (KV_PointerWatch)
};
