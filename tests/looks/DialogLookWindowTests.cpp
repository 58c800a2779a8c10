/*
 * Checks how the overlay look builds, sizes and paints message boxes and document windows, and how
 * it and the context menu look size and paint tooltips. Questions about structure are put by
 * calling a factory or positioning method and reading back the components; questions about
 * appearance by drawing into an image and sampling pixels. Where a result depends on the scale,
 * look.scale is set before the call and the expected positions are worked out from the same
 * factor. Tests that create windows call ensureHeadlessDisplay first.
 */
#include "FontManager.h"
#include "HeadlessDisplay.h"
#include "LookAndFeelContextMenu.h"
#include "LookAndFeelOverlay.h"
#include "LooksTestSupport.h"

#include <vector>

using namespace looks_test;

namespace
{
// The pointers stay owned by the window, so the list must not outlive it. The buttons come in
// child order, which lets a test match them by index.
std::vector<juce::TextButton*> buttonsOf (juce::AlertWindow& window)
{
    std::vector<juce::TextButton*> buttons;
    for (auto* child : window.getChildren())
        if (auto* button = dynamic_cast<juce::TextButton*> (child))
            buttons.push_back (button);
    return buttons;
}

const juce::KeyPress returnKey (juce::KeyPress::returnKey);
const juce::KeyPress escapeKey (juce::KeyPress::escapeKey);

// A text character of 0 lets the key compare equal to a shortcut whatever its own text character
// is. JUCE also ignores case in such key codes, so 'c' finds a shortcut registered as 'C'.
juce::KeyPress letter (char c) { return juce::KeyPress ((int)c, 0, 0); }
} // namespace

TEST (DialogLook, MessageBoxButtonsResultsAndKeys)
{
    // One expected button: keys must be registered as its shortcuts and notKeys must not. A key in
    // neither list is not checked, as with the return key on "No" and "Cancel" in the three-button
    // case.
    struct Button
    {
        const char* text;
        int result;
        std::vector<juce::KeyPress> keys;
        std::vector<juce::KeyPress> notKeys;
    };
    struct Case
    {
        const char* name;
        int numButtons;
        const char* texts[3];
        std::vector<Button> buttons;
    };
    // Results count up from 1 with 0 for the last button, so two buttons give 1, 0 and three give
    // 1, 2, 0, while a single button gives 0. With "Copy" and "cancel" the letter c goes to the
    // first button alone, which leaves "cancel" with escape.
    const Case cases[] = {
        {"one button closes on return and escape",
         1,
         {"OK", "", ""},
         {{"OK", 0, {escapeKey, returnKey}, {letter ('o')}}}},
        {"confirmation",
         2,
         {"Delete", "Cancel", ""},
         {{"Delete", 1, {returnKey, letter ('d')}, {escapeKey}},
          {"Cancel", 0, {escapeKey, letter ('c')}, {returnKey}}}},
        {"same first letter, capitals or not",
         2,
         {"Copy", "cancel", ""},
         {{"Copy", 1, {returnKey, letter ('c')}, {}}, {"cancel", 0, {escapeKey}, {letter ('c')}}}},
        {"three buttons",
         3,
         {"Yes", "No", "Cancel"},
         {{"Yes", 1, {letter ('y')}, {returnKey}},
          {"No", 2, {letter ('n')}, {}},
          {"Cancel", 0, {escapeKey}, {letter ('c')}}}},
        {"four buttons asked for: none", 4, {"A", "B", "C"}, {}},
    };

    lumbra_test::ensureHeadlessDisplay();
    LookAndFeelOverlay look;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::unique_ptr<juce::AlertWindow> window (
            look.createAlertWindow ("Title", "Message", c.texts[0], c.texts[1], c.texts[2],
                                    juce::MessageBoxIconType::WarningIcon, c.numButtons, nullptr));
        ASSERT_NE (window, nullptr);
        EXPECT_FALSE (window->isOpaque());

        const auto buttons = buttonsOf (*window);
        // Guards the indexing below, which reads c.buttons[i] for every button found. For the
        // request of four buttons both sizes are 0 and the loop does not run.
        ASSERT_EQ (buttons.size(), c.buttons.size());
        for (size_t i = 0; i < buttons.size(); ++i)
        {
            const auto& expected = c.buttons[i];
            SCOPED_TRACE (expected.text);
            EXPECT_EQ (buttons[i]->getButtonText(), expected.text);
            EXPECT_EQ (buttons[i]->getCommandID(), expected.result);
            for (const auto& key : expected.keys)
                EXPECT_TRUE (buttons[i]->isRegisteredForShortcut (key)) << key.getTextDescription();
            for (const auto& key : expected.notKeys)
                EXPECT_FALSE (buttons[i]->isRegisteredForShortcut (key)) << key.getTextDescription();
        }
    }
}

TEST (DialogLook, MessageBoxMetrics)
{
    struct Case
    {
        float s;
        int buttonHeight;
    };
    // The heights fit 22.5 s cut to whole pixels: 22.5 gives 22, 33.75 gives 33 and 45 stays 45.
    // Rounding to nearest would give 34 at 1.5.
    const Case cases[] = {{1.0f, 22}, {1.5f, 33}, {2.0f, 45}};

    for (const auto& c : cases)
    {
        LookAndFeelOverlay look;
        look.scale = c.s;
        EXPECT_EQ (look.getAlertWindowButtonHeight(), c.buttonHeight) << c.s;
        EXPECT_EQ (look.getAlertBoxWindowFlags(), 0);
    }
}

TEST (DialogLook, MessageBoxHeaderRuleHasFourLinesOnlyAtDesignSize)
{
    struct Case
    {
        float s;
        int lines;
        int lastLineAlpha;
    };
    const Case cases[] = {{1.0f, 4, 0x11}, {1.25f, 5, 0x10}, {1.5f, 5, 0x10}, {2.0f, 5, 0x10}};

    lumbra_test::ensureHeadlessDisplay();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.s);
        LookAndFeelOverlay look;
        look.scale = c.s;
        std::unique_ptr<juce::AlertWindow> window (
            look.createAlertWindow ("Title", "Message", "OK", {}, {}, juce::MessageBoxIconType::InfoIcon, 1, nullptr));
        window->setSize (300, 240);
        juce::TextLayout layout;
        const auto image = render (300, 240, juce::Colours::white,
                                   [&] (juce::Graphics& g) { look.drawAlertBox (g, *window, {}, layout); });

        // The rule starts at row 2 + 32 s with a white line; the dark lines follow below it,
        // over the body colour 0xeeeeee.
        const auto x = 150;
        const auto rule = 2 + (int)(32.0f * c.s);
        EXPECT_GE (image.getPixelAt (x, rule).getGreen(), 0xfc);
        // Row 0 of the rule is the white line, hence the start at 1. At scale 1 this covers rows
        // 35 to 37, and row 38 must be body colour again; at scale 2 it covers 67 to 70.
        for (int k = 1; k < c.lines; ++k)
            EXPECT_LT (image.getPixelAt (x, rule + k).getGreen(), 0xee - 12) << "line " << k;
        // Black at alpha 0x11 over 0xee gives 238 x (1 - 17 / 255), about 222, and at 0x10 about
        // 223. Both lie under the limit of 226 used in the loop.
        EXPECT_NEAR (image.getPixelAt (x, rule + c.lines - 1).getGreen(),
                     blendOverGrey (0xee, 0, (float)c.lastLineAlpha / 255.0f), 1);
        EXPECT_NEAR (image.getPixelAt (x, rule + c.lines).getGreen(), 0xee, 1);

        // The header gradient ends in 0xd1d1d1 above the rule; the body is 0xeeeeee.
        EXPECT_NEAR (image.getPixelAt (x, rule - 1).getGreen(), 0xd1, 3);
        EXPECT_NEAR (image.getPixelAt (x, 200).getGreen(), 0xee, 1);
    }
}

TEST (DialogLook, MessageBoxShowsNoIcon)
{
    lumbra_test::ensureHeadlessDisplay();
    LookAndFeelOverlay look;
    juce::TextLayout layout;

    // A window takes its icon type when it is created, so each call builds a new one. Size, texts
    // and text area stay the same, which leaves the icon as the one input that could change a
    // pixel.
    const auto draw = [&] (juce::MessageBoxIconType icon)
    {
        std::unique_ptr<juce::AlertWindow> window (
            look.createAlertWindow ("Title", "Message", "OK", {}, {}, icon, 1, nullptr));
        window->setSize (300, 200);
        return render (300, 200, juce::Colours::white,
                       [&] (juce::Graphics& g) {
                           look.drawAlertBox (g, *window, {20, 50, 260, 100}, layout);
                       });
    };

    const auto plain = draw (juce::MessageBoxIconType::NoIcon);
    EXPECT_TRUE (samePixels (draw (juce::MessageBoxIconType::WarningIcon), plain));
    EXPECT_TRUE (samePixels (draw (juce::MessageBoxIconType::InfoIcon), plain));
    EXPECT_TRUE (samePixels (draw (juce::MessageBoxIconType::QuestionIcon), plain));
}

TEST (DialogLook, DocumentWindowsGetOnlyACloseButton)
{
    lumbra_test::ensureHeadlessDisplay();
    LookAndFeelOverlay look;

    std::unique_ptr<juce::Button> close (look.createDocumentWindowButton (juce::DocumentWindow::closeButton));
    ASSERT_NE (dynamic_cast<juce::ShapeButton*> (close.get()), nullptr);
    EXPECT_EQ (close->getName(), "close");
    EXPECT_EQ (look.createDocumentWindowButton (juce::DocumentWindow::minimiseButton), nullptr);
    EXPECT_EQ (look.createDocumentWindowButton (juce::DocumentWindow::maximiseButton), nullptr);

    juce::DocumentWindow window ("Settings", juce::Colours::grey, juce::DocumentWindow::allButtons, false);
    // Setting the look makes the window build its title bar buttons anew through
    // createDocumentWindowButton. The window asked for allButtons, so the two missing ones come
    // from the null results above.
    window.setLookAndFeel (&look);
    EXPECT_NE (window.getCloseButton(), nullptr);
    EXPECT_EQ (window.getMinimiseButton(), nullptr);
    EXPECT_EQ (window.getMaximiseButton(), nullptr);
    window.setLookAndFeel (nullptr);
}

TEST (DialogLook, CloseButtonPositionPerTitleBarHeightAndScale)
{
    // Bounds are for a title bar 400 wide starting at 0. For H = 30 and s = 1, bw = 30 - 3 = 27,
    // bh = int(11.5) = 11, x = 400 - 27 - 6 - 3 = 364 and y = 10; divisions of whole numbers drop
    // the remainder.
    struct Case
    {
        float s;
        int titleBarHeight;
        juce::Rectangle<int> bounds;
    };
    // bw = H - H / 8, bh = int(H / 2.6); x = right - bw - bw / 4 - int(3.5 s), y = bh - 1.
    const Case cases[] = {
        {1.0f, 30, {400 - 36, 10, 27, 11}},
        {1.0f, 26, {400 - 23 - 5 - 3, 9, 23, 10}},
        {1.5f, 45, {400 - 40 - 10 - 5, 16, 40, 17}},
        {2.0f, 61, {400 - 54 - 13 - 7, 22, 54, 23}},
    };

    lumbra_test::ensureHeadlessDisplay();
    juce::DocumentWindow window ("Settings", juce::Colours::grey, juce::DocumentWindow::closeButton, false);
    juce::TextButton minimise, maximise, close;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.titleBarHeight);
        LookAndFeelOverlay look;
        look.scale = c.s;
        // The final true asks for buttons on the left, yet the expected bounds still count from
        // the right edge.
        look.positionDocumentWindowButtons (window, 0, 0, 400, c.titleBarHeight, &minimise, &maximise, &close, true);
        EXPECT_EQ (close.getBounds(), c.bounds);
        EXPECT_TRUE (minimise.getBounds().isEmpty());
        EXPECT_TRUE (maximise.getBounds().isEmpty());
        // The call has to cope with null for all three buttons; there is no result to compare.
        look.positionDocumentWindowButtons (window, 0, 0, 400, c.titleBarHeight, nullptr, nullptr, nullptr, false);
    }
}

TEST (DialogLook, TitleBarTextIsBoldAndEmbossedBelow)
{
    lumbra_test::ensureHeadlessDisplay();
    juce::DocumentWindow window ("HH", juce::Colours::grey, juce::DocumentWindow::closeButton, false);

    int heightAtDesignSize = 0;
    for (const auto s : {1.0f, 1.5f, 2.0f})
    {
        SCOPED_TRACE (s);
        LookAndFeelOverlay look;
        look.scale = s;
        const auto h = (int)(30.5f * s);
        const auto titleSpaceX = 7;
        // The image starts black, and any part the bar left unpainted would count as ink in the
        // text bounds below. The title space takes 200 pixels from x = 7, so column 250 shows the
        // bare gradient.
        const auto image =
            render (300, h, juce::Colours::black,
                    [&] (juce::Graphics& g)
                    { look.drawDocumentWindowTitleBar (window, g, 300, h, titleSpaceX, 200, nullptr, true); });

        // Gradient from white to 0xd1d1d1, dark title text from x = int(10.5 s) + title space x.
        EXPECT_GE (image.getPixelAt (250, (int)(6.5f * s) - 1).getGreen(), 0xfd);
        const auto text = inkBounds (image, darkerThan (0x60));
        ASSERT_FALSE (text.isEmpty());
        EXPECT_GE (text.getX(), (int)(10.5f * s) + titleSpaceX);
        EXPECT_LE (text.getX(), (int)(10.5f * s) + titleSpaceX + (int)(3 * s));

        // Below the last dark row lies the white copy, brighter than the gradient there.
        const auto below = text.getBottom();
        EXPECT_GT (brightestLevel (image, {text.getX(), below, text.getWidth(), 1}),
                   image.getPixelAt (250, below).getGreen() + 8);

        // Scale 1 has to come first in the list: the larger scales are judged against its height.
        if (s == 1.0f)
            heightAtDesignSize = text.getHeight();
        else
            EXPECT_NEAR ((float)text.getHeight(), (float)heightAtDesignSize * s, 1.5f);
    }
}

TEST (LookTooltips, BoundsStartAtTheOriginWhereverTheMouseIs)
{
    LookAndFeelOverlay overlay;
    LookAndFeelContextMenu menu;
    const juce::String tip ("Resets the curve");

    for (const auto s : {1.0f, 2.0f})
    {
        SCOPED_TRACE (s);
        overlay.scale = s;
        menu.scale = s;
        const auto overlayBounds = overlay.getTooltipBounds (tip, {10, 10}, {0, 0, 1920, 1080});
        const auto menuBounds = menu.getTooltipBounds (tip, {10, 10}, {0, 0, 1920, 1080});

        for (const auto position : {juce::Point<int> (500, 700), juce::Point<int> (1910, 1075)})
        {
            // Both positions lie outside the area {100, 100, 400, 300}, which ends at 500 and 400,
            // and still have to give the bounds found for (10, 10) in a large area.
            EXPECT_EQ (overlay.getTooltipBounds (tip, position, {100, 100, 400, 300}), overlayBounds);
            EXPECT_EQ (menu.getTooltipBounds (tip, position, {100, 100, 400, 300}), menuBounds);
        }

        EXPECT_EQ (overlayBounds.getPosition(), juce::Point<int>());
        EXPECT_EQ (menuBounds.getPosition(), juce::Point<int>());

        // The dialog look's text grows with the scale and has no margin; the menu look's is
        // 14 high at every scale with a margin of 6.
        const auto scaledWidth = FontManager::getRegularFont (14.0f * s, false).getStringWidthFloat (tip);
        const auto fixedWidth = FontManager::getRegularFont (14.0f, false).getStringWidthFloat (tip);
        EXPECT_NEAR (overlayBounds.getWidth(), scaledWidth, 1.5f);
        EXPECT_NEAR (menuBounds.getWidth(), fixedWidth + 6.0f, 1.5f);
        EXPECT_NEAR (menuBounds.getHeight(), FontManager::getRegularFont (14.0f, false).getHeight() + 6.0f, 1.5f);
    }
}

TEST (LookTooltips, AreWhiteWithAFaintOutline)
{
    for (const auto which : {Look::dialog, Look::contextMenu})
    {
        SCOPED_TRACE (which == Look::contextMenu ? "menu" : "dialog");
        EachLook looks;
        auto& look = looks[which];

        // The red start proves that the white is painted by the tooltip. Black at alpha 0x4c over
        // white gives 255 x (1 - 76 / 255) = 179, which is 0xb3.
        const auto image =
            render (120, 30, juce::Colours::red, [&] (juce::Graphics& g) { look.drawTooltip (g, "Tip", 120, 30); });
        EXPECT_EQ (image.getPixelAt (60, 2), juce::Colours::white);
        EXPECT_TRUE (nearColour (image.getPixelAt (0, 15), juce::Colour (0xffb3b3b3), 1)); // 0x4c000000 over white
        EXPECT_FALSE (inkBounds (image, darkerThan (0x60), {1, 1, 118, 28}).isEmpty());
    }
}
