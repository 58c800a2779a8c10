#include "assets/KV_RasterCache.h"

#include <algorithm>
#include <atomic>

namespace
{
std::mutex instanceLock;
KV_RasterCache* current = nullptr;
std::atomic<int> renders{0};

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

juce::Image KV_RasterCache::findOrRender (const Key& key, const std::function<juce::Image()>& render)
{
    auto& self = instance();
    {
        const std::lock_guard<std::mutex> guard (self.m_lock);
        for (auto& entry : self.m_entries)
            if (entry.key == key)
            {
                entry.lastUse = ++self.m_uses;
                return entry.image;
            }
    }

    auto image = render();
    ++renders;
    if (!image.isValid())
        return image;

    const std::lock_guard<std::mutex> guard (self.m_lock);
    for (auto& entry : self.m_entries)
        if (entry.key == key)
        {
            entry.lastUse = ++self.m_uses;
            return entry.image;
        }
    self.m_entries.push_back ({key, image, ++self.m_uses});
    self.trim();
    return image;
}

void KV_RasterCache::trim()
{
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

int KV_RasterCache::getNumKept()
{
    const std::lock_guard<std::mutex> guard (instanceLock);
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
