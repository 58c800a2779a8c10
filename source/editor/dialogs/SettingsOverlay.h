#pragma once

#include "LookAndFeelOverlayVariants.h"
#include "desktop/Addresses.h"
#include "desktop/Launcher.h"
#include "desktop/Prompter.h"
#include "dialogs/SettingsWidgets.h"
#include "dialogs/WindowOverlay.h"
#include "localdata/LocalDataCommands.h"
#include "net/AsyncUrl.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <memory>

class QuorvaneLabsEditor;
class UberParamManager;

/** The framework's settings and information dialog ("SETTINGS"): a column of navigation
    buttons on the left and, on the right, one of eight pages in a viewport: slider behaviour,
    graphics, processing, AAX configuration (only in an AAX host), local data, updates, help
    links and about.

    The dialog changes no setting itself: each control that changes one sends its action
    string ("changeSettings_...", see the table in the .cpp), and the editor reads the new
    value through the getters. What it does itself: opens pages and mail links through the
    launcher (never a shell), exports, imports and deletes the maker's local data
    (LocalDataCommands: file choosers and questions are asynchronous, the file work runs off
    the message thread), shows the update state, and checks at construction that the local
    data folder can be written (a warning and the folder in the file browser when not).

    Seams (`Services`): the launcher, the prompter (file choosers, questions, messages), the
    clock of the update text and the local data folder; the editor passes its own.

    Size int(460.5 s) x int(360.5 s) at scale s; lengths inside are t(x) = int(x s). Message
    thread only; a 500 ms timer runs and does nothing. Callbacks that outlive the dialog hold
    it through SafePointers. */
class SettingsOverlay : public WindowOverlay,
                        public juce::Slider::Listener,
                        public juce::TextEditor::Listener,
                        public juce::ComboBox::Listener,
                        public juce::Timer,
                        public AsyncUrl::Listener
{
public:
    enum View
    {
        SLIDERS = 0,
        GRAPHICS,
        PROCESSING,
        AAX_CONFIG,
        LOCAL_DATA,
        UPDATES,
        HELP,
        ABOUT,
        NUM_VIEWS
    };

    static const std::array<const char*, NUM_VIEWS> navLabels;
    /** The page shown last, kept for the next dialog of the process. */
    static int lastSelectedView;

    // Action strings.
    static constexpr const char* SLIDER_MODE_ACTION = "changeSettings_sliderMode";
    static constexpr const char* SLIDER_INCREMENT_MODE_ACTION = "changeSettings_sliderIncrementMode";
    static constexpr const char* MOUSE_SENSITIVITY_ACTION = "changeSettings_mouseSensitivity";
    static constexpr const char* SCALE_ACTION = "changeSettings_scale";
    static constexpr const char* FRAMERATE_ACTION = "changeSettings_framerate";
    static constexpr const char* CHECK_FOR_UPDATE_ACTION = "changeSettings_checkForUpdate";
    static constexpr const char* HIGHEST_QUALITY_ACTION = "changeSettings_useHighestQualityRendering";

    // Our addresses.
    static constexpr const char* MANUAL_URL = Addresses::MANUAL;
    static constexpr const char* VIDEO_URL = Addresses::VIDEO_TUTORIAL;
    static constexpr const char* BUG_REPORT_URL = Addresses::BUG_REPORT;
    static constexpr const char* SOCIAL_URL = Addresses::SOCIAL;
    static constexpr const char* SUPPORT_ADDRESS = Addresses::SUPPORT_MAIL;

    struct Services
    {
        std::shared_ptr<Launcher> launcher;
        std::shared_ptr<Prompter> prompter;
        /** Milliseconds since 1970 (the update text's age). */
        std::function<juce::int64()> clock;
        LocalData localData;
        /** Where the file choosers start; the desktop when empty. */
        juce::File chooserFolder;
    };
    /** The desktop's launcher and prompter, the system clock, the default local data. */
    static Services desktopServices();

    /** Builds every page, shows `lastSelectedView`, and checks write access to the local data
        folder. editor may be null (no update state then). */
    SettingsOverlay (const juce::String& name, juce::AudioProcessor::WrapperType wrapperType,
                     UberParamManager* paramManager, QuorvaneLabsEditor* editor, Services services = desktopServices());
    ~SettingsOverlay() override;

    /** Fills the controls (see the .cpp); showUpdateNotifications is not used. */
    void reset (int sliderMode, int mouseSensitivity, int sliderIncrementMode, bool checkForUpdate,
                bool showUpdateNotifications, float scale, int latencySamples, double sampleRate,
                bool highestQualityRendering);
    /** The same with slider increment mode 0. */
    void reset (int sliderMode, int mouseSensitivity, bool checkForUpdate, bool showUpdateNotifications, float scale,
                int latencySamples, double sampleRate, bool highestQualityRendering);

    void showView (int index);
    int getShownView() const { return shownView; }

    /** 1 while "Linear" is on, else 0. */
    int getSelectedSliderMode() const;
    /** 1 while the mouse switch is on, else 0. */
    int getSelectedSliderIncrementMode() const;
    /** 1.25, 1.5 or 2.0 for the toggle that is on; 1.0 otherwise. */
    float getSelectedScale() const;
    int getSelectedMouseSensitivity() const;
    int getSelectedFramerate() const;
    bool getCheckForUpdate() const { return checkForUpdateBox.getToggleState(); }
    bool getHighestQualityRendering() const { return highestQualityBox.getToggleState(); }

    /** The update marker shows exactly while the editor knows of an update. */
    void refreshMenuMarkers();
    /** Rebuilds the update text (see the .cpp); error is the reason the last check failed. */
    void refreshProductUpdateText (const juce::String& error);
    /** Rebuilds the about and processing texts. */
    void updateInfoText();

    void paint (juce::Graphics&) override;
    void resized() override;
    void buttonClicked (juce::Button*) override;
    void setScale (float s) override;
    void sliderValueChanged (juce::Slider*) override;
    void comboBoxChanged (juce::ComboBox*) override {}
    void timerCallback() override {}
    void asyncUrlResult (AsyncUrl*, const juce::String&) override { refreshMenuMarkers(); }
    void asyncUrlFault (AsyncUrl*, const juce::String&) override { refreshMenuMarkers(); }

    /** The processing and update texts as shown (tests). */
    juce::String getProcessingText() const { return processingText.getText(); }
    juce::String getAboutText() const { return aboutText.getText(); }
    juce::String getUpdateText() const { return updateText.getText(); }
    LocalDataCommands& getLocalDataCommands() { return localData; }

    /** The product's name in texts and the support mail. */
    static juce::String productName();
    /** The support mail link. */
    static juce::String supportLink();

    // The controls, public for the editor's handlers and the tests.
    std::array<juce::ToggleButton, NUM_VIEWS> navButtons;
    std::array<juce::Component, NUM_VIEWS> views;
    juce::Viewport viewport;
    MenuMarker updateMarker;

    juce::Label continuousDragLabel, dragSensitivityLabel, mouseConfigurationLabel;
    juce::ToggleButton velocityButton {"Velocity"}, linearButton {"Linear"};
    juce::Slider sensitivitySlider;
    juce::ToggleButton invertButtonsBox {"Invert Left/Right Buttons"};
    MouseToggleButton mouseToggle;

    juce::Label scaleLabel, framerateLabel;
    std::array<juce::ToggleButton, 4> scaleButtons;
    juce::Slider framerateSlider;

    juce::Label processingLabel;
    juce::TextEditor processingText;
    juce::ToggleButton highestQualityBox {"Highest quality rendering"};

    juce::Label aaxLabel;
    juce::TextEditor aaxText1, aaxText2, aaxText3;
    juce::ToggleButton oldStepModeBox {"Force old step mode"}, legacyIdBox {"Force legacy plugin ID compatibility"};

    juce::Label localDataLabel, exportLabel, importLabel;
    juce::TextEditor localDataText, exportText, importText;
    juce::TextButton deleteButton, revealButton, exportButton {"Export Zip"}, importButton {"Import Zip"};

    juce::Label updatesLabel, lookupsLabel;
    juce::TextEditor updateText;
    juce::TextButton checkButton {"Check for updates"}, downloadButton {"Download latest version"};
    juce::ToggleButton checkForUpdateBox {"Check for updates (once per day)"};

    juce::Label helpLabel;
    juce::TextButton manualButton {"User manual"}, videoButton {"Official video tutorial"},
        bugButton {"Report a bug"}, supportButton {"Support"};

    juce::ShapeButton logoButton {"logo", juce::Colours::black, juce::Colours::black, juce::Colours::black};
    juce::Label productLabel;
    juce::TextButton webButton, socialButton;
    juce::TextEditor aboutText;

private:
    bool hasAaxView() const { return wrapperType == juce::AudioProcessor::wrapperType_AAX; }
    juce::String readConfig (const char* section, const char* key) const;
    void storeFlag (juce::ToggleButton& box, const char* key, const juce::String& what, const juce::String& advice);
    void layOutViews();

    QuorvaneLabsEditor* editor;
    juce::AudioProcessor::WrapperType wrapperType;
    UberParamManager* paramManager;
    Services services;
    int latencySamples = 0;
    double sampleRate = 0.0;
    int shownView = -1;

    LfTextEditor textLook;
    LookAndFeelOverlayCheckbox checkboxLook;
    LocalDataCommands localData;
    AsyncUrl urlFetcher; // never started

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};
