// The editor's dialogs on a display: which menu id opens which dialog, one dialog at a time,
// the closing rule, and the action strings of confirmed dialogs with what the host hears. These
// tests run together under their own virtual X server (see tests/CMakeLists.txt,
// DISPLAY_TESTS); without a display they are skipped.

#include "BareXServer.h"
#include "CommandTestSupport.h"
#include "FontManager.h"
#include "PeerMouse.h"
#include "dialogs/AddUserPresetOverlay.h"
#include "dialogs/EditInstanceNameOverlay.h"
#include "dialogs/PresetQuestionOverlays.h"
#include "dialogs/SharePresetOverlay.h"

#include <algorithm>
#include <functional>
#include <memory>

using namespace editor_test;

namespace
{
// The configuration file that the tests look into directly. They read its text to see what was
// really saved, and take away its write permission to make the file steps fail.
juce::File confFile() { return juce::File (ParamList::getConfigFileFullPath ("Lumbra.conf")); }
} // namespace

// Builds a product and an editor on it for each test, and drives the editor the way a user would:
// a menu id goes in, a dialog overlay comes out, and its buttons are pressed. Overlays and editor
// send their requests as messages, so a test calls pump() before it checks the result. The editor
// is constructed on a reference to the product, so it has to be destroyed first, both here and in
// build().
class EditorDialogsOnDisplay : public ::testing::Test
{
public:
    void SetUp() override
    {
        // A skipped test does not get as far as build(), yet GoogleTest still runs TearDown(), so
        // both pointers may be null there.
        LUMBRA_SKIP_WITHOUT_DISPLAY();
        build();
    }

    /** A fresh product (with no configuration) and its editor on the desktop. */
    void build()
    {
        // build() is also called again inside tests that loop over cases, so it first takes down
        // the previous pair, editor before product. References to the old product, editor or
        // overlays are dead after this.
        editor.reset();
        owned.reset();
        // An earlier test may have stopped on a failed assertion while the file was read-only.
        // Write permission comes back before the configuration is forgotten and the new product
        // starts.
        confFile().setReadOnly (false);
        forgetConfiguration();
        owned = std::make_unique<EditorTestProduct>();
        editor = std::make_unique<TestEditor> (product(), false);
        editor->setTopLeftPosition (100, 100);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        editor->tick (5);
        // Hands over what the construction left pending, so that a HostRecorder made later in a
        // test hears just the effects of that test's own steps.
        product().notifyHost();
    }

    void TearDown() override
    {
        editor.reset();
        owned.reset();
        confFile().setReadOnly (false);
    }

    EditorTestProduct& product() { return *owned; }

    // The outer manager takes the actions of the user interface (the ...FromUI calls) and answers
    // for names and the changed state; bank() below is the inner manager it holds, asked here for
    // the slots, the current index and whether a default was saved.
    UberParamManager& manager() { return product().m_paramManager; }
    ParamManager& bank() { return *product().m_paramManager.paramManager; }

    template <typename T>
    T& open (int id)
    {
        editor->handleContextMenuClick (id, nullptr);
        auto* dialog = dynamic_cast<T*> (editor->getDialogOverlay());
        EXPECT_NE (dialog, nullptr);
        EXPECT_NE (editor->getDialog(), nullptr);
        return *dialog;
    }

    /** The banner's timer looks at the clock once its display time is over, and the banner's
        close request is handed over (without running the message loop). */
    void runOutTheBannersTime()
    {
        // The check is given the first moment at which the time is over: a banner shown at 1000
        // for 50 ms is checked at 1050, so no test has to wait. The assertion leaves just this
        // helper when there is no banner, which is why the callers check afterwards for themselves
        // that the banner is gone.
        auto* banner = editor->getBanner();
        ASSERT_NE (banner, nullptr);
        banner->checkDisplayTime (banner->getShownAt() + (juce::uint32)banner->getDisplayTime());
        banner->dispatchPendingMessages();
    }

    /** A user preset "Mine" with its own gain, current and unchanged. */
    void startOnUserPreset()
    {
        // The gain is changed before the preset is added, so "Mine" differs from the factory
        // settings. User slots follow the factory presets, which take the indices 0 to NUM_FACTORY
        // - 1, so the first one added to a fresh product gets the index NUM_FACTORY.
        manager().changeParameterFromUI (GAIN, 0.9f);
        ASSERT_EQ (manager().addUserPresetFromUI ("Mine"), NUM_FACTORY);
        product().notifyHost();
    }

    juce::StringArray presetNames()
    {
        // One snapshot of the whole bank: a line for each slot, with empty user slots marked, and
        // the current index at the end. Two equal snapshots therefore rule out a created, deleted
        // or renamed preset as well as a changed selection.
        juce::StringArray names;
        for (int i = 0; i < bank().getNumPresets(); ++i)
            names.add (manager().getPresetName (i) + (bank().isEmptyUserPreset (i) ? " (empty)" : ""));
        names.add ("current " + juce::String (bank().getCurrentPreset()));
        return names;
    }

    std::unique_ptr<EditorTestProduct> owned;
    std::unique_ptr<TestEditor> editor;
};

TEST_F (EditorDialogsOnDisplay, MenuIdsOpenTheirDialogs)
{
    // The overwrite and delete dialogs need a current user preset, and their checks look for its
    // name "Mine".
    startOnUserPreset();
    struct Case
    {
        int id;
        const char* title;
        std::function<bool (WindowOverlay*)> isExpected;
    };
    const Case cases[] = {
        {EditorMenu::ADD_USER_PRESET, "CREATE USER PRESET",
         [] (WindowOverlay* o)
         {
             // The overwrite overlay derives from the create overlay, so the first cast succeeds
             // for both. The second cast is what tells them apart; without it this case would also
             // accept the overwrite dialog.
             return dynamic_cast<AddUserPresetOverlay*> (o) != nullptr &&
                    dynamic_cast<OverwriteUserPresetOverlay*> (o) == nullptr;
         }},
        {EditorMenu::OVERWRITE_USER_PRESET, "OVERWRITE USER PRESET",
         [] (WindowOverlay* o)
         {
             auto* d = dynamic_cast<OverwriteUserPresetOverlay*> (o);
             // The name is filled in and the button is enabled from the start, since saving under
             // the unchanged name is a valid choice here, unlike in the dialog that renames the
             // instance.
             return d != nullptr && d->nameEditor.getText() == "Mine" && d->confirmButton.isEnabled();
         }},
        {EditorMenu::DELETE_USER_PRESET, "DELETE USER PRESET",
         [] (WindowOverlay* o)
         {
             auto* d = dynamic_cast<DeleteUserPresetOverlay*> (o);
             return d != nullptr && d->getMessage().text.contains ("\"Mine\"");
         }},
        {EditorMenu::SAVE_DEFAULT, "OVERWRITE DEFAULT PRESET",
         [] (WindowOverlay* o) { return dynamic_cast<OverwriteDefaultPresetOverlay*> (o) != nullptr; }},
        {EditorMenu::REVERT_DEFAULT, "REVERT DEFAULT PRESET",
         [] (WindowOverlay* o) { return dynamic_cast<RevertDefaultPresetOverlay*> (o) != nullptr; }},
    };
    for (const float scale : {1.0f, 2.0f})
    {
        // The scale is set while the last dialog of the previous pass is still open. The checks
        // then apply to dialogs opened after the change, whose window and overlay both have to
        // take over the new scale.
        editor->setScale (scale);
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.title) + " at " + juce::String (scale));
            editor->handleContextMenuClick (c.id, nullptr);
            auto* dialog = editor->getDialog();
            ASSERT_NE (dialog, nullptr);
            EXPECT_EQ (dialog->getName(), c.title);
            EXPECT_EQ (editor->getDialogOverlay()->getTitle(), c.title);
            EXPECT_TRUE (c.isExpected (editor->getDialogOverlay()));
            EXPECT_TRUE (dialog->isCurrentlyModal (false));
            EXPECT_EQ (dialog->getScale(), scale);
            EXPECT_EQ (editor->getDialogOverlay()->getScale(), scale);
            // Centred around the editor.
            EXPECT_NEAR (dialog->getBounds().getCentreX(), editor->getScreenBounds().getCentreX(), 2);
        }
    }

    // With every user slot used, the create command says so instead.
    while (manager().addUserPresetFromUI ("More") >= 0)
        ;
    // The loop above ended on a negative index, the manager's answer when no slot is free. The
    // same menu id now has to lead to a different overlay class.
    editor->handleContextMenuClick (EditorMenu::ADD_USER_PRESET, nullptr);
    ASSERT_NE (editor->getDialog(), nullptr);
    EXPECT_EQ (editor->getDialog()->getName(), "ALL USER PRESET SLOTS IN USE");
    EXPECT_NE (dynamic_cast<CannotCreatePresetOverlay*> (editor->getDialogOverlay()), nullptr);
}

TEST_F (EditorDialogsOnDisplay, OneDialogAtATimeAndTheTitleBarCloseSendsNothing)
{
    auto& first = open<OverwriteDefaultPresetOverlay> (EditorMenu::SAVE_DEFAULT);
    // A SafePointer turns null when its component is deleted. The two comparisons below thus prove
    // that the first window and its overlay were destroyed and not just hidden behind the second.
    // The reference "first" must not be used after the next open().
    const juce::Component::SafePointer<juce::Component> firstWindow (editor->getDialog()), firstOverlay (&first);
    open<RevertDefaultPresetOverlay> (EditorMenu::REVERT_DEFAULT);
    EXPECT_EQ (firstWindow, nullptr);
    EXPECT_EQ (firstOverlay, nullptr);

    // The close button of the window: closed, and the overwrite is not carried out.
    auto& overwrite = open<OverwriteDefaultPresetOverlay> (EditorMenu::SAVE_DEFAULT);
    juce::ignoreUnused (overwrite);
    // Made after the dialog is open, so it records what closing does and nothing from before.
    HostRecorder host (product());
    editor->getDialog()->closeButtonPressed();
    EXPECT_EQ (editor->getDialog(), nullptr);
    EXPECT_EQ (editor->getDialogOverlay(), nullptr);
    // A confirmation that was posted as a message would arrive during this pump, so the two checks
    // after it would notice a late overwrite too.
    pump (50);
    EXPECT_FALSE (bank().defaultSaved);
    EXPECT_EQ (host.calls, "");
}

// The editor listens to change messages from several senders: banner, help layer and dialog
// overlay. It has to tell them apart by sender, and this test sends a request from each while a
// dialog is open.
TEST_F (EditorDialogsOnDisplay, OnlyTheShownOverlayClosesTheDialog)
{
    auto& dialog = open<AddUserPresetOverlay> (EditorMenu::ADD_USER_PRESET);
    // The typed text serves as a mark: if the dialog were closed and opened again, the pointer or
    // this text would no longer match.
    dialog.nameEditor.setText ("Keep", true);

    // The latency notice's time runs out (the test drives its timer): only the notice goes.
    editor->showBanner (juce::Colours::greenyellow, "Plugin latency changed to 512 samples.", {}, true, 50);
    runOutTheBannersTime();
    ASSERT_EQ (editor->getBanner(), nullptr);
    // So does the help layer that asks to close, and a stray overlay's request does nothing.
    editor->showHelpLayer().sendChangeMessage();
    // The same class as a genuine preset dialog and with the editor as its listener, but never
    // shown. Being an overlay is therefore not enough to close the dialog; the sender has to be
    // the one on display.
    DeleteUserPresetOverlay stray ("DELETE USER PRESET");
    stray.addChangeListener (editor.get());
    stray.sendChangeMessage();
    // Change messages are delivered asynchronously, so the requests of the help layer and of the
    // stray overlay both reach the editor in this pump.
    pump (50);
    EXPECT_FALSE (editor->isHelpLayerShown());
    ASSERT_EQ (editor->getDialogOverlay(), &dialog);
    EXPECT_EQ (dialog.nameEditor.getText(), "Keep");
    stray.removeChangeListener (editor.get());

    // The dialog's own request closes it.
    dialog.buttonClicked (&dialog.cancelButton);
    pump (50);
    EXPECT_EQ (editor->getDialog(), nullptr);
    EXPECT_EQ (editor->getDialogOverlay(), nullptr);
}

// Runs a table of dialogs from opening to effect. For each row the product is built anew,
// "prepare" sets the scene, the dialog is opened by its id, "confirm" presses its button, and then
// the calls heard by the host and the state of the manager are compared with the row.
TEST_F (EditorDialogsOnDisplay, ConfirmedDialogsReachTheManagerAndTheHost)
{
    struct Case
    {
        const char* name;
        std::function<void (EditorDialogsOnDisplay&)> prepare;
        int id;
        std::function<void (WindowOverlay&)> confirm;
        // Compared with HostRecorder::summary(); an empty string means that the host must hear
        // nothing.
        const char* heard;
        std::function<bool (EditorDialogsOnDisplay&)> done;
    };
    // Makes a confirm step for the dialogs with a name field, create and overwrite alike, since
    // the latter derives from the former. With a null text the field keeps the name the dialog
    // opened with. A dialog of another type makes the reference cast throw.
    const auto named = [] (const char* text)
    {
        return [text] (WindowOverlay& o)
        {
            auto& d = dynamic_cast<AddUserPresetOverlay&> (o);
            if (text != nullptr)
                d.nameEditor.setText (text, true);
            // The text editor posts its change notice as a message. It has to arrive before the
            // button is pressed, so that the dialog has taken note of the new name.
            pump (10);
            d.buttonClicked (&d.confirmButton);
        };
    };
    const auto yes = [] (WindowOverlay& o)
    {
        auto& d = dynamic_cast<PresetQuestionOverlay&> (o);
        d.buttonClicked (&d.confirmButton);
    };
    const Case cases[] = {
        {"add", [] (EditorDialogsOnDisplay&) {}, EditorMenu::ADD_USER_PRESET, named ("Fresh"), "d",
         [] (EditorDialogsOnDisplay& t)
         { return t.manager().getCurrentPresetName() == "Fresh" && !t.bank().isEmptyUserPreset (NUM_FACTORY); }},
        {"add, the slots filled meanwhile", [] (EditorDialogsOnDisplay&) {}, EditorMenu::ADD_USER_PRESET,
         [this, named] (WindowOverlay& o)
         {
             // Another instance takes the last free slots while the dialog is open.
             while (manager().addUserPresetFromUI ("Other") >= 0)
                 ;
             // The dialog was opened while slots were still free, so it is the create dialog and
             // not the one that reports full slots. Confirming now finds no room: the row expects
             // that the dialog closes without a banner, the host hears nothing and no preset is
             // called "Late".
             named ("Late") (o);
         },
         "", [] (EditorDialogsOnDisplay& t) { return !t.manager().isPresetNameTaken ("Late", false); }},
        {"overwrite under the same name",
         [] (EditorDialogsOnDisplay& t)
         {
             t.startOnUserPreset();
             // The preset was saved with a gain of 0.9, so 0.2 makes it a changed one and the
             // overwrite has something to save. The name stays the same, and the host is expected
             // to hear nothing.
             t.manager().changeParameterFromUI (GAIN, 0.2f);
             t.product().notifyHost();
         },
         EditorMenu::OVERWRITE_USER_PRESET, named (nullptr), "",
         [] (EditorDialogsOnDisplay& t)
         { return !t.manager().changedByUser && confFile().loadFileAsString().contains ("_Name_=\"Mine\""); }},
        {"overwrite under a new name", [] (EditorDialogsOnDisplay& t) { t.startOnUserPreset(); },
         EditorMenu::OVERWRITE_USER_PRESET, named ("Renamed"), "d",
         [] (EditorDialogsOnDisplay& t)
         {
             return t.manager().getCurrentPresetName() == "Renamed" &&
                    confFile().loadFileAsString().contains ("_Name_=\"Renamed\"");
         }},
        {"delete", [] (EditorDialogsOnDisplay& t) { t.startOnUserPreset(); }, EditorMenu::DELETE_USER_PRESET, yes, "vd",
         [] (EditorDialogsOnDisplay& t) { return t.bank().isEmptyUserPreset (NUM_FACTORY); }},
        {"revert the default",
         [] (EditorDialogsOnDisplay& t)
         {
             // Reverting needs a saved default, so one is stored first, with a gain unlike the
             // built-in setting. The notification that follows keeps this preparation out of the
             // recorded calls.
             t.manager().changeParameterFromUI (GAIN, 0.9f);
             ASSERT_TRUE (t.manager().saveCurrentPresetAsDefaultFromUI());
             t.product().notifyHost();
         },
         EditorMenu::REVERT_DEFAULT, yes, "v", [] (EditorDialogsOnDisplay& t) { return !t.bank().defaultSaved; }},
        {"overwrite the default",
         [] (EditorDialogsOnDisplay& t)
         {
             t.manager().changeParameterFromUI (GAIN, 0.9f);
             t.product().notifyHost();
         },
         EditorMenu::SAVE_DEFAULT, yes, "", [] (EditorDialogsOnDisplay& t) { return t.bank().defaultSaved; }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new product for each row, so presets and defaults saved by one row cannot help or
        // disturb the next.
        build();
        c.prepare (*this);

        editor->handleContextMenuClick (c.id, nullptr);
        ASSERT_NE (editor->getDialogOverlay(), nullptr);
        // Created after the preparation and the opening, so these are not recorded. It also ends
        // with this loop body, before the next build() destroys the product it is attached to.
        HostRecorder host (product());
        c.confirm (*editor->getDialogOverlay());
        pump (50);
        EXPECT_EQ (host.summary(), c.heard);
        EXPECT_TRUE (c.done (*this));
        EXPECT_EQ (editor->getDialog(), nullptr) << "closed after its action";
        EXPECT_EQ (editor->getBanner(), nullptr);
    }
}

// A preset file that cannot be written (no write permission: refused for root too).
TEST_F (EditorDialogsOnDisplay, AFailedFileStepShowsABannerAndChangesNothing)
{
    // A current user preset and a saved default give each of the five commands something to act
    // on. All of this has to be written before the file becomes read-only.
    startOnUserPreset();
    ASSERT_TRUE (manager().saveCurrentPresetAsDefaultFromUI());
    manager().selectPresetFromUI (NUM_FACTORY);
    product().notifyHost();
    editor->tick();
    ASSERT_TRUE (confFile().setReadOnly (true));

    struct Case
    {
        int id;
        const char* name; // typed into a name field
    };
    for (const auto& c :
         {Case{EditorMenu::ADD_USER_PRESET, "Fresh"}, Case{EditorMenu::OVERWRITE_USER_PRESET, "Renamed"},
          Case{EditorMenu::DELETE_USER_PRESET, nullptr}, Case{EditorMenu::SAVE_DEFAULT, nullptr},
          Case{EditorMenu::REVERT_DEFAULT, nullptr}})
    {
        SCOPED_TRACE (c.id);
        // The five cases run on the same product without a rebuild. That works because each one
        // has to leave the bank and the file as they were, which these two snapshots check.
        const auto before = presetNames();
        const auto text = confFile().loadFileAsString();
        editor->handleContextMenuClick (c.id, nullptr);
        auto* overlay = editor->getDialogOverlay();
        ASSERT_NE (overlay, nullptr);
        HostRecorder host (product());
        // This branch serves both create and overwrite, as the overwrite overlay derives from the
        // create overlay. The delete and default dialogs are questions without a name field and
        // take the other branch.
        if (auto* named = dynamic_cast<AddUserPresetOverlay*> (overlay))
        {
            named->nameEditor.setText (c.name, true);
            pump (10);
            named->buttonClicked (&named->confirmButton);
        }
        else if (auto* question = dynamic_cast<PresetQuestionOverlay*> (overlay))
        {
            question->buttonClicked (&question->confirmButton);
        }
        pump (50);

        EXPECT_EQ (host.calls, "");
        ASSERT_NE (editor->getBanner(), nullptr);
        EXPECT_TRUE (editor->getBanner()->getMessage().contains ("could not"));
        EXPECT_EQ (presetNames(), before);
        EXPECT_EQ (confFile().loadFileAsString(), text);
        EXPECT_TRUE (bank().defaultSaved);
        // The preset box is compared after a tick, so that the editor has had its chance to
        // refresh it. It must still show "Mine", even after the failed rename and the failed
        // deletion.
        editor->tick();
        EXPECT_EQ (editor->m_preset_combo.getText(), "Mine");
        // Without this, the banner of one case could satisfy the check of the next.
        editor->removeBanner();
    }
}

// The overwrite and delete dialogs keep the user preset they were opened for. Whatever the
// host selects or renames while one is open, confirming acts on that preset while it is still
// current, and otherwise changes nothing and says so.
TEST_F (EditorDialogsOnDisplay, APresetDialogActsOnThePresetItNamesOrOnNone)
{
    // The first two user slots; the assertions on addUserPresetFromUI() below confirm that the
    // presets land there. Three dialogs times four events in between give twelve combinations.
    const int alpha = NUM_FACTORY, beta = NUM_FACTORY + 1;
    struct Meanwhile
    {
        const char* name;
        std::function<void (EditorTestProduct&)> change;
        bool stillCurrent;
    };
    const Meanwhile meanwhiles[] = {
        {"nothing", [] (EditorTestProduct&) {}, true},
        {"the host selects Beta", [beta] (EditorTestProduct& p) { p.setCurrentProgram (beta); }, false},
        {"the host selects Beta, then Alpha again",
         [alpha, beta] (EditorTestProduct& p)
         {
             // Going away and coming back leaves the dialog valid. What counts is whether the
             // preset is current at the moment of confirming, not whether the selection ever
             // moved.
             p.setCurrentProgram (beta);
             p.setCurrentProgram (alpha);
         },
         true},
        {"the host renames Alpha", [alpha] (EditorTestProduct& p) { p.changeProgramName (alpha, "Gamma"); }, false},
    };
    struct Dialog
    {
        const char* name;
        int id;
        const char* typed; // into the name field, when not null
        // Asked just when the preset is still current. For the delete dialog it also checks that
        // Beta keeps its index: a deleted slot becomes empty and the later ones do not move up.
        std::function<bool (EditorDialogsOnDisplay&)> acted;
    };
    const Dialog dialogs[] = {
        {"delete", EditorMenu::DELETE_USER_PRESET, nullptr,
         [alpha, beta] (EditorDialogsOnDisplay& t)
         { return t.bank().isEmptyUserPreset (alpha) && t.manager().getPresetName (beta) == "Beta"; }},
        {"overwrite", EditorMenu::OVERWRITE_USER_PRESET, nullptr,
         [alpha] (EditorDialogsOnDisplay& t)
         { return t.manager().getPresetName (alpha) == "Alpha" && !t.manager().changedByUser; }},
        {"overwrite under a new name", EditorMenu::OVERWRITE_USER_PRESET, "Delta",
         [alpha] (EditorDialogsOnDisplay& t)
         {
             return t.manager().getPresetName (alpha) == "Delta" &&
                    confFile().loadFileAsString().contains ("_Name_=\"Delta\"");
         }},
    };

    juce::int64 time = 0;
    for (const auto& dialog : dialogs)
    {
        for (const auto& meanwhile : meanwhiles)
        {
            SCOPED_TRACE (juce::String (dialog.name) + ", meanwhile " + meanwhile.name);
            build();
            manager().changeParameterFromUI (GAIN, 0.9f);
            ASSERT_EQ (manager().addUserPresetFromUI ("Alpha"), alpha);
            manager().changeParameterFromUI (GAIN, 0.3f);
            ASSERT_EQ (manager().addUserPresetFromUI ("Beta"), beta);
            // Beta was added last, so Alpha is selected again before it is edited and the dialog
            // is opened for it.
            product().setCurrentProgram (alpha);
            manager().changeParameterFromUI (GAIN, 0.5f); // an edit of Alpha, to be saved
            product().notifyHost();
            editor->tick();

            editor->handleContextMenuClick (dialog.id, nullptr);
            auto* overlay = editor->getDialogOverlay();
            ASSERT_NE (overlay, nullptr);
            if (auto* question = dynamic_cast<DeleteUserPresetOverlay*> (overlay))
            {
                EXPECT_TRUE (question->getMessage().text.contains ("\"Alpha\""));
            }
            auto* named = dynamic_cast<OverwriteUserPresetOverlay*> (overlay);
            if (named != nullptr)
            {
                EXPECT_EQ (named->nameEditor.getText(), "Alpha");
            }
            if (dialog.typed != nullptr)
            {
                ASSERT_NE (named, nullptr);
                named->nameEditor.setText (dialog.typed, true);
                pump (10);
            }

            // The event falls between typing and confirming. The notification and the tick then
            // let host and editor catch up, and the dialog has to survive both and still be there
            // for the click.
            meanwhile.change (product());
            product().notifyHost();
            editor->tick();
            // Taken after the event, so that the host's own selection or renaming is part of the
            // expected state. What differs later can come from the confirmation alone.
            const auto names = presetNames();
            const auto file = confFile().loadFileAsString();

            HostRecorder host (product());
            auto& confirm =
                named != nullptr ? named->confirmButton : dynamic_cast<PresetQuestionOverlay&> (*overlay).confirmButton;
            // The button is clicked through the display here, not by calling buttonClicked(), so
            // it has to be visible on the screen.
            ASSERT_TRUE (confirm.isShowing());
            lumbra_test::clickOnDisplay (confirm, time);
            pump (50);
            EXPECT_EQ (editor->getDialog(), nullptr) << "closed after its action";

            if (meanwhile.stillCurrent)
            {
                EXPECT_TRUE (dialog.acted (*this));
                EXPECT_EQ (editor->getBanner(), nullptr);
                continue;
            }
            EXPECT_EQ (presetNames().joinIntoString ("|"), names.joinIntoString ("|")) << "no preset changed";
            EXPECT_EQ (confFile().loadFileAsString(), file);
            EXPECT_EQ (host.calls, "");
            ASSERT_NE (editor->getBanner(), nullptr);
            // The banner uses the name the dialog was opened for. After the host's renaming it
            // still speaks of "Alpha", although the slot is called "Gamma" by then.
            EXPECT_TRUE (editor->getBanner()->getMessage().contains ("\"Alpha\" is no longer the current preset"))
                << editor->getBanner()->getMessage();
        }
    }
}

// Every banner the editor shows, with its widest content (a name of 32 wide letters, a version
// of eight nine-digit numbers, a large latency), fits at every interface scale: the editor's
// width, the message in its font, in as many lines as it needs (the banner grows below the
// toolbar for more than one), nothing under the close glyph and nothing cut.
TEST_F (EditorDialogsOnDisplay, EveryBannerMessageFitsAtEveryScale)
{
    const juce::String wideName = juce::String::repeatedString ("W", WindowOverlay::MAX_NAME_LENGTH);
    // Eight times the ten characters "999999999." make 80; dropping the last dot leaves 79
    // characters.
    const juce::String longestVersion = juce::String::repeatedString ("999999999.", 8).dropLastCharacters (1);

    // The banner holds its message in lines no wider than its text area, and nothing of it is
    // drawn right of that area or below the banner.
    const auto expectFits = [this] (const juce::String& what)
    {
        SCOPED_TRACE (what);
        auto* banner = editor->getBanner();
        ASSERT_NE (banner, nullptr);
        const float s = editor->getScale();
        const auto font = FontManager::getRegularFont (15.5f * s, false);
        // The margins grow with the scale and are cut to whole pixels: 40 at scale 1, 81 at scale
        // 2. The height below loses 6 and 13 pixels in the same way.
        const int areaWidth = banner->getWidth() - (int)(40.5f * s);
        const int areaHeight = banner->getHeight() - (int)(6.5f * s);
        const auto width = font.getStringWidthFloat (banner->getMessage());
        // An estimate from the total text width: 900 px in an area of 400 px gives 2.25, so 3
        // lines. It takes no account of where words break, which is why the drawn pixels are
        // examined as well.
        const int linesNeeded = (int)std::ceil (width / (float)areaWidth);
        EXPECT_EQ (banner->getPosition(), juce::Point<int> (0, 0));
        EXPECT_EQ (banner->getWidth(), editor->getWidth());
        EXPECT_GE (banner->getHeight(), editor->getToolbarHeight());
        EXPECT_LE (banner->getBottom(), editor->getHeight());
        EXPECT_GE ((float)areaHeight, (float)linesNeeded * font.getHeight())
            << banner->getMessage() << ": " << width << " px in lines of " << areaWidth;
        if (linesNeeded == 1)
        {
            EXPECT_EQ (banner->getHeight(), editor->getToolbarHeight()) << "one line stays in the toolbar";
        }

        // The text's ink (the close glyph left out).
        const auto image = banner->createComponentSnapshot (banner->getLocalBounds(), false);
        // A banner that cannot be closed gets an empty rectangle, which contains no pixel, so
        // nothing is left out of the search.
        const auto glyph = banner->isClosable() ? banner->getCloseButton().getBounds() : juce::Rectangle<int>();
        // The right edge needs a maximum because each row starts again at the left. The rows are
        // visited from top to bottom, so the row of the last dark pixel found is already the
        // lowest.
        int right = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (!glyph.contains (x, y) && image.getPixelAt (x, y).getBrightness() < 0.2f)
                {
                    right = juce::jmax (right, x);
                    bottom = y;
                }
        EXPECT_LE (right, 6 + areaWidth);
        // The last row has to be free of ink. Letters cut off by the lower edge would leave dark
        // pixels there.
        EXPECT_LT (bottom, banner->getHeight() - 1);
        editor->removeBanner();
    };

    // A user preset with the widest name is current; another is there to be selected.
    const int mine = NUM_FACTORY;
    startOnUserPreset();
    // Renames "Mine" to the 32 wide letters. Adding "Other" then makes that one current, so the
    // wide preset is selected again before the loop begins.
    ASSERT_TRUE (manager().saveCurrentUserPresetFromUI (wideName.substring (0, 32)));
    ASSERT_EQ (manager().addUserPresetFromUI ("Other"), mine + 1);
    ASSERT_TRUE (manager().saveCurrentPresetAsDefaultFromUI());
    product().setCurrentProgram (mine);
    product().notifyHost();
    setGlobal (product(), QuorvaneLabsAudioProcessor::SHOW_UPDATE_NOTIFICATIONS, 1);
    juce::int64 time = 0;

    for (const float scale : {1.0f, 1.25f, 1.5f, 2.0f})
    {
        SCOPED_TRACE (scale);
        editor->setScale (scale);
        editor->tick();

        // The latency notice.
        manager().setParamChangeFlags (FROM_UI, GAIN);
        // Each pass needs a latency that differs from the previous one, or there would be no
        // change to announce. The four scales add 4, 5, 6 and 8, giving 16777220, 16777221,
        // 16777222 and 16777224.
        product().setNewLatencySamples (16777216 + (int)(scale * 4));
        editor->tick();
        expectFits ("latency");

        // The update notice, for the longest version the service may give.
        ASSERT_TRUE (storeConfig (product(), QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION,
                                  QuorvaneLabsEditor::VERSION_KEY, longestVersion));
        // Goes back to 0 in each pass, so that none starts from a time left by the notice shown at
        // the previous scale.
        ASSERT_TRUE (storeConfig (product(), QuorvaneLabsEditor::LAST_UPDATE_CHECK_SECTION,
                                  QuorvaneLabsEditor::LAST_POPUP_TIME_KEY, "0"));
        editor->refreshLocalProductUpdateInfo();
        ASSERT_TRUE (editor->isUpdateAvailable());
        // Ticks at least once, so a counter that already stands at the notice tick goes round
        // instead of ending the loop at once. Reaching that tick again without a banner also ends
        // it, and the assertion after the loop then reports the missing notice.
        do
            editor->tick();
        while (editor->getBanner() == nullptr && editor->m_update_cycle != QuorvaneLabsEditor::UPDATE_NOTICE_TICK);
        ASSERT_NE (editor->getBanner(), nullptr);
        EXPECT_TRUE (editor->getBanner()->getMessage().contains (longestVersion));
        expectFits ("update notice");

        // The dialogs' refusals: another preset selected meanwhile.
        for (const int id : {EditorMenu::OVERWRITE_USER_PRESET, EditorMenu::DELETE_USER_PRESET})
        {
            editor->handleContextMenuClick (id, nullptr);
            auto* overlay = editor->getDialogOverlay();
            ASSERT_NE (overlay, nullptr);
            // Selecting the other preset while the dialog is open makes the confirmation a
            // refusal, and its banner names the preset with the widest name.
            product().setCurrentProgram (mine + 1);
            auto* named = dynamic_cast<OverwriteUserPresetOverlay*> (overlay);
            lumbra_test::clickOnDisplay (
                named != nullptr ? named->confirmButton : dynamic_cast<PresetQuestionOverlay&> (*overlay).confirmButton,
                time);
            pump (50);
            expectFits ("refused " + juce::String (id));
            // The next dialog in the loop must again be opened for the preset with the wide name.
            product().setCurrentProgram (mine);
            product().notifyHost();
        }

        // Every failure of a file step, creating under the widest name.
        ASSERT_TRUE (confFile().setReadOnly (true));
        for (const int id : {EditorMenu::ADD_USER_PRESET, EditorMenu::OVERWRITE_USER_PRESET,
                             EditorMenu::DELETE_USER_PRESET, EditorMenu::SAVE_DEFAULT, EditorMenu::REVERT_DEFAULT})
        {
            editor->handleContextMenuClick (id, nullptr);
            auto* overlay = editor->getDialogOverlay();
            ASSERT_NE (overlay, nullptr);
            auto* named = dynamic_cast<AddUserPresetOverlay*> (overlay);
            // Only the create dialog gets a typed name. The overwrite dialog passes the first cast
            // too, but keeps the wide name it opened with.
            if (named != nullptr && dynamic_cast<OverwriteUserPresetOverlay*> (overlay) == nullptr)
            {
                // 31 wide letters and an "M" are 32 characters again, yet differ from the 32
                // letters of the existing preset, so the name is not already in use.
                named->nameEditor.setText (wideName.substring (0, 31) + "M", true);
                pump (10);
            }
            lumbra_test::clickOnDisplay (
                named != nullptr ? named->confirmButton : dynamic_cast<PresetQuestionOverlay&> (*overlay).confirmButton,
                time);
            pump (50);
            expectFits ("failed " + juce::String (id));
        }
        // The next pass stores its version and popup time in the configuration again, which needs
        // write permission.
        ASSERT_TRUE (confFile().setReadOnly (false));
    }
}

//==============================================================================
TEST_F (EditorDialogsOnDisplay, TheInstanceAndShareItemsOpenTheirDialogs)
{
    product().setInstanceName ("Lead Vox", false);
    manager().changeParameterFromUI (GAIN, 0.8f);
    for (const float scale : {1.0f, 2.0f})
    {
        SCOPED_TRACE (scale);
        editor->setScale (scale);

        auto& rename = open<EditInstanceNameOverlay> (EditorMenu::INSTANCE);
        EXPECT_EQ (editor->getDialog()->getName(), "RENAME INSTANCE");
        EXPECT_TRUE (editor->getDialog()->isCurrentlyModal (false));
        EXPECT_EQ (rename.getScale(), scale);
        EXPECT_EQ (rename.nameEditor.getText(), "Lead Vox");
        // The field still holds the present name, so there is nothing to confirm yet.
        EXPECT_FALSE (rename.confirmButton.isEnabled());

        // Replaces the rename dialog, so the reference "rename" is not to be used from here on.
        auto& share = open<SharePresetOverlay> (EditorMenu::SHARE_STATE);
        EXPECT_EQ (editor->getDialog()->getName(), "SHARE PRESET");
        EXPECT_TRUE (editor->getDialog()->isCurrentlyModal (false));
        EXPECT_EQ (share.getScale(), scale);
        // As long as no name has been typed, the code is exactly the editor's state text.
        EXPECT_EQ (share.getCode(), editor->getStateText());
        EXPECT_EQ (share.codeEditor.getText(), editor->getStateText());
    }
}

TEST_F (EditorDialogsOnDisplay, RenamingThroughTheDialog)
{
    auto& dialog = open<EditInstanceNameOverlay> (EditorMenu::INSTANCE);
    dialog.nameEditor.setText ("Drum Bus", true);

    // A banner's time running out (the test drives its timer) does not close the dialog.
    editor->showBanner (juce::Colours::greenyellow, "Plugin latency changed to 512 samples.", {}, true, 50);
    runOutTheBannersTime();
    ASSERT_EQ (editor->getBanner(), nullptr);
    ASSERT_EQ (editor->getDialogOverlay(), &dialog);

    HostRecorder host (product());
    // The Return key in the name field has to do the same as the confirm button: take the name and
    // close the dialog.
    dialog.textEditorReturnKeyPressed (dialog.nameEditor);
    pump (50);
    EXPECT_EQ (product().getInstanceName(), "Drum Bus");
    EXPECT_EQ (editor->getDialog(), nullptr);
    EXPECT_EQ (host.calls, "");
    // The menu is built anew, so the entry shows whether the new name has reached the place from
    // which the dialog is opened.
    const auto menu = entriesOf (editor->buildGlobalContextMenu ({}));
    EXPECT_TRUE (std::any_of (menu.begin(), menu.end(),
                              [] (const MenuEntry& e) { return e.id == 99 && e.text == "Instance: Drum Bus"; }));
}

TEST_F (EditorDialogsOnDisplay, TheShareDialogUsesTheEditorsClipboardAndLauncherAndStaysOpen)
{
    // Shared with the editor, so the test can read afterwards what the editor was asked to start.
    auto launcher = std::make_shared<RecordingLauncher>();
    editor->setLauncher (launcher);
    auto& dialog = open<SharePresetOverlay> (EditorMenu::SHARE_STATE);
    dialog.nameEditor.setText ("Verse", true);
    pump (20);
    dialog.buttonClicked (&dialog.copyButton);
    dialog.buttonClicked (&dialog.mailButton);
    // Return must neither close this dialog nor send a second mail, which is why exactly one start
    // is expected below.
    dialog.textEditorReturnKeyPressed (dialog.nameEditor);
    pump (50);
    EXPECT_EQ (editor->clipboard->text, dialog.getCode());
    EXPECT_TRUE (dialog.getCode().startsWith ("<Lumbra _preset_name=\"Verse\" "));
    ASSERT_EQ (launcher->started.size(), 1);
    EXPECT_TRUE (launcher->started[0].startsWith ("mailto:?subject=Lumbra%20Preset&body="));
    EXPECT_EQ (editor->getDialogOverlay(), &dialog);
}

// What the share dialog says of the preset name is what pasting its code does: the name goes
// into the code, and the paste loads the code's settings and creates no preset.
TEST_F (EditorDialogsOnDisplay, WhatTheShareDialogSaysOfTheNameIsWhatPasteDoes)
{
    const juce::String note (SharePresetOverlay::NAME_NOTE);
    EXPECT_TRUE (note.contains ("added to the code")) << note;
    EXPECT_TRUE (note.contains ("loads its settings only; it creates no preset")) << note;

    manager().changeParameterFromUI (GAIN, 0.7f);
    product().notifyHost();
    auto& dialog = open<SharePresetOverlay> (EditorMenu::SHARE_STATE);
    const auto texts = dialog.getTexts();
    EXPECT_EQ (texts[1].text, note);
    dialog.nameEditor.setText ("Verse", true);
    pump (20);
    juce::int64 time = 0;
    lumbra_test::clickOnDisplay (dialog.copyButton, time);
    pump (20);
    EXPECT_TRUE (editor->clipboard->text.startsWith ("<Lumbra _preset_name=\"Verse\" "));
    editor->getDialog()->closeButtonPressed();

    // Moves the gain away from the copied 0.7, so that a paste without effect would be noticed.
    manager().changeParameterFromUI (GAIN, 0.1f);
    product().notifyHost();
    const auto names = presetNames();
    editor->paste();
    pump (20);
    // The manager and the product's parameter must agree with each other after the paste; the next
    // line then compares the parameter with the copied 0.7.
    EXPECT_NEAR (manager().getValue (GAIN), product().getParamManager()[GAIN]->getValue(), 1e-9);
    EXPECT_NEAR (product().getParamManager()[GAIN]->getNormalizedValue(), 0.7f, 1e-6) << "the code's settings";
    EXPECT_EQ (presetNames().joinIntoString ("|"), names.joinIntoString ("|")) << "no preset created or renamed";
    EXPECT_FALSE (manager().isPresetNameTaken ("Verse", true));
}

// The system clipboard of the display: copy in one instance, paste in another.
TEST_F (EditorDialogsOnDisplay, CopyAndPasteThroughTheSystemClipboard)
{
    // A second instance with its own editor. Being declared after the product, the editor is
    // destroyed before it.
    EditorTestProduct source;
    TestEditor sourceEditor (source, false);
    // Each editor gets a clipboard object of its own, so the text can pass from one to the other
    // only through the system clipboard.
    for (auto* e : {editor.get(), &sourceEditor})
        e->setClipboard (std::make_shared<DesktopClipboard>());

    source.m_paramManager.changeParameterFromUI (GAIN, 0.9f);
    source.m_paramManager.changeParameterFromUI (MODE, 1.0f);
    sourceEditor.copy();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), sourceEditor.getStateText());

    HostRecorder host (product());
    editor->paste();
    EXPECT_EQ (editor->getStateText(), sourceEditor.getStateText());
    EXPECT_EQ (host.summary(), "vd");

    // Plain text on the clipboard changes nothing.
    const auto before = editor->getStateText();
    juce::SystemClipboard::copyTextToClipboard ("not a state");
    // Forgets the calls of the successful paste, so the empty record below speaks for the plain
    // text alone.
    host.clear();
    editor->paste();
    EXPECT_EQ (editor->getStateText(), before);
    EXPECT_EQ (host.calls, "");

    // The share dialog's copy button reaches the same clipboard.
    auto& dialog = open<SharePresetOverlay> (EditorMenu::SHARE_STATE);
    dialog.buttonClicked (&dialog.copyButton);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), dialog.getCode());
}
