/*
 * Builds the editor around its processor, keeps the process-wide set of live editors, and scales
 * and lays out the toolbar. The constructor reads the stored configuration, wires the controls and
 * then registers the editor; the destructor leaves the set first, so code that holds only a raw
 * pointer can ask valid() or reference() before using it. Scale changes run through setScale(),
 * which updates the looks, then the size or layout, then the stored text, then the open overlays.
 * Preset names are copied out under a lock before the preset box is touched.
 */
#include "toolbar/QuorvaneLabsEditor.h"

#include "net/VersionService.h"

#include <cmath>

// Construction and destruction, the registry of live editors, the interface scale and the
// toolbar layout. The refresh thread and the tick are in QuorvaneLabsEditorTick.cpp, the banner
// and the update check in QuorvaneLabsEditorUpdate.cpp, the commands, menus, dialogs and help
// layer in QuorvaneLabsEditorCommands.cpp, the action strings in QuorvaneLabsEditorActions.cpp,
// copy, paste and the share and instance-name dialogs in QuorvaneLabsEditorCopyPaste.cpp, the
// slider and preset-selector binding in QuorvaneLabsEditorBinding.cpp.

std::set<QuorvaneLabsEditor*> QuorvaneLabsEditor::m_valid_editors;
// Held wherever this code reads or changes the set, and while the m_in_use count of a registered
// editor changes.
juce::CriticalSection QuorvaneLabsEditor::m_valid_editors_lock;

namespace
{
// Icon-font code points of the toolbar's glyph buttons.
constexpr int ICON_ARROW_LEFT = 0xf060;
constexpr int ICON_ARROW_RIGHT = 0xf061;
constexpr int ICON_QUESTION = 0xf128;
constexpr int ICON_COG = 0xf013;
constexpr int ICON_CARET_UP = 0xf0d8;
constexpr int ICON_CARET_DOWN = 0xf0d7;

juce::String glyph (int codePoint) { return juce::String::charToString ((juce::juce_wchar)codePoint); }

} // namespace

QuorvaneLabsEditor::QuorvaneLabsEditor (QuorvaneLabsAudioProcessor* processor)
    : juce::AudioProcessorEditor (processor),
      m_processor (*processor),
      m_clock ([] { return juce::Time::currentTimeMillis(); }),
      m_tooltip_window (700),
      m_uber (&processor->m_paramManager)
{
    // Version bookkeeping: a new product version forgets the reply stored by an older one.
    m_latest_version = PRODUCT_VERSION;
    m_update_available = false;
    auto last = readConfig (LAST_UPDATE_CHECK_SECTION, VERSION_KEY);
    const auto current = readConfig (CURRENT_VERSION_SECTION, VERSION_KEY);
    if (current != PRODUCT_VERSION)
    {
        m_uber->setConfigValue (CURRENT_VERSION_SECTION, VERSION_KEY, PRODUCT_VERSION);
        m_uber->setConfigValue (LAST_UPDATE_CHECK_SECTION, VERSION_KEY, PRODUCT_VERSION);
        last = PRODUCT_VERSION;
    }
    juce::String stored;
    // A stored reply counts only when it differs from the product version and parses as a version;
    // otherwise m_latest_version keeps PRODUCT_VERSION.
    if (last != PRODUCT_VERSION && VersionService::readVersionReply (last, stored))
        m_latest_version = stored;

    m_launcher = std::make_shared<DesktopLauncher>();
    m_clipboard = std::make_shared<DesktopClipboard>();
    m_prompter = std::make_shared<DesktopPrompter>();
    m_settings_changed = true;
    setOpaque (true);
    setPaintingIsUnclipped (false);
    m_async_url.addListener (this);
    m_toolbar_height = scaled (28);

    // The opening scale: the stored one limited to 1.0 .. 1.5, and not written back, so that
    // editors already open at a larger scale keep it.
    juce::String scaleText;
    if (!m_uber->getConfigValue (UI_SCALE_SECTION, SCALE_KEY, scaleText) || scaleText.isEmpty())
    {
        scaleText = "1.0";
        m_uber->setConfigValue (UI_SCALE_SECTION, SCALE_KEY, scaleText);
        m_scale = 1.0f;
    }
    else
    {
        // Text that is not a number parses as 0 and opens at 1.0; a stored "2.00" opens at 1.5.
        m_scale = juce::jlimit (1.0f, 1.5f, parseScale (scaleText));
    }
    // Keeps the text as stored, not the limited scale: after "2.00" this holds "2.00" while
    // m_scale is 1.5.
    m_seen_scale_text = scaleText;

    // This default is shared by the whole process, so the editor built last supplies it; the
    // destructor hands it on to another editor.
    juce::LookAndFeel::setDefaultLookAndFeel (&m_overlay_look);
    m_tooltip_window.setLookAndFeel (&m_toolbar_look);
    m_tooltip_window.setOpaque (false);

    // Does not make the button visible; the calls after each group of buttons do that.
    const auto setUpGlyphButton = [this] (juce::ToggleButton& button, int codePoint)
    {
        button.setLookAndFeel (&m_toolbar_look_symbol);
        button.setWantsKeyboardFocus (false);
        button.setButtonText (glyph (codePoint));
        button.addListener (this);
    };
    setUpGlyphButton (m_undo_button, ICON_ARROW_LEFT);
    setUpGlyphButton (m_redo_button, ICON_ARROW_RIGHT);
    setUpGlyphButton (m_help_button, ICON_QUESTION);
    setUpGlyphButton (m_settings_button, ICON_COG);
    m_help_button.setRepaintsOnMouseActivity (true);
    m_help_button.setColour (juce::TextButton::textColourOnId, juce::Colours::orange);
    for (auto* button : {&m_undo_button, &m_redo_button, &m_help_button, &m_settings_button})
        addAndMakeVisible (*button);

    const auto setUpTextButton = [this] (juce::ToggleButton& button, juce::LookAndFeel& look, const char* tooltip,
                                         const char* text)
    {
        button.setTooltip (tooltip);
        button.setLookAndFeel (&look);
        button.setWantsKeyboardFocus (false);
        button.setButtonText (text);
        button.addListener (this);
        addAndMakeVisible (button);
    };
    setUpTextButton (m_state_a_button, m_toolbar_look_ab, "State A", "");
    setUpTextButton (m_state_b_button, m_toolbar_look_ba, "State B", "");
    setUpTextButton (m_copy_a_to_b_button, m_toolbar_look, "Copy A to B", "A > B");
    setUpTextButton (m_copy_b_to_a_button, m_toolbar_look, "Copy B to A", "A < B");

    m_preset_combo.setLookAndFeel (&m_toolbar_look);
    m_preset_combo.setEditableText (false);
    m_preset_combo.setJustificationType (juce::Justification::centredLeft);
    fillPresetList();
    m_preset_combo.addListener (this);
    addAndMakeVisible (m_preset_combo);

    setUpGlyphButton (m_prev_preset_button, ICON_CARET_UP);
    setUpGlyphButton (m_next_preset_button, ICON_CARET_DOWN);
    addAndMakeVisible (m_prev_preset_button);
    addAndMakeVisible (m_next_preset_button);

    // Always on top, so that children added later without that flag stay beneath the curtain.
    m_curtain.setAlwaysOnTop (true);
    addAndMakeVisible (m_curtain);

    addKeyListener (this);

    {
        // Every control catches up with every parameter during the first ticks.
        const juce::ScopedLock sl (m_uber->lock);
        m_uber->paramManager->forceChanged (CHANGE_EDITOR);
    }
    m_tick = 0;
    m_in_use = 0;

    {
        const juce::ScopedLock sl (m_valid_editors_lock);
        static juce::int64 constructed = 0;
        // Counted under the registry lock, so two editors cannot get the same serial. The
        // destructor compares serials to find the newest editor left.
        m_construction_serial = ++constructed;
        m_valid_editors.insert (this);
    }

    setOpaque (true);
    juce::Component::unfocusAllComponents();

    // The refresh rate: a stored one limited to 5 .. 100 (a negative one counts as very large),
    // else the default, written.
    juce::String fpsText;
    if (m_uber->getConfigValue (REFRESH_RATE_SECTION, FPS_KEY, fpsText))
    {
        // The cast turns a stored "-1" into 4294967295; text without a number gives 0.
        resetTimer ((unsigned int)fpsText.getIntValue());
    }
    else
    {
        m_uber->setConfigValue (REFRESH_RATE_SECTION, FPS_KEY, juce::String (DEFAULT_FPS));
        resetTimer ((unsigned int)DEFAULT_FPS);
    }
}

QuorvaneLabsEditor::~QuorvaneLabsEditor()
{
    // Leave the registry first: a tick still queued for this editor now touches nothing. No
    // running tick is waited for (see the class comment).
    QuorvaneLabsEditor* heir = nullptr;
    {
        const juce::ScopedLock sl (m_valid_editors_lock);
        m_valid_editors.erase (this);
        // With serials 3, 7 and 5 left, the heir is the editor with 7; with no editor left it
        // stays null.
        for (auto* editor : m_valid_editors)
            if (heir == nullptr || editor->m_construction_serial > heir->m_construction_serial)
                heir = editor;
    }

    m_timer_thread.stopThread (TimerThread::STOP_TIMEOUT_MS);
    juce::PopupMenu::dismissAllActiveMenus();

    // The request is cut without waiting; nothing of it is reported any more.
    m_async_url.removeListener (this);
    m_async_url.stop();

    // The dialog, help layer and banner go while the looks and the other members still exist,
    // since members are destroyed only after this body.
    closeDialog();
    removeAndDeleteHelpOverlay();
    removeBanner();

    // The dialog look of the newest remaining editor stays the default look of the process.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &m_overlay_look)
        juce::LookAndFeel::setDefaultLookAndFeel (heir != nullptr ? &heir->m_overlay_look : nullptr);

    removeKeyListener (this);
    // Looks and controls are both members, and JUCE asserts when a look is destroyed while a
    // component still refers to it, so each control lets go of its look here.
    m_tooltip_window.setLookAndFeel (nullptr);
    m_preset_combo.setLookAndFeel (nullptr);
    for (auto* button : {&m_undo_button, &m_redo_button, &m_copy_a_to_b_button, &m_copy_b_to_a_button, &m_help_button,
                         &m_settings_button, &m_state_a_button, &m_state_b_button, &m_prev_preset_button,
                         &m_next_preset_button})
        button->setLookAndFeel (nullptr);
}

//==============================================================================
// Registry

bool QuorvaneLabsEditor::valid (QuorvaneLabsEditor* editor)
{
    // Only compares addresses and never follows the pointer, so a pointer to a deleted editor may
    // be passed. True means that a registered editor has this address now; a later editor may have
    // reused it.
    const juce::ScopedLock sl (m_valid_editors_lock);
    return m_valid_editors.count (editor) != 0;
}

bool QuorvaneLabsEditor::reference (QuorvaneLabsEditor* editor)
{
    const juce::ScopedLock sl (m_valid_editors_lock);
    // The test and the increment share one hold of the lock, so the editor cannot leave the
    // registry between them. Each true result needs one matching dereference().
    if (m_valid_editors.count (editor) == 0)
        return false;
    ++editor->m_in_use;
    return true;
}

void QuorvaneLabsEditor::dereference (QuorvaneLabsEditor* editor)
{
    const juce::ScopedLock sl (m_valid_editors_lock);
    // An editor that has left the registry since reference() is skipped, because its counter may
    // no longer exist.
    if (m_valid_editors.count (editor) != 0)
        --editor->m_in_use;
}

void QuorvaneLabsEditor::switchToInstance (QuorvaneLabsAudioProcessor*)
{
    m_uber = &m_processor.m_paramManager;
    {
        const juce::ScopedLock sl (m_uber->lock);
        m_uber->paramManager->forceChanged (CHANGE_EDITOR | CHANGE_RANGE | CHANGE_VISUAL_RANGE);
    }
    onInstanceSwitch();
}

void QuorvaneLabsEditor::setClock (Clock clock)
{
    // An empty function is ignored and the former clock stays, so now() always has something to
    // call.
    if (clock)
        m_clock = std::move (clock);
}

juce::int64 QuorvaneLabsEditor::now() const { return m_clock(); }

//==============================================================================
// Configuration values

juce::String QuorvaneLabsEditor::readConfig (const char* section, const char* key, const juce::String& fallback) const
{
    // Starts as the fallback, so a lookup that leaves the value alone returns the fallback.
    juce::String value (fallback);
    m_uber->getConfigValue (section, key, value);
    return value;
}

juce::int64 QuorvaneLabsEditor::readStoredTime (const char* key) const
{
    // A time from the file that is negative or later than now (a damaged value, or a clock set
    // back) counts as none, so it can neither overflow the 24-hour sums nor block them for good.
    const auto time = readConfig (LAST_UPDATE_CHECK_SECTION, key).getLargeIntValue();
    return time < 0 || time > now() ? 0 : time;
}

float QuorvaneLabsEditor::parseScale (const juce::String& text)
{
    // Accepts a decimal comma, so "1,25" gives 1.25. An infinite or NaN result becomes 0, which
    // keeps the limiting and comparing of scales well defined.
    const auto value = text.replaceCharacter (',', '.').getFloatValue();
    return std::isfinite (value) ? value : 0.0f;
}

//==============================================================================
// Interface scale

int QuorvaneLabsEditor::scaled (int k) const { return (int)std::floor ((float)k * m_scale + 0.5f); }

void QuorvaneLabsEditor::chooseScale (float scale)
{
    // Makes setScale() store the scale even when it equals the current one. After a stored "2.00"
    // opened at 1.5, choosing 1.5 changes nothing on screen, but must still replace the stored
    // text.
    m_write_next_scale = true;
    setScale (scale);
}

void QuorvaneLabsEditor::setScale (float s)
{
    // Picks the toolbar height and settles the scale: 1.25 gives 35, 1.5 gives 42 and 1.75 gives
    // 49. Any other value up to 1.5 or above 2.0, such as 1.3 or 2.5, falls back to 1.0 with 28.
    // The exact comparisons work because 1.25 and 1.5 have exact float representations.
    int toolbarHeight = 28;
    if (s == 1.25f)
        toolbarHeight = 35;
    else if (s == 1.5f)
        toolbarHeight = 42;
    else if (s > 1.5f && s <= 2.0f)
        toolbarHeight = (int)(28.0f * s);
    else
        s = 1.0f;

    // Compared after the fallback above, so asking for 2.5 while at 1.0 is no change.
    const bool changed = s != m_scale;
    m_toolbar_height = toolbarHeight;
    m_scale = s;
    // The looks and sliders take the scale before the layout below runs, so that nothing is laid
    // out with the old one.
    prepareGFXForScale();

    const int width = scaled (m_design_width), height = scaled (m_design_height) + m_toolbar_height;
    // JUCE does not call resized() when the size stays the same, as when forceScale() repeats the
    // current scale, so the layout is then run directly.
    if (getWidth() == width && getHeight() == height)
        resized();
    else
        setSize (width, height);

    if (changed || m_write_next_scale)
    {
        // Two decimals, so 1.5 is stored as "1.50". The seen text takes the same string and
        // therefore matches what was just written.
        const juce::String text (m_scale, 2);
        m_uber->setConfigValue (UI_SCALE_SECTION, SCALE_KEY, text);
        m_seen_scale_text = text;
        m_write_next_scale = false;
    }

    if (m_help_overlay != nullptr)
        m_help_overlay->setScale (m_scale);
    if (m_banner != nullptr)
        m_banner->setScale (m_scale);
    if (m_dialog != nullptr)
    {
        // The dialog and its overlay also take the host's factor, unlike the help layer and the
        // banner: at scale 1.5 with a host factor of 2 they get 3.0, the others 1.5.
        m_dialog->setScale (m_scale * m_host_scale_factor);
        if (m_dialog_overlay != nullptr)
            m_dialog_overlay->setScale (m_scale * m_host_scale_factor);
    }
    repaint();
}

void QuorvaneLabsEditor::prepareGFXForScale()
{
    // The preset box is not scaled here; resized() passes the scale to it.
    for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> {
             &m_toolbar_look, &m_overlay_look, &m_toolbar_look_symbol, &m_toolbar_look_ba, &m_toolbar_look_ab})
        look->scale = m_scale;
    m_context_menu_look.scale = m_scale * m_host_scale_factor;

    for (auto* slider : m_sliders)
        if (slider->getScale() != m_scale)
            slider->setScale (m_scale);
}

// Repeats the whole scale path, so the looks, layout and open overlays are brought up to date even
// if the size is already right.
void QuorvaneLabsEditor::forceScale() { setScale (m_scale); }

void QuorvaneLabsEditor::setScaleFactor (float newScale)
{
    m_host_scale_factor = newScale;
    // Updated here as well as in prepareGFXForScale(), because the product depends on both factors
    // and either can change alone.
    m_context_menu_look.scale = m_scale * newScale;
    juce::AudioProcessorEditor::setScaleFactor (newScale);
}

//==============================================================================
// Painting and layout

void QuorvaneLabsEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff000000)); }

void QuorvaneLabsEditor::resized()
{
    const int W = getWidth(), H = getHeight();
    // scaled() rounds halves up: at 1.25, top is 4 (from 3.75) and controlHeight is 28 (from
    // 27.5).
    const int top = scaled (3), controlHeight = scaled (22);
    const int gap = scaled (1), iconWidth = scaled (24), abWidth = scaled (36), spacing = scaled (14);

    m_curtain.setBounds (0, 0, W, H);
    // Leaves one more icon's width free at the right edge. At scale 1 and W = 800 this button
    // spans 747 to 771, and the help button 722 to 746.
    m_settings_button.setBounds (W - scaled (3) - 2 * iconWidth - 2 * gap, top, iconWidth, controlHeight);
    m_help_button.setBounds (m_settings_button.getX() - iconWidth - gap, top, iconWidth, controlHeight);
    m_undo_button.setBounds (scaled (3), top, iconWidth, controlHeight);
    m_redo_button.setBounds (m_undo_button.getRight() + gap, top, iconWidth, controlHeight);

    // The room left for the selector once the arrows, the state and copy buttons and the spacing
    // are taken off. At scale 1 it comes to W - 271: a width of 800 leaves 529, so the selector
    // keeps its full 214, while a width of 400 narrows it to 129.
    const int available = m_help_button.getRight() - m_redo_button.getRight() + gap - iconWidth - 2 * abWidth - 5 * spacing;
    const int selectorWidth = juce::jmin (scaled (214), available);
    // The scale goes in before the bounds, so the box's own layout already works with the new one.
    m_preset_combo.setScale (m_scale);
    m_preset_combo.setBounds (m_redo_button.getRight() + spacing, top, selectorWidth, controlHeight);

    // Two arrows of half height are stacked, the second starting at the bottom of the first so
    // that rounding opens no gap. At scale 1.5 each is 17 high, 34 together beside a control of
    // 33.
    const int arrowX = m_preset_combo.getRight() + gap, arrowHeight = scaled (11);
    m_prev_preset_button.setBounds (arrowX, top, iconWidth, arrowHeight);
    m_next_preset_button.setBounds (arrowX, m_prev_preset_button.getBottom(), iconWidth, arrowHeight);

    const int abX = m_prev_preset_button.getRight() + spacing;
    // The A and B buttons share one place, and so do the two copy buttons below. Nothing here
    // changes which of them is visible.
    m_state_a_button.setBounds (abX, top, abWidth, controlHeight);
    m_state_b_button.setBounds (abX, top, abWidth, controlHeight);
    const int copyX = m_state_a_button.getRight() + gap;
    m_copy_a_to_b_button.setBounds (copyX, top, abWidth, controlHeight);
    m_copy_b_to_a_button.setBounds (copyX, top, abWidth, controlHeight);

    if (m_help_overlay != nullptr)
    {
        m_help_overlay->setBounds (0, 0, W, H);
        m_help_overlay->repaint();
    }
    placeBanner();
}

//==============================================================================
// Preset list

void QuorvaneLabsEditor::fillPresetList()
{
    auto& presets = *m_uber->paramManager;
    int numUserSlots = 0;
    {
        // This lock is released before m_uber->lock is taken, so the method never holds both and
        // sets no order between them.
        const juce::ScopedLock fl (UberParamManager::file_guard);
        numUserSlots = presets.numUserPresets;
    }

    // Holds a copy of what the box needs, so that the box is filled after the lock is released.
    struct Item
    {
        int id;
        juce::String name;
    };
    std::vector<Item> factory, user;
    int current = 0;
    {
        const juce::ScopedLock sl (m_uber->lock);
        const int n = presets.getNumPresets(), f = presets.getNumFactoryPresets();
        // The id is the index plus one because JUCE reserves item id 0 for no selection.
        for (int i = 0; i < n && i < f; ++i)
            factory.push_back ({i + 1, presets.getPresetName (i)});
        // Empty slots are left out, but the others keep the id of their index: with f = 3, n = 6
        // and slot 4 empty, the ids are 4 and 6.
        if (numUserSlots > 0)
            for (int i = f; i < n; ++i)
                if (!presets.isEmptyUserPreset (i))
                    user.push_back ({i + 1, presets.getPresetName (i)});
        current = presets.getCurrentPreset();
    }

    // No notification here or at the selection below, so listeners do not take a refill for a
    // choice by the user.
    m_preset_combo.clear (juce::dontSendNotification);
    for (const auto& item : factory)
        m_preset_combo.addItem (item.name, item.id);
    if (!user.empty())
    {
        m_preset_combo.addSeparator();
        for (const auto& item : user)
            m_preset_combo.addItem (item.name, item.id);
    }
    // If the current preset is an empty user slot, no item has this id and the box shows no name.
    m_preset_combo.setSelectedId (current + 1, juce::dontSendNotification);
}

//==============================================================================
// Overlays

void QuorvaneLabsEditor::deleteOverlay (AbstractOverlay* overlay)
{
    // Takes over the overlay, which must not be null and must come from new. It is gone
    // afterwards, so the caller has to clear its own pointer. The look is detached first, while
    // the overlay is still whole.
    removeChildComponent (overlay);
    overlay->setLookAndFeel (nullptr);
    delete overlay;
}
