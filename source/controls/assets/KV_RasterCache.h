#pragma once

#include <juce_graphics/juce_graphics.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

/** The process's renderings of artwork into images, shared by everyone who draws the same
    thing at the same pixel size: the layers of every asset of every editor, the panel's
    background.

    A rendering is found by its key: what was drawn (`source`, an id unique in the process,
    such as a KV_SvgDocument's), how (`variant`: an angle, a placement, a kind of drawing, as
    the user defines) and into which pixels (the rectangle's size and the device's pixel scale).
    `findOrRender` returns the image of that key, rendering it with the given function when the
    process has none. Images are reference-counted: what a holder keeps stays valid whatever the
    cache does. Images no one else holds are kept for later requests up to a budget of bytes,
    beyond which the least recently requested go.

    Lifetime: a process-wide instance, made on first use and deleted with JUCE's other
    DeletedAtShutdown objects. Thread-safe: rendering happens outside the lock, so two threads
    asking for the same missing key may both render it (the first to finish is kept), unless one
    reserved it first. */
class KV_RasterCache : private juce::DeletedAtShutdown
{
public:
    struct Key
    {
        juce::uint64 source = 0;
        /** The size the drawing is fitted into, in logical pixels, and the pixel scale. */
        float width = 0.0f;
        float height = 0.0f;
        float pixelScale = 1.0f;
        /** The user's own distinctions (an angle, placement flags, a kind of drawing). */
        float angle = 0.0f;
        int variant = 0;

        bool operator== (const Key& o) const
        {
            return source == o.source && width == o.width && height == o.height && pixelScale == o.pixelScale &&
                   angle == o.angle && variant == o.variant;
        }
    };

    /** The rendering of `key`; made by `render` when the process has none. `render` must return
        the same picture for the same key whatever the thread; an invalid image is not kept.
        While the key is reserved (another thread renders it), waits for that rendering. */
    static juce::Image findOrRender (const Key& key, const std::function<juce::Image()>& render);

    /** Reserves `key` for a rendering the caller makes elsewhere (a background thread): until
        `publish` or `abandon`, findOrRender of the key waits for it instead of rendering the same
        picture again. False (nothing reserved) when the key is kept or reserved already. */
    static bool reserve (const Key& key);
    /** Keeps the rendering of a reserved key (an invalid image counts as `abandon`) and wakes
        those who wait for it. */
    static void publish (const Key& key, const juce::Image& image);
    /** Gives up a reserved key: those who wait for it render it themselves. */
    static void abandon (const Key& key);
    /** Whether a rendering of the key is kept now (tests). */
    static bool isKept (const Key& key);

    /** Renderings made since the process started (diagnostics and tests). */
    static int getRenderCount();
    /** Calls of findOrRender since the process started that found their key reserved and
        waited for it (tests: a thread releases the rendering once someone waits). */
    static int getWaitCount();
    /** Renderings kept now. */
    static int getNumKept();
    /** Forgets every rendering no one else holds (tests start from an empty cache). */
    static void forgetUnused();

    /** The bytes of renderings no one else holds that are kept at most. */
    static constexpr size_t UNUSED_BUDGET_BYTES = 48u << 20;

    ~KV_RasterCache() override;

private:
    KV_RasterCache() = default;
    static KV_RasterCache& instance();
    struct Entry
    {
        Key key;
        juce::Image image;
        juce::uint64 lastUse = 0;
    };

    void trim();
    Entry* find (const Key& key);
    bool isReserved (const Key& key) const;
    void keep (const Key& key, const juce::Image& image);
    std::mutex m_lock;
    std::condition_variable m_settled; // a reserved key was published or abandoned
    std::vector<Entry> m_entries;
    std::vector<Key> m_reserved;
    juce::uint64 m_uses = 0;

    JUCE_DECLARE_NON_COPYABLE (KV_RasterCache)
};
