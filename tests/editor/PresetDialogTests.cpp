// The six preset dialogs on their own: texts, sizes and button rows at scales 1 and 2, the
// name field, the name tests for the button and Return, and what each dialog sends.

#include "CommandTestSupport.h"
#include "HeadlessDisplay.h"
#include "dialogs/AddUserPresetOverlay.h"
#include "dialogs/PresetQuestionOverlays.h"

#include <functional>
#include <memory>

using namespace editor_test;
using Rect = juce::Rectangle<int>;

namespace
{
// Gives each test its own product with one user preset. The first user preset gets index
// NUM_FACTORY, straight after the factory ones, which is why the tests pass that index to reset
// together with a name.
class PresetDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lumbra_test::ensureHeadlessDisplay();
        manager = &product.m_paramManager;
        // A saved user preset "Mine" is current.
        ASSERT_EQ (manager->addUserPresetFromUI ("Mine"), NUM_FACTORY);
    }

    // Owns the manager that the pointer below refers to. Dialogs are locals of a test body, so
    // they are gone before the product is destroyed.
    EditorTestProduct product;
    UberParamManager* manager = nullptr;
};

// One of each preset dialog.
struct SixDialogs
{
    explicit SixDialogs (UberParamManager* manager)
        : add ("CREATE USER PRESET", manager), overwrite ("OVERWRITE USER PRESET", manager),
          overwriteDefault ("OVERWRITE DEFAULT PRESET"), revert ("REVERT DEFAULT PRESET"),
          remove ("DELETE USER PRESET"), full ("ALL USER PRESET SLOTS IN USE")
    {
    }
    // The tests unpack these members with structured bindings, which go by position. A change of
    // order here has to be made in each of those bindings too, or a name will stand for another
    // dialog.
    AddUserPresetOverlay add;
    OverwriteUserPresetOverlay overwrite;
    OverwriteDefaultPresetOverlay overwriteDefault;
    RevertDefaultPresetOverlay revert;
    DeleteUserPresetOverlay remove;
    CannotCreatePresetOverlay full;
};

// The field's text as typed (the change reaches the dialog as a message).
void type (AddUserPresetOverlay& dialog, const juce::String& text)
{
    dialog.nameEditor.setText (text, true);
    // Runs the loop so that the dialog has judged the new text, and set its confirm button, before
    // the caller looks.
    pump (10);
}

// Rows of dark (text) pixels and the rightmost dark column inside a band of the dialog.
struct Ink
{
    // -1 means that no dark pixel was found. Callers check for that first, since -1 would pass an
    // upper limit such as the right margin.
    int rightmost = -1;
    int top = -1, bottom = -1;
};

// Scans the rows from fromY up to but not including toY, limited to the image. Children are part
// of the snapshot, so the band has to leave out controls whose text should not count.
Ink inkOf (juce::Component& dialog, int fromY, int toY)
{
    // The factor of 1 keeps one image pixel per component pixel, so the results compare directly
    // with component bounds.
    const auto image = dialog.createComponentSnapshot (dialog.getLocalBounds(), true, 1.0f);
    Ink ink;
    for (int y = juce::jmax (fromY, 0); y < juce::jmin (toY, image.getHeight()); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.35f)
            {
                ink.rightmost = juce::jmax (ink.rightmost, x);
                // Rows are visited from top to bottom, so the first hit fixes the top and the last
                // one leaves the bottom.
                ink.top = ink.top < 0 ? y : ink.top;
                ink.bottom = y;
            }
    return ink;
}
} // namespace

TEST_F (PresetDialogs, TextsAndFirstBaselines)
{
    SixDialogs dialogs (manager);
    auto& [add, overwrite, overwriteDefault, revert, remove, full] = dialogs;
    // The delete message quotes the preset's name, so the name has to be set before the texts are
    // compared.
    remove.reset (NUM_FACTORY, "Mine");

    struct Case
    {
        // A reference, so both scales run on the same six dialogs: the second pass also shows that
        // going from 1 to 2 leaves nothing behind from the first.
        PresetDialogOverlay& dialog;
        const char* text;
        juce::String confirm;
    };
    const Case cases[] = {
        {add, "You are about to create a new global user preset.", "Create preset"},
        {overwrite, "You are about to overwrite the user preset.", "Overwrite preset"},
        {overwriteDefault,
         "You are about to overwrite the default preset. Are you sure?\n(the default preset can be reset to factory "
         "any time).",
         "Yes, overwrite"},
        {revert, "You are about to revert your default preset back to the factory setting, are you sure?",
         "Yes, Delete"},
        {remove, "You are about to delete \"Mine\", are you sure?", "Yes, Delete"},
        {full,
         "All available preset slots are already in use. You'll have to delete at least one preset before creating a "
         "new one.",
         "Ok"},
    };
    for (const float scale : {1.0f, 2.0f})
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.dialog.getTitle() + " at " + juce::String (scale));
            c.dialog.setScale (scale);
            const auto message = c.dialog.getMessage();
            EXPECT_EQ (message.text, c.text);
            EXPECT_EQ (message.x, (int)(14.5f * scale));
            // Every first baseline scales (the delete dialog's too: at 30 pixels its first line
            // would reach into the frame at 200 %).
            EXPECT_EQ (message.baseline, (int)(30.5f * scale));
            // The width leaves out 30.5 x scale, cut off: a dialog 360 wide gives 330 at scale 1,
            // and one 721 wide gives 660 at scale 2.
            EXPECT_EQ (message.width, c.dialog.getWidth() - (int)(30.5f * scale));

            juce::StringArray buttons;
            for (auto* child : c.dialog.getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child))
                    buttons.add (button->getButtonText());
            // The confirm button has to be the first text button among the children, ahead of
            // Cancel. An index past the end of a StringArray gives an empty string, so a dialog
            // without buttons fails here and doesn't crash.
            EXPECT_EQ (buttons[0], c.confirm);
            EXPECT_EQ (buttons.size(), c.confirm == "Ok" ? 1 : 2);
        }
    }

    // An empty name leaves the quotation marks side by side.
    remove.reset (0, {});
    EXPECT_EQ (remove.getMessage().text, "You are about to delete \"\", are you sure?");
}

TEST_F (PresetDialogs, LongTextsWrapInsideTheDialog)
{
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (scale);
        DeleteUserPresetOverlay remove ("DELETE USER PRESET");
        // 71 characters with spaces between the words, so the name is too long for one line but
        // has places to break.
        remove.reset (NUM_FACTORY, juce::String::repeatedString ("Wide Bright ", 6).trim());
        OverwriteDefaultPresetOverlay overwriteDefault ("OVERWRITE DEFAULT PRESET");
        for (PresetQuestionOverlay* dialog :
             {(PresetQuestionOverlay*)&remove, (PresetQuestionOverlay*)&overwriteDefault})
        {
            dialog->setScale (scale);
            const auto message = dialog->getMessage();
            // The band ends at the top of the confirm button, so the button's label isn't taken
            // for a line of the message.
            const auto ink = inkOf (*dialog, 8, dialog->confirmButton.getY());
            ASSERT_GE (ink.rightmost, 0);
            EXPECT_LE (ink.rightmost, message.x + message.width);
            // More than one line (one line of 14 x scale stays within about 1.3 of that).
            EXPECT_GT (ink.bottom - ink.top, (int)(20.0f * scale));
        }
    }
}

// Every message of the six dialogs, with preset names up to the cap for names that come from
// files and hosts (100 characters), lies inside its dialog at every interface scale: below the
// frame's shading, within the right margin and above the controls under it (the delete
// dialog grows for a long name, its buttons moving down with its bottom). The button labels
// grow with the scale.
TEST_F (PresetDialogs, EveryMessageFitsItsDialogAtEveryScale)
{
    const int cap = ParamManager::Preset::MAX_NAME_LENGTH;
    // The names below are built for a cap of 100: nine times 12 characters is 108, cut to 100, and
    // ten times 10 is exactly 100. With a cap above 108 they would fall short of it and no longer
    // test the longest name.
    ASSERT_EQ (cap, 100);
    // The row of W has no space to wrap at, the M words are wide but can break, and the last name
    // brings a line break of its own.
    const juce::String names[] = {
        "Mine",
        juce::String::repeatedString ("W", cap),
        juce::String::repeatedString ("Wide Bright ", 9).substring (0, cap),
        juce::String::repeatedString ("MMMMMMMMM ", 10).substring (0, cap),
        "Two\nLines",
    };
    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f})
    {
        for (const auto& name : names)
        {
            // New dialogs for each scale and name, so a delete dialog that grew for a long name
            // can't pass its height on to the next case.
            SixDialogs dialogs (manager);
            auto& [add, overwrite, overwriteDefault, revert, remove, full] = dialogs;
            overwrite.reset (NUM_FACTORY, name);
            remove.reset (NUM_FACTORY, name);
            struct Case
            {
                PresetDialogOverlay& dialog;
                juce::Component& below; // the first control under the message
                juce::Button& labelled; // a button whose label must fit
            };
            const Case cases[] = {
                {add, add.nameEditor, add.confirmButton},
                {overwrite, overwrite.nameEditor, overwrite.confirmButton},
                {overwriteDefault, overwriteDefault.confirmButton, overwriteDefault.confirmButton},
                {revert, revert.confirmButton, revert.confirmButton},
                {remove, remove.confirmButton, remove.confirmButton},
                {full, full.okButton, full.okButton},
            };
            for (const auto& c : cases)
            {
                SCOPED_TRACE (c.dialog.getTitle() + " at " + juce::String (scale) + " with \"" + name + "\"");
                // Has to come before the geometry is read: it lays the dialog out, and the delete
                // dialog's buttons sit lower when its message is long.
                c.dialog.setScale (scale);
                const int W = c.dialog.getWidth(), top = c.below.getY();
                // An assertion that ends the test, as the image below is created at the dialog's
                // full height.
                ASSERT_LE (c.dialog.getBottom(), 1400) << "fits a screen";

                // The dialog's own painting, children left out: its black ink is the message (and
                // the field's label, which starts at the field's top).
                juce::Image image (juce::Image::ARGB, W, c.dialog.getHeight(), true);
                {
                    // The inner block ends the Graphics object, and with it the drawing, before
                    // the pixels are read. Calling paint directly leaves out the children, which
                    // inkOf would include.
                    juce::Graphics g (image);
                    c.dialog.paint (g);
                }
                Ink ink;
                // The image starts out transparent, which reads as brightness 0. A spot that paint
                // leaves untouched would therefore count as ink, so the dialog has to fill its
                // whole area.
                for (int y = 0; y < top; ++y)
                    for (int x = 0; x < W; ++x)
                        if (image.getPixelAt (x, y).getBrightness() < 0.2f)
                        {
                            ink.rightmost = juce::jmax (ink.rightmost, x);
                            ink.top = ink.top < 0 ? y : ink.top;
                            ink.bottom = y;
                        }
                ASSERT_GE (ink.top, 0);
                // The limit is cut off to whole pixels: 6, 7, 9 and 12 for the four scales.
                EXPECT_GE (ink.top, (int)(6.0f * scale)) << "below the frame's shading";
                EXPECT_LE (ink.rightmost, W - c.dialog.getMargin());
                EXPECT_LT (ink.bottom, top - (int)(3.0f * scale)) << "clear of the control under it";
                // Nothing of the message lies under the controls either (beside the name field
                // is its label).
                const int fromX = dynamic_cast<juce::TextEditor*> (&c.below) != nullptr ? c.below.getX() : 0;
                // The scan above stops at the control's top, so it would miss lines that run on
                // behind the buttons. Here the rest of the dialog, down to its bottom edge, has to
                // be free of ink.
                for (int y = top; y < c.dialog.getHeight(); ++y)
                    for (int x = fromX; x < W; ++x)
                        ASSERT_GE (image.getPixelAt (x, y).getBrightness(), 0.2f) << x << ", " << y;

                EXPECT_EQ (c.dialog.overlayLook.scale, scale);
                const auto font = c.dialog.overlayLook.getTextButtonFont (dynamic_cast<juce::TextButton&> (c.labelled));
                // The label is measured as a single line in the font the look picks at this scale,
                // so it has to fit without being squeezed or shortened.
                EXPECT_LE (font.getStringWidthFloat (c.labelled.getButtonText()), (float)c.labelled.getWidth());
            }
        }
    }
}

TEST_F (PresetDialogs, SizesAndButtonRows)
{
    SixDialogs dialogs (manager);
    auto& [add, overwrite, overwriteDefault, revert, remove, full] = dialogs;

    struct Case
    {
        float scale;
        // Row A belongs to the create dialog and both overwrite dialogs, row B to the revert and
        // delete dialogs. They are given for a dialog of the big size; the checks below shift them
        // for the others.
        Rect rowAConfirm, rowACancel, rowBConfirm, rowBCancel, field, ok;
    };
    // Scale 2 isn't simply double, because sizes carry a half that is cut off at scale 1: 120.5
    // gives 120 and 241, 80.5 gives 80 and 161. The distance from row A to the right edge is 14,
    // then 29, the same as the margin.
    const Case cases[] = {
        {1.0f,
         {226, 102, 120, 26},
         {144, 102, 80, 26},
         {241, 103, 110, 26},
         {159, 103, 80, 26},
         {114, 66, 230, 20},
         {226, 74, 80, 22}},
        {2.0f,
         {451, 203, 241, 53},
         {285, 203, 161, 53},
         {481, 205, 221, 53},
         {315, 205, 161, 53},
         {227, 133, 461, 41},
         {451, 147, 161, 45}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        for (PresetDialogOverlay* dialog :
             std::initializer_list<PresetDialogOverlay*>{&add, &overwrite, &overwriteDefault, &revert, &remove, &full})
            dialog->setScale (c.scale);

        // Works for the whole scales 1 and 2 only. A case such as 1.5 would be cut to 1 and
        // compared with the wrong sizes.
        const int s = (int)c.scale;
        // The same halves as in the rows: 360.5 x 2 = 721 and 140.5 x 2 = 281, while scale 1 drops
        // them.
        const Rect big (0, 0, s == 1 ? 360 : 721, s == 1 ? 140 : 281);
        const Rect small (0, 0, s == 1 ? 320 : 641, s == 1 ? 110 : 221);
        EXPECT_EQ (add.getLocalBounds(), big);
        EXPECT_EQ (overwrite.getLocalBounds(), big);
        EXPECT_EQ (revert.getLocalBounds(), big);
        EXPECT_EQ (overwriteDefault.getLocalBounds(), Rect (0, 0, s == 1 ? 330 : 661, big.getHeight()));
        EXPECT_EQ (remove.getLocalBounds(), small);
        EXPECT_EQ (full.getLocalBounds(), small);

        EXPECT_EQ (add.confirmButton.getBounds(), c.rowAConfirm);
        EXPECT_EQ (add.cancelButton.getBounds(), c.rowACancel);
        EXPECT_EQ (overwrite.confirmButton.getBounds(), c.rowAConfirm);
        EXPECT_EQ (add.nameEditor.getBounds(), c.field);
        EXPECT_EQ (revert.confirmButton.getBounds(), c.rowBConfirm);
        EXPECT_EQ (revert.cancelButton.getBounds(), c.rowBCancel);
        // The row keeps its distance from the right and bottom edges, so in the small dialog it
        // moves by the difference in size: by (-40, -30) at scale 1, from (241, 103) to (201, 73),
        // and by (-80, -60) at scale 2.
        EXPECT_EQ (remove.confirmButton.getBounds(),
                   c.rowBConfirm.translated (small.getWidth() - big.getWidth(), small.getHeight() - big.getHeight()));
        // This dialog is as tall as the big ones but 30 px narrower, or 60 at scale 2 (661 against
        // 721), so the row moves sideways only.
        EXPECT_EQ (overwriteDefault.confirmButton.getBounds(), c.rowAConfirm.translated (-30 * s, 0));
        EXPECT_EQ (full.okButton.getBounds(), c.ok);

        // The button look follows the scale, the delete dialog's too.
        EXPECT_EQ (add.overlayLook.scale, c.scale);
        EXPECT_EQ (revert.overlayLook.scale, c.scale);
        EXPECT_EQ (full.overlayLook.scale, c.scale);
        EXPECT_EQ (remove.overlayLook.scale, c.scale);
    }
}

TEST_F (PresetDialogs, NameFieldTakes32AllowedCharacters)
{
    AddUserPresetOverlay dialog ("CREATE USER PRESET", manager);
    EXPECT_EQ (dialog.nameEditor.getName(), "presetNameEditor");
    EXPECT_TRUE (dialog.nameEditor.getWantsKeyboardFocus());
    EXPECT_TRUE (dialog.nameEditor.isEmpty());
    EXPECT_FALSE (dialog.confirmButton.isEnabled());

    // insertTextAtCaret passes the text through the field's input filter as typing does, whereas
    // setText would go round it. These 10 characters are all allowed and have to arrive unchanged.
    dialog.nameEditor.insertTextAtCaret ("Az09 ()-+,");
    // An accented letter, a slash, a quotation mark and an angle bracket: each is dropped, and the
    // text already in the field stays.
    dialog.nameEditor.insertTextAtCaret (juce::CharPointer_UTF8 ("\xc3\xa9/\"<"));
    EXPECT_EQ (dialog.nameEditor.getText(), "Az09 ()-+,");
    // With 10 characters in the field, 22 of the 40 still fit. The insertion is shortened to the
    // free space, not refused as a whole.
    dialog.nameEditor.insertTextAtCaret (juce::String::repeatedString ("x", 40));
    EXPECT_EQ (dialog.nameEditor.getText().length(), AddUserPresetOverlay::MAX_NAME_LENGTH);
    dialog.nameEditor.insertTextAtCaret ("y");
    EXPECT_EQ (dialog.nameEditor.getText().length(), 32);
}

// The confirm button and Return follow the same test, for both named dialogs.
TEST_F (PresetDialogs, NameTestsForTheButtonAndReturnAlike)
{
    struct Case
    {
        const char* text;
        bool create;    // the create dialog accepts it
        bool overwrite; // the overwrite dialog (current preset "Mine") accepts it
    };
    // Spaces around a name don't count, but case does when overwriting: "  Mine " is accepted
    // there, "mine" is not. The create dialog refuses "Mine" in any of these spellings, since a
    // preset of that name exists.
    const Case cases[] = {
        {"", false, false},         {"   ", false, false},     {"bright", false, false}, {"Bright", false, false},
        {"Mine", false, true},      {"  Mine ", false, true},  {"mine", false, false},   {"MINE", false, false},
        {" New One  ", true, true}, {"USER002", false, false},
    };
    for (const auto& c : cases)
    {
        for (const bool overwriting : {false, true})
        {
            for (const bool byReturn : {false, true})
            {
                SCOPED_TRACE (juce::String ("\"") + c.text + "\"" + (overwriting ? " overwrite" : " create") +
                              (byReturn ? " by Return" : " by the button"));
                // Held through the create dialog's type, from which the overwrite dialog derives,
                // so the steps below are the same for both.
                std::unique_ptr<AddUserPresetOverlay> dialog;
                if (overwriting)
                {
                    auto overwrite = std::make_unique<OverwriteUserPresetOverlay> ("OVERWRITE USER PRESET", manager);
                    overwrite->reset (NUM_FACTORY, "Mine");
                    // Right after reset the preset's own name already counts as valid, before
                    // anything has been typed.
                    EXPECT_TRUE (overwrite->confirmButton.isEnabled());
                    EXPECT_EQ (overwrite->nameEditor.getText(), "Mine");
                    dialog = std::move (overwrite);
                }
                else
                {
                    dialog = std::make_unique<AddUserPresetOverlay> ("CREATE USER PRESET", manager);
                }
                OverlayMessages messages (*dialog);
                // Typing the text that is already there, "Mine" when overwriting or "" when
                // creating, changes nothing in a TextEditor. The button then has to be right from
                // the reset or the construction.
                type (*dialog, c.text);
                const bool accepted = overwriting ? c.overwrite : c.create;
                EXPECT_EQ (dialog->confirmButton.isEnabled(), accepted);

                // The button's handler is called directly, so it runs even while the button is
                // disabled. A refused name must therefore be stopped by the handler itself, not
                // just by the grey button.
                if (byReturn)
                    dialog->nameEditor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
                else
                    dialog->buttonClicked (&dialog->confirmButton);

                const juce::String action =
                    overwriting ? OverwriteUserPresetOverlay::OVERWRITE_ACTION : AddUserPresetOverlay::ADD_ACTION;
                // The order is part of the check: the action goes out before the close. A refused
                // name sends neither, so the dialog stays open.
                EXPECT_EQ (messages.delivered(), accepted ? "action:" + action + " close" : juce::String());
                // The overwrite dialog holds the current name from its reset on.
                const juce::String unchanged = overwriting ? "Mine" : "";
                // An accepted name is stored trimmed, so " New One  " becomes "New One". A refused
                // one leaves the stored name as it was.
                EXPECT_EQ (dialog->getPresetName(), accepted ? juce::String (c.text).trim() : unchanged);
            }
        }
    }
}

TEST_F (PresetDialogs, ReturnTestsTheTextItFinds)
{
    // Return before the text-change message arrives judges the text as it is now.
    AddUserPresetOverlay dialog ("CREATE USER PRESET", manager);
    OverlayMessages messages (dialog);
    // Leaves the confirm button enabled, so the check at the end can tell whether Return updated
    // it.
    type (dialog, "Fresh");
    // With false no change message is sent, so the button still reflects "Fresh" while the field
    // holds a refused name.
    dialog.nameEditor.setText ("bright", false);
    dialog.textEditorReturnKeyPressed (dialog.nameEditor);
    EXPECT_EQ (messages.delivered(), "");
    // Handling Return also brings the button into line with the text, without waiting for a change
    // message.
    EXPECT_FALSE (dialog.confirmButton.isEnabled());
}

TEST_F (PresetDialogs, WhatEachButtonSends)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<PresetDialogOverlay>()> make;
        // Picks the button to click. The dialog types keep their buttons as members of their own,
        // so each case casts to the type it made.
        std::function<juce::Button&(PresetDialogOverlay&)> button;
        juce::String sent;
    };
    // The cast to a reference throws if a case pairs this helper with a dialog that isn't a
    // question, so a wrong entry fails at once.
    const auto question = [] (PresetDialogOverlay& d) -> PresetQuestionOverlay&
    { return dynamic_cast<PresetQuestionOverlay&> (d); };
    // The three confirm buttons send an action and then close, while Cancel and Ok only close. The
    // action names no preset: the delete dialog sends its action here without a reset.
    const Case cases[] = {
        {"overwrite default", [] { return std::make_unique<OverwriteDefaultPresetOverlay> ("T"); },
         [&] (PresetDialogOverlay& d) -> juce::Button& { return question (d).confirmButton; },
         "action:overwriteDefaultPresetOverlay_overwrite close"},
        {"revert", [] { return std::make_unique<RevertDefaultPresetOverlay> ("T"); },
         [&] (PresetDialogOverlay& d) -> juce::Button& { return question (d).confirmButton; },
         "action:revertDefaultPresetOverlay_revert close"},
        {"delete", [] { return std::make_unique<DeleteUserPresetOverlay> ("T"); },
         [&] (PresetDialogOverlay& d) -> juce::Button& { return question (d).confirmButton; },
         "action:deleteUserPresetOverlay_delete close"},
        {"revert, Cancel", [] { return std::make_unique<RevertDefaultPresetOverlay> ("T"); },
         [&] (PresetDialogOverlay& d) -> juce::Button& { return question (d).cancelButton; }, "close"},
        {"create, Cancel", [this] { return std::make_unique<AddUserPresetOverlay> ("T", manager); },
         [] (PresetDialogOverlay& d) -> juce::Button& { return dynamic_cast<AddUserPresetOverlay&> (d).cancelButton; },
         "close"},
        {"full, Ok", [] { return std::make_unique<CannotCreatePresetOverlay> ("T"); },
         [] (PresetDialogOverlay& d) -> juce::Button& { return dynamic_cast<CannotCreatePresetOverlay&> (d).okButton; },
         "close"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto dialog = c.make();
        // Attached before the first click, so that the record covers both clicks.
        OverlayMessages messages (*dialog);
        auto& button = c.button (*dialog);
        dialog->buttonClicked (&button);
        // A second click (a double click) finds the dialog finished.
        dialog->buttonClicked (&button);
        // One set of messages for two clicks. A repeated action could otherwise make the receiver
        // delete or overwrite twice.
        EXPECT_EQ (messages.delivered(), c.sent);
        EXPECT_TRUE (dialog->hasFinished());
    }
}
