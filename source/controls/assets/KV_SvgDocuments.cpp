/*
 * Parses SVG text into documents and finds them again by the whole text. A request takes the next
 * use number, then returns the kept document or parses, stores and trims. A use count of 1 means
 * that the map alone holds a document, which makes it a candidate for dropping. The map has no
 * lock and relies on the message thread; the counters are atomic.
 */
#include "assets/KV_SvgDocuments.h"

#include <algorithm>
#include <atomic>
#include <vector>

namespace
{
KV_SvgDocuments* current = nullptr;
std::atomic<int> parses{0};
std::atomic<juce::uint64> nextId{1};

std::shared_ptr<KV_SvgDocument> parse (const std::string& text)
{
    ++parses;
    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), (int)text.size()));
    if (xml == nullptr)
        return nullptr;

    auto document = std::make_shared<KV_SvgDocument>();
    document->naturalWidth = xml->getStringAttribute ("width").getFloatValue();
    document->naturalHeight = xml->getStringAttribute ("height").getFloatValue();
    document->drawable = juce::Drawable::createFromSVG (*xml);
    // XML that is not SVG gives a null drawable, and the cast of null is null: the document is
    // still returned, with an empty canvas.
    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (document->drawable.get()))
        document->canvas = composite->getContentArea();
    if (document->drawable != nullptr)
        document->transform = document->drawable->getTransform();
    document->id = nextId++;
    return document;
}
} // namespace

KV_SvgDocuments& KV_SvgDocuments::instance()
{
    JUCE_ASSERT_MESSAGE_THREAD
    if (current == nullptr)
        current = new KV_SvgDocuments();
    return *current;
}

KV_SvgDocuments::~KV_SvgDocuments()
{
    if (current == this)
        current = nullptr;
}

std::shared_ptr<KV_SvgDocument> KV_SvgDocuments::get (const std::string& text)
{
    auto& self = instance();
    const auto use = ++self.m_uses;
    if (const auto found = self.m_documents.find (text); found != self.m_documents.end())
    {
        found->second.lastUse = use;
        return found->second.document;
    }

    auto document = parse (text);
    // A failed text is not stored, so asking for it again parses it again.
    if (document == nullptr)
        return nullptr;
    // The local pointer is a second holder, so trim leaves the new document alone.
    self.m_documents[text] = {document, use};
    self.trim();
    return document;
}

void KV_SvgDocuments::trim()
{
    std::vector<std::pair<juce::uint64, const std::string*>> unused;
    for (const auto& [text, entry] : m_documents)
        if (entry.document.use_count() == 1)
            unused.emplace_back (entry.lastUse, &text);
    if (unused.size() <= MAX_UNUSED)
        return;
    // Lowest use number first. With 515 unused documents and a limit of 512, the first 3 go.
    std::sort (unused.begin(), unused.end());
    const auto drop = unused.size() - MAX_UNUSED;
    // The pointers lead to keys inside the map, so the texts are copied before erasing destroys
    // those keys.
    std::vector<std::string> texts;
    for (size_t i = 0; i < drop; ++i)
        texts.push_back (*unused[i].second);
    for (const auto& text : texts)
        m_documents.erase (text);
}

int KV_SvgDocuments::getParseCount() { return parses.load(); }

int KV_SvgDocuments::getNumKept() { return current != nullptr ? (int)current->m_documents.size() : 0; }

void KV_SvgDocuments::forgetUnused()
{
    if (current == nullptr)
        return;
    for (auto it = current->m_documents.begin(); it != current->m_documents.end();)
        it = it->second.document.use_count() == 1 ? current->m_documents.erase (it) : std::next (it);
}
