#pragma once

#include <juce_graphics/juce_graphics.h>

/** The noise texture that the knob painters lay over a knob, turning with its pointer: the
    embedded PNG `Knob_Noise_png` (800 x 800 grey noise). Decoded once per process on first use
    and kept for the process's lifetime (about 2.5 MB), so no paint ever decodes it again.
    Used from the painting thread. */
namespace KnobTexture
{
/** The decoded texture; an invalid image if the embedded data cannot be decoded, in which case
    the knobs are drawn without their overlay. */
const juce::Image& get();

/** Decodes PNG (or other image file) data of the given size; invalid if it cannot. */
juce::Image decode (const void* data, size_t size);

/** The overlay: inside `clip`, at opacity 0.08, the texture's top-left crop of
    cropWidth x cropHeight (at most the whole texture) with its top-left pixel at the context's
    origin, turned by `angle` about `centre`. Saves and restores the graphics state. Draws
    nothing for an invalid texture or an empty crop. */
void drawOverlay (juce::Graphics& g, const juce::Path& clip, const juce::Image& texture, int cropWidth, int cropHeight,
                  float angle, juce::Point<float> centre);
} // namespace KnobTexture
