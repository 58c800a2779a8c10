#include "toolbar/QuorvaneLabsEditor.h"

// The refresh thread, its tick message and the tick itself.

namespace
{
// Tests: while LUMBRA_HOLD_EDITOR_STARTUP names a file that exists, a new editor's start-up stands
// still before the curtain goes (half transparent, as when a loaded machine holds the refresh
// thread back there); "<file>.held" is written when the hold first stops it.
bool startUpHeldForTests()
{
    const char* path = std::getenv ("LUMBRA_HOLD_EDITOR_STARTUP");
    if (path == nullptr || !juce::File::isAbsolutePath (path))
        return false;
    const juce::File hold (juce::String::fromUTF8 (path));
    if (!hold.existsAsFile())
        return false;
    const auto held = hold.getSiblingFile (hold.getFileName() + ".held");
    if (!held.existsAsFile())
        held.create();
    return true;
}
} // namespace

std::atomic<juce::uint32> QuorvaneLabsEditor::TimerThread::last_release_ms {0};
std::atomic<int> QuorvaneLabsEditor::TimerThread::runs_ended {0};

/** One tick handed to the message thread. The thread and the message queue share it (counted
    references); it refers to its editor by pointer and uses it only after finding it in the
    registry. `done` is signalled when the callback has finished, whether it ticked or not. */
class QuorvaneLabsEditor::TimerThreadMessage : public juce::MessageManager::MessageBase
{
public:
    explicit TimerThreadMessage (QuorvaneLabsEditor* e) : editor (e) {}

    void messageCallback() override
    {
        {
            const juce::ScopedLock sl (m_valid_editors_lock);
            if (m_valid_editors.count (editor) == 0)
            {
                done.signal();
                return;
            }
            ++editor->m_in_use;
        }

        // The tick may close the editor (a host that closes it from inside a tick): afterwards
        // only a live editor is touched.
        const juce::Component::SafePointer<QuorvaneLabsEditor> alive (editor);
        try
        {
            editor->timerCallback();
        }
        catch (...)
        {
            // Nothing may leave a message callback: the host would end.
            jassertfalse;
        }

        if (alive != nullptr)
        {
            const juce::ScopedLock sl (m_valid_editors_lock);
            if (m_valid_editors.count (editor) != 0)
                --editor->m_in_use;
        }
        done.signal();
    }

    QuorvaneLabsEditor* const editor;
    juce::WaitableEvent done;
};

QuorvaneLabsEditor::TimerThread::TimerThread() : juce::Thread ({}) {}

QuorvaneLabsEditor::TimerThread::~TimerThread() { stopThread (STOP_TIMEOUT_MS); }

void QuorvaneLabsEditor::TimerThread::run()
{
    runTicks();
    ++runs_ended;
}

void QuorvaneLabsEditor::TimerThread::runTicks()
{
    // The tick posted last: the next one is posted only after it has run (or after 500 ms).
    juce::ReferenceCountedObjectPtr<TimerThreadMessage> posted;
    while (!threadShouldExit())
    {
        wait ((int)period);
        if (threadShouldExit())
            return;

        if (posted != nullptr)
        {
            const int slices = maxSlices.load();
            for (int slice = 0; slice <= slices; ++slice) // slice 0 only looks
                if (posted->done.wait (slice == 0 ? 0 : SLICE_MS) || threadShouldExit())
                    break;
            if (threadShouldExit())
                return;
            posted = nullptr;
        }

        // Editors do not hand their ticks over in the same millisecond.
        const auto n = juce::Time::getMillisecondCounter();
        const auto last = last_release_ms.load();
        if (n == last || n == last + 1)
            wait (STAGGER_MS);
        if (threadShouldExit())
            return;

        posted = new TimerThreadMessage (editor);
        if (posted->post())
            ++ticks_posted;
        else
            posted = nullptr;
        last_release_ms.exchange (juce::Time::getMillisecondCounter());
    }
}

void QuorvaneLabsEditor::resetTimer (unsigned int fps)
{
    const auto limited = juce::jmax ((unsigned int)MIN_FPS, juce::jmin (fps, (unsigned int)MAX_FPS));
    m_fps = (int)limited;
    m_timer_thread.stopThread (TimerThread::STOP_TIMEOUT_MS);
    m_timer_thread.editor = this;
    m_timer_thread.period = 1000u / limited;
    m_timer_thread.startThread();
}

//==============================================================================
// The tick

void QuorvaneLabsEditor::timerCallback()
{
    const juce::Component::SafePointer<QuorvaneLabsEditor> self (this);
    auto& globals = m_processor.m_globalParams;

    if (m_tick < LAST_STARTUP_TICK && !(m_tick == 3 && startUpHeldForTests()))
        ++m_tick;
    if (m_tick == 3)
        m_curtain.setAlpha (0.5f);
    if (m_tick == 4)
        removeChildComponent (&m_curtain);
    if (m_tick == UPDATE_REQUEST_TICK && globals[QuorvaneLabsAudioProcessor::CHECK_FOR_UPDATE]->getValueInt() == 1)
        checkProductUpdateExists (true);

    followStoredScale();
    if (self == nullptr)
        return;
    applyPendingParameterChanges();
    globals.idleCheck();
    refreshSliderMode();
    if (self == nullptr)
        return;
    refreshToolbarState();

    updateControlsState();
    if (self == nullptr)
        return;

    if (m_processor.isLatencyChanged (true))
        showBanner (juce::Colours::greenyellow.withSaturation (0.5f),
                    "Plugin latency changed to " + juce::String (m_processor.getLatencyReported()) + " samples.", {},
                    true, LATENCY_NOTICE_MS);

    m_update_cycle = (m_update_cycle + 1) % UPDATE_CYCLE_TICKS;
    if (m_update_available && m_help_overlay == nullptr && m_banner == nullptr && m_update_cycle == UPDATE_NOTICE_TICK)
        showUpdateNotice();

    if (m_help_overlay != nullptr)
    {
        createHelpContent (m_help_overlay);
        if (self == nullptr)
            return;
    }

    refreshChangedSliderDefaults();
    m_processor.flushAsyncRequests();
}

void QuorvaneLabsEditor::followStoredScale()
{
    if (!m_uber->isConfigModified (true, true))
        return;

    // Only a stored scale that changed is followed: other writes to the configuration leave an
    // editor at the scale it opened with.
    juce::String text;
    const bool stored = m_uber->getConfigValue (UI_SCALE_SECTION, SCALE_KEY, text);
    if (!stored)
        text = {};
    if (text == m_seen_scale_text)
        return;
    m_seen_scale_text = text;
    setScale (stored ? juce::jlimit (1.0f, 2.0f, parseScale (text)) : 1.0f);
}

void QuorvaneLabsEditor::applyPendingParameterChanges()
{
    if (!m_uber->isChangedAny (CHANGE_DSP))
        return;
    // Never hold up the audio thread: while it runs, its blocks take the changes.
    m_processor.dispatchWhileAudioStopped();
}

void QuorvaneLabsEditor::refreshSliderMode()
{
    auto& globals = m_processor.m_globalParams;
    auto* mode = globals[QuorvaneLabsAudioProcessor::SLIDER_MODE];
    auto* sensitivity = globals[QuorvaneLabsAudioProcessor::MOUSE_SENSITIVITY];
    if (!(mode->isChangedReset (CHANGE_EDITOR) || sensitivity->isChangedReset (CHANGE_EDITOR) || m_settings_changed))
        return;
    const int incrementMode = readConfig (SLIDER_INCREMENT_SECTION, MODE_KEY).getIntValue();
    updateSliderMode (mode->getValueInt(), sensitivity->getValueInt(), incrementMode);
    m_settings_changed = false;
}

void QuorvaneLabsEditor::refreshToolbarState()
{
    auto& presets = *m_uber->paramManager;
    int numUserSlots = 0;
    {
        const juce::ScopedLock fl (UberParamManager::file_guard);
        numUserSlots = presets.numUserPresets;
    }

    // The flags, read together under the manager's lock; no command runs under it.
    bool undoOn, canUndo, canRedo, abEqual, linked, bActive, canPrev, canNext, listChanged;
    PresetComboBox::MenuState menu;
    {
        const juce::ScopedLock sl (m_uber->lock);
        undoOn = m_uber->undoEnabled;
        canUndo = m_uber->undoInfo.canUndo();
        canRedo = m_uber->undoInfo.canRedo();
        abEqual = m_uber->abEqual;
        linked = presets.abLinked;
        bActive = presets.bActive;
        const int current = presets.getCurrentPreset();
        // Reset is offered where it would change something: a user preset just loaded as
        // its file holds it differs from the pristine bank, yet has nothing to reset.
        menu.stateModified = presets.isChangedFromOriginal();
        menu.currentIsUser = current >= presets.getNumFactoryPresets();
        menu.currentDeletable = menu.currentIsUser && !presets.isEmptyUserPreset (current);
        menu.userSlotsExist = numUserSlots > 0;
        menu.defaultSaved = presets.defaultSaved;
        canPrev = presets.canPrevPreset();
        canNext = presets.canNextPreset();
        listChanged = presets.isPresetListChanged (true);
    }

    // Components repaint only when a value really changes (setEnabled and setVisible compare).
    m_undo_button.setEnabled (undoOn && canUndo);
    m_redo_button.setEnabled (undoOn && canRedo);

    const bool copyEnabled = abEqual ? linked : true;
    m_copy_a_to_b_button.setEnabled (copyEnabled);
    m_copy_b_to_a_button.setEnabled (copyEnabled);
    m_state_a_button.setEnabled (!linked);
    m_state_b_button.setEnabled (!linked);
    m_state_a_button.setVisible (!bActive);
    m_copy_a_to_b_button.setVisible (!bActive);
    m_state_b_button.setVisible (bActive);
    m_copy_b_to_a_button.setVisible (bActive);

    m_preset_combo.setMenuState (menu);
    m_prev_preset_button.setEnabled (canPrev);
    m_next_preset_button.setEnabled (canNext);

    if (m_uber->isUndoRedoChanged (true))
    {
        const auto undoText = undoOn && canUndo ? m_uber->getUndoItemText (0) : juce::String();
        const auto redoText = undoOn && canRedo ? m_uber->getRedoItemText (0) : juce::String();
        if (m_undo_button.getTooltip() != undoText)
            m_undo_button.setTooltip (undoText);
        if (m_redo_button.getTooltip() != redoText)
            m_redo_button.setTooltip (redoText);
    }

    if (listChanged)
    {
        fillPresetList();
        // A current preset without an item (an emptied user slot) shows its name all the same.
        const auto name = m_uber->getCurrentPresetName();
        if (m_preset_combo.getText() != name)
            m_preset_combo.setText (name, juce::dontSendNotification);
    }

    bool currentChanged;
    int current;
    {
        const juce::ScopedLock sl (m_uber->lock);
        currentChanged = presets.isCurrentPresetChanged (true);
        current = presets.getCurrentPreset();
    }
    if (currentChanged)
        m_preset_combo.setSelectedId (current + 1, juce::dontSendNotification);
}

void QuorvaneLabsEditor::refreshChangedSliderDefaults()
{
    if (m_sliders.isEmpty())
        return;
    juce::Array<BetterSlider*> rebind;
    {
        const juce::ScopedLock sl (m_uber->lock);
        for (auto* slider : m_sliders)
            if (auto* parameter = slider->getParameter(); parameter != nullptr && parameter->isChangedReset (CHANGE_DEFAULT))
                rebind.add (slider);
    }
    for (auto* slider : rebind)
    {
        slider->setParameterInfo (slider->getParameter(), slider->getParameterIndex());
        slider->updateText();
        slider->repaint();
    }
}
