#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/** A drawing recorded once, on the message thread, and drawn into an image later on any
    thread: what a drawable (a component) draws, rasterised where components may not be used.

    `record` runs the drawing function on a context that keeps every call it receives (the
    transforms, clips, states, fills, paths, images, glyphs) with copies of their arguments,
    and answers the questions the drawing asks (the clip bounds, whether the clip is empty or
    meets a rectangle) as JUCE's software renderer of an ARGB image of the recorded size answers
    them: it keeps such a renderer, with the same transforms and clips but without pixels
    drawn, beside it. `render` makes that image and repeats the calls on its software renderer:
    the same calls with the same arguments in the same order give the same pixels.

    Costs: recording walks the drawing once and copies its paths (no rasterising); rendering is
    the drawing's own rasterising. A recording is immutable and may be rendered on several
    threads at once; its images and fonts are JUCE's reference-counted ones. */
class KV_RecordedDrawing
{
public:
    KV_RecordedDrawing() = default;

    /** What `draw` draws into a juce::Graphics of an ARGB image of `size` pixels (top left at
        0, 0), recorded. Message thread (the drawing may use components). */
    static KV_RecordedDrawing record (juce::Rectangle<int> size, const std::function<void (juce::Graphics&)>& draw);

    /** The recording drawn into a new ARGB image of the recorded size (cleared first, as a new
        image is). `stop`, asked before each call, abandons the drawing: the result is then an
        invalid image. */
    juce::Image render (const std::function<bool()>& stop = {}) const;

    juce::Rectangle<int> getSize() const { return m_size; }
    /** The number of calls recorded (diagnostics and tests). */
    std::size_t getNumCalls() const { return m_calls.size(); }

    struct Call;

private:
    class Recorder;
    juce::Rectangle<int> m_size;
    std::vector<Call> m_calls;
};

/** One recorded call: which one, and copies of its arguments (only those of its kind are set). */
struct KV_RecordedDrawing::Call
{
    enum Kind
    {
        setOrigin,
        addTransform,
        clipToRectangle,
        clipToRectangleList,
        excludeClipRectangle,
        clipToPath,
        clipToImageAlpha,
        saveState,
        restoreState,
        beginTransparencyLayer,
        endTransparencyLayer,
        setFill,
        setOpacity,
        setInterpolationQuality,
        fillAll,
        fillRectInt,
        fillRectFloat,
        fillRectList,
        fillPath,
        drawImage,
        drawLine,
        setFont,
        drawGlyph
    };

    Kind kind = saveState;
    juce::Point<int> point;
    juce::AffineTransform transform;
    juce::Rectangle<int> rectangle;
    juce::Rectangle<float> rectangleFloat;
    juce::RectangleList<int> rectangles;
    juce::RectangleList<float> rectanglesFloat;
    juce::Path path;
    juce::Image image;
    juce::FillType fill;
    juce::Line<float> line;
    std::shared_ptr<const juce::Font> font; // setFont only
    float value = 0.0f;
    int number = 0;
    bool flag = false;
};
