// The settings dialog opened by the editor's settings button, on a display: the editor fills it,
// answers its action strings (settings stored, scale and slider mode applied), and its update
// text ends in a final text for every outcome of a check against a loopback stand-in. These
// tests run together under their own virtual X server (DISPLAY_TESTS in tests/CMakeLists.txt).

#include "BareXServer.h"
#include "CommandTestSupport.h"
#include "LoopbackHttpServer.h"
#include "PromptTestSupport.h"
#include "dialogs/SettingsOverlay.h"

#include <memory>

using lumbra_test::LoopbackHttpServer;
using namespace editor_test;
using E = QuorvaneLabsEditor;
using P = QuorvaneLabsAudioProcessor;

class SettingsDialogOnDisplay : public ::testing::Test
{
public:
    void SetUp() override
    {
        LUMBRA_SKIP_WITHOUT_DISPLAY();
        forgetConfiguration();
        product = std::make_unique<EditorTestProduct>();
        editor = std::make_unique<TestEditor> (*product, false);
        editor->setLauncher (launcher);
        editor->setPrompter (prompter);
        editor->setTopLeftPosition (100, 100);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        editor->tick (5);
    }

    void TearDown() override
    {
        editor.reset();
        product.reset();
        waitForLocalData();
        AsyncUrl::waitForAllWorkers (10000);
    }

    SettingsOverlay& open()
    {
        editor->m_settings_button.triggerClick();
        pump (30);
        auto* settings = dynamic_cast<SettingsOverlay*> (editor->getDialogOverlay());
        EXPECT_NE (settings, nullptr);
        waitForLocalData();
        return *settings;
    }

    std::unique_ptr<EditorTestProduct> product;
    std::unique_ptr<TestEditor> editor;
    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
};

TEST_F (SettingsDialogOnDisplay, TheEditorFillsTheDialogAndStoresWhatItSends)
{
    setGlobal (*product, P::MOUSE_SENSITIVITY, 80);
    setGlobal (*product, P::SLIDER_MODE, 1);
    storeConfig (*product, E::SLIDER_INCREMENT_SECTION, E::MODE_KEY, "1");
    auto& settings = open();
    EXPECT_EQ (settings.getTitle(), "SETTINGS");
    EXPECT_EQ (editor->getDialog()->getName(), "SETTINGS");
    EXPECT_EQ (settings.getSelectedMouseSensitivity(), 80);
    EXPECT_EQ (settings.getSelectedSliderMode(), 1);
    EXPECT_TRUE (settings.invertButtonsBox.getToggleState());
    EXPECT_TRUE (prompter->messages.empty()); // the folder is writable

    // Sensitivity: global setting 1, saved in global.conf.
    settings.sensitivitySlider.setValue (150.0, juce::sendNotificationSync);
    pump (30);
    EXPECT_EQ (product->m_globalParams[P::MOUSE_SENSITIVITY]->getValueInt(), 150);
    EXPECT_TRUE (juce::File (product->m_globalParams.getConfigFilePath()).loadFileAsString().contains ("150"));

    // The mouse switch: its first choice stores "1"; the next tick applies the mode.
    editor->m_settings_changed = false;
    settings.mouseToggle.triggerClick();
    pump (30);
    EXPECT_EQ (storedConfig (*product, E::SLIDER_INCREMENT_SECTION, E::MODE_KEY), "0");
    EXPECT_TRUE (editor->m_settings_changed);
    settings.invertButtonsBox.triggerClick();
    pump (30);
    EXPECT_EQ (storedConfig (*product, E::SLIDER_INCREMENT_SECTION, E::MODE_KEY), "1");

    // A scale toggle: the editor's scale.
    settings.scaleButtons[1].triggerClick();
    pump (30);
    EXPECT_EQ (editor->getScale(), 1.25f);
    ASSERT_EQ (editor->getDialogOverlay(), &settings);

    // The daily check switches both settings.
    settings.checkForUpdateBox.triggerClick();
    pump (30);
    EXPECT_EQ (product->m_globalParams[P::CHECK_FOR_UPDATE]->getValueInt(), settings.getCheckForUpdate() ? 1 : 0);
    EXPECT_EQ (product->m_globalParams[P::SHOW_UPDATE_NOTIFICATIONS]->getValueInt(),
               settings.getCheckForUpdate() ? 1 : 0);

    settings.highestQualityBox.triggerClick();
    pump (30);
    EXPECT_TRUE (product->m_alwaysHighestQuality);
    EXPECT_EQ (storedConfig (*product, P::RENDERING_SECTION, P::ALWAYS_HIGHEST_QUALITY_KEY), "yes");

    // Without the dialog, its strings change nothing.
    editor->closeDialog();
    editor->actionListenerCallback (SettingsOverlay::SCALE_ACTION);
    EXPECT_EQ (editor->getScale(), 1.25f);
}

TEST_F (SettingsDialogOnDisplay, CheckForUpdatesEndsInAFinalText)
{
    struct Case
    {
        const char* name;
        LoopbackHttpServer::Reply reply;
        bool refused;
        const char* text;
    };
    const Case cases[] = {
        {"a newer version", LoopbackHttpServer::text ("1.2.0"), false,
         "A product update is available!\nPlease download version 1.2.0"},
        {"unknown product", LoopbackHttpServer::text ("Unknown product"), false,
         "Can't check update, the update service does not know this product\n"},
        {"a web page", LoopbackHttpServer::text ("<html>1.2.0</html>"), false,
         "Can't check update, the update service's reply is not a version\n"},
        {"not found", LoopbackHttpServer::text ("2.0.0", 404), false, "Can't check update, http error status: 404\n"},
        {"refused", LoopbackHttpServer::text ("2.0.0"), true, "Can't check update, http error status: 0\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoopbackHttpServer server;
        server.on ("/api/version.php", c.reply);
        const ScopedServiceUrl url (c.refused ? "http://127.0.0.1:" + juce::String (LoopbackHttpServer::unusedPort())
                                              : juce::String (server.url ("").c_str()));
        storeConfig (*product, E::LAST_UPDATE_CHECK_SECTION, E::VERSION_KEY, "1.1.0");
        auto& settings = open();
        // The click shows "Searching..." at once; the request starts from its action, later.
        settings.buttonClicked (&settings.checkButton);
        ASSERT_EQ (settings.getUpdateText(), "Searching...");
        ASSERT_TRUE (pumpUntil ([&] { return settings.getUpdateText() != "Searching..."; }, 20000));
        EXPECT_EQ (settings.getUpdateText(), c.text);
        AsyncUrl::waitForAllWorkers (10000);
        server.stop();
    }
}
