// Sheets of the overlay button looks and of the marker painters.

#include "Gallery.h"
#include "SheetHelpers.h"
#include "overlay/LookAndFeelOverlayButton.h"
#include "painters/LookAndFeelQVL.h"

namespace
{
using namespace gallery;

/** A grey a little darker than the overlay dialogs' body, so that the white copies show. */
const juce::Colour dialogBackground (0xffd6d6d6);

// Adds a cell the size of the component, which must already have been set because it is read at
// once. The component is captured by reference and has to outlive the canvas's use of it; the
// paint function is copied. Without a paint function the component draws itself in its current
// state, and with one the caller can choose the hovered and pressed flags.
void addOnDialog (Canvas& canvas, const juce::String& caption, juce::Component& component,
                  std::function<void (juce::Graphics&)> paint = {})
{
    canvas.add (caption, component.getWidth(), component.getHeight(),
                [&component, paint] (juce::Graphics& g)
                {
                    // The grey goes into the same graphics context before the content, so
                    // translucent and white parts blend with it.
                    g.fillAll (dialogBackground);
                    // An empty std::function tests false; calling it would throw
                    // std::bad_function_call.
                    if (paint)
                        paint (g);
                    else
                        component.paintEntireComponent (g, false);
                });
}

//==============================================================================
juce::Image drawOverlayButtons (float s)
{
    LookAndFeelOverlayButton look;
    LookAndFeelBigLabel bigLook;
    LookAndFeelOverlayButtonDark darkLook;
    look.scale = s;
    bigLook.scale = s;
    darkLook.scale = s;
    Canvas canvas;
    std::vector<std::unique_ptr<juce::Component>> components;

    // Attaches the look, sets the size and hands ownership to the vector, yet returns a reference
    // of the concrete type, so a caller can go on to use Label or button methods. The reference
    // survives growth of the vector, because the component is on the heap and only its pointer
    // moves.
    const auto make = [&](auto component, juce::LookAndFeel& withLook, int w, int h) -> auto&
    {
        component->setLookAndFeel (&withLook);
        component->setSize (px ((float)w, s), px ((float)h, s));
        // The reference is taken before the move, which leaves the parameter null.
        auto& result = *component;
        components.push_back (std::move (component));
        return result;
    };

    // Labels: plain, disabled, with a colour of their own, being edited.
    auto& label = make (std::make_unique<juce::Label> (juce::String(), "Interface"), look, 120, 24);
    addOnDialog (canvas, "label", label);
    auto& disabledLabel = make (std::make_unique<juce::Label> (juce::String(), "Disabled"), look, 120, 24);
    disabledLabel.setEnabled (false);
    addOnDialog (canvas, "disabled label", disabledLabel);
    auto& blueLabel = make (std::make_unique<juce::Label> (juce::String(), "Selected"), look, 120, 24);
    blueLabel.setColour (juce::Label::textColourId, juce::Colour (0xff2060c0));
    addOnDialog (canvas, "own colour", blueLabel);
    auto& centred = make (std::make_unique<juce::Label> (juce::String(), "Centred, no border"), look, 180, 24);
    centred.setJustificationType (juce::Justification::centred);
    // A Label starts with a border of 5 pixels at the left and right; with none, the text is
    // centred in the full width.
    centred.setBorderSize ({});
    addOnDialog (canvas, "centred, zero border", centred);
    canvas.newRow();

    // Captions: every state draws the same, without a body.
    auto& caption = make (std::make_unique<juce::TextButton> ("Export"), look, 100, 28);
    auto& disabledCaption = make (std::make_unique<juce::TextButton> ("Export"), look, 100, 28);
    disabledCaption.setEnabled (false);
    // Hovered and pressed are arguments, so three rows share one button, while disabled is a
    // component state and needs its own. The first entry spells out the tuple type, and the braces
    // after it take that type.
    for (const auto& [name, button, highlighted, down] :
         {std::tuple<const char*, juce::TextButton*, bool, bool>{"caption", &caption, false, false},
          {"hovered", &caption, true, false},
          {"pressed", &caption, true, true},
          {"disabled", &disabledCaption, false, false}})
    {
        // Before C++20 a lambda cannot portably capture structured bindings, so they are copied to
        // ordinary variables. Capturing those by value also frees the callback from the loop's
        // temporary list.
        auto* b = button;
        const auto h = highlighted;
        const auto d = down;
        addOnDialog (canvas, name, *b,
                     [&look, b, h, d] (juce::Graphics& g)
                     {
                         // The red is what a look would use to fill a button's body. These
                         // captions have no body, so red in a cell would mean that the background
                         // is being drawn.
                         look.drawButtonBackground (g, *b, juce::Colours::red, h, d);
                         look.drawButtonText (g, *b, h, d);
                     });
    }
    // The text is too long for a width of 80, and the height of 44 leaves room for the second
    // line.
    auto& twoLines = make (std::make_unique<juce::TextButton> ("Delete all local data"), look, 80, 44);
    addOnDialog (canvas, "two lines", twoLines,
                 [&look, &twoLines] (juce::Graphics& g) { look.drawButtonText (g, twoLines, false, false); });
    canvas.newRow();

    // Toggles: off, hovered, on.
    auto& toggle = make (std::make_unique<juce::ToggleButton> ("Slider mode"), look, 140, 26);
    auto& toggleOn = make (std::make_unique<juce::ToggleButton> ("Interface"), look, 140, 26);
    toggleOn.setToggleState (true, juce::dontSendNotification);
    // The hovered flag is an argument, so one toggle gives two cells; being on is read from the
    // component, which is why toggleOn exists.
    addOnDialog (canvas, "toggle off", toggle,
                 [&look, &toggle] (juce::Graphics& g) { look.drawToggleButton (g, toggle, false, false); });
    addOnDialog (canvas, "hovered", toggle,
                 [&look, &toggle] (juce::Graphics& g) { look.drawToggleButton (g, toggle, true, false); });
    addOnDialog (canvas, "on", toggleOn,
                 [&look, &toggleOn] (juce::Graphics& g) { look.drawToggleButton (g, toggleOn, false, false); });
    canvas.newRow();

    // The heading.
    auto& heading = make (std::make_unique<juce::Label> (juce::String(), "Lumbra"), bigLook, 240, 40);
    heading.setBorderSize ({});
    addOnDialog (canvas, "big label", heading);
    canvas.newRow();

    // Dark captions: off, on, disabled, with a colour of its own.
    auto& darkOff = make (std::make_unique<juce::TextButton> ("Copy"), darkLook, 90, 28);
    // Each of the four variants is a state or colour of the component itself, so each has its own
    // button and the loop below passes false for both flags every time.
    auto& darkOn = make (std::make_unique<juce::TextButton> ("Copy"), darkLook, 90, 28);
    darkOn.setToggleState (true, juce::dontSendNotification);
    auto& darkDisabled = make (std::make_unique<juce::TextButton> ("Copy"), darkLook, 90, 28);
    darkDisabled.setEnabled (false);
    auto& darkOwn = make (std::make_unique<juce::TextButton> ("Copy"), darkLook, 90, 28);
    // The button stays off, so the colour belongs under textColourOffId; under the "on" id it
    // would not apply to this state.
    darkOwn.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffb03020));
    for (const auto& [name, button] : {std::pair<const char*, juce::TextButton*>{"dark caption off", &darkOff},
                                       {"on", &darkOn},
                                       {"disabled", &darkDisabled},
                                       {"own colour", &darkOwn}})
    {
        auto* b = button;
        addOnDialog (canvas, name, *b,
                     [&darkLook, b] (juce::Graphics& g)
                     {
                         darkLook.drawButtonBackground (g, *b, juce::Colours::red, false, false);
                         darkLook.drawButtonText (g, *b, false, false);
                     });
    }

    auto image = canvas.finish();
    // make() put each component of this sheet into the vector, so this loop detaches them all
    // without a list kept by hand. It comes after finish() so that the image is drawn with the
    // looks in place.
    for (auto& c : components)
        c->setLookAndFeel (nullptr);
    return image;
}

//==============================================================================
/** A dark knob face filling the square that a marker in `box` uses, inset by `inset`. */
void paintKnob (juce::Graphics& g, juce::Rectangle<int> box, float inset)
{
    // The face is a square on the shorter side, centred across and kept at the top. A box of 160 x
    // 80 gives a side of 80 and x = (160 - 80) / 2 = 40; a box of 80 x 160 gives 80 at x = 0. The
    // halving is done in float, so an odd difference keeps its half pixel.
    const auto side = (float)juce::jmin (box.getWidth(), box.getHeight());
    const auto x = box.getWidth() > box.getHeight()
                       ? (float)box.getX() + (float)(box.getWidth() - box.getHeight()) / 2.0f
                       : (float)box.getX();
    g.setColour (juce::Colour (0xff505458));
    g.drawRect (box);
    g.setColour (juce::Colour (0xff2b2e31));
    g.fillEllipse (juce::Rectangle<float> (x, (float)box.getY(), side, side).reduced (inset));
}

juce::Image drawMarkers (float s)
{
    Canvas canvas (juce::Colour (0xffc8c8c8));
    // The last value lies beyond 1, so the row also shows how the painters treat input past the
    // end. The five values are repeated in the caption, and the count is repeated in the cell
    // width and the loop, so they change together.
    const float values[] = {0.0f, 0.25f, 0.5f, 1.0f, 1.5f};

    for (const auto second : {false, true})
    {
        for (const auto side : {100, 60, 40})
        {
            const auto n = px ((float)side, s);
            const auto gap = px (8, s);
            // Five boxes and the four gaps between them: with n = 100 and a gap of 8 the cell is
            // 532 wide, and the last box runs from 432 to 532. Capturing by value copies the array
            // too, so the callback does not depend on this function's locals.
            canvas.add (juce::String (second ? "drawMarker2, " : "drawMarker, ") + juce::String (side) +
                            " px: 0, 0.25, 0.5, 1, 1.5",
                        5 * n + 4 * gap, n,
                        [=] (juce::Graphics& g)
                        {
                            for (int i = 0; i < 5; ++i)
                            {
                                const juce::Rectangle<int> box (i * (n + gap), 0, n, n);
                                paintKnob (g, box, 0.0f);
                                if (second)
                                    LookAndFeelQVL::drawMarker2 (g, box.getX(), 0, n, n, values[i], s);
                                else
                                    LookAndFeelQVL::drawMarker (g, box.getX(), 0, n, n, values[i], s);
                            }
                        });
        }
        canvas.newRow();
    }

    // Wide and tall boxes: centred across, at the top.
    for (const auto second : {false, true})
    {
        const auto w = px (160, s);
        const auto h = px (80, s);
        // The tall box is the wide one with its sides swapped, so the cell is w + h plus the gap
        // wide and w high. With 160, 80 and 8 that is 248 x 160, and the tall box starts at 168.
        canvas.add (second ? "drawMarker2 in wide and tall boxes" : "drawMarker in wide and tall boxes",
                    w + h + px (8, s), w,
                    [=] (juce::Graphics& g)
                    {
                        paintKnob (g, {0, 0, w, h}, 0.0f);
                        paintKnob (g, {w + px (8, s), 0, h, w}, 0.0f);
                        // Both values are drawn over the same two knobs, so the faces are painted
                        // once, before the loop; inside it, the second face would cover the first
                        // marker.
                        for (const auto value : {0.2f, 0.8f})
                        {
                            if (second)
                            {
                                LookAndFeelQVL::drawMarker2 (g, 0, 0, w, h, value, s);
                                LookAndFeelQVL::drawMarker2 (g, w + px (8, s), 0, h, w, value, s);
                            }
                            else
                            {
                                LookAndFeelQVL::drawMarker (g, 0, 0, w, h, value, s);
                                LookAndFeelQVL::drawMarker (g, w + px (8, s), 0, h, w, value, s);
                            }
                        }
                    });
    }
    canvas.newRow();

    // Scales of ticks: 4 and 10 steps, end ticks only, one step of none.
    for (const auto steps : {4, 10, -1, 0})
    {
        const auto n = px (120, s);
        canvas.add ("drawMarkersB, " + juce::String (steps) + " steps", n, n,
                    [=] (juce::Graphics& g)
                    {
                        g.setColour (juce::Colour (0xff2b2e31));
                        g.fillEllipse (0.0f, 0.0f, (float)n, (float)n);
                        // The scale gets a square 4 * s smaller on each side than the disc, 112 in
                        // a disc of 120 at scale 1. The angles -135 and 270 add up to 135, the
                        // same two limits at which addKnobRow() shows its knobs.
                        LookAndFeelQVL::drawMarkersB (g, juce::Rectangle<float> ((float)n, (float)n).reduced (4.0f * s),
                                                      steps, -135.0f, 270.0f, juce::Colours::white,
                                                      juce::Colours::black, s);
                    });
    }

    // The painters are static functions and no component is attached to a look here, so there is
    // nothing to detach.
    return canvas.finish();
}

const Registration overlayButtons{"looks-overlay-buttons", &drawOverlayButtons};
const Registration markers{"painters-markers", &drawMarkers};
} // namespace
