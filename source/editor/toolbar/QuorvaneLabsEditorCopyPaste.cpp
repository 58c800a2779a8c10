#include "dialogs/EditInstanceNameOverlay.h"
#include "dialogs/SharePresetOverlay.h"
#include "toolbar/QuorvaneLabsEditor.h"

// The state as text: copy, paste, the share dialog that shows it, and the instance-name dialog
// of the same menu.

juce::String QuorvaneLabsEditor::getStateText() const
{
    return m_uber->getCopyText (QuorvaneLabsAudioProcessor::getStateTag());
}

void QuorvaneLabsEditor::copy() { m_clipboard->copyText (getStateText()); }

void QuorvaneLabsEditor::paste() { paste (m_clipboard->getText()); }

void QuorvaneLabsEditor::paste (const juce::String& text)
{
    // Only a text of this plug-in counts (its root is the state tag). Parameters it lacks start
    // from their defaults, so a pasted text gives the same setting in every instance; a text
    // marked _Partial_ keeps them. A text that is refused changes nothing and tells the host
    // nothing.
    if (m_uber->setStateFromPasteText (text, QuorvaneLabsAudioProcessor::getStateTag(), true))
        tellHost (true);
}

void QuorvaneLabsEditor::setClipboard (std::shared_ptr<Clipboard> clipboard)
{
    if (clipboard != nullptr)
        m_clipboard = std::move (clipboard);
}

void QuorvaneLabsEditor::openShareDialog()
{
    auto* overlay = new SharePresetOverlay (SHARE_PRESET_TITLE, m_clipboard, m_launcher);
    overlay->reset (getStateText());
    createDialog (overlay, false, {}, true);
}

void QuorvaneLabsEditor::openInstanceNameDialog()
{
    createDialog (new EditInstanceNameOverlay (RENAME_INSTANCE_TITLE, &m_processor), false, {}, true);
}
