// The base editor: toolbar layout, interface scale (and how editors share it), refresh rates,
// version bookkeeping and the preset list.

#include "EditorTestSupport.h"
#include "TestEditor.h"

#include <memory>

using namespace editor_test;

namespace
{
juce::String stored (EditorTestProduct& product, const char* section, const char* key)
{
    return storedConfig (product, section, key);
}

// ASSERT_TRUE needs a function returning void. A failed write is recorded as a failure but leaves
// just this helper, so the calling test carries on.
void store (EditorTestProduct& product, const char* section, const char* key, const juce::String& value)
{
    ASSERT_TRUE (storeConfig (product, section, key, value));
}

juce::String storedScale (EditorTestProduct& product)
{
    return stored (product, QuorvaneLabsEditor::UI_SCALE_SECTION, QuorvaneLabsEditor::SCALE_KEY);
}

void storeScale (EditorTestProduct& product, const juce::String& value)
{
    store (product, QuorvaneLabsEditor::UI_SCALE_SECTION, QuorvaneLabsEditor::SCALE_KEY, value);
}

std::vector<int> xsOf (TestEditor& editor)
{
    std::vector<int> xs;
    for (auto* c : editor.toolbarControls())
        xs.push_back (c->getX());
    return xs;
}

// The separators and item ids of the preset selector's list, in order (0 for a separator).
std::vector<int> presetItems (TestEditor& editor)
{
    std::vector<int> items;
    for (juce::PopupMenu::MenuItemIterator it (*editor.m_preset_combo.getRootMenu()); it.next();)
        items.push_back (it.getItem().isSeparator ? 0 : it.getItem().itemID);
    return items;
}
} // namespace

TEST (EditorToolbar, LayoutAtScalesAndWidths)
{
    struct Case
    {
        float scale;
        int width;
        std::vector<int> xs; // undo, redo, selector, prev, next, A, B, A>B, A<B, help, settings
        int selectorWidth;
    };
    // The second row doubles every number of the first. At width 480 the two right-hand buttons
    // keep their distance from the right edge (586 - 427 = 639 - 480 = 159), while the selector
    // gives up 5 pixels and what follows it moves left by the same 5 (281 to 276). Equal
    // neighbours in a row, such as prev and next, are stacked above each other.
    const Case cases[] = {
        {1.0f, 639, {3, 28, 66, 281, 281, 319, 319, 356, 356, 561, 586}, 214},
        {2.0f, 1278, {6, 56, 132, 562, 562, 638, 638, 712, 712, 1122, 1172}, 428},
        {1.0f, 480, {3, 28, 66, 276, 276, 314, 314, 351, 351, 402, 427}, 209},
    };
    EditorTestProduct product;
    TestEditor editor (product, false);
    for (const auto& c : cases)
    {
        // setScale() resizes the editor to its design size, as the next test checks, so the width
        // of the case has to be set after it.
        editor.setScale (c.scale);
        editor.setSize (c.width, editor.getHeight());
        SCOPED_TRACE (juce::String (c.scale) + " x " + juce::String (c.width));
        EXPECT_EQ (editor.getWidth(), c.width);
        EXPECT_EQ (xsOf (editor), c.xs);
        EXPECT_EQ (editor.m_preset_combo.getWidth(), c.selectorWidth);
        const int s = (int)c.scale;
        EXPECT_EQ (editor.m_undo_button.getBounds(), juce::Rectangle<int> (3 * s, 3 * s, 24 * s, 22 * s));
        EXPECT_EQ (editor.m_prev_preset_button.getHeight(), 11 * s);
        EXPECT_EQ (editor.m_next_preset_button.getY(), editor.m_prev_preset_button.getBottom());
        EXPECT_EQ (editor.m_state_a_button.getWidth(), 36 * s);
    }
}

TEST (EditorToolbar, SetScaleAcceptsTheStepsOnly)
{
    struct Case
    {
        float requested, scale;
        int toolbar;
        const char* stored;
    };
    // The rows run on one editor and build on each other. The first asks for the scale already
    // shown and leaves the default text "1.0"; later changes are stored with two decimals, so
    // coming back to 1.0 through 1.1 gives "1.00". A request that is no step falls back to 1.0 and
    // does not go to the nearest step: 2.5 gives 1.0, not 2.0.
    const Case cases[] = {
        {1.0f, 1.0f, 28, "1.0"},   {1.25f, 1.25f, 35, "1.25"}, {1.5f, 1.5f, 42, "1.50"}, {1.75f, 1.75f, 49, "1.75"},
        {2.0f, 2.0f, 56, "2.00"},  {1.1f, 1.0f, 28, "1.00"},   {2.5f, 1.0f, 28, "1.00"},
    };
    EditorTestProduct product;
    TestEditor editor (product, false);
    BetterSlider slider ("level");
    editor.addSlider (slider);
    // The factor multiplies the context menu's look alone: at scale 2.0 that look gets 3.0, while
    // the toolbar, the selector's menu and the slider stay at 2.0.
    editor.setScaleFactor (1.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.requested);
        editor.setScale (c.requested);
        EXPECT_EQ (editor.getScale(), c.scale);
        EXPECT_EQ (editor.m_toolbar_look.scale, c.scale);
        EXPECT_EQ (editor.m_context_menu_look.scale, c.scale * 1.5f);
        EXPECT_EQ (editor.m_preset_combo.getScale(), c.scale);
        EXPECT_EQ (editor.m_preset_combo.getMenuLook().scale, c.scale);
        EXPECT_EQ (slider.getScale(), c.scale);
        EXPECT_EQ (editor.getToolbarHeight(), c.toolbar);
        EXPECT_EQ (editor.getWidth(), editor.scaled (639));
        EXPECT_EQ (editor.getHeight(), editor.scaled (584) + c.toolbar);
        EXPECT_EQ (storedScale (product), c.stored);
    }

    // The framework's own default design size.
    QuorvaneLabsEditor plain (&product);
    // Less the 35 pixels of toolbar that 1.25 gives, 500 x 375 is left, which is 400 x 300 at
    // scale 1.
    plain.setScale (1.25f);
    EXPECT_EQ (plain.getBounds(), juce::Rectangle<int> (0, 0, 500, 410));
}

TEST (EditorToolbar, OpeningScaleIsLimitedAndNotWrittenBack)
{
    struct Case
    {
        const char* stored;
        float scale;
        const char* storedAfter;
    };
    // "2.00" opens at 1.5 yet stays stored, so a large choice survives a new editor. A decimal
    // comma is read like a point. "1.3" lies inside the range but is no step: its fallback to 1.0
    // is written back, in contrast to "0.5", which opens at 1.0 and leaves the text alone.
    const Case cases[] = {
        {"<absent>", 1.0f, "1.0"}, {"", 1.0f, "1.0"},     {"2.00", 1.5f, "2.00"}, {"1,25", 1.25f, "1,25"},
        {"1.50", 1.5f, "1.50"},    {"0.5", 1.0f, "0.5"},  {"abc", 1.0f, "abc"},   {"1.3", 1.0f, "1.00"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        forgetConfiguration();
        EditorTestProduct product;
        if (juce::String (c.stored) != "<absent>")
            storeScale (product, c.stored);
        TestEditor editor (product, false);
        // A tick picks up a scale another editor has stored; sixty of them must not pull this
        // editor from 1.5 to the "2.00" it found on opening.
        editor.tick (60);
        editor.setSize (editor.getWidth() + 1, editor.getHeight()); // a derived resized() calls setScale again
        editor.forceScale();
        EXPECT_EQ (editor.getScale(), c.scale);
        EXPECT_EQ (storedScale (product), c.storedAfter);
    }
}

TEST (EditorToolbar, EditorsShareTheChosenScale)
{
    // Both products use one stored configuration: what b writes through productB is read back
    // below through productA.
    EditorTestProduct productA, productB;
    TestEditor a (productA, false);
    a.chooseScale (2.0f);
    EXPECT_EQ (storedScale (productA), "2.00");

    // A new editor opens at 1.5; the open one stays at 2.0, also when other values are written.
    TestEditor b (productB, false);
    EXPECT_EQ (b.getScale(), 1.5f);
    store (productB, "unrelated", "key", "1");
    a.tick (3);
    b.tick (3);
    EXPECT_EQ (a.getScale(), 2.0f);
    EXPECT_EQ (b.getScale(), 1.5f);
    EXPECT_EQ (storedScale (productA), "2.00");

    // Choosing the scale an editor already shows writes it all the same.
    b.chooseScale (1.5f);
    EXPECT_EQ (storedScale (productA), "1.50");
    a.tick();
    EXPECT_EQ (a.getScale(), 1.5f);
    EXPECT_EQ (a.getToolbarHeight(), 42);

    // 200 % chosen in one editor reaches the other's next tick.
    a.chooseScale (2.0f);
    b.tick();
    // The limit of 1.5 holds when an editor opens; an open one follows a choice up to 2.0.
    EXPECT_EQ (b.getScale(), 2.0f);
    EXPECT_EQ (b.getToolbarHeight(), 56);

    // A stored scale outside the steps is limited to 1.0 .. 2.0.
    for (const auto& [text, scale] : {std::pair<const char*, float> {"3.00", 2.0f}, {"0.50", 1.0f}, {"1,25", 1.25f}})
    {
        // Unlike setScale(), which turns 2.5 into 1.0, a stored value outside the range goes to
        // the nearer end: 3.00 becomes 2.0.
        storeScale (productA, text);
        b.tick();
        EXPECT_EQ (b.getScale(), scale) << text;
    }
}

TEST (EditorToolbar, RefreshRates)
{
    struct Case
    {
        const char* stored;
        int fps;
        unsigned int period;
        const char* storedAfter;
    };
    // The rate is limited to 5 .. 100 and the period is 1000 / fps in whole milliseconds, so 60
    // gives 16. Limiting leaves the stored text as it was; a missing entry is filled with the
    // default of 25.
    const Case cases[] = {
        {"0", 5, 200, "0"}, {"1000", 100, 10, "1000"}, {"-3", 100, 10, "-3"}, {"<absent>", 25, 40, "25"}, {"60", 60, 16, "60"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        forgetConfiguration();
        EditorTestProduct product;
        if (juce::String (c.stored) != "<absent>")
            store (product, QuorvaneLabsEditor::REFRESH_RATE_SECTION, QuorvaneLabsEditor::FPS_KEY, c.stored);
        TestEditor editor (product);
        EXPECT_TRUE (editor.isRefreshThreadRunning());
        EXPECT_EQ (editor.getFps(), c.fps);
        EXPECT_EQ (editor.getRefreshPeriod(), c.period);
        EXPECT_EQ (stored (product, QuorvaneLabsEditor::REFRESH_RATE_SECTION, QuorvaneLabsEditor::FPS_KEY), c.storedAfter);
    }

    EditorTestProduct product;
    TestEditor editor (product);
    // The pairs hold unsigned rates, so -3 is 4294967293 here and ends at the upper limit, not the
    // lower.
    for (const auto& [fps, period] : {std::pair<unsigned int, unsigned int> {60, 16}, {0, 200}, {1000, 10}, {(unsigned int)-3, 10}})
    {
        editor.resetTimer (fps);
        EXPECT_TRUE (editor.isRefreshThreadRunning());
        EXPECT_EQ (editor.getRefreshPeriod(), period) << fps;
    }
}

TEST (EditorToolbar, VersionBookkeeping)
{
    using E = QuorvaneLabsEditor;
    {
        EditorTestProduct product;
        TestEditor editor (product, false);
        // The table below is written for this version; a new PRODUCT_VERSION needs new
        // expectations there too.
        EXPECT_EQ (juce::String (E::PRODUCT_VERSION), "1.1.0");
        EXPECT_EQ (stored (product, E::CURRENT_VERSION_SECTION, E::VERSION_KEY), "1.1.0");
        EXPECT_EQ (stored (product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY), "1.1.0");
        EXPECT_EQ (editor.getLatestVersion(), "1.1.0");
    }
    struct Case
    {
        const char *current, *last, *latest, *lastAfter;
    };
    const Case cases[] = {
        {"1.1.0", "1.2.0", "1.2.0", "1.2.0"},   // a newer reply of this version counts
        {"1.0.0", "1.2.0", "1.1.0", "1.1.0"},   // one stored by another version is forgotten
        {"1.1.0", "1.2.0 beta", "1.1.0", "1.2.0 beta"}, // a stored text that is no version counts as none
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.last);
        forgetConfiguration();
        EditorTestProduct product;
        store (product, E::CURRENT_VERSION_SECTION, E::VERSION_KEY, c.current);
        store (product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY, c.last);
        TestEditor editor (product, false);
        EXPECT_EQ (editor.getLatestVersion(), c.latest);
        // Knowing a newer version from the store is not enough: even with 1.2.0 as the latest, no
        // update is reported here.
        EXPECT_FALSE (editor.isUpdateAvailable());
        EXPECT_EQ (stored (product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY), c.lastAfter);
    }
}

TEST (EditorToolbar, PresetListHoldsFactoryPresetsAndUsedUserSlots)
{
    EditorTestProduct product;
    TestEditor editor (product, false);
    // Item ids are preset indices plus one; without a used user slot there is no separator either.
    EXPECT_EQ (presetItems (editor), (std::vector<int> {1, 2, 3, 4, 5}));
    // getItemText() takes a position from 0, changeItemText() below an id, so position 1 and id 2
    // name the same entry.
    EXPECT_EQ (editor.m_preset_combo.getItemText (1), "Bright");
    EXPECT_EQ (editor.m_preset_combo.getSelectedId(), 1);

    // A preset saved into user slot 7 (index 7, after 5 factory presets) has the id 8.
    ASSERT_TRUE (product.m_paramManager.saveCurrentFactoryPresetAsUserFromUI (7, "Mine"));
    editor.tick();
    EXPECT_EQ (presetItems (editor), (std::vector<int> {1, 2, 3, 4, 5, 0, 8}));
    // Saving also selects the new preset, and the tick carries that into the selector.
    EXPECT_EQ (editor.m_preset_combo.getSelectedId(), 8);
    EXPECT_EQ (editor.m_preset_combo.getText(), "Mine");

    // Rebuilt only when the list changed.
    editor.m_preset_combo.changeItemText (2, "marked");
    editor.tick (3);
    // A rebuild would have brought "Bright" back over the mark.
    EXPECT_EQ (editor.m_preset_combo.getItemText (1), "marked");

    // A preset chosen elsewhere is selected by the next tick.
    product.m_paramManager.selectPresetFromUI (2);
    editor.tick();
    EXPECT_EQ (editor.m_preset_combo.getSelectedId(), 3);
}
