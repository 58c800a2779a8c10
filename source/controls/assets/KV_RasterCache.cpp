/*
 * Finds rendered images by key and keeps those worth sharing. A caller of findOrRender gets a kept
 * image, waits for a reserved one, or renders it; reserve followed by publish or abandon lets
 * another thread do the rendering. The private helpers find, isReserved, keep and trim expect the
 * caller to hold m_lock. instanceLock guards the pointer to the cache and is taken before m_lock
 * where both are held.
 */
#include "assets/KV_RasterCache.h"

#include <algorithm>
#include <atomic>

namespace
{
std::mutex instanceLock;
KV_RasterCache* current = nullptr;
std::atomic<int> renders{0};
std::atomic<int> waits{0};

// Counts four bytes per pixel whatever the image's format: 100 by 50 pixels give 20000.
size_t bytesOf (const juce::Image& image) { return (size_t)image.getWidth() * (size_t)image.getHeight() * 4u; }

/** Held only by the cache. */
bool isUnused (const juce::Image& image) { return image.getReferenceCount() <= 1; }
} // namespace

KV_RasterCache& KV_RasterCache::instance()
{
    const std::lock_guard<std::mutex> guard (instanceLock);
    if (current == nullptr)
        current = new KV_RasterCache();
    return *current;
}

KV_RasterCache::~KV_RasterCache()
{
    const std::lock_guard<std::mutex> guard (instanceLock);
    if (current == this)
        current = nullptr;
}

KV_RasterCache::Entry* KV_RasterCache::find (const Key& key)
{
    for (auto& entry : m_entries)
        if (entry.key == key)
        {
            // A running number, not a time: the entry with the lowest one was requested longest
            // ago.
            entry.lastUse = ++m_uses;
            return &entry;
        }
    return nullptr;
}

bool KV_RasterCache::isReserved (const Key& key) const
{
    return std::find (m_reserved.begin(), m_reserved.end(), key) != m_reserved.end();
}

void KV_RasterCache::keep (const Key& key, const juce::Image& image)
{
    if (find (key) != nullptr)
        return;
    // The caller's image is a second reference, so trim cannot drop the entry just added.
    m_entries.push_back ({key, image, ++m_uses});
    trim();
}

juce::Image KV_RasterCache::findOrRender (const Key& key, const std::function<juce::Image()>& render)
{
    auto& self = instance();
    {
        std::unique_lock<std::mutex> guard (self.m_lock);
        if (self.isReserved (key))
        {
            ++waits;
            // The wait releases m_lock so that publish can get in. All keys share m_settled, so a
            // wake-up may concern another key and the condition is tested again. A thread that has
            // to publish this key itself must not ask for it here first, or it waits for itself.
            self.m_settled.wait (guard, [&] { return !self.isReserved (key); });
        }
        if (auto* entry = self.find (key))
            return entry->image;
    }

    // Rendered without the lock, so a slow drawing does not hold up requests for other keys.
    auto image = render();
    ++renders;
    if (!image.isValid())
        return image;

    const std::lock_guard<std::mutex> guard (self.m_lock);
    // Another thread may have finished the same key meanwhile; its image is returned and this one
    // dropped, so both callers share one.
    if (auto* entry = self.find (key))
        return entry->image;
    self.keep (key, image);
    return image;
}

bool KV_RasterCache::reserve (const Key& key)
{
    auto& self = instance();
    const std::lock_guard<std::mutex> guard (self.m_lock);
    if (self.isReserved (key))
        return false;
    // Searched without find, which would count as a request and change the order in which trim
    // drops entries.
    for (const auto& entry : self.m_entries)
        if (entry.key == key)
            return false;
    self.m_reserved.push_back (key);
    return true;
}

void KV_RasterCache::publish (const Key& key, const juce::Image& image)
{
    auto& self = instance();
    {
        const std::lock_guard<std::mutex> guard (self.m_lock);
        // Releasing the key and keeping its image happen under one lock, so no waiter finds the
        // key free but a valid image not yet there.
        self.m_reserved.erase (std::remove (self.m_reserved.begin(), self.m_reserved.end(), key), self.m_reserved.end());
        if (image.isValid())
        {
            ++renders;
            self.keep (key, image);
        }
    }
    self.m_settled.notify_all();
}

// An empty image is invalid, so publish frees the key and wakes the waiters without keeping
// anything.
void KV_RasterCache::abandon (const Key& key) { publish (key, {}); }

bool KV_RasterCache::isKept (const Key& key)
{
    auto& self = instance();
    const std::lock_guard<std::mutex> guard (self.m_lock);
    for (const auto& entry : self.m_entries)
        if (entry.key == key)
            return true;
    return false;
}

void KV_RasterCache::trim()
{
    // Images held elsewhere neither count towards the budget nor get dropped. Three unused images
    // of 2048 by 2048 pixels fill the 48 MiB exactly and stay; a fourth makes the oldest go.
    size_t unusedBytes = 0;
    for (const auto& entry : m_entries)
        if (isUnused (entry.image))
            unusedBytes += bytesOf (entry.image);
    while (unusedBytes > UNUSED_BUDGET_BYTES)
    {
        auto oldest = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (isUnused (it->image) && (oldest == m_entries.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        if (oldest == m_entries.end())
            return;
        unusedBytes -= bytesOf (oldest->image);
        m_entries.erase (oldest);
    }
}

int KV_RasterCache::getRenderCount() { return renders.load(); }
int KV_RasterCache::getWaitCount() { return waits.load(); }

int KV_RasterCache::getNumKept()
{
    const std::lock_guard<std::mutex> guard (instanceLock);
    // Asks for the pointer, not instance(), so that counting does not create a cache.
    if (current == nullptr)
        return 0;
    const std::lock_guard<std::mutex> entries (current->m_lock);
    return (int)current->m_entries.size();
}

void KV_RasterCache::forgetUnused()
{
    auto& self = instance();
    const std::lock_guard<std::mutex> guard (self.m_lock);
    self.m_entries.erase (std::remove_if (self.m_entries.begin(), self.m_entries.end(),
                                          [] (const Entry& e) { return isUnused (e.image); }),
                          self.m_entries.end());
}
