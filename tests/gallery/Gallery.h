#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The gallery draws sheets of looks and controls into PNG files at several interface scales.
// A sheet is a function of the scale that returns an image; sheets register themselves with
// a file-level `static const gallery::Registration name { "sheet-name", &drawFunction };`
// (optionally with the scales to draw it at).
namespace gallery
{
using SheetFunction = std::function<juce::Image (float scale)>;

/** The interface scales every sheet is drawn at unless it names its own. */
inline std::vector<float> defaultScales() { return {1.0f, 1.5f, 2.0f}; }

struct Sheet
{
    juce::String name;
    SheetFunction draw;
    std::vector<float> scales;
};

std::vector<Sheet>& sheets();

struct Registration
{
    Registration (const juce::String& name, SheetFunction draw, std::vector<float> scales = defaultScales())
    {
        sheets().push_back ({name, std::move (draw), std::move (scales)});
    }
};

/** Lays out captioned cells row by row on a sheet; `finish` paints them into an image. */
class Canvas
{
public:
    explicit Canvas (juce::Colour background = juce::Colour (0xffc8c8c8));

    /** A cell of w x h pixels under a caption; `paint` draws in the cell's coordinates. */
    void add (const juce::String& caption, int w, int h, std::function<void (juce::Graphics&)> paint);

    /** A cell showing a component as it appears on screen (at its current size). */
    void addComponent (const juce::String& caption, juce::Component& component);

    void newRow();

    juce::Image finish();

private:
    struct Cell
    {
        juce::String caption;
        juce::Rectangle<int> bounds;
        std::function<void (juce::Graphics&)> paint;
    };

    juce::Colour m_background;
    std::vector<Cell> m_cells;
    int m_x = 0;
    int m_y = 0;
    int m_rowHeight = 0;
    int m_width = 0;
};
} // namespace gallery
