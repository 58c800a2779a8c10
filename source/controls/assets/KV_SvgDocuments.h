#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <unordered_map>

/** One SVG text, parsed: the drawable JUCE builds from it and what a layer needs to fit it.
    Shared by every layer of the process that shows the same text (see KV_SvgDocuments); a
    document never changes after it is made, but for the drawable's transform, which whoever
    renders it sets first: the rotation of a turned knob layer, or else `transform`. Message
    thread only. */
struct KV_SvgDocument
{
    /** Null when the XML is no SVG document. */
    std::unique_ptr<juce::Drawable> drawable;
    /** The leading numbers of the root's width and height ("200px" gives 200; missing: 0). */
    float naturalWidth = 0.0f;
    float naturalHeight = 0.0f;
    /** The SVG's canvas (its viewBox, or width and height); empty without a drawable. */
    juce::Rectangle<float> canvas;
    /** The drawable's own transform as JUCE built it (its canvas fitted into its bounds). */
    juce::AffineTransform transform;
    /** Unique in the process and never reused: renderings of the document are keyed by it. */
    juce::uint64 id = 0;
};

/** The process's parsed SVG documents, by their text.

    Parsing an SVG and building its drawable is the costly part of building an asset; layers
    that show the same text (the same artwork in the same colours: every handle of a curve,
    every editor of the process, a theme chosen again) share one document, made on the first
    request. Documents no layer holds are kept for later requests (an editor opened again finds
    its artwork parsed), up to a limit beyond which the least recently requested go.

    Lifetime: made on first use, deleted with JUCE's other DeletedAtShutdown objects (before
    the plug-in's JUCE shuts down); documents still held live on with their holders. Message
    thread only (a drawable is a component); the counters may be read anywhere. */
class KV_SvgDocuments : private juce::DeletedAtShutdown
{
public:
    /** The document of the UTF-8 `text`, parsed when the process has none of it; null when the
        text is no XML. */
    static std::shared_ptr<KV_SvgDocument> get (const std::string& text);

    /** Parses since the process started (diagnostics and tests). */
    static int getParseCount();
    /** Documents kept now, held by a layer or not. */
    static int getNumKept();
    /** Forgets every document no one holds (tests start from an empty store). */
    static void forgetUnused();

    /** How many documents no layer holds are kept at most. */
    static constexpr size_t MAX_UNUSED = 512;

    ~KV_SvgDocuments() override;

private:
    KV_SvgDocuments() = default;
    static KV_SvgDocuments& instance();
    void trim();

    struct Entry
    {
        std::shared_ptr<KV_SvgDocument> document;
        juce::uint64 lastUse = 0;
    };
    std::unordered_map<std::string, Entry> m_documents;
    juce::uint64 m_uses = 0;

    JUCE_DECLARE_NON_COPYABLE (KV_SvgDocuments)
};
