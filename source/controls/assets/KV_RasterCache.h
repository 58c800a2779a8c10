#pragma once

#include <juce_graphics/juce_graphics.h>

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
    asking for the same missing key may both render it (the first to finish is kept). */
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
        the same picture for the same key whatever the thread; an invalid image is not kept. */
    static juce::Image findOrRender (const Key& key, const std::function<juce::Image()>& render);

    /** Renderings made since the process started (diagnostics and tests). */
    static int getRenderCount();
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
    void trim();

    struct Entry
    {
        Key key;
        juce::Image image;
        juce::uint64 lastUse = 0;
    };
    std::mutex m_lock;
    std::vector<Entry> m_entries;
    juce::uint64 m_uses = 0;

    JUCE_DECLARE_NON_COPYABLE (KV_RasterCache)
};
