// Lumbra's editor in-process (no display): its layout at the four interface scales, the toolbar
// buttons, the watcher's first tick, the right-click menu's own items, the shortcut overlay's
// size and screenshots.

#include "CommandTestSupport.h"
#include "HeadlessPeer.h"
#include "KVP.h"
#include "LumbraEditor.h"
#include "MessagePump.h"
#include "ProductShortcutRows.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <tuple>

namespace
{
juce::String stored (LumbraProcessor& p, const char* section, const char* key)
{
    juce::String value ("<absent>");
    p.m_paramManager.getConfigValue (section, key, value);
    return value;
}

// A processor and its editor, as the host opens it.
struct Opened
{
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor;

    Opened() { open(); }
    ~Opened() { editor.reset(); }

    void open() { editor.reset (dynamic_cast<LumbraEditor*> (processor->createEditor())); }
    LumbraEditor& e() { return *editor; }
    Parameter& param (int index) { return *processor->getParamManager()[index]; }

    // The processor's messages to the host (value changes and gestures), by host index.
    struct HostLog : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            values.push_back ({index, value});
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            ++gestures[index];
        }

        std::vector<std::pair<int, float>> values;
        std::map<int, int> gestures;
    };
};

void pump (int ms = 30) { lumbra_pump::pump (ms); }
} // namespace

TEST (LumbraEditor, LaysOutTheEditorThePanelAndTheToolbarButtonsAtEveryScale)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> editor, panel;
        int delta, theme, help, settings, top, width, height;
    };
    const Case cases[] = {
        {1.0f, {0, 0, 639, 612}, {0, 28, 639, 584}, 511, 536, 561, 586, 3, 24, 22},
        {1.25f, {0, 0, 799, 765}, {0, 35, 799, 729}, 640, 671, 702, 733, 4, 30, 28},
        {1.5f, {0, 0, 959, 918}, {0, 42, 958, 875}, 764, 802, 840, 878, 5, 36, 33},
        {2.0f, {0, 0, 1278, 1224}, {0, 56, 1278, 1167}, 1022, 1072, 1122, 1172, 6, 48, 44},
    };

    Opened o;
    // Each scale from every other one: the layout depends on the scale only.
    for (const auto* from : {&cases[3], &cases[0], &cases[2], &cases[1]})
    {
        for (const auto& c : cases)
        {
            o.e().setScale (from->scale);
            o.e().setScale (c.scale);
            SCOPED_TRACE ("scale " + juce::String (c.scale) + " after " + juce::String (from->scale));
            EXPECT_EQ (o.e().getLocalBounds(), c.editor);
            EXPECT_EQ (o.e().getMainComponent().getBounds(), c.panel);
            EXPECT_EQ (o.e().getMainComponent().getScale(), c.scale);
            const std::pair<KV_Button*, int> buttons[] = {{&o.e().getDeltaButton(), c.delta},
                                                          {&o.e().getThemeButton(), c.theme},
                                                          {&o.e().getHelpButton(), c.help},
                                                          {&o.e().getSettingsButton(), c.settings}};
            for (const auto& [button, x] : buttons)
            {
                EXPECT_EQ (button->getBounds(), juce::Rectangle<int> (x, c.top, c.width, c.height)) << x;
                EXPECT_EQ (button->getHitBounds(), button->getBounds()) << "no padding";
            }
        }
    }
}

// The panel's 60 Hz tick rides on the editor's refresh tick while the editor ticks at that
// rate (one wake-up of the message thread for both); at another rate the panel keeps its own
// 60 Hz timer. After the panel's cleanup no tick reaches it from either.
TEST (LumbraEditor, ThePanelTicksInTheEditorsTickAtItsRateAndOnItsOwnTimerOtherwise)
{
    Opened o;
    auto& panel = o.e().getMainComponent();
    int panelTicks = 0;
    panel.pointerPosition = [&panelTicks]
    {
        ++panelTicks;
        return juce::Point<int> (-100, -100);
    };

    struct Step
    {
        int fps;
        bool followed;
    };
    for (const auto& step : {Step{60, true}, Step{30, false}, Step{100, false}, Step{60, true}})
    {
        SCOPED_TRACE (step.fps);
        o.e().resetTimer ((unsigned int)step.fps);
        EXPECT_EQ (panel.followsEditorTicks(), step.followed);
        EXPECT_EQ (panel.isTimerRunning(), !step.followed);
        EXPECT_EQ (panel.getTimerInterval(), step.followed ? 0 : 1000 / 60);
        const auto before = panelTicks;
        o.e().timerCallback();
        EXPECT_EQ (panelTicks, before + (step.followed ? 1 : 0));
    }

    panel.cleanup();
    EXPECT_FALSE (panel.isTimerRunning());
    const auto before = panelTicks;
    o.e().timerCallback();
    o.e().resetTimer (30);
    EXPECT_FALSE (panel.isTimerRunning());
    EXPECT_EQ (panelTicks, before);
}

TEST (LumbraEditor, OpensWithItsButtonsTheRefreshRateAndTheTheme)
{
    LumbraProcessor p;
    ASSERT_TRUE (p.m_paramManager.setConfigValue ("refreshRate", "fps", "25"));
    ASSERT_TRUE (p.m_paramManager.setConfigValue ("shortcuts", "delta", juce::String ((int)'K')));
    {
        std::unique_ptr<LumbraEditor> editor (dynamic_cast<LumbraEditor*> (p.createEditor()));
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (stored (p, "refreshRate", "fps"), "60");
        // The shortcut editor holds the stored keys.
        EXPECT_EQ (editor->getShortcutOverlay().getParamManager(), &p.m_paramManager);
        EXPECT_EQ (editor->getShortcutOverlay().findSlot ("delta")->key, 'K');
        EXPECT_EQ (editor->getShortcutOverlay().findSlot ("active")->key, 'E');
        EXPECT_EQ (editor->getFps(), 60);
        EXPECT_EQ (stored (p, "theme", "selected"), "Classic") << "an empty choice is stored as Classic";

        // Delta and Theme are the product's toolbar buttons, drawn from the asset set; the two
        // other slots are never shown and so never clicked.
        const auto& buttons = editor->getToolbarButtons();
        ASSERT_EQ (buttons.size(), 2);
        EXPECT_EQ (buttons[0], &editor->getDeltaButton());
        EXPECT_EQ (buttons[1], &editor->getThemeButton());
        EXPECT_EQ (editor->getDeltaButton().getAsset(), editor->getAssets().button_delta);
        EXPECT_EQ (editor->getThemeButton().getAsset(), editor->getAssets().button_theme);
        EXPECT_EQ (editor->getDeltaButton().getParamIndex(), KVP.delta);
        EXPECT_EQ (editor->getThemeButton().getParamIndex(), -1);
        EXPECT_EQ (editor->getDeltaButton().helpTitle, "Delta Mode");
        EXPECT_EQ (editor->getDeltaButton().shortcutId, "delta");
        EXPECT_EQ (editor->getThemeButton().helpTitle, "Theme");
        EXPECT_EQ (editor->getThemeButton().shortcutId, "");
        EXPECT_EQ (editor->getHelpButton().iconCode, 0xf128);
        EXPECT_EQ (editor->getSettingsButton().iconCode, 0xf013);
        EXPECT_EQ (editor->getHelpButton().helpTitle, "Help");
        EXPECT_EQ (editor->getSettingsButton().helpText, "Open the plugin settings dialog.");
        const auto slots = editor->getProductButtonSlots();
        for (auto* slot : {slots[1], slots[3]})
        {
            EXPECT_EQ (slot->getParentComponent(), nullptr);
            EXPECT_FALSE (slot->isVisible());
        }
        for (auto* shown : {&editor->getDeltaButton(), &editor->getThemeButton(), &editor->getHelpButton(),
                            &editor->getSettingsButton()})
        {
            EXPECT_EQ (shown->getParentComponent(), editor.get());
            EXPECT_TRUE (shown->isVisible());
            EXPECT_EQ (shown->findColour (juce::TextButton::buttonColourId), LumbraEditor::toolbarColour());
        }
        EXPECT_EQ (LumbraEditor::toolbarColour().getRed(), 74);
        EXPECT_EQ (LumbraEditor::toolbarColour().getGreen(), 85);
        EXPECT_EQ (LumbraEditor::toolbarColour().getBlue(), 97);
    }

    // A stored theme is kept as it is.
    ASSERT_TRUE (p.m_paramManager.setConfigValue ("theme", "selected", "Midnight"));
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    EXPECT_EQ (stored (p, "theme", "selected"), "Midnight");
    EXPECT_EQ (juce::SharedResourcePointer<LumbraSharedTheme>()->m_value.toString(), "Midnight");
}

TEST (LumbraEditor, TheFirstTickReportsEveryParameterToThePanelAndThenTheEditor)
{
    Opened o;
    auto& state = o.e().getUiState();
    ASSERT_EQ (state.getWatchedIndices().size(), 97);
    for (int i = 0; i < 97; ++i)
    {
        EXPECT_EQ (state.getWatchedIndices()[i], i);
        EXPECT_FALSE (o.param (i).isChanged (CHANGE_EDITOR)) << i << " was reported in the constructor";
        EXPECT_EQ (state.getCachedValue (i), o.param (i).getLogicalValue()) << i;
    }
    EXPECT_EQ (state.getListener (0), &o.e().getMainComponent());
    EXPECT_EQ (state.getListener (1), static_cast<KV_UI_State::Listener*> (&o.e()));
    EXPECT_EQ (state.getListener (2), nullptr);
    EXPECT_EQ (o.e().getDeltaButton().getValue(), 0);

    // Closing lets go of the watcher; a new editor is the only listener of its own.
    o.open();
    EXPECT_EQ (o.e().getUiState().getListener (0), &o.e().getMainComponent());
}

TEST (LumbraEditor, DeltaSwitchesItsParameterAsAUserEditAndFollowsTheHost)
{
    Opened o;
    Opened::HostLog host;
    o.processor->addListener (&host);
    auto& delta = o.e().getDeltaButton();

    for (const float expected : {1.0f, 0.0f})
    {
        host.values.clear();
        delta.triggerClick();
        pump();
        EXPECT_EQ (o.param (KVP.delta).getValue(), expected);
        EXPECT_EQ (delta.getValue(), (int)expected);
        ASSERT_EQ (host.values.size(), 1u) << "one host-notified edit per click";
        EXPECT_EQ (host.values[0], std::make_pair (KVP.delta, expected));
    }
    EXPECT_EQ (host.gestures[KVP.delta], 2);

    // A host change reaches the button at the next tick.
    o.processor->removeListener (&host);
    o.processor->getParameters()[KVP.delta]->setValue (1.0f);
    EXPECT_EQ (delta.getValue(), 0);
    o.e().timerCallback();
    EXPECT_EQ (delta.getValue(), 1);
    o.processor->getParameters()[KVP.delta]->setValue (0.0f);
    o.e().timerCallback();
    EXPECT_EQ (delta.getValue(), 0);

    // A report for a parameter no toolbar button is bound to changes no button.
    const auto themeState = o.e().getThemeButton().getValue();
    o.e().uiStateChanged (KVP.ch_mode, 1.0, FROM_HOST);
    EXPECT_EQ (delta.getValue(), 0);
    EXPECT_EQ (o.e().getThemeButton().getValue(), themeState);
}

TEST (LumbraEditor, HelpSwitchesTheHelpMode)
{
    // The settings dialog is a desktop window: see SettingsDialogOnDisplay.
    LumbraProcessor processor;
    LumbraEditor editor (&processor);
    KV_HelpOverlay::Environment headless; // the tip's window needs a display otherwise
    headless.tipPeer = [] (juce::Component& c, int flags) { return new lumbra_test::HeadlessPeer (c, flags); };
    editor.setHelpEnvironment (headless);
    editor.getHelpButton().triggerClick();
    pump();
    EXPECT_NE (editor.getKvHelpOverlay(), nullptr);
    EXPECT_EQ (editor.getHelpOverlay(), nullptr) << "the framework's help layer is not this editor's";
    editor.getHelpButton().triggerClick();
    pump();
    EXPECT_EQ (editor.getKvHelpOverlay(), nullptr);
    EXPECT_EQ (editor.getSettingsWindow(), nullptr);
}

TEST (LumbraEditor, ThemeLightsWhileItsMenuIsOpen)
{
    Opened o;
    auto& theme = o.e().getThemeButton();
    EXPECT_EQ (theme.getValue(), -1) << "no state before the first click";
    editor_test::MenuRecorder menus;
    o.e().setMenuShower (menus.shower());
    Opened::HostLog host;
    o.processor->addListener (&host);
    theme.triggerClick();
    pump();
    EXPECT_EQ (theme.getValue(), 1);
    ASSERT_EQ (menus.shown.size(), 1u);
    menus.choose (0); // dismissed
    o.processor->removeListener (&host);
    EXPECT_EQ (theme.getValue(), 0);
    EXPECT_TRUE (host.values.empty());
}

TEST (LumbraEditor, RightClickMenuAndShortcutOverlay)
{
    using editor_test::MenuEntry;
    Opened o;
    editor_test::MenuRecorder menus;
    o.e().setMenuShower (menus.shower());

    // A right click on the background: "Shortcuts..." and a separator, then the framework's
    // items, once the click has been handled.
    o.e().mouseDown (editor_test::pressOn (o.e(), editor_test::RIGHT_BUTTON));
    EXPECT_TRUE (menus.shown.empty());
    pump (20);
    ASSERT_EQ (menus.shown.size(), 1u);
    const auto entries = editor_test::entriesOf (menus.shown[0].menu);
    ASSERT_GT (entries.size(), 4u);
    EXPECT_EQ (entries[0], (MenuEntry{9001, "Shortcuts...", true, false, false, false}));
    EXPECT_EQ (entries[1], (MenuEntry{0, "", true, false, false, true}));
    EXPECT_EQ (entries[2], (MenuEntry{0, EditorMenu::SCALE_HEADER_TEXT, true, false, true, false}));
    EXPECT_EQ (entries.back().id, EditorMenu::SCREENSHOT);

    // Its choice "Shortcuts..." opens the dialog window: see SettingsDialogOnDisplay.

    // A left click opens nothing; a right click whose editor is gone by then is dropped.
    o.e().mouseDown (editor_test::pressOn (o.e(), editor_test::LEFT_BUTTON));
    o.e().mouseDown (editor_test::pressOn (o.e(), editor_test::RIGHT_BUTTON));
    o.editor.reset();
    pump (20);
    EXPECT_EQ (menus.shown.size(), 1u);
    o.open();

    // The eight rows the shortcut tests know as the product's, in that order.
    KV_ShortcutRows expected;
    lumbra_test::addProductShortcutRows (expected);
    const auto& rows = o.e().getShortcutOverlay().getRows();
    ASSERT_EQ (rows.size(), 8u);
    ASSERT_EQ (rows.size(), expected.getRows().size());
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& want = expected.getRows()[i];
        EXPECT_EQ (rows[i].label, want.label);
        ASSERT_EQ (rows[i].slots.size(), want.slots.size()) << want.label;
        for (size_t k = 0; k < want.slots.size(); ++k)
        {
            EXPECT_EQ (rows[i].slots[k].actionId, want.slots[k].actionId);
            EXPECT_EQ (rows[i].slots[k].defaultKey, want.slots[k].defaultKey);
        }
    }

    // "Shortcuts..." sizes the overlay at each scale: see SettingsDialogOnDisplay.
}

TEST (LumbraEditor, ScreenshotsGoToTheDesktopAtTheEditorsSize)
{
    const auto desktop = juce::File::getSpecialLocation (juce::File::userDesktopDirectory);
    ASSERT_TRUE (desktop.createDirectory());
    Opened o;
    o.e().setScreenshotClock ([] { return juce::Time (2024, 2, 5, 14, 7, 9, 0, true); });
    for (int tick = 0; tick < 4; ++tick) // the start-up curtain goes
        o.e().timerCallback();

    for (const auto& [scale, width, height, name] :
         {std::tuple{1.0f, 639, 612, "Lumbra_screenshot_2024-03-05_14-07-09.png"},
          std::tuple{2.0f, 1278, 1224, "Lumbra_screenshot_2024-03-05_14-07-09_2.png"}})
    {
        o.e().setScale (scale);
        o.e().handleContextMenuClick (9100, nullptr);
        const auto shot = desktop.getChildFile (name);
        const auto image = juce::ImageFileFormat::loadFrom (shot);
        ASSERT_TRUE (image.isValid()) << name;
        EXPECT_EQ (image.getWidth(), width);
        EXPECT_EQ (image.getHeight(), height);
        // The toolbar's buttons are in the picture: more than the black background.
        std::set<juce::uint32> colours;
        for (int x = 0; x < width; ++x)
            colours.insert (image.getPixelAt (x, height * 14 / 612).getARGB());
        EXPECT_GT (colours.size(), 10u) << name;
    }
}
