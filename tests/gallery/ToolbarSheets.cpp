// Sheets of the toolbar looks: bodies, captions, the preset box and its list, tooltips, labels,
// fields, icon toggles and the A/B toggles.

#include "FontManager.h"
#include "Gallery.h"
#include "SheetHelpers.h"
#include "toolbar/LookAndFeelToolbar.h"
#include "toolbar/LookAndFeelToolbarSymbol.h"

namespace
{
using namespace gallery;

/** The toolbar row's background, behind every cell of these sheets. */
const juce::Colour toolbarBackground (0xff2b2e31);

/** Components that a sheet attaches a look to; they let go of it before the look goes. */
class Attached
{
public:
    // Runs before `m_components` is destroyed, so each component drops its look while both still
    // exist. JUCE asserts in debug builds when a look is deleted while something still refers to
    // it, so an Attached must be declared after the looks it uses.
    ~Attached()
    {
        for (auto& c : m_components)
            c->setLookAndFeel (nullptr);
    }

    // Builds a component from the forwarded constructor arguments, gives it the look and the size
    // in pixels, and keeps ownership. The returned reference stays valid when later calls grow the
    // vector, because only the owning pointers move, not the components.
    template <typename ComponentType, typename... Args>
    ComponentType& make (juce::LookAndFeel& look, int w, int h, Args&&... args)
    {
        auto component = std::make_unique<ComponentType> (std::forward<Args> (args)...);
        component->setLookAndFeel (&look);
        component->setSize (w, h);
        auto& result = *component;
        m_components.push_back (std::move (component));
        return result;
    }

private:
    std::vector<std::unique_ptr<juce::Component>> m_components;
};

/** A button in a given state over the toolbar background, drawn through its look. */
void addButton (Canvas& canvas, const juce::String& caption, juce::Button& button, bool highlighted, bool down)
{
    // The button is captured by reference and must live until the canvas is finished. The hover
    // and press flags are copied per cell, so one button can serve several cells, while its toggle
    // and enabled states are read from the button itself when the cell is drawn.
    canvas.add (caption, button.getWidth(), button.getHeight(),
                [&button, highlighted, down] (juce::Graphics& g)
                {
                    g.fillAll (toolbarBackground);
                    auto& look = button.getLookAndFeel();
                    // ToggleButton and TextButton are separate subclasses of Button, and each
                    // needs its own drawing calls. Another kind of button would show just the
                    // background.
                    if (auto* toggle = dynamic_cast<juce::ToggleButton*> (&button))
                    {
                        look.drawToggleButton (g, *toggle, highlighted, down);
                    }
                    else if (auto* text = dynamic_cast<juce::TextButton*> (&button))
                    {
                        look.drawButtonBackground (g, *text, text->findColour (juce::TextButton::buttonColourId),
                                                   highlighted, down);
                        look.drawButtonText (g, *text, highlighted, down);
                    }
                });
}

// Paints the component together with its children, such as the label inside a combo box, which a
// plain paint call would leave out. The component is held by reference and must live until the
// canvas is finished.
void addOnBackground (Canvas& canvas, const juce::String& caption, juce::Component& component)
{
    canvas.add (caption, component.getWidth(), component.getHeight(),
                [&component] (juce::Graphics& g)
                {
                    g.fillAll (toolbarBackground);
                    component.paintEntireComponent (g, false);
                });
}

//==============================================================================
juce::Image drawToolbar (float s)
{
    // The order of these locals matters: they are destroyed in reverse, so `attached` releases the
    // look before the look itself goes.
    LookAndFeelToolbar look;
    look.scale = s;
    Canvas canvas;
    Attached attached;

    // The copy toggles in each state.
    for (const auto* text : {"A > B", "A < B"})
    {
        // Sizes are design sizes times the scale, cut to whole pixels: 44 by 24 becomes 88 by 48
        // at scale 2.
        auto& off = attached.make<juce::ToggleButton> (look, px (44, s), px (24, s), text);
        auto& on = attached.make<juce::ToggleButton> (look, px (44, s), px (24, s), text);
        on.setToggleState (true, juce::dontSendNotification);
        auto& disabled = attached.make<juce::ToggleButton> (look, px (44, s), px (24, s), text);
        disabled.setEnabled (false);
        addButton (canvas, juce::String (text) + " off", off, false, false);
        addButton (canvas, "hovered", off, true, false);
        // Pressed sets both flags, as a real press happens with the pointer over the button.
        addButton (canvas, "pressed", off, true, true);
        addButton (canvas, "on", on, false, false);
        addButton (canvas, "disabled", disabled, false, false);
    }
    canvas.newRow();

    auto& textButton = attached.make<juce::TextButton> (look, px (90, s), px (24, s), "Text button");
    auto& toggledText = attached.make<juce::TextButton> (look, px (90, s), px (24, s), "Toggled");
    toggledText.setToggleState (true, juce::dontSendNotification);
    // The red on colour would give away a look that picks it up for the body: addButton passes
    // `buttonColourId` whatever the toggle state.
    toggledText.setColour (juce::TextButton::buttonOnColourId, juce::Colours::red);
    addButton (canvas, "text button", textButton, false, false);
    addButton (canvas, "pressed", textButton, false, true);
    addButton (canvas, "toggled (body unchanged)", toggledText, false, false);
    canvas.newRow();

    // The preset box and its list with every kind of row; then the box in theme colours, whose
    // paint copies its popup colour into the look, and the list as it opens from there.
    auto folder = std::make_shared<juce::DrawablePath>();
    {
        // A folder of 14 by 12 units: the body spans y 2 to 12, and the tab, y 0 to 3, overlaps it
        // by one unit so that the two join. The path is not multiplied by the scale.
        juce::Path path;
        path.addRoundedRectangle (0.0f, 2.0f, 14.0f, 10.0f, 1.5f);
        path.addRectangle (0.0f, 0.0f, 6.0f, 3.0f);
        folder->setPath (path);
        folder->setFill (juce::Colour (0xffe0b050));
    }
    // Each modifier returns a changed copy, so they can be chained to combine states. The rows are
    // fixed data for both lists, and their tick does not follow the selection of the box beside
    // them.
    const std::vector<MenuItem> rows{header ("Factory"),
                                     item ("Default").tick(),
                                     item ("Vinyl Step 1 L-R").highlight(),
                                     item ("Wide Compacter", "Ctrl+3"),
                                     item ("Inactive").inactive(),
                                     item ("Inactive, highlighted").inactive().highlight(),
                                     separator(),
                                     header ("User"),
                                     item ("Open folder").withIcon (folder),
                                     item ("Ticked with icon").tick().withIcon (folder),
                                     item ("More presets").withSubMenu(),
                                     item ("Sub-menu, highlighted").withSubMenu().highlight()};

    auto& box = attached.make<juce::ComboBox> (look, px (200, s), px (24, s));
    // Ids count up from 1, since JUCE reserves 0 for no selection. Id 2 is therefore the second
    // entry, "Vinyl Step 1 L-R".
    box.addItemList ({"Default", "Vinyl Step 1 L-R", "Wide Compacter"}, 1);
    box.setSelectedId (2, juce::dontSendNotification);
    box.setJustificationType (juce::Justification::centredLeft);
    addOnBackground (canvas, "preset box", box);
    addMenu (canvas, "preset list", look, rows);

    auto& themed = attached.make<juce::ComboBox> (look, px (200, s), px (24, s));
    themed.addItemList ({"Default", "Mastering: Gentle Centre"}, 1);
    themed.setSelectedId (2, juce::dontSendNotification);
    themed.setJustificationType (juce::Justification::centredLeft);
    themed.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffb87333));
    // JUCE's `darker` divides each channel by 1 + 0.6, so red, green and blue of 184, 115 and 51
    // become about 115, 72 and 32.
    themed.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xffb87333).darker (0.6f));
    // Both lists draw through the one shared look, so each must come right after its own box. With
    // both boxes added first, the plain list would also take the themed popup colour.
    addOnBackground (canvas, "themed preset box", themed);
    addMenu (canvas, "its list", look, rows);
    canvas.newRow();

    auto& disabledBox = attached.make<juce::ComboBox> (look, px (200, s), px (24, s));
    disabledBox.addItem ("Default", 1);
    disabledBox.setSelectedId (1, juce::dontSendNotification);
    disabledBox.setEnabled (false);
    addOnBackground (canvas, "disabled preset box", disabledBox);
    addScrollArrows (canvas, look, s);
    canvas.newRow();

    // The look works out the bounds from the text, so the long and the short tip get cells of
    // different sizes.
    addTooltip (canvas, look,
                "Copies the settings of state A into state B, so that both can be compared from the "
                "same starting point.");
    addTooltip (canvas, look, "Undo");
    canvas.newRow();

    // The empty string is the component's name; the text shown is the argument after it.
    auto& label = attached.make<juce::Label> (look, px (140, s), px (22, s), juce::String(), "Latency: 4095 samples");
    addOnBackground (canvas, "label", label);
    auto& disabledLabel = attached.make<juce::Label> (look, px (140, s), px (22, s), juce::String(), "Disabled label");
    disabledLabel.setEnabled (false);
    addOnBackground (canvas, "disabled label", disabledLabel);
    auto& twoLines = attached.make<juce::Label> (look, px (140, s), px (40, s), juce::String(),
                                                 "A label high enough for two lines of wrapped text");
    addOnBackground (canvas, "two-line label", twoLines);

    auto& field = attached.make<juce::TextEditor> (look, px (160, s), px (24, s));
    // The font is set before the text because a JUCE TextEditor applies `setFont` only to text
    // added afterwards.
    field.setFont (FontManager::getRegularFont (14.0f * s, false));
    field.setText ("My preset");
    addOnBackground (canvas, "text field", field);
    auto& disabledField = attached.make<juce::TextEditor> (look, px (160, s), px (24, s));
    disabledField.setFont (FontManager::getRegularFont (14.0f * s, false));
    disabledField.setText ("Disabled field");
    disabledField.setEnabled (false);
    addOnBackground (canvas, "disabled text field", disabledField);

    // The image is complete before the locals are destroyed, so the components held by the cells
    // are still alive while they are drawn.
    return canvas.finish();
}

//==============================================================================
juce::Image drawToolbarIcons (float s)
{
    LookAndFeelToolbarSymbol look;
    LookAndFeelToolbarAB ab;
    LookAndFeelToolbarBA ba;
    // Three separate look objects, so each needs the scale. The list type is spelled out because
    // pointers to different classes would not deduce to one element type.
    for (juce::ScalableLookAndFeel* l : std::initializer_list<juce::ScalableLookAndFeel*>{&look, &ab, &ba})
        l->scale = s;
    Canvas canvas;
    Attached attached;

    // Icon toggles: off, on (in the help toggle's orange), pressed and disabled.
    const int codePoints[] = {0xf0e2, 0xf01e, 0xf0d8, 0xf0d7, 0xf128, 0xf013,
                              0xf060, 0xf061, 0xf062, 0xf063, 0xf004, 0xf27e};
    for (const auto codePoint : codePoints)
    {
        const auto w = px (28, s);
        const auto h = px (24, s);
        // The icon is the button's text, a string of one code point, so the look draws it as a
        // glyph.
        auto& off = attached.make<juce::ToggleButton> (look, w, h, glyph (codePoint));
        auto& on = attached.make<juce::ToggleButton> (look, w, h, glyph (codePoint));
        on.setToggleState (true, juce::dontSendNotification);
        on.setColour (juce::TextButton::textColourOnId, juce::Colours::orange);
        auto& disabled = attached.make<juce::ToggleButton> (look, w, h, glyph (codePoint));
        disabled.setEnabled (false);

        const auto gap = px (4, s);
        // One cell holds four buttons and three gaps: 4 * 28 + 3 * 4 = 124 pixels wide at scale 1.
        // `w` and `gap` are copied because they end with the loop pass, whereas the buttons belong
        // to `attached` and live on.
        canvas.add ("U+" + juce::String::toHexString (codePoint).toUpperCase(), 4 * w + 3 * gap, h,
                    [&, w, gap] (juce::Graphics& g)
                    {
                        g.fillAll (toolbarBackground);
                        look.drawToggleButton (g, off, false, false);
                        // `setOrigin` is relative to the current origin, so repeating the same
                        // step moves on by one button each time: x = 0, 32, 64 and 96 at scale 1.
                        g.setOrigin (w + gap, 0);
                        look.drawToggleButton (g, on, false, false);
                        g.setOrigin (w + gap, 0);
                        // Pressed reuses the off button, with just the flags changed.
                        look.drawToggleButton (g, off, true, true);
                        g.setOrigin (w + gap, 0);
                        look.drawToggleButton (g, disabled, false, false);
                    });
    }
    canvas.newRow();

    // Icon text buttons: plain, hovered, pressed, on, disabled.
    auto& plain = attached.make<juce::TextButton> (look, px (32, s), px (28, s), glyph (0xf0c9));
    auto& onButton = attached.make<juce::TextButton> (look, px (32, s), px (28, s), glyph (0xf0c9));
    onButton.setToggleState (true, juce::dontSendNotification);
    auto& disabledButton = attached.make<juce::TextButton> (look, px (32, s), px (28, s), glyph (0xf0c9));
    disabledButton.setEnabled (false);
    addButton (canvas, "text button", plain, false, false);
    addButton (canvas, "hovered", plain, true, false);
    addButton (canvas, "pressed", plain, true, true);
    addButton (canvas, "on", onButton, false, false);
    addButton (canvas, "disabled", disabledButton, false, false);
    canvas.newRow();

    // A/B toggles, enabled and disabled.
    for (auto* stateLook : std::initializer_list<LookAndFeelToolbar*>{&ab, &ba})
    {
        const juce::String name (stateLook == &ab ? "AB" : "BA");
        auto& toggle = attached.make<juce::ToggleButton> (*stateLook, px (40, s), px (24, s), "State");
        auto& disabled = attached.make<juce::ToggleButton> (*stateLook, px (40, s), px (24, s), "State");
        disabled.setEnabled (false);
        addButton (canvas, name, toggle, false, false);
        addButton (canvas, name + " hovered", toggle, true, false);
        addButton (canvas, name + " pressed", toggle, true, true);
        addButton (canvas, name + " disabled", disabled, false, false);
    }

    return canvas.finish();
}

// Registered when this namespace-scope object is constructed. No scales are listed here, so the
// default of Registration applies.
const Registration toolbar{"looks-toolbar", &drawToolbar};
const Registration toolbarIcons{"looks-toolbar-icons", &drawToolbarIcons};
} // namespace
