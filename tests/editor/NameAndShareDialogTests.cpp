// The instance-name and share dialogs on their own: opening state, the name test for the
// button and Return, what renaming gives the processor and sends, the share code with its
// preset name, copy and e-mail, sizes and layout at scales 1 and 2.

#include "CommandTestSupport.h"
#include "HeadlessDisplay.h"
#include "dialogs/EditInstanceNameOverlay.h"
#include "dialogs/SharePresetOverlay.h"

#include <memory>

using namespace editor_test;
using Rect = juce::Rectangle<int>;

namespace
{
// The cast cuts the fraction, so 360.5 gives 360 at scale 1 and 721 at scale 2. Expected positions
// cut each term by itself: 13.5 and 25.5 add up to 38 at scale 1, while their sum cut once would
// be 39.
int S (float v, float scale) { return (int)(v * scale); }

// Two live instances stand behind the tests: self is the one renamed, and other holds "Bus 2" so
// that there is a taken name to collide with.
class InstanceNameDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lumbra_test::ensureHeadlessDisplay();
        self.setInstanceName ("Mine", false);
        other.setInstanceName ("Bus 2", false);
        // A failed ASSERT here also skips the test body, so no test runs from names other than
        // these two.
        ASSERT_EQ (self.getInstanceName(), "Mine");
        ASSERT_EQ (other.getInstanceName(), "Bus 2");
    }

    EditorTestProduct self, other;
};

// The field's text as typed (the change reaches the dialog as a message).
void type (juce::TextEditor& field, const juce::String& text)
{
    // The second argument asks for the change message, which JUCE posts instead of calling the
    // listener at once. Without the pump the button would still show the verdict on the previous
    // text.
    field.setText (text, true);
    pump (10);
}
} // namespace

TEST_F (InstanceNameDialog, OpensWithTheCurrentNameAndTheButtonDisabled)
{
    // Characters the field would not take by typing are shown all the same.
    self.setInstanceName ("Kick #1 / Sub", false);
    EditInstanceNameOverlay dialog ("RENAME INSTANCE", &self);
    EXPECT_EQ (dialog.nameEditor.getText(), "Kick #1 / Sub");
    EXPECT_FALSE (dialog.confirmButton.isEnabled());
    // The button is looked at again after pumping, because a change message left over from filling
    // the field could still switch it on.
    pump (10);
    EXPECT_FALSE (dialog.confirmButton.isEnabled());
    EXPECT_EQ (dialog.confirmButton.getButtonText(), "Rename Instance");
    EXPECT_EQ (dialog.cancelButton.getButtonText(), "Cancel");
    EXPECT_EQ (dialog.getMessage().text, "Rename this specific plugin instance.");
}

TEST_F (InstanceNameDialog, NameTestsForTheButtonAndReturn)
{
    struct Case
    {
        const char* typed;
        bool enabled;
        const char* named; // the instance's name after Return
    };
    // In each disabled row the name stays "Mine", since Return has to refuse whatever the button
    // refuses. The row "bus 2" shows that the comparison with other instances minds the case.
    const Case cases[] = {
        {"bus 2", true, "bus 2"},         // another instance's name in other case
        {"  Lead  ", true, "Lead"},       // the test sees the blanks, the processor does not
        {" Bus 2", true, "Bus (1)"},      // untrimmed it is free; trimmed it is numbered afresh
        {"Bus 2", false, "Mine"},         // taken: Return does nothing either
        {"Mine", false, "Mine"},          // the instance's own name
        {"   ", false, "Mine"},           // blanks only: no empty name
        {"", false, "Mine"},
        {"Kick (2)", true, "Kick (2)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.typed + "\"");
        // An accepted row renames the instance, so the name is put back before the next dialog
        // opens. Otherwise the row "Bus 2" would start from "Bus (1)", left by the row before it,
        // and not end as "Mine".
        self.setInstanceName ("Mine", false);
        EditInstanceNameOverlay dialog ("RENAME INSTANCE", &self);
        OverlayMessages messages (dialog);
        type (dialog.nameEditor, c.typed);
        EXPECT_EQ (dialog.confirmButton.isEnabled(), c.enabled);

        // The callback is called directly and does not pass through the button, so a disabled
        // button cannot stop it; the dialog has to test the name here too.
        dialog.textEditorReturnKeyPressed (dialog.nameEditor);
        EXPECT_EQ (self.getInstanceName(), c.named);
        // The rename action has to arrive before the close, and a refused name sends neither,
        // which leaves the dialog open.
        EXPECT_EQ (messages.delivered(), c.enabled ? "action:editInstanceNamerOverlay_rename close" : "");
        EXPECT_EQ (other.getInstanceName(), "Bus 2");
    }
}

TEST_F (InstanceNameDialog, ReturnTestsTheTextItFinds)
{
    // Return overtakes the change message of a taken name.
    EditInstanceNameOverlay dialog ("RENAME INSTANCE", &self);
    OverlayMessages messages (dialog);
    type (dialog.nameEditor, "Fresh");
    // There is no pump after this, so the button is still enabled from "Fresh" while the field
    // already holds the taken name. Return must judge the field's text and not the button's state.
    dialog.nameEditor.setText ("Bus 2", true);
    dialog.textEditorReturnKeyPressed (dialog.nameEditor);
    EXPECT_EQ (self.getInstanceName(), "Mine");
    EXPECT_EQ (messages.delivered(), "");
    EXPECT_FALSE (dialog.confirmButton.isEnabled());

    // Another instance takes the name while the dialog is open.
    type (dialog.nameEditor, "Fresh");
    ASSERT_TRUE (dialog.confirmButton.isEnabled());
    // The field's text does not change, so no change message makes the dialog look again and the
    // button stays enabled. Only a fresh test at the click can notice that the name has gone.
    other.setInstanceName ("Fresh", false);
    dialog.buttonClicked (&dialog.confirmButton);
    EXPECT_EQ (self.getInstanceName(), "Mine");
    EXPECT_EQ (messages.delivered(), "");
}

TEST_F (InstanceNameDialog, RenamingChangesTheNameOnlyAndEndsOnce)
{
    auto& manager = self.m_paramManager;
    // The edit comes before the snapshots below, so the undo count, state text and preset name are
    // compared as they stood just before the dialog opened.
    manager.changeParameterFromUI (GAIN, 0.7f);
    const auto undo = manager.undoInfo.getUndoItemsCount();
    const auto state = manager.getCopyText ("Lumbra");
    const auto preset = manager.getCurrentPresetName();

    EditInstanceNameOverlay dialog ("RENAME INSTANCE", &self);
    OverlayMessages messages (dialog);
    // The recorder is attached after the parameter edit, so an empty record at the end speaks for
    // the renaming alone.
    HostRecorder host (self);
    type (dialog.nameEditor, "Vocals");
    dialog.buttonClicked (&dialog.confirmButton);
    // A second click and a Return follow the successful one without a pump between them. One
    // rename and one close in total show that the dialog acts once only.
    dialog.buttonClicked (&dialog.confirmButton);
    dialog.textEditorReturnKeyPressed (dialog.nameEditor);
    EXPECT_EQ (messages.delivered(), "action:editInstanceNamerOverlay_rename close");
    EXPECT_EQ (self.getInstanceName(), "Vocals");
    EXPECT_FALSE (self.isAutoNamed());
    EXPECT_EQ (manager.undoInfo.getUndoItemsCount(), undo);
    // The instance went from "Mine" to "Vocals" and the text is still the same, so the instance
    // name is no part of a copied state.
    EXPECT_EQ (manager.getCopyText ("Lumbra"), state);
    EXPECT_EQ (manager.getCurrentPresetName(), preset);
    EXPECT_EQ (host.calls, "");

    // Cancel only closes.
    EditInstanceNameOverlay cancelled ("RENAME INSTANCE", &self);
    OverlayMessages closed (cancelled);
    // "Drums" is a free name and has been pumped through, so what keeps it from the instance is
    // the cancelling and not the name test.
    type (cancelled.nameEditor, "Drums");
    cancelled.buttonClicked (&cancelled.cancelButton);
    EXPECT_EQ (closed.delivered(), "close");
    EXPECT_EQ (self.getInstanceName(), "Vocals");

    // reset: an empty field, the button off, nothing heard.
    cancelled.reset();
    EXPECT_EQ (cancelled.nameEditor.getText(), "");
    EXPECT_FALSE (cancelled.confirmButton.isEnabled());
}

TEST_F (InstanceNameDialog, SizeAndLayoutAtScalesOneAndTwo)
{
    EditInstanceNameOverlay dialog ("RENAME INSTANCE", &self);
    // Going back to 1 after 2 shows that sizes are worked out from the scale itself and do not
    // build up from the previous layout.
    for (const float s : {1.0f, 2.0f, 1.0f})
    {
        SCOPED_TRACE (s);
        dialog.setScale (s);
        const int W = S (360.5f, s), H = S (140.5f, s), margin = S (14.5f, s);
        EXPECT_EQ (dialog.getWidth(), W);
        EXPECT_EQ (dialog.getHeight(), H);
        EXPECT_EQ (dialog.nameEditor.getBounds(),
                   Rect (W - margin - S (232.5f, s), S (66.5f, s), S (230.5f, s), S (20.5f, s)));
        // The button is placed from the right and bottom edges: at scale 1 x is 360 - 14 - 120 =
        // 226 and y is 140 - 13 - 25 = 102. The offset uses 25.5 but the height 26.5, so the two
        // must not be merged into one value.
        const Rect rename (W - margin - S (120.5f, s), H - S (13.5f, s) - S (25.5f, s), S (120.5f, s), S (26.5f, s));
        EXPECT_EQ (dialog.confirmButton.getBounds(), rename);
        // Cancel is placed from the left edge of the rename button: 226 - 2 - 80 = 144 at scale 1,
        // and 451 - 5 - 161 = 285 at scale 2.
        EXPECT_EQ (dialog.cancelButton.getBounds(),
                   Rect (rename.getX() - S (2.5f, s) - S (80.5f, s), rename.getY(), S (80.5f, s), S (26.5f, s)));
        // Font heights are multiplied by the scale and not cut to whole pixels, unlike the bounds.
        EXPECT_FLOAT_EQ (dialog.nameEditor.getFont().getHeight(), 14.0f * s);
        EXPECT_EQ (dialog.overlayLook.scale, s);
        const auto message = dialog.getMessage();
        EXPECT_EQ (message.x, margin);
        EXPECT_EQ (message.baseline, S (30.5f, s));
        EXPECT_EQ (message.width, W - S (30.5f, s));
    }
}

//==============================================================================
namespace
{
// The dialog is given a clipboard and a launcher that the fixture also holds, so a test can read
// what was copied or started without touching the system's own.
class ShareDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lumbra_test::ensureHeadlessDisplay();
        product.m_paramManager.changeParameterFromUI (GAIN, 0.75f);
        // The text is taken after the gain change, so it carries 0.75 into the dialog and on to
        // the test that reads the code back.
        stateText = product.m_paramManager.getCopyText ("Lumbra");
        dialog.reset (stateText);
    }

    EditorTestProduct product;
    std::shared_ptr<MemoryClipboard> clipboard = std::make_shared<MemoryClipboard>();
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    // Members are built in the order of their declaration, so clipboard and launcher must stay
    // above the dialog that receives them.
    SharePresetOverlay dialog{"SHARE PRESET", clipboard, launcher};
    juce::String stateText;
};
} // namespace

TEST_F (ShareDialog, OpensWithTheStateTextAndAnEmptyName)
{
    EXPECT_EQ (dialog.codeEditor.getText(), stateText);
    EXPECT_EQ (dialog.getCode(), stateText);
    EXPECT_EQ (dialog.nameEditor.getText(), "");
    EXPECT_EQ (dialog.nameEditor.getTextToShowWhenEmpty(), "Preset Name (optional)");
    EXPECT_TRUE (dialog.codeEditor.isReadOnly());
    EXPECT_TRUE (dialog.codeEditor.isMultiLine());
    EXPECT_EQ (dialog.copyButton.getButtonText(), "Copy to Clipboard");
    EXPECT_EQ (dialog.mailButton.getButtonText(), "Share via e-mail");

    // A new text empties the name field.
    type (dialog.nameEditor, "Old");
    dialog.reset (stateText);
    EXPECT_EQ (dialog.nameEditor.getText(), "");
    EXPECT_EQ (dialog.codeEditor.getText(), stateText);
}

TEST_F (ShareDialog, TheNameGoesFirstIntoTheCode)
{
    const auto head = stateText.upToFirstOccurrenceOf (" ", false, false); // "<Lumbra"
    // The blank stays with the second part, so head, attribute and rest join without further
    // spacing: <Lumbra _preset_name="My Mix" gain=... />.
    const auto rest = stateText.fromFirstOccurrenceOf (" ", true, false);  // " gain=... />"
    ASSERT_EQ (head, "<Lumbra");
    struct Case
    {
        const char* typed;
        juce::String code;
    };
    // Blanks are kept as typed and a single blank counts as a name; only an empty field leaves the
    // attribute out. All rows run on one dialog, so each name must replace the one before, and the
    // empty rows must bring back the plain state text.
    const Case cases[] = {
        {"My Mix", head + " _preset_name=\"My Mix\"" + rest},
        {"Other (2)", head + " _preset_name=\"Other (2)\"" + rest},
        {"Mix  ", head + " _preset_name=\"Mix  \"" + rest},
        {"", stateText},
        {" ", head + " _preset_name=\" \"" + rest},
        {"", stateText},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("\"") + c.typed + "\"");
        type (dialog.nameEditor, c.typed);
        EXPECT_EQ (dialog.getCode(), c.code);
        EXPECT_EQ (dialog.codeEditor.getText(), c.code);
        EXPECT_EQ (dialog.getPreset(), c.code);
    }

    // The code with its name is a state text the manager reads, as from the toolbar's paste.
    type (dialog.nameEditor, "My Mix");
    // A second product reads the code, so the gain it ends with is compared with that of the
    // product the text came from.
    EditorTestProduct target;
    ASSERT_TRUE (target.m_paramManager.setStateFromPasteText (dialog.getCode(), "Lumbra", true));
    EXPECT_EQ (target.getParamManager()[GAIN]->getLogicalValue(), product.getParamManager()[GAIN]->getLogicalValue());
}

TEST_F (ShareDialog, CopyPutsTheCodeOnTheClipboardAndStaysOpen)
{
    OverlayMessages messages (dialog);
    type (dialog.nameEditor, "Keep");
    dialog.buttonClicked (&dialog.copyButton);
    EXPECT_EQ (clipboard->text, dialog.getCode());
    EXPECT_TRUE (clipboard->text.contains ("_preset_name=\"Keep\""));
    // Copying also selects the whole code, from 0 to its length, in the read-only field.
    EXPECT_EQ (dialog.codeEditor.getHighlightedRegion(), juce::Range<int> (0, dialog.getCode().length()));
    EXPECT_EQ (messages.delivered(), "");
    EXPECT_TRUE (launcher->started.isEmpty());
}

TEST_F (ShareDialog, EmailCarriesTheCodeBetweenTheMarkerLines)
{
    OverlayMessages messages (dialog);
    dialog.buttonClicked (&dialog.mailButton);
    // This has to be an ASSERT, as the next line reads the first entry.
    ASSERT_EQ (launcher->started.size(), 1);
    const auto address = launcher->started[0];
    EXPECT_EQ (address, dialog.getMailAddress());
    EXPECT_TRUE (Launcher::isAllowedAddress (address));

    // No recipient; the subject, then the body, both percent-encoded.
    ASSERT_TRUE (address.startsWith ("mailto:?subject=Lumbra%20Preset&body="));
    const auto body = juce::URL::removeEscapeChars (address.fromFirstOccurrenceOf ("&body=", false, false));
    EXPECT_EQ (body, "This e-mail contains a Lumbra Preset. To load it, just copy and paste the code below into a "
                     "Lumbra instance.\n\n-------- copy code below this line --------\n\n" +
                         stateText + "\n\n-------- copy code above this line --------\n\n\n");
    // The state text begins with "<Lumbra" and the body has blanks and line breaks, so this holds
    // only if the body was encoded in full.
    EXPECT_FALSE (address.containsAnyOf (" \n\"<>"));
    EXPECT_EQ (messages.delivered(), "");
    EXPECT_EQ (clipboard->copies, 0);
}

TEST_F (ShareDialog, ReturnDoesNothing)
{
    OverlayMessages messages (dialog);
    type (dialog.nameEditor, "Name");
    const auto code = dialog.getCode();
    // The rename dialog confirms on this same callback; here it must not copy, mail, close or
    // alter the code.
    dialog.textEditorReturnKeyPressed (dialog.nameEditor);
    EXPECT_EQ (dialog.getCode(), code);
    EXPECT_EQ (messages.delivered(), "");
    EXPECT_EQ (clipboard->copies, 0);
    EXPECT_TRUE (launcher->started.isEmpty());
}

// Both texts fit at every scale: the first above the second, the second above the name field,
// both within the margins, and nothing else is drawn there.
TEST_F (ShareDialog, TextsFitAboveTheNameFieldAtEveryScale)
{
    // The scales 1.25 and 1.5 are included because cut bounds and uncut font heights can drift
    // apart there by part of a pixel.
    for (const float s : {1.0f, 1.25f, 1.5f, 2.0f})
    {
        SCOPED_TRACE (s);
        dialog.setScale (s);
        const int W = dialog.getWidth(), fieldTop = dialog.nameEditor.getY();
        const auto texts = dialog.getTexts();
        const auto intro = dialog.getMultiLineTextBounds (texts[0].text, texts[0].x, texts[0].baseline, texts[0].width);
        const auto note = dialog.getMultiLineTextBounds (texts[1].text, texts[1].x, texts[1].baseline, texts[1].width);
        EXPECT_LE (intro.getBottom(), note.getY()) << "the first text is one line";
        EXPECT_LT (note.getBottom(), (float)fieldTop);
        EXPECT_LE (juce::jmax (intro.getRight(), note.getRight()), (float)(W - S (15.5f, s)));

        // The dialog's own painting (children left out): its black ink is the two texts.
        juce::Image image (juce::Image::ARGB, W, dialog.getHeight(), true);
        {
            // The inner block ends the Graphics object before the pixels are read, so its drawing
            // is complete by then.
            juce::Graphics g (image);
            dialog.paint (g);
        }
        int right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < W; ++x)
                if (image.getPixelAt (x, y).getBrightness() < 0.2f)
                {
                    // Rows are visited from top to bottom, so the last dark row is simply the
                    // latest y, while the rightmost column needs a maximum across rows.
                    right = juce::jmax (right, x);
                    bottom = y;
                }
        EXPECT_LT (bottom, fieldTop - 1);
        EXPECT_LE (right, W - S (15.5f, s));
    }
}

TEST_F (ShareDialog, SizeAndLayoutAtScalesOneAndTwo)
{
    for (const float s : {1.0f, 2.0f, 1.0f})
    {
        SCOPED_TRACE (s);
        dialog.setScale (s);
        const int W = S (440.5f, s), H = S (370.5f, s);
        EXPECT_EQ (dialog.getWidth(), W);
        EXPECT_EQ (dialog.getHeight(), H);
        // The 45.5 covers the left margin, the gap and the right margin, and the two buttons share
        // the rest: (440 - 45) / 2 = 197 at scale 1, (881 - 91) / 2 = 395 at scale 2.
        const int b = (W - S (45.5f, s)) / 2;
        EXPECT_EQ (dialog.nameEditor.getBounds(), Rect (S (15.5f, s), S (75.5f, s), W - S (30.5f, s), S (20.5f, s)));
        EXPECT_EQ (dialog.copyButton.getBounds(), Rect (S (15.5f, s), H - S (41.5f, s), b, S (26.5f, s)));
        // At scale 1 this button starts at 15 + 197 + 15 = 227 and ends at 424, which leaves 16
        // pixels to the right edge.
        EXPECT_EQ (dialog.mailButton.getBounds(),
                   Rect (S (15.5f, s) + b + S (15.5f, s), H - S (41.5f, s), b, S (26.5f, s)));
        // At scale 1 the code field ends at 104 + 215 = 319, ten pixels above the buttons, which
        // start at 370 - 41 = 329.
        EXPECT_EQ (dialog.codeEditor.getBounds(), Rect (S (12.5f, s), S (104.5f, s), W - S (24.5f, s), S (215.5f, s)));
        for (auto* child : dialog.codeEditor.getChildren())
        {
            // The text editor keeps its viewport as an internal child, so it is found by type
            // among the children to read the scroll bar's width, 8 at scale 1 and 17 at scale 2.
            if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            {
                EXPECT_EQ (viewport->getScrollBarThickness(), S (8.5f, s));
            }
        }
        EXPECT_FLOAT_EQ (dialog.codeEditor.getFont().getHeight(), 13.0f * s);
        EXPECT_EQ (dialog.overlayLook.scale, s);
    }
}
