// Lumbra's help mode in-process (no display): the Help button switches it, its entries (the
// panel's controls, the toolbar's buttons and groups, the display area) follow the layout at
// every scale, and the tip of the control or area under the pointer shows. The desktop is
// injected; the tip's window is headless and the poll is fired by hand.

#include "HelpEnvironment.h"
#include "KVP.h"
#include "LumbraEditor.h"
#include "MessagePump.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** A processor and its editor with the help mode's desktop injected: the window has the
    focus, no press, no drag, the pointer where the test puts it (editor coordinates: the
    editor is not on the desktop, so they are its screen coordinates too). */
struct HelpEditor
{
    std::unique_ptr<LumbraProcessor> processor = std::make_unique<LumbraProcessor>();
    std::unique_ptr<LumbraEditor> editor;
    juce::Point<int> pointer;
    bool focus = true;

    HelpEditor()
    {
        editor.reset (dynamic_cast<LumbraEditor*> (processor->createEditor()));
        auto env = lumbra_test::fixedHelpEnvironment (pointer, true);
        env.windowHasFocus = [this] { return focus; };
        editor->setHelpEnvironment (env);
    }

    LumbraEditor& e() { return *editor; }
    KV_HelpOverlay* overlay() { return editor->getKvHelpOverlay(); }
    /** Clicks Help; with help mode on, the first poll takes the press counter in. */
    void clickHelp()
    {
        editor->buttonClicked (&editor->getHelpButton());
        if (overlay() != nullptr)
            overlay()->timerCallback();
    }

    /** The title of the tip the pointer shows at p, or "-". */
    juce::String tipAt (juce::Point<int> p)
    {
        pointer = p;
        overlay()->timerCallback();
        auto& tip = overlay()->getTip();
        return tip.isVisible() ? tip.getTitle() : juce::String ("-");
    }

    const KV_HelpArea* area (const juce::String& title)
    {
        for (const auto& a : overlay()->getAreas())
            if (a.title == title)
                return &a;
        return nullptr;
    }
};

juce::String titlesOf (const KV_HelpOverlay& overlay)
{
    juce::StringArray titles;
    for (const auto& p : overlay.getProviders())
        titles.add (dynamic_cast<KV_HelpProvider*> (p.component.getComponent())->helpTitle);
    for (const auto& s : overlay.getSliders())
        titles.add (s.slider->helpTitle);
    for (const auto& a : overlay.getAreas())
        titles.add (a.title);
    return titles.joinIntoString (", ");
}
} // namespace

TEST (HelpMode, OnAndOffLeavesNoWindowAndRestoresTheHelpButton)
{
    HelpEditor h;
    auto& desktop = juce::Desktop::getInstance();
    const int windows = desktop.getNumComponents();
    for (int round = 0; round < 2; ++round)
    {
        h.clickHelp();
        ASSERT_NE (h.overlay(), nullptr);
        EXPECT_EQ (h.e().getHelpButton().getValue(), 1);
        EXPECT_EQ (desktop.getNumComponents(), windows + 1) << "the tip's window";
        EXPECT_EQ (h.overlay()->getParentComponent(), &h.e());
        EXPECT_TRUE (h.overlay()->isVisible());
        EXPECT_EQ (h.overlay()->getBounds(), h.e().getLocalBounds());
        EXPECT_TRUE (h.overlay()->isTimerRunning()) << "the poll runs while help mode is on";
        EXPECT_EQ (h.overlay()->getTimerInterval(), 100);

        h.clickHelp();
        EXPECT_EQ (h.overlay(), nullptr) << "no overlay, so no poll";
        EXPECT_EQ (h.e().getHelpButton().getValue(), 0);
        EXPECT_EQ (desktop.getNumComponents(), windows);
    }

    // The poll runs by itself: a tip opens after a few polls, without a hand-fired one (the
    // loop runs until it does; only a poll that never runs reaches the bound).
    h.clickHelp();
    h.pointer = h.e().getDeltaButton().getBounds().getCentre();
    EXPECT_TRUE (lumbra_pump::pumpUntil ([&] { return h.overlay()->getTip().isVisible(); }));
    EXPECT_EQ (h.overlay()->getTip().getTitle(), "Delta Mode");

    // Closing the editor in help mode takes the tip's window with it.
    ASSERT_EQ (desktop.getNumComponents(), windows + 1);
    h.editor.reset();
    EXPECT_EQ (desktop.getNumComponents(), windows);
}

TEST (HelpMode, EntriesFollowTheLayoutAtEveryScaleTheDisplayAreaIncluded)
{
    struct Case
    {
        float scale;
        juce::Rectangle<int> display;
    };
    // The display's design rectangle (133, 159.189, 752, 890.843) at half size times the scale,
    // below the toolbar, halves to even.
    const Case cases[] = {{1.0f, {66, 28 + 80, 376, 445}},
                          {1.5f, {100, 42 + 119, 564, 668}},
                          {2.0f, {133, 56 + 159, 752, 891}},
                          {1.0f, {66, 28 + 80, 376, 445}}};
    HelpEditor h;
    h.clickHelp();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        h.e().setScale (c.scale);
        auto& o = *h.overlay();
        EXPECT_FALSE (o.getTip().isVisible()) << "a tip of the old layout closes; the next poll opens it anew";
        EXPECT_EQ (o.getUiScale(), c.scale);
        EXPECT_EQ (o.getTip().getScale(), c.scale * o.getHostScale());
        EXPECT_EQ (o.getBounds(), h.e().getLocalBounds());
        // The panel's titled buttons, the product's toolbar buttons, Help and Settings; the panel's
        // titled sliders; the toolbar's groups and the display.
        EXPECT_EQ (titlesOf (o), "Active, Channel Mode L/R, Channel Mode M/S, Depth Curve, Timing Curve, Target Curve, "
                                 "VoVozad, Width Pre, Delta Mode, Theme, Help, Settings, Depth, Bands/Octave, Timing, "
                                 "Target Threshold, VoVozad Amount, Width, Handle Frequency, Handle Value, Undo / Redo, "
                                 "Preset Management, A/B Compare, Spectrum Display");
        auto& panel = h.e().getMainComponent();
        int panelButtons = 0;
        for (auto* b : panel.m_buttons)
            panelButtons += b->hasHelp() ? 1 : 0;
        const int toolbar = h.e().getToolbarHeight();

        ASSERT_NE (h.area ("Spectrum Display"), nullptr);
        EXPECT_EQ (h.area ("Spectrum Display")->area, c.display);
        EXPECT_EQ (h.area ("Spectrum Display")->side, -1);
        EXPECT_TRUE (h.area ("Spectrum Display")->text.contains ("\n- Double-click to add or remove points"));
        // Frequency runs vertically: Shift keeps the value, Alt the frequency.
        const auto& display = h.area ("Spectrum Display")->text;
        EXPECT_TRUE (display.contains ("SHIFT while dragging to lock the value (vertical"));
        EXPECT_TRUE (display.contains ("ALT while dragging to lock the frequency (horizontal"));

        // Panel entries below the toolbar; the toolbar's where their controls are now, tips to
        // their left.
        const auto& providers = o.getProviders();
        ASSERT_EQ ((int)providers.size(), panelButtons + 4);
        for (int i = 0; i < (int)providers.size(); ++i)
        {
            EXPECT_EQ (providers[(size_t)i].yOffset, i < panelButtons ? toolbar : 0) << i;
            if (i >= panelButtons)
            {
                EXPECT_EQ (providers[(size_t)i].side, 1) << "right quarter of the editor";
            }
        }
        EXPECT_EQ (providers[(size_t)panelButtons].component.getComponent(), &h.e().getDeltaButton());
        EXPECT_EQ (providers[(size_t)panelButtons + 2].component.getComponent(), &h.e().getHelpButton());
        for (const auto& entry : o.getSliders())
        {
            const auto expected = kv::toPixelsHalfEven (entry.slider->coreBounds, c.scale).translated (0, toolbar);
            EXPECT_EQ (entry.area, expected) << entry.slider->helpTitle;
        }
        for (const char* group : {"Undo / Redo", "Preset Management", "A/B Compare"})
        {
            ASSERT_NE (h.area (group), nullptr) << group;
            EXPECT_EQ (h.area (group)->side, 0);
            EXPECT_FALSE (h.area (group)->area.isEmpty()) << group;
            EXPECT_LE (h.area (group)->area.getBottom(), h.e().getToolbarHeight()) << group;
        }

        // The tip shows at the interface scale over each kind of entry.
        EXPECT_EQ (h.tipAt (h.e().getDeltaButton().getBounds().getCentre()), "Delta Mode");
        EXPECT_EQ (h.tipAt (h.area ("Undo / Redo")->area.getCentre()), "Undo / Redo");
        EXPECT_EQ (h.tipAt (c.display.getCentre()), "Spectrum Display");
        EXPECT_EQ (h.overlay()->getTip().getTargetArea(), c.display);
        EXPECT_EQ (h.overlay()->getTip().getBounds(), h.overlay()->getTip().calcBounds());
    }
    // The theme's background, brightened.
    EXPECT_EQ (h.overlay()->getTip().getBackgroundColour(), h.e().getAssets().m_background_colour.brighter (0.1f));
    EXPECT_EQ (h.e().getSettingsButton().helpTitle, "Settings");
    EXPECT_TRUE (h.e().getSettingsButton().helpText.startsWith ("Opens the settings: slider behaviour"));
}

TEST (HelpMode, APanelControlInsideTheDisplayShowsItsOwnTipAndAnUntitledOneNone)
{
    HelpEditor h;
    auto& panel = h.e().getMainComponent();
    // Panel buttons in the display's upper left part (panel coordinates), the default padding.
    KV_Button titled ("titled"), untitled ("untitled");
    titled.helpTitle = "Active";
    titled.helpText = "Switches the correction on and off.";
    titled.shortcutId = "active";
    untitled.helpText = "A description without a title.";
    for (auto* b : {&titled, &untitled})
    {
        panel.addAndMakeVisible (*b);
        panel.m_buttons.add (b);
    }
    titled.setBounds (100, 100, 40, 40);
    untitled.setBounds (200, 100, 40, 40);
    h.e().getShortcutOverlay().m_enabled = true;

    h.clickHelp();
    const int toolbar = h.e().getToolbarHeight();
    const KV_HelpOverlay::ProviderEntry* entry = nullptr;
    for (const auto& p : h.overlay()->getProviders())
        if (p.component.getComponent() == &titled)
            entry = &p;
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->yOffset, toolbar);
    EXPECT_EQ (entry->side, 3) << "left quarter";

    EXPECT_EQ (h.tipAt ({120, 120 + toolbar}), "Active");
    EXPECT_EQ (h.overlay()->getTip().getText(), "Switches the correction on and off.\n\nShortcut: Press **E** to toggle");
    EXPECT_EQ (h.overlay()->getTip().getTargetArea(), juce::Rectangle<int> (110, 110 + toolbar, 20, 20));
    EXPECT_EQ (h.tipAt ({220, 120 + toolbar}), "Spectrum Display");
    titled.setVisible (false);
    EXPECT_EQ (h.tipAt ({120, 120 + toolbar}), "Spectrum Display");

    // Another window's focus hides the tip; it returns at the next poll after coming back.
    titled.setVisible (true);
    EXPECT_EQ (h.tipAt ({120, 120 + toolbar}), "Active");
    h.focus = false;
    EXPECT_EQ (h.tipAt ({120, 120 + toolbar}), "-");
    h.focus = true;
    EXPECT_EQ (h.tipAt ({120, 120 + toolbar}), "Active");

    // The panel's own controls: the Active button and the Depth knob, with their keys.
    auto* active = panel.m_buttons[0];
    ASSERT_EQ (active->helpTitle, "Active");
    EXPECT_EQ (h.tipAt (active->getHitBounds().getCentre().translated (0, toolbar)), "Active");
    EXPECT_TRUE (h.overlay()->getTip().getText().endsWith ("\n\nShortcut: Press **E** to toggle"));
    juce::Rectangle<int> depth;
    for (const auto& s : h.overlay()->getSliders())
        if (s.slider->helpTitle == "Depth")
            depth = s.area;
    ASSERT_FALSE (depth.isEmpty());
    EXPECT_EQ (h.tipAt (depth.getCentre()), "Depth");
    EXPECT_TRUE (h.overlay()->getTip().getText().endsWith ("\n\nShortcut: **Q** / **W** to adjust"));

    h.clickHelp();
    for (auto* b : {&titled, &untitled})
    {
        panel.removeChildComponent (b);
        panel.m_buttons.removeFirstMatchingValue (b);
    }
}

TEST (HelpMode, OffTheHooksAddNothing)
{
    HelpEditor h;
    h.e().registerHelpProviders();
    h.e().addExtraHelpAreas();
    h.e().setScale (2.0f);
    EXPECT_EQ (h.overlay(), nullptr);

    // The areas handed to the framework's help layer: every entry as placed now.
    h.e().genHelpAreas();
    juce::StringArray titles;
    for (const auto& a : h.e().getGeneratedHelpAreas())
        titles.add (a.title);
    const auto all = titles.joinIntoString (", ");
    EXPECT_TRUE (all.startsWith ("Active, Channel Mode L/R")) << all;
    EXPECT_TRUE (all.contains ("Width Pre, Delta Mode, Theme, Help, Settings, Depth, ")) << all;
    EXPECT_TRUE (all.endsWith (", Undo / Redo, Preset Management, A/B Compare")) << all;
}
