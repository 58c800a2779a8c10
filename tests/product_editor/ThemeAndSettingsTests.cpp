// The Theme button's menu and theme application in Lumbra's editor (two editors on two
// processors share the choice), and the "Settings" and "Shortcuts" dialogs of the editor base
// (on a display: they are desktop windows).

#include "BareXServer.h"
#include "LumbraEditor.h"
#include "MenuRecorder.h"
#include "MessagePump.h"
#include "PeerMouse.h"
#include "settings/KV_DrawingSectionBody.h"
#include "settings/KV_Fonts.h"
#include "settings/KV_SlidersSectionBody.h"
#include "themes/ThemeMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace
{
void pump (int ms = 30) { lumbra_pump::pump (ms); }

juce::String storedTheme (LumbraProcessor& p)
{
    juce::String value ("<absent>");
    p.m_paramManager.getConfigValue (ThemeMenu::CONFIG_SECTION, ThemeMenu::CONFIG_KEY, value);
    return value;
}

/** A processor and its editor, whose menus are recorded. */
struct Opened
{
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor;
    lumbra_test::MenuRecorder menus;

    Opened() { open(); }
    ~Opened() { editor.reset(); }

    void open()
    {
        editor.reset (dynamic_cast<LumbraEditor*> (processor->createEditor()));
        editor->setMenuShower (menus.shower());
    }
    LumbraEditor& e() { return *editor; }

    /** A click on Theme, then the user's pick (0: dismissed). */
    void chooseTheme (int id)
    {
        e().buttonClicked (&e().getThemeButton());
        EXPECT_EQ (e().getThemeButton().getValue(), 1) << "lit while the menu is open";
        ASSERT_FALSE (menus.shown.empty());
        menus.choose (id);
    }
};

/** The menu colour M of a theme. */
juce::Colour menuColourOf (const char* theme)
{
    return ThemeMenu::menuBackground (Themes::createByName (theme)[LumbraColor::background]);
}

struct ThemeTest : ::testing::Test
{
    void TearDown() override { COLORS.copyColoursFrom (Themes::createClassic()); }
};

TEST_F (ThemeTest, AChoiceReColoursEveryEditorAndIsStored)
{
    {
        Opened a, b;
        EXPECT_EQ (storedTheme (*a.processor), "Classic");
        a.chooseTheme (1008);
        EXPECT_EQ (storedTheme (*a.processor), "Midnight");
        EXPECT_EQ (a.e().getThemeButton().getValue(), 0);
        EXPECT_EQ (a.e().getLook().backgroundColour, menuColourOf ("Midnight")) << "applied at once";
        pump();
        EXPECT_EQ (b.e().getLook().backgroundColour, menuColourOf ("Midnight")) << "shared";
        EXPECT_EQ (b.e().getAssets().m_background_colour, Themes::createMidnight()[LumbraColor::background]);
        EXPECT_EQ (COLORS[LumbraColor::accent], Themes::createMidnight()[LumbraColor::accent]);

        // The looks: M, H = M brightened by 0.15, the glyph buttons' on-colour.
        const auto m = menuColourOf ("Midnight");
        auto& menuLook = b.e().getContextMenuLook();
        EXPECT_EQ (menuLook.findColour (juce::PopupMenu::backgroundColourId), m);
        EXPECT_EQ (menuLook.findColour (juce::PopupMenu::highlightedBackgroundColourId), m.brighter (0.15f));
        EXPECT_EQ (b.e().getLook().highlightColour, m.brighter (0.15f));
        EXPECT_EQ (b.e().getHelpButton().iconOnColour, Themes::createMidnight()[LumbraColor::toolbar]);

        // The stored theme again: applied here only; the other editor hears nothing.
        b.e().getLook().backgroundColour = juce::Colours::pink;
        a.chooseTheme (1008);
        pump();
        EXPECT_EQ (b.e().getLook().backgroundColour, juce::Colours::pink);
        EXPECT_EQ (storedTheme (*a.processor), "Midnight");

        // Dismissed: the button goes off, the theme stays.
        a.chooseTheme (0);
        EXPECT_EQ (a.e().getThemeButton().getValue(), 0);
        EXPECT_EQ (storedTheme (*a.processor), "Midnight");

        // A reopened editor shows the stored theme, and so does the menu.
        a.open();
        EXPECT_EQ (a.e().getLook().backgroundColour, menuColourOf ("Midnight"));
    }
    // Every processor gone, the file is read again, as by a new process.
    Opened later;
    EXPECT_EQ (later.e().getLook().backgroundColour, menuColourOf ("Midnight"));
    later.chooseTheme (1001);
    EXPECT_EQ (storedTheme (*later.processor), "Classic");
}

TEST_F (ThemeTest, TheMenuAtTheButtonAndAStoredNameOfNoTheme)
{
    {
        Opened first;
        first.processor->m_paramManager.setConfigValue (ThemeMenu::CONFIG_SECTION, ThemeMenu::CONFIG_KEY, "classic");
    }
    Opened o;
    EXPECT_EQ (storedTheme (*o.processor), "classic") << "left as it is";
    EXPECT_EQ (o.e().getLook().backgroundColour, menuColourOf ("Classic"));

    o.e().setScale (2.0f);
    o.e().buttonClicked (&o.e().getThemeButton());
    ASSERT_EQ (o.menus.shown.size(), 1u);
    const auto& shown = o.menus.shown.back();
    EXPECT_EQ (shown.options.getTargetComponent(), &o.e().getThemeButton());
    EXPECT_EQ (shown.options.getTargetScreenArea(), o.e().getThemeButton().getScreenBounds());
    juce::PopupMenu::MenuItemIterator it (shown.menu);
    int entries = 0;
    while (it.next())
    {
        auto* entry = dynamic_cast<ThemeMenuItem*> (it.getItem().customComponent.get());
        if (entry == nullptr)
            continue;
        ++entries;
        EXPECT_FALSE (entry->isSelected()) << "\"classic\" ticks nothing";
        int w = 0, h = 0;
        entry->getIdealSize (w, h);
        EXPECT_EQ (w, 440);
        EXPECT_EQ (h, 44);
    }
    EXPECT_EQ (entries, 10);

    // The editor goes while its menu is open: the pick does nothing.
    o.editor.reset();
    o.menus.choose (1008);
    EXPECT_EQ (storedTheme (*o.processor), "classic");
}

class SettingsDialogOnDisplay : public ThemeTest
{
protected:
    void SetUp() override
    {
        LUMBRA_SKIP_WITHOUT_DISPLAY();
        o = std::make_unique<Opened>();
        o->e().addToDesktop (0);
        o->e().setVisible (true);
    }
    void TearDown() override
    {
        o.reset();
        ThemeTest::TearDown();
    }

    LumbraEditor& e() { return o->e(); }
    bool dialogOpen() { return e().getMainComponent().m_dialog_open; }
    KV_SettingsOverlay* overlay()
    {
        auto* window = e().getSettingsWindow();
        return window != nullptr ? dynamic_cast<KV_SettingsOverlay*> (window->getContentComponent()) : nullptr;
    }

    std::unique_ptr<Opened> o;
};

TEST_F (SettingsDialogOnDisplay, OpensClosesReopensAndFollowsTheScale)
{
    e().getSettingsButton().triggerClick();
    pump();
    auto* window = e().getSettingsWindow();
    ASSERT_NE (window, nullptr);
    ASSERT_NE (overlay(), nullptr);
    EXPECT_EQ (window->getName(), "Settings");
    EXPECT_EQ (overlay()->getBounds().withPosition (0, 0), juce::Rectangle<int> (0, 0, 460, 360));
    EXPECT_EQ (overlay()->getEditorLook(), &e().getLook());
    EXPECT_TRUE (window->isCurrentlyModal (false));
    EXPECT_EQ (e().getSettingsButton().getValue(), 1);
    EXPECT_TRUE (dialogOpen());

    // A scale change rescales the open dialog at once, title bar included, where it is.
    const auto topLeft = window->getPosition();
    e().setScale (1.5f);
    EXPECT_EQ (overlay()->getWidth(), 690);
    EXPECT_EQ (overlay()->getHeight(), 540);
    EXPECT_EQ (overlay()->getScale(), 1.5f);
    EXPECT_EQ (window->getContentComponent()->getBounds().getBottom(),
               window->getHeight() - window->getBorderThickness().getBottom());
    EXPECT_EQ (window->getTitleBarHeight(), 39) << "the title bar follows the scale";
    EXPECT_EQ (window->getHeight(), 540 + 39 + 2);
    EXPECT_EQ (window->getPosition(), topLeft);

    // The close button: the button goes off and the flag clears; the window stays, hidden.
    window->closeButtonPressed();
    EXPECT_EQ (e().getSettingsButton().getValue(), 0);
    EXPECT_FALSE (dialogOpen());
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (e().getSettingsWindow(), window);

    // Opening again replaces the window; the old one's callback does not run.
    e().buttonClicked (&e().getSettingsButton());
    ASSERT_NE (e().getSettingsWindow(), nullptr);
    EXPECT_EQ (e().getSettingsWindow()->getTitleBarHeight(), 39);
    EXPECT_EQ (overlay()->getWidth(), 690);
    e().buttonClicked (&e().getSettingsButton());
    EXPECT_EQ (e().getSettingsButton().getValue(), 1);
    EXPECT_TRUE (dialogOpen());
}

TEST_F (SettingsDialogOnDisplay, TheDialogHoldsTheSevenSectionsAndRescalesThem)
{
    e().getSettingsButton().triggerClick();
    pump();
    ASSERT_NE (overlay(), nullptr);
    juce::StringArray names;
    for (const auto& section : overlay()->getSections())
        names.add (section.name);
    EXPECT_EQ (names.joinIntoString ("|"), "Sliders|Drawing|Processing|Local Data|Updates|Help|About");
    EXPECT_EQ (overlay()->getSettingsLook().theme.accent, COLORS.getColour (0));

    // Every section holds one body; the Sliders body is placed at the content's margins.
    auto* sliders = dynamic_cast<KV_SlidersSectionBody*> (overlay()->getSections()[0].items[0]->component.get());
    ASSERT_NE (sliders, nullptr);
    EXPECT_TRUE (sliders->isVisible());
    EXPECT_EQ (sliders->getHeight(), 240);
    auto* drawing = dynamic_cast<KV_DrawingSectionBody*> (overlay()->getSections()[1].items[0]->component.get());
    ASSERT_NE (drawing, nullptr);

    // The Drawing toggles choose the scale; the dialog and its bodies follow it.
    drawing->m_toggles[2].triggerClick();
    pump();
    EXPECT_EQ (e().getScale(), 1.5f);
    EXPECT_EQ (overlay()->getSettingsLook().scale, 1.5f);
    EXPECT_TRUE (drawing->m_toggles[2].getToggleState());
    EXPECT_EQ (drawing->getShownScale(), 1.5f);
    EXPECT_EQ (sliders->m_drag_label.getHeight(), 33);
    overlay()->showSection (0);
    EXPECT_EQ (sliders->getHeight(), 360) << "its design height at the new scale";
}

// After a scale change from anywhere (a Drawing toggle, the editor's menu), the open dialog
// shows every control of every section in full at the new scale, without being opened again.
// Everything here goes through real clicks on the two windows.
TEST_F (SettingsDialogOnDisplay, EverySectionShowsAllItsControlsAfterAScaleChange)
{
    for (int tick = 0; tick < 4; ++tick) // the start-up curtain goes
        e().timerCallback();
    juce::int64 time = 0;
    lumbra_test::clickOnDisplay (e().getSettingsButton(), time);
    pump (100);
    ASSERT_NE (overlay(), nullptr);

    const auto describe = [] (juce::Component& c)
    {
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            return "button \"" + button->getButtonText() + "\"";
        if (auto* label = dynamic_cast<juce::Label*> (&c))
            return "label \"" + label->getText() + "\"";
        if (auto* text = dynamic_cast<juce::TextEditor*> (&c))
            return "text \"" + text->getText().upToFirstOccurrenceOf ("\n", false, false) + "\"";
        return juce::String (typeid (c).name());
    };
    const auto showSection = [&] (int index)
    {
        // The row where the dialog's layout put it, whether its peer has painted it yet or not.
        pump();
        const auto row = overlay()->getSections()[(size_t)index].nav_bounds;
        ASSERT_FALSE (row.isEmpty());
        lumbra_test::clickOnDisplay (*overlay(), row.getCentre(), time);
        pump (30);
        ASSERT_EQ (overlay()->getCurrentSection(), index);
    };
    const auto expectEverythingShown = [&] (float scale)
    {
        ASSERT_NE (overlay(), nullptr);
        EXPECT_EQ (overlay()->getScale(), scale);
        EXPECT_EQ (overlay()->getWidth(), (int)(460.0f * scale));
        for (int i = 0; i < (int)overlay()->getSections().size(); ++i)
        {
            showSection (i);
            const auto& section = overlay()->getSections()[(size_t)i];
            SCOPED_TRACE (section.name + " at " + juce::String (scale));
            auto* body = section.items[0]->component.get();
            ASSERT_NE (body, nullptr);
            EXPECT_TRUE (body->isShowing());
            EXPECT_LE (body->getBottom(), overlay()->getContent().getHeight());
            for (auto* child : body->getChildren())
            {
                if (!child->isVisible())
                    continue;
                SCOPED_TRACE (describe (*child));
                EXPECT_GT (child->getHeight(), (int)(10.0f * scale)) << "not cut off";
                EXPECT_TRUE (body->getLocalBounds().contains (child->getBounds())) << child->getBounds().toString();
            }
        }
        // The sensitivity slider's text box at the scale's font size.
        auto* sliders = dynamic_cast<KV_SlidersSectionBody*> (overlay()->getSections()[0].items[0]->component.get());
        ASSERT_NE (sliders, nullptr);
        for (auto* child : sliders->m_sensitivity.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
            {
                EXPECT_FLOAT_EQ (box->getLookAndFeel().getLabelFont (*box).getHeight(),
                                 KV_Fonts::getRegular (14.0f * scale).getHeight());
            }
    };
    const auto clickScaleToggle = [&] (int index)
    {
        showSection (1);
        auto* drawing = dynamic_cast<KV_DrawingSectionBody*> (overlay()->getSections()[1].items[0]->component.get());
        ASSERT_NE (drawing, nullptr);
        lumbra_test::clickOnDisplay (drawing->m_toggles[(size_t)index], time);
        pump (60);
    };

    expectEverythingShown (1.0f);
    clickScaleToggle (3);
    EXPECT_EQ (e().getScale(), 2.0f);
    expectEverythingShown (2.0f);
    e().handleContextMenuClick (EditorMenu::SCALE_125, nullptr);
    pump (60);
    expectEverythingShown (1.25f);
    clickScaleToggle (2);
    expectEverythingShown (1.5f);
    clickScaleToggle (0);
    expectEverythingShown (1.0f);
}

TEST_F (SettingsDialogOnDisplay, AHiddenEditorTakesItsDialogAlongAndBringsItBack)
{
    e().buttonClicked (&e().getSettingsButton());
    auto* window = e().getSettingsWindow();
    ASSERT_NE (window, nullptr);

    // Dragging the editor moves the dialog by the same distance within one tick.
    const auto start = window->getPosition();
    e().setTopLeftPosition (e().getPosition() + juce::Point<int> (25, 15));
    window->timerCallback();
    EXPECT_EQ (window->getPosition(), start + juce::Point<int> (25, 15));

    e().setVisible (false);
    window->timerCallback();
    EXPECT_FALSE (window->isVisible());
    EXPECT_EQ (e().getSettingsButton().getValue(), 1);
    EXPECT_TRUE (dialogOpen());

    e().setVisible (true);
    window->timerCallback();
    EXPECT_TRUE (window->isVisible()) << "back with the editor";
    EXPECT_TRUE (window->isCurrentlyModal (false));
    EXPECT_EQ (window->getPosition(), start + juce::Point<int> (25, 15));
}

TEST_F (SettingsDialogOnDisplay, TheShortcutsDialog)
{
    // Through the right-click menu: the overlay is sized for the dialog (280 x 410 at 1).
    e().mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {},
                                     juce::ModifierKeys::rightButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &e(), &e(),
                                     juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false));
    pump (20);
    ASSERT_EQ (o->menus.shown.size(), 1u);
    o->menus.choose (KV_EditorBase<LumbraEditor>::SHORTCUTS_MENU_ID);
    EXPECT_EQ (e().getShortcutOverlay().getBounds().withPosition (0, 0), juce::Rectangle<int> (0, 0, 280, 410));
    auto* window = e().getShortcutWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Shortcuts");
    EXPECT_EQ (window->getContentComponent(), &e().getShortcutOverlay());
    EXPECT_TRUE (dialogOpen());

    // Opening it again replaces the window and keeps the overlay in the new one.
    e().handleContextMenuClick (KV_EditorBase<LumbraEditor>::SHORTCUTS_MENU_ID, nullptr);
    ASSERT_NE (e().getShortcutWindow(), nullptr);
    EXPECT_EQ (e().getShortcutWindow()->getContentComponent(), &e().getShortcutOverlay());
    EXPECT_TRUE (e().getShortcutOverlay().isShowing());

    e().getShortcutWindow()->closeButtonPressed();
    EXPECT_FALSE (dialogOpen());

    // At each scale the overlay is sized for the dialog; an open one keeps its size when the
    // scale changes.
    for (const auto& [scale, w, h] :
         {std::tuple{1.0f, 280, 410}, std::tuple{1.5f, 420, 615}, std::tuple{2.0f, 560, 820}})
    {
        e().setScale (scale);
        e().handleContextMenuClick (9001, nullptr);
        EXPECT_EQ (e().getShortcutOverlay().getWidth(), w) << scale;
        EXPECT_EQ (e().getShortcutOverlay().getHeight(), h) << scale;
        EXPECT_EQ (e().getShortcutOverlay().getScale(), scale);
    }
    e().setScale (1.0f);
    EXPECT_EQ (e().getShortcutOverlay().getWidth(), 560);
}
} // namespace
