#pragma once

#include "dialogs/AbstractOverlay.h"
#include "help/DynamicHelpTip.h"
#include "help/HelpContent.h"
#include "widgets/AsyncMessageBox.h"

#include <functional>
#include <vector>

/** One area of the hover help, in the overlay's (the editor's) coordinates, with the key of
    its texts and the side its bubble goes to (0 below, 1 left, 2 above, 3 right, 4 below the
    centre, -1 automatic). `spare` is carried along and not read. */
struct HelpArea
{
    juce::Rectangle<int> area;
    juce::String key;
    int side = -1;
    int spare = -1;
};

/** The hover-help mode: a transparent layer over the whole editor that holds help areas and,
    while the cursor rests on one, shows a `DynamicHelpTip` beside it.

    The editor makes it when help is switched on, sizes it to itself, gives it its scale
    (`setScale`, `setTipScaleFactor`) and fills it: `clearHelpAreas`, then `addHelpArea` once
    per control, again on every refresh tick so that the areas follow the layout (indices stay
    meaningful while the areas are added in the same order). It deletes the layer when help is
    switched off; the layer never closes itself.

    Timing, on a 100 ms timer (`timerCallback`, which tests call by hand): a tip opens after
    the cursor rested for seven ticks on an area (about 600 ms), at once when the cursor moves
    straight from a shown tip to another area or enters one within two idle ticks of leaving
    one. A click or a wheel move hides the tip until the cursor enters another area; entering
    an area during a drag hides it and clears the selection; losing the keyboard focus hides
    it and restarts the dwell. A title "*BLIND*" shows an invisible tip that counts as shown;
    a key without a title shows nothing.

    Texts come from `HelpContent` (embedded documents and the user's "<product>_help.json").
    A user file that fails opens the box "Help.json Error" with the reason, once the layer has
    been placed (posted; nothing if the layer is gone by then); the other sources still work.

    The layer ignores the mouse and paints nothing; the tip is a desktop window of its own.
    Message thread only. Cost: the timer tick places the (hidden) tip and reads the cursor;
    tips lay out their text when shown. */
class DynamicHelpOverlay : public AbstractOverlay, public juce::Timer
{
public:
    /** What the layer reads of the desktop; an empty function means the real one. */
    struct Environment
    {
        std::function<bool()> hasKeyboardFocus; // the window holding the layer has the focus
        std::function<int()> clickCounter;       // juce::Desktop::getMouseButtonClickCounter
        std::function<int()> wheelCounter;       // juce::Desktop::getMouseWheelMoveCounter
        std::function<juce::Point<int>()> cursorOnScreen;
        std::function<bool()> isDragging;        // the main mouse source drags
        AsyncMessageBox::Show showMessage;       // the "Help.json Error" box
        juce::File userHelpFile;                 // empty: HelpContent::getDefaultUserFile()
        HelpContent::UserFileLimits userFileLimits;
    };

    static constexpr int TICK_MS = 100;
    static constexpr const char* BLIND_TITLE = "*BLIND*";
    static constexpr const char* USER_FILE_ERROR_TITLE = "Help.json Error";

    DynamicHelpOverlay();
    explicit DynamicHelpOverlay (Environment environment);
    ~DynamicHelpOverlay() override;

    /** Appends an area; the first area added wins where areas overlap. */
    void addHelpArea (juce::Rectangle<int> area, const juce::String& key, int side = -1, int spare = -1);

    /** Empties the list of areas and releases its storage. */
    void clearHelpAreas();

    int getNumHelpAreas() const { return (int)helpAreas.size(); }

    /** The area at index, or an empty one (no key) outside the list. */
    HelpArea getHelpArea (int index) const;

    /** Index of the first area containing p (overlay coordinates), else -1. */
    int getHelpAreaIndexBelowCursor (juce::Point<int> p) const;

    /** Shows the tip of the selected area, when its key has a title. */
    void showHelpItem();

    /** The overlay's scale (its looks follow), then the tip's: scale x tip scale factor. */
    void setScale (float s) override;

    /** Multiplier from the overlay's scale to the tip's (the host's scale factor). */
    void setTipScaleFactor (float factor);
    float getTipScaleFactor() const { return tipScaleFactor; }

    /** The tip's nominal width follows the overlay's: min(360, int(width / 2.4)); the
        selection is cleared. */
    void resized() override;

    void timerCallback() override;

    void paint (juce::Graphics&) override {}
    void mouseMove (const juce::MouseEvent&) override {}
    void mouseExit (const juce::MouseEvent&) override {}
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    DynamicHelpTip& getTip() { return tip; }
    const HelpContent& getContent() const { return content; }
    int getSelectedArea() const { return selectedArea; }
    int getShownArea() const { return shownArea; }

private:
    bool windowHasFocus() const;
    void hideTip();

    Environment environment;
    HelpContent content;
    DynamicHelpTip tip;
    float tipScaleFactor = 1.0f;
    juce::Point<int> lastMousePosition;
    std::vector<HelpArea> helpAreas;
    int lastClickCount = 0;
    int lastWheelCount = 0;
    int selectedArea = -1;
    int shownArea = -1;
    int dwellTicks = 5;
    int idleTicks = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpOverlay)
};
