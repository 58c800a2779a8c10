#pragma once

// Recorders for the editor's command tests: what a host hears, what an overlay sends, which
// menus the editor shows and which addresses it opens.

#include "EditorTestSupport.h"
#include "MenuRecorder.h"
#include "TestEditor.h"
#include "desktop/Launcher.h"

#include <memory>
#include <vector>

namespace editor_test
{
/** A host's listener: "v" for each parameter value, "d" for each display update. */
struct HostRecorder : juce::AudioProcessorListener
{
    explicit HostRecorder (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostRecorder() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { calls += "v"; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { calls += "d"; }

    /** The calls with each run of values as one "v" ("vd": values, then the display). */
    juce::String summary() const
    {
        juce::String s;
        for (auto c : calls)
            if (!(c == 'v' && s.endsWithChar ('v')))
                s += juce::String::charToString (c);
        return s;
    }
    void clear() { calls.clear(); }

    juce::AudioProcessor& processor;
    juce::String calls;
};

/** What an overlay sends: "action:<text>" and "close", in the order they arrive. */
struct OverlayMessages : juce::ChangeListener, juce::ActionListener
{
    explicit OverlayMessages (AbstractOverlay& o) : overlay (o)
    {
        overlay.addChangeListener (this);
        overlay.addActionListener (this);
    }
    ~OverlayMessages() override
    {
        overlay.removeChangeListener (this);
        overlay.removeActionListener (this);
    }
    void changeListenerCallback (juce::ChangeBroadcaster*) override { log.add ("close"); }
    void actionListenerCallback (const juce::String& a) override { log.add ("action:" + a); }

    /** Delivers what was sent and returns it, joined by blanks. */
    juce::String delivered()
    {
        pump (20);
        return log.joinIntoString (" ");
    }

    AbstractOverlay& overlay;
    juce::StringArray log;
};

using lumbra_test::MenuRecorder;

/** One item of a built menu. */
struct MenuEntry
{
    int id = 0; // 0: separator or header
    juce::String text;
    bool enabled = false, ticked = false, header = false, separator = false;

    bool operator== (const MenuEntry& o) const
    {
        return id == o.id && text == o.text && enabled == o.enabled && ticked == o.ticked && header == o.header &&
               separator == o.separator;
    }
};

inline std::vector<MenuEntry> entriesOf (const juce::PopupMenu& menu)
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        entries.push_back (
            {item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader, item.isSeparator});
    }
    return entries;
}

inline std::ostream& operator<< (std::ostream& os, const MenuEntry& e)
{
    return os << "{" << e.id << " \"" << e.text << "\"" << (e.enabled ? " on" : " off") << (e.ticked ? " ticked" : "")
              << (e.header ? " header" : "") << (e.separator ? " separator" : "") << "}";
}

/** A launcher that records the addresses it is asked to start. */
struct RecordingLauncher : Launcher
{
    bool start (const juce::String& address) override
    {
        started.add (address);
        return true;
    }
    juce::StringArray started;
};

/** A mouse press on a component with the given buttons. */
inline juce::MouseEvent pressOn (juce::Component& c, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> at (5.0f, 5.0f);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, at, now, 1, false);
}

inline const juce::ModifierKeys RIGHT_BUTTON (juce::ModifierKeys::rightButtonModifier);
inline const juce::ModifierKeys LEFT_BUTTON (juce::ModifierKeys::leftButtonModifier);
} // namespace editor_test
