// The keyboard shortcuts of a panel: which keys act and which pass on (modifiers, switches,
// mouse focus, text fields), toggle keys that flip once per press as host-notified user edits,
// step keys with increments, snap values and limits, the focus frame, and key names.

#include "ProductShortcutRows.h"
#include "QuorvaneLabsProcessor.h"
#include "shortcuts/KV_ShortcutPanel.h"
#include "themes/Themes.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
// The values serve both as parameter ids in ParamManager and as the host indices that HostLog
// files values under. NUM_PARAMS sizes the manager, so a new entry goes before it and needs its
// own addParameter call in makeParams.
enum Index
{
    ACTIVE = 0, // switch 0/1, on
    DELTA,      // switch 0/1, off
    DEPTH,      // 0..10, snap values 0, 2.5, 5, 7.5, 10
    VOVOZAD,    // 0..100, increment 2, no snap values
    TINY,       // 0..0.0005: increment below 0.001, no snap values
    NUM_PARAMS
};

/** A continuous parameter without snap values (the parameter list gives every other
    continuous parameter its automatic ones). */
struct Unsnapped : Parameter
{
    // The name doubles as the display name, and the minimum and default are fixed at 0, so each
    // test starts these parameters at the bottom of their range unless it calls Rig::set.
    Unsnapped (const char* name, double max, int precision)
        : Parameter (name, name, "", 0.0, max, 0.0, precision, "", 0)
    {
    }
    int getStepsCount() const override { return 1; }
};

ParamManager* makeParams()
{
    auto* pm = new ParamManager (NUM_PARAMS, 1, 0);
    pm->addParameter (ACTIVE, new Parameter ("active", "Active", "", 0.0, 1.0, 1.0, 0, "", 0));
    pm->addParameter (DELTA, new Parameter ("delta", "Delta", "", 0.0, 1.0, 0.0, 0, "", 0));
    pm->addParameter (DEPTH, new Parameter ("depth", "Depth", "", 0.0, 10.0, 5.0, 4, "", 0));
    pm->addParameter (VOVOZAD, new Unsnapped ("vovozad", 100.0, 0));
    pm->addParameter (TINY, new Unsnapped ("tiny", 0.0005, 5));
    // DEPTH gets its explicit snap list after the commit. From its default of 5, one step up
    // therefore lands on 7.5 and one step down on 2.5.
    pm->commit();
    (*pm)[DEPTH]->setSnapValues ("0,2.5,5,7.5,10");
    return pm;
}

// The smallest concrete processor that can own the parameters. The tests never run audio, so the
// processing overrides stay empty and a key press shows its effect only in the parameter values
// and the host notifications.
struct Product : QuorvaneLabsAudioProcessor
{
    Product()
        : QuorvaneLabsAudioProcessor (makeParams(), 0, 0, {},
                                      BusesProperties()
                                          .withInput ("In", juce::AudioChannelSet::stereo(), true)
                                          .withOutput ("Out", juce::AudioChannelSet::stereo(), true),
                                      {})
    {
    }
    using QuorvaneLabsAudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool) override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&, bool) override {}
    void processParameterChange (int) override {}
};

/** The values the host was sent, per host parameter index, in order. */
struct HostLog : juce::AudioProcessorListener
{
    // Registers for the lifetime of the log, so the processor must outlive it. Rig ensures this by
    // declaring the product before the log.
    explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostLog() override { processor.removeListener (this); }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        // The host receives normalized floats, not logical values. Indexing creates the list on
        // the first value for a parameter.
        values[index].push_back (value);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    // Checks for the key first, because at() would throw for a parameter the host was never told
    // about.
    size_t count (int index) const { return values.count (index) ? values.at (index).size() : 0; }

    juce::AudioProcessor& processor;
    std::map<int, std::vector<float>> values;
};

/** A panel inside an editor of 200 x 100 at (0, 0); the keys of the product, keys down from
    `held`, the focus from `focused` and the pointer from `pointer`. */
struct Rig
{
    // Joins a real component to the shortcut mixin and forwards the JUCE key callbacks to it, so
    // the tests enter by the same callbacks that JUCE would call.
    struct Panel : juce::Component, KV_ShortcutPanel
    {
        bool keyPressed (const juce::KeyPress& k) override { return handleShortcutKey (*this, k); }
        bool keyStateChanged (bool down) override { return handleShortcutKeyState (down); }
        void paintOverChildren (juce::Graphics& g) override
        {
            ++paints;
            paintFocusFrame (g, *this);
        }
        int paints = 0;
    };

    // The callbacks set here capture this, so a Rig must stay where it was built and not be copied
    // or moved.
    Rig()
    {
        editor.setBounds (0, 0, 200, 100);
        // The panel starts 20 pixels below the top of the editor. A pointer at (10, 10) is thus
        // above the panel but still inside the editor, and the editor is what mouse focus is
        // measured against.
        panel.setBounds (0, 20, 200, 80);
        editor.addAndMakeVisible (panel);
        focused = &panel;

        auto& keys = panel.m_key_handler;
        keys.bind (&product.m_paramManager, &product);
        // Keys are assigned as upper-case codes, while presses may arrive in either case.
        keys.addToggleKey ('D', DELTA, "delta");
        keys.addToggleKey ('E', ACTIVE, "active");
        // The third argument is a direction, not an amount: T with 1 moves VOVOZAD by its
        // increment of 2, and W with 1 moves DEPTH to its next snap value.
        keys.addKeyStep ('W', DEPTH, 1, "depth_up");
        keys.addKeyStep ('Q', DEPTH, -1, "depth_down");
        keys.addKeyStep ('T', VOVOZAD, 1, "vovozad_up");
        keys.addKeyStep ('R', VOVOZAD, -1, "vovozad_down");
        keys.addKeyStep ('J', TINY, 1, "tiny_up");
        // The digit acts on VOVOZAD, so a consumed '1' leaves DEPTH at 5.
        keys.addKeyStep ('1', VOVOZAD, 1, "digit_up");
        keys.setOnStep ([this] (int p) { steps.push_back (p); });
        // Replaces the real keyboard state, so a key counts as down exactly while its code is in
        // held.
        keys.setKeyStateSource ([this] (int code) { return held.count (code) > 0; });
        panel.setShortcutEnvironment ({[this] { return focused; }, [this] { return pointer; }});
        // The clock moves only when a test changes now, which keeps the grouping of undo steps
        // independent of how fast the test runs.
        product.m_paramManager.setClock ([this] { return now; });
    }

    /** Shortcuts on, the pointer over the editor, one focus tick. */
    Rig& on()
    {
        panel.m_key_handler.setEnabled (true);
        panel.m_show_focus = true;
        // The tick comes last so that focus is worked out from the flags just set.
        tick();
        return *this;
    }

    void tick() { panel.trackShortcutFocus (panel); }
    // Delivers only the press. It does not add the code to held, so a test about a key staying
    // down must insert it itself.
    bool press (int code, juce::ModifierKeys mods = {}) { return panel.keyPressed (juce::KeyPress (code, mods, 0)); }
    void release (int code)
    {
        // The code leaves held before the state change is reported, so the handler already finds
        // the key up when it asks.
        held.erase (code);
        panel.keyStateChanged (false);
    }
    double value (int index) const { return product.m_paramManager.getValue (index); }
    void set (int index, double logical)
    {
        auto* p = product.getParamManager()[index];
        // Goes in by the host's route with a normalized value, so setting up a start value is not
        // a user edit like a key press.
        product.m_paramManager.setParameterFromHost (index, p->logicalToNormalized (logical));
    }

    Product product;
    // Must follow product, which it is built from. Members are destroyed in reverse order, so the
    // log unregisters while the processor still exists.
    HostLog host{product};
    juce::Component editor;
    Panel panel;
    juce::Component* focused = nullptr;
    juce::Point<int> pointer{50, 50};
    std::set<int> held;
    std::vector<int> steps;
    juce::uint32 now = 1000000;
};

TEST (KeyboardShortcuts, WhichKeysActAndWhichPassOn)
{
    const auto shift = juce::ModifierKeys::shiftModifier, ctrl = juce::ModifierKeys::ctrlModifier,
               alt = juce::ModifierKeys::altModifier;
    struct Case
    {
        // Consumption and effect are checked apart: an unassigned K is consumed yet leaves DEPTH
        // at 5, while Ctrl+W is neither consumed nor acted on.
        const char* what;
        int code;
        int mods;
        bool consumed;
        double depthAfter; // from 5
    };
    const Case cases[] = {
        {"step key, upper case", 'W', 0, true, 7.5},
        {"step key, as typed (lower case)", 'w', 0, true, 7.5},
        {"Shift changes nothing", 'W', shift, true, 7.5},
        {"Ctrl passes on", 'w', ctrl, false, 5.0},
        {"Alt passes on", 'w', alt, false, 5.0},
        {"Ctrl+Shift passes on", 'W', ctrl | shift, false, 5.0},
        {"unassigned letter", 'K', 0, true, 5.0},
        {"unassigned letter, lower case", 'k', 0, true, 5.0},
        {"unassigned digit", '7', 0, false, 5.0},
        {"assigned digit acts", '1', 0, true, 5.0},
        {"punctuation", ',', 0, false, 5.0},
        {"function key", juce::KeyPress::F5Key, 0, false, 5.0},
        {"space", ' ', 0, false, 5.0},
    };
    for (const auto& c : cases)
    {
        // A fresh rig for each case puts DEPTH back at 5, which every expected value is counted
        // from.
        Rig rig;
        rig.on();
        EXPECT_EQ (rig.press (c.code, juce::ModifierKeys (c.mods)), c.consumed) << c.what;
        EXPECT_DOUBLE_EQ (rig.value (DEPTH), c.depthAfter) << c.what;
    }
}

TEST (KeyboardShortcuts, NothingActsWithoutTheSwitchFocusOrWithATextField)
{
    struct Case
    {
        const char* what;
        bool enabled, mouseFocus, pointerInside, dragging, textField;
        // Acting and showing the frame are separate results: with a text field focused the frame
        // stays up while the keys pass on to the field.
        bool acts, frame;
    };
    const Case cases[] = {
        {"switched off (the default)", false, true, true, false, false, false, false},
        {"on, pointer over the editor", true, true, true, false, false, true, true},
        {"mouse focus, pointer outside", true, true, false, false, false, false, false},
        {"mouse focus, pointer outside, slider drag", true, true, false, true, false, true, true},
        {"no mouse focus, pointer outside", true, false, false, false, false, true, true},
        {"text field focused", true, true, true, false, true, false, true},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        juce::TextEditor field;
        // The field is a child of the panel, so focus in it still counts as focus within the
        // editor.
        rig.panel.addChildComponent (field);
        if (c.textField)
            rig.focused = &field;
        rig.panel.m_key_handler.setEnabled (c.enabled);
        // The handler and the panel each hold a mouse focus flag, so both are set to the same
        // value before the tick.
        rig.panel.m_key_handler.setMouseFocus (c.mouseFocus);
        rig.panel.m_mouse_focus = c.mouseFocus;
        rig.panel.m_slider_dragging = c.dragging;
        rig.pointer = c.pointerInside ? juce::Point<int> (10, 10) : juce::Point<int> (500, 500);
        rig.tick();

        // One step key, one unassigned letter and one toggle key. When shortcuts do not act, even
        // the unassigned letter has to pass on.
        for (int code : {'w', 'K', 'e'})
            EXPECT_EQ (rig.press (code), c.acts) << c.what << " " << (char)code;
        EXPECT_EQ (rig.value (DEPTH) != 5.0, c.acts) << c.what;
        EXPECT_EQ (rig.panel.m_focus_frame_shown, c.frame) << c.what;
    }
}

TEST (KeyboardShortcuts, AToggleKeyFlipsOncePerPressAsAHostNotifiedUserEdit)
{
    Rig rig;
    rig.on();
    const int hostIndex = ACTIVE; // host indices follow the parameters here
    rig.held.insert ('e');

    // Held with auto-repeat: one flip.
    for (int repeat = 0; repeat < 4; ++repeat)
        EXPECT_TRUE (rig.press ('e'));
    // ACTIVE starts at 1, so one flip gives 0. Flipping on all four repeats would end at 1 again
    // and fail here.
    EXPECT_EQ (rig.value (ACTIVE), 0.0);
    // Has to stop the test on failure, since the next line reads the last element of the list.
    ASSERT_EQ (rig.host.count (hostIndex), 1u);
    EXPECT_EQ (rig.host.values[hostIndex].back(), 0.0f);

    // Another key going up leaves it down; its own release frees it.
    rig.panel.keyStateChanged (false);
    EXPECT_TRUE (rig.press ('e'));
    EXPECT_EQ (rig.value (ACTIVE), 0.0);
    rig.release ('e');
    rig.now += 10000; // apart from the first flip's undo step
    rig.held.insert ('e');
    EXPECT_TRUE (rig.press ('E'));
    EXPECT_EQ (rig.value (ACTIVE), 1.0);
    EXPECT_EQ (rig.host.count (hostIndex), 2u);

    // A user edit: undo takes the flip back.
    ASSERT_TRUE (rig.product.m_paramManager.undo());
    // Undo returns to the 0 that stood before the second flip. Had both flips shared one undo
    // step, the value would not come back to 0.
    EXPECT_EQ (rig.value (ACTIVE), 0.0);

    // A key going up while shortcuts are off keeps the down flag.
    rig.panel.m_key_handler.setEnabled (false);
    rig.release ('e');
    rig.panel.m_key_handler.setEnabled (true);
    // The press is consumed but does not flip, because the flag from the earlier 'E' press still
    // stands. A flip would have given 1.
    EXPECT_TRUE (rig.press ('e'));
    EXPECT_EQ (rig.value (ACTIVE), 0.0);
}

TEST (KeyboardShortcuts, StepKeysStepOnEveryRepeatUpToTheLimit)
{
    struct Case
    {
        const char* what;
        int index;
        double from;
        int code, presses;
        double to;
    };
    // Steps are clamped, not refused: from 97, four presses of T give 99, 100, 100, 100, and from
    // 3, three presses of R give 1, 0, 0.
    const Case cases[] = {
        {"increment in the parameter's unit", VOVOZAD, 50.0, 't', 3, 56.0},
        {"down", VOVOZAD, 50.0, 'r', 2, 46.0},
        {"up to the maximum and no further", VOVOZAD, 97.0, 't', 4, 100.0},
        {"down to the minimum", VOVOZAD, 3.0, 'r', 3, 0.0},
        {"snap: to the next value whatever the increment", DEPTH, 5.0, 'w', 1, 7.5},
        {"snap: down", DEPTH, 5.0, 'q', 1, 2.5},
        {"snap: between two values", DEPTH, 3.0, 'w', 1, 5.0},
        {"snap: between two values, down", DEPTH, 3.0, 'q', 1, 2.5},
        {"snap: within 0.001 counts as on it", DEPTH, 5.0009, 'w', 1, 7.5},
        {"snap: within 0.001 counts as on it, down", DEPTH, 4.9991, 'q', 1, 2.5},
        {"snap: the top stays", DEPTH, 10.0, 'w', 3, 10.0},
        {"snap: the bottom stays", DEPTH, 0.0, 'q', 2, 0.0},
        {"increment below 0.001 steps by 1 (clamped)", TINY, 0.0, 'j', 1, 0.0005},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.on();
        rig.set (c.index, c.from);
        rig.steps.clear();
        // Counted after the start value is set, so that only the notifications caused by the
        // presses are compared.
        const auto sentBefore = rig.host.count (c.index);
        for (int i = 0; i < c.presses; ++i)
            EXPECT_TRUE (rig.press (c.code)) << c.what;
        // The start value passes through its normalized form, hence the tolerance. At 1e-4 it
        // still tells TINY's 0.0005 from 0.
        EXPECT_NEAR (rig.value (c.index), c.to, 1e-4) << c.what;
        // Every press, also one at the limit, is sent to the host and flashes the label.
        EXPECT_EQ (rig.host.count (c.index) - sentBefore, (size_t)c.presses) << c.what;
        EXPECT_EQ (rig.steps, std::vector<int> ((size_t)c.presses, c.index)) << c.what;
    }
}

TEST (KeyboardShortcuts, AssignmentsSwitchesAndMatchingOrder)
{
    Rig rig;
    rig.on();
    auto& keys = rig.panel.m_key_handler;

    // Toggles match before steps: the step key given D loses to the Delta toggle.
    ASSERT_TRUE (keys.assign ("depth_up", 'D', true));
    EXPECT_TRUE (rig.press ('d'));
    EXPECT_EQ (rig.value (DELTA), 1.0);
    EXPECT_EQ (rig.value (DEPTH), 5.0);

    // A switched-off entry does not match; its letter is still consumed.
    ASSERT_TRUE (keys.assign ("delta", 'D', false));
    rig.held.clear();
    // Reports D as released before it is pressed again, this time to reach the step entry.
    rig.panel.keyStateChanged (false);
    EXPECT_TRUE (rig.press ('d'));
    EXPECT_EQ (rig.value (DELTA), 1.0);
    // With the toggle out of the way the same key reaches depth_up, which moves DEPTH from 5 to
    // the next snap value.
    EXPECT_EQ (rig.value (DEPTH), 7.5);

    // Modifier codes and 0 never match a key press; unknown ids change nothing.
    ASSERT_TRUE (keys.assign ("active", kv_keys::SHIFT_ALONE, true));
    EXPECT_FALSE (rig.press (kv_keys::SHIFT_ALONE));
    ASSERT_TRUE (keys.assign ("active", kv_keys::NONE, true));
    EXPECT_FALSE (rig.press (0));
    EXPECT_FALSE (keys.assign ("nothing", 'Z', true));
    // ACTIVE keeps its starting 1, so neither special code set off the toggle it was assigned to.
    EXPECT_EQ (rig.value (ACTIVE), 1.0);
}

TEST (KeyboardShortcuts, ThePanelTakesTheShortcutEditorsState)
{
    Rig rig;
    auto& config = rig.product.m_paramManager;
    // Key codes are stored as decimal text. The switch of a two-key row is stored under the id of
    // its down key and covers both keys.
    const std::pair<const char*, const char*> stored[] = {{"depth_up", "80"},          // 'P'
                                                          {"depth_down_enabled", "1"}, // the Depth row
                                                          {"vovozad_down_enabled", "0"},
                                                          {"enabled", "1"},
                                                          {"visualize_focus", "0"},
                                                          {"mouse_focus", "0"}};
    // The settings have to be stored before the overlay is bound, because binding is what reads
    // them.
    for (const auto& [key, value] : stored)
        config.setConfigValue (KV_ShortcutRows::SECTION, key, value);

    KV_ShortcutOverlay overlay;
    lumbra_test::addProductShortcutRows (overlay);
    // The callback already runs during bind, as the checks below follow with no further call. The
    // rows must be added first so that there are entries to fill from the stored settings.
    overlay.bind (&config, [&] { rig.panel.takeShortcutSettings (overlay); });

    EXPECT_TRUE (rig.panel.m_key_handler.isEnabled());
    EXPECT_FALSE (rig.panel.m_key_handler.isMouseFocus());
    EXPECT_FALSE (rig.panel.m_mouse_focus);
    EXPECT_FALSE (rig.panel.m_show_focus);

    // Mouse focus off: keys act with the pointer anywhere.
    rig.set (VOVOZAD, 50.0);
    // Far outside the 200 x 100 editor, so these presses act only because mouse focus is off.
    rig.pointer = {900, 900};
    rig.tick();
    EXPECT_TRUE (rig.press ('p'));
    EXPECT_DOUBLE_EQ (rig.value (DEPTH), 7.5);
    EXPECT_TRUE (rig.press ('w')); // no longer assigned: a consumed letter
    EXPECT_DOUBLE_EQ (rig.value (DEPTH), 7.5);
    EXPECT_TRUE (rig.press ('r')); // its row is off
    EXPECT_TRUE (rig.press ('t')); // the row's switch covers both of its keys
    EXPECT_DOUBLE_EQ (rig.value (VOVOZAD), 50.0);
    EXPECT_TRUE (rig.press ('q'));
    EXPECT_DOUBLE_EQ (rig.value (DEPTH), 5.0);
}

TEST (KeyboardShortcuts, TheFocusFrame)
{
    struct Case
    {
        const char* what;
        // An open dialog changes the rule: the frame then shows without keyboard focus, but only
        // while Show Focus is on. Without a dialog, Show Focus affects the drawing and not the
        // shown flag.
        bool enabled, showFocus, dialogOpen, keyboardFocus, pointerInside, mouseFocus;
        bool shown;
    };
    const Case cases[] = {
        {"keyboard and pointer focus", true, true, false, true, true, true, true},
        {"switched off", false, true, true, true, true, true, false},
        {"no keyboard focus", true, true, false, false, true, true, false},
        {"pointer outside in mouse-focus mode", true, true, false, true, false, true, false},
        {"pointer outside without mouse focus", true, true, false, true, false, false, true},
        {"a dialog holds the focus, Show Focus on", true, true, true, false, false, true, true},
        {"a dialog is open, Show Focus off", true, false, true, false, false, true, false},
        {"Show Focus off: shown, not drawn", true, false, false, true, true, true, true},
    };
    for (const auto& c : cases)
    {
        Rig rig;
        rig.panel.m_key_handler.setEnabled (c.enabled);
        rig.panel.m_show_focus = c.showFocus;
        rig.panel.m_dialog_open = c.dialogOpen;
        rig.panel.m_mouse_focus = c.mouseFocus;
        // Focus on the editor itself is enough; it does not have to be on the panel.
        rig.focused = c.keyboardFocus ? &rig.editor : nullptr;
        // The two points sit on either side of the boundary: (199, 99) is the last pixel inside a
        // 200 x 100 area, and x = 200 is the first one outside.
        rig.pointer = c.pointerInside ? juce::Point<int> (199, 99) : juce::Point<int> (200, 50);
        rig.tick();
        EXPECT_EQ (rig.panel.m_focus_frame_shown, c.shown) << c.what;

        // The frame is drawn only with both flags.
        juce::Image image (juce::Image::ARGB, 200, 80, true);
        {
            // The graphics context lives in its own scope, so drawing is finished before the
            // pixels are read.
            juce::Graphics g (image);
            rig.panel.paintEntireComponent (g, false);
        }
        // Samples the left edge at half the panel's height, away from the corners. The image
        // starts fully transparent, so any alpha here comes from the frame.
        const bool drawn = image.getPixelAt (0, 40).getAlpha() > 0;
        EXPECT_EQ (drawn, c.shown && c.showFocus) << c.what;
        if (drawn)
        {
            // An alpha of 153 is 60 percent of 255; the margin of 2 absorbs rounding.
            EXPECT_NEAR (image.getPixelAt (1, 40).getAlpha(), 153, 2) << c.what;
            EXPECT_NEAR (image.getPixelAt (1, 40).getHue(), COLORS[LumbraColor::accent].getHue(), 0.02f) << c.what;
        }
        // Columns 0 and 1 are painted and column 2 is clear, which fixes the frame at two pixels
        // wide.
        EXPECT_EQ (image.getPixelAt (2, 40).getAlpha(), 0) << c.what;
    }
}

TEST (KeyboardShortcuts, KeyNames)
{
    // Codes without a name give a dash, including 0, negative numbers, 128 and 0x10000. The two
    // modifier codes lie far above the characters and still have names, so a plain upper limit on
    // the code would not do.
    const std::pair<int, const char*> cases[] = {{0, "-"},           {128, "-"},      {-5, "-"},  {0x10000, "-"},
                                                 {'q', "Q"},         {'Q', "Q"},      {'7', "7"}, {',', ","},
                                                 {0xF0001, "Shift"}, {0xF0002, "Alt"}};
    for (const auto& [code, name] : cases)
        EXPECT_EQ (KV_ModifierKeyHandler::keyCodeToDisplayString (code), juce::String (name)) << code;
}
} // namespace
