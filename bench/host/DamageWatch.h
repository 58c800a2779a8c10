#pragma once

#include <string>
#include <vector>

// What the X server reports drawn into a window and the windows below it: the open-time
// benchmark's way to see, from the host's side, when a plug-in's editor has painted. A VST3
// editor draws into a child window of its own through the plug-in's own connection to the
// server, so neither the host's components nor its JUCE see that drawing; the server's DAMAGE
// extension reports it. Free of JUCE headers (Xlib's macros clash with JUCE's names).
namespace lumbra_bench
{
class DamageWatch
{
public:
    // A connection of its own to $DISPLAY; unusable (`error` set) without a display or without
    // the DAMAGE extension.
    explicit DamageWatch (std::string& error);
    ~DamageWatch();

    bool isUsable() const { return m_display != nullptr; }

    // Watches every window below `window` that has no child window of its own (a plug-in's
    // editor window inside a host's frame), or `window` itself when it has none. Returns how
    // many windows are watched.
    int watchLeavesOf (unsigned long window);

    // Reads the events that have arrived; true when one of them reported drawing in a watched
    // window.
    bool drawingReported();

    // Whether a watched window shows a pixel with a colour channel above `level` (0..255): the
    // editor's start-up curtain, black and then half transparent black, lets none through.
    bool showsPixelAbove (int level);

    // Stops watching the windows watched so far.
    void unwatchAll();

    DamageWatch (const DamageWatch&) = delete;
    DamageWatch& operator= (const DamageWatch&) = delete;

private:
    void* m_display = nullptr; // ::Display*
    int m_eventBase = 0;
    std::vector<unsigned long> m_windows, m_damages;
};
} // namespace lumbra_bench
