// The options menu: construction, sliders, camera settings, the profile list
// of cooperative play, the events and onClose. Key rows, the controller type
// and the joystick axes are in OptionsMenu_keys.cpp.
#include "menus/OptionsMenu.h"

#include "control/GameCamera.h"
#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "game/GameProfiles.h"
#include "game/OptionApplier.h"
#include "game/Shell.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "menus/MenuCollection.h"
#include "sound/SoundMixer.h"
#include "ui/GameUI.h"

namespace menus
{

using namespace game;

namespace
{
// Kept from one options menu to the next.
int editedPlayer = 0;

// Indexed by player from 0. The loops over it only count how many players are enabled; the count
// decides on the demo camera box and on the rows of the profile list.
const int enabledOptions[4] = {OPTION_1ST_PLAYER_ENABLED, OPTION_2ND_PLAYER_ENABLED,
                               OPTION_3RD_PLAYER_ENABLED, OPTION_4TH_PLAYER_ENABLED};

// Takes a std::string so that callers can build keys from a stem, such as key + "_w"; a temporary
// built that way lives until the call has returned.
int guiInt(const std::string &key, int defaultValue)
{
    return getLocaleGuiInt(key.c_str(), defaultValue);
}

// A text that is not found becomes an empty string, because building a std::string from a null
// pointer is undefined. Callers then test with empty() or pass the result through orNull.
std::string guiText(const std::string &key)
{
    const char *text = getLocaleGuiString(key.c_str());
    return text != nullptr ? text : "";
}

// The widgets take null for an image that is not there. The pointer returned points into name, so
// name must stay alive and unchanged while it is in use; callers pass locals or members that
// outlast the constructor call.
const char *orNull(const std::string &name)
{
    return name.empty() ? nullptr : name.c_str();
}

// Volumes are whole percents: 0.999 is 99. A slider opens at volume / 100
// in a float, a hair below the percent for half of them; the small bias
// brings those back, so a visit that touches no slider keeps every volume.
int percent(float value)
{
    // The product is taken in double and the cast cuts off the fraction. A stored 29 opens as
    // 0.29f, which is about 0.28999999; times 100 that is 28.999999 and would be cut to 28, but
    // with the bias it passes 29 and stays 29.
    return int(value * 100.0 + 1e-4);
}
} // namespace

// Resets what outlives a single menu. A menu that is open at the time keeps its editedProfile and
// editedController, since only the file-level index changes here.
void OptionsMenu::resetShared()
{
    editedPlayer = 0;
    forgetMissingKeycodeNames();
}

// Counts from 0, while the warning in onClose adds 1 for the reader.
int OptionsMenu::getEditedPlayer()
{
    return editedPlayer;
}

// [SECTION] Construction and destruction

OptionsMenu::OptionsMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game)
    : GameMenuBase(nullptr, gui), collection(collection), fonts(fonts), buttonStyles(gui)
{
    // 1. Starting values.
    this->game = game;
    // Has to be read before step 4, because hasValidProfile compares profile names with it.
    noneText = guiText("gui_newgame_text_none");
    // Slider positions are kept apart from the option values: strength is divided by 3 and spring
    // halved, and onClose multiplies by 3 and 2 again. A stored strength of 1.5 gives position 0.5
    // and goes back as 1.5.
    rotationStrength = getOptionFloat(OPTION_CAMERA_ROTATION_STRENGTH) / 3.0f;
    rotationSpring = getOptionFloat(OPTION_CAMERA_ROTATION_SPRING) * 0.5f;
    // Null without a game; the camera and controller lookups below test for that and fall back to
    // null, so the menu can be built without a running game.
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;

    // 2. The window and the background.
    window = gui->CreateSimpleWindow(
        guiInt("gui_optionsmenu_window_x", 0), guiInt("gui_optionsmenu_window_y", 0),
        guiInt("gui_optionsmenu_window_w", 1024), guiInt("gui_optionsmenu_window_h", 768), nullptr, 0);
    // The window keeps its reaction to the cursor: in this toolkit a window
    // that reacts to no cursor hides its buttons from it too.
    window->Hide();
    window->SetUnmovable();
    // In cooperative play createProfileList replaces this image in the last step.
    collection->setBackgroundImage(guiText("gui_optionsmenu_background_image").c_str());

    // 3. The select styles' fonts.
    loadSelectFonts(loadedFonts);

    // 4. The edited player: the kept one while it has a profile, else the
    //    lowest that has one.
    if (!hasValidProfile(editedPlayer))
        for (int p = 0; p < 4; ++p)
            if (hasValidProfile(p))
            {
                // The file-level variable is changed here, so the choice also holds for the next
                // menu that opens.
                editedPlayer = p;
                break;
            }
    // If no player has a valid profile, editedPlayer still holds its old value at this point. The
    // controller may be null, and the code that uses it has to test for that.
    editedController = gameUI != nullptr ? gameUI->getController(editedPlayer) : nullptr;

    // 5. The select images.
    if (!buttonImage.empty())
        selectImage = gui->LoadWexelImage(buttonImage.c_str());
    if (!buttonImageHigh.empty())
        selectImageHigh = gui->LoadWexelImage(buttonImageHigh.c_str());

    // 6. The running position, button size and step.
    x = guiInt("gui_optionsmenu_button_x", 0);
    y = guiInt("gui_optionsmenu_button_y", 0);
    // The menu's own key wins, then the common button key, and 0 is the last resort. The common
    // value is looked up first because it is the default argument of the outer call.
    buttonWidth = guiInt("gui_optionsmenu_button_w", getLocaleGuiInt("gui_menu_common_button_w", 0));
    buttonHeight = guiInt("gui_optionsmenu_button_h", getLocaleGuiInt("gui_menu_common_button_h", 0));
    buttonStepX = guiInt("gui_optionsmenu_button_add_x", getLocaleGuiInt("gui_menu_common_button_add_x", 0));
    buttonStepY = guiInt("gui_optionsmenu_button_add_y", getLocaleGuiInt("gui_menu_common_button_add_y", 0));

    // 7-8. The edited profile and the key list.
    GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    const char *profile = profiles != nullptr ? profiles->getCurrentProfile(editedPlayer) : nullptr;
    editedProfile = profile != nullptr ? profile : "";
    readKeyList();

    // 9. The headers; one with an empty rectangle is left out (a label draws
    //    its text even then).
    for (const char *header : {"gui_optionsmenu_text_soundsettings", "gui_optionsmenu_text_difficultylevel",
                               "gui_optionsmenu_text_controls", "gui_optionsmenu_text_graphics"})
    {
        // The text's own key is also the stem of its rectangle: for gui_optionsmenu_text_controls
        // the width is read from gui_optionsmenu_text_controls_w.
        const std::string key = header;
        const int hw = guiInt(key + "_w", 0), hh = guiInt(key + "_h", 0);
        if (hw > 0 && hh > 0)
            addTextLabel(guiText(key), guiInt(key + "_x", 0), guiInt(key + "_y", 0), hw, hh, fonts.big);
    }

    // 10. The volume sliders.
    musicValue = float(getOptionInt(OPTION_MUSIC_VOLUME)) / 100.0f;
    fxValue = float(getOptionInt(OPTION_FX_VOLUME)) / 100.0f;
    speechValue = float(getOptionInt(OPTION_SPEECH_VOLUME)) / 100.0f;
    ambientValue = float(getOptionInt(OPTION_AMBIENT_VOLUME)) / 100.0f;
    // The order here fixes the meaning of sliderImages[0] to [5], which makeSlider and
    // createCameraSettings pass on by index: background normal, down, high, then the same three
    // for the foreground.
    const char *imageKeys[6] = {"background_normal", "background_down", "background_high",
                                "foreground_normal", "foreground_down", "foreground_high"};
    for (int i = 0; i < 6; ++i)
        sliderImages[i] = guiText(std::string("gui_optionsmenu_slider_button_") + imageKeys[i]);
    // Offsets of the bar from the slider's own corner. makeSlider reads them from the members, so
    // they must be set before the first slider is made.
    clipX = guiInt("gui_optionsmenu_slider_button_clip_x", 0);
    clipY = guiInt("gui_optionsmenu_slider_button_clip_y", 0);
    clipW = guiInt("gui_optionsmenu_slider_button_clip_w", 0);
    clipH = guiInt("gui_optionsmenu_slider_button_clip_h", 0);
    // Also used by createCameraSettings, which places the spring slider one step away from the
    // strength slider.
    sliderStepX = guiInt("gui_optionsmenu_slider_button_add_x", 0);
    sliderStepY = guiInt("gui_optionsmenu_slider_button_add_y", 0);
    int sx = guiInt("gui_optionsmenu_slider_button_x", 0), sy = guiInt("gui_optionsmenu_slider_button_y", 0);
    const int sw = guiInt("gui_optionsmenu_slider_button_w", 0),
              sh = guiInt("gui_optionsmenu_slider_button_h", 0);
    int tx = guiInt("gui_optionsmenu_slider_text_x", 0), ty = guiInt("gui_optionsmenu_slider_text_y", 0);
    const int tw = guiInt("gui_optionsmenu_slider_text_w", 0),
              th = guiInt("gui_optionsmenu_slider_text_h", 0);
    const int textStepX = guiInt("gui_optionsmenu_slider_text_add_x", 0);
    const int textStepY = guiInt("gui_optionsmenu_slider_text_add_y", 0);
    // The presence of the label text decides whether there is an ambient slider. Without it
    // applyVolumes lets the ambient volume follow the effects volume.
    ambientShown =
        KRLocaleManager::getInstance()->hasString(KRLocaleManager::BANK_GUI, "gui_optionsmenu_text_ambient");
    struct VolumeSlider
    {
        int id;
        float value;
        const char *text;
    };
    const VolumeSlider volumes[4] = {{SLIDER_MUSIC, musicValue, "gui_optionsmenu_text_music"},
                                     {SLIDER_FX, fxValue, "gui_optionsmenu_text_sound_fx"},
                                     {SLIDER_SPEECH, speechValue, "gui_optionsmenu_text_speech"},
                                     {SLIDER_AMBIENT, ambientValue, "gui_optionsmenu_text_ambient"}};
    for (const VolumeSlider &volume : volumes)
    {
        // Ambient is the last entry, so leaving the loop drops nothing else; an entry added behind
        // it would be lost along with it.
        if (volume.id == SLIDER_AMBIENT && !ambientShown)
            break;
        WexelSlider *slider = makeSlider(sx, sy, sw, sh, volume.id, volume.value);
        addTextLabel(guiText(volume.text), tx, ty, tw, th, fonts.mediumHigh);
        // The value was already given to the constructor, so the listener hears of later changes
        // only.
        slider->SetListener(this);
        // Slider and label advance by separate steps. With sy at 100 and sliderStepY at 30 the
        // sliders stand at 100, 130, 160 and 190.
        sx += sliderStepX;
        sy += sliderStepY;
        tx += textStepX;
        ty += textStepY;
    }

    // 11. The key rows.
    buildKeyRows();

    // 12. The sound and speech tests.
    soundFile = guiText("gui_optionsmenu_sound_file");
    // Both loop times are compared with differences of Timer::getTime in update, so they are in
    // that timer's unit. With the default of 0 the test is started again in each frame in which
    // the timer has moved on.
    soundLoopTime = guiInt("gui_optionsmenu_sound_looptime", 0);
    speechFile = guiText("gui_optionsmenu_speech_file");
    speechLoopTime = guiInt("gui_optionsmenu_speech_looptime", 0);

    // 13. Typed keys only outside combat; in combat Escape comes through
    //     onEscape.
    readsKeysItself = game == nullptr || !game->isInCombat();
    // The destructor calls releaseKeyreader whether or not the reader was registered here.
    if (readsKeysItself)
        registerKeyreader("OptionsMenu::OptionsMenu()");

    // 14. The camera lock state.
    ui::GameCamera *camera = gameUI != nullptr ? gameUI->getGameCamera() : nullptr;
    // Must be known before step 16, where createCameraSettings opens the lock box with it. Without
    // a camera it is false.
    cameraLockState = camera != nullptr && camera->isYAxisLocked();

    // 15. The defaults button.
    addSeparator();
    addButton(guiText("gui_om_defaults").c_str(), BUTTON_DEFAULTS, fonts.medium, fonts.mediumHigh, nullptr,
              nullptr, 2);

    // 16. The demo camera box, for a single player only.
    int enabledPlayers = 0;
    for (int option : enabledOptions)
        enabledPlayers += getOptionBool(option) ? 1 : 0;
    // With any other number of players demoCameraBox stays null, and onClose then leaves the
    // camera style alone.
    if (enabledPlayers == 1)
    {
        // Kept in locals because orNull hands out pointers into them, which must hold through the
        // constructor call.
        const std::string unchecked = guiText("gui_optionsmenu_camerabox_img_norm");
        const std::string checked = guiText("gui_optionsmenu_camerabox_img_fill");
        demoCameraBox = new WexelCheckBox(
            window, gui, guiInt("gui_optionsmenu_camerabox_x", 0), guiInt("gui_optionsmenu_camerabox_y", 0),
            guiInt("gui_optionsmenu_camerabox_w", 0), guiInt("gui_optionsmenu_camerabox_h", 0),
            orNull(unchecked), orNull(unchecked), orNull(unchecked), orNull(checked), orNull(checked),
            orNull(checked), 0, !ui::GameCamera::isAimUpward(), true);
        demoCameraBox->SetText(guiText("demo_camera_name").c_str(), 1, 200, fonts.littleHigh, 2);
        // Set after the box has its starting state and its text, so that later clicks reach
        // CheckBoxEvent.
        demoCameraBox->SetListener(this);
        // A ticked box means the camera does not aim upward. When it opens ticked the extra
        // settings are built right here; later changes go through onCameraBoxEvent.
        if (demoCameraBox->IsChecked())
            createCameraSettings();
    }

    // 17. The controller type button.
    controllerTypeButton = gui->CreateSimpleTextButton(
        window, guiInt("gui_optionsmenu_controllertype_x", 0), guiInt("gui_optionsmenu_controllertype_y", 0),
        guiInt("gui_optionsmenu_controllertype_w", 0), guiInt("gui_optionsmenu_controllertype_h", 0), nullptr,
        nullptr, nullptr, "", BUTTON_CONTROLLER_TYPE, nullptr);
    setButtonFonts(controllerTypeButton, fonts.medium, fonts.mediumHigh, nullptr, nullptr);
    takeButton(controllerTypeButton, 9);

    // 18. The gamma slider and its label.
    {
        const int gx = guiInt("gui_optionsmenu_gammaslider_x", 400),
                  gy = guiInt("gui_optionsmenu_gammaslider_y", 100);
        // The inverse of setGamma: a stored gamma of 1.5 gives 1.5 / 1.5 - 0.5 = 0.5, the middle
        // of the range from 0 to 1, and 0.75 gives 0.
        WexelSlider *gamma = makeSlider(gx, gy, guiInt("gui_optionsmenu_gammaslider_w", 90),
                                        guiInt("gui_optionsmenu_gammaslider_h", 15), SLIDER_GAMMA,
                                        getOptionFloat(OPTION_GAMMA) / 1.5f - 0.5f);
        gamma->SetListener(this);
        addTextLabel(guiText("gui_optionsmenu_gammatext"), guiInt("gui_optionsmenu_gammatext_x", 0),
                     guiInt("gui_optionsmenu_gammatext_y", 0), guiInt("gui_optionsmenu_gammatext_w", 0),
                     guiInt("gui_optionsmenu_gammatext_h", 0), fonts.mediumHigh);
    }

    // 19. The controller type, its axis rows and caption.
    controllerType = editedController != nullptr ? editedController->getControllerType() : -1;
    // Only types 105 to 108 have axis rows. Without a controller the type is -1, which takes the
    // other branch.
    if (controllerType >= 105 && controllerType <= 108)
        createJoystickAxisRows();
    else
        deleteJoystickAxisRows();
    updateControllerTypeText();

    // 20. Cooperative play: which player is edited.
    if (game != nullptr && game->isCooperative())
        createProfileList();
}

// Nothing is saved here; that is the work of onClose. Widgets are deleted before the styles and
// fonts they were given, and the window they stand in goes last. Pointers that were never filled
// are null, which delete accepts. The fonts passed to the constructor are not freed, only the ones
// in loadedFonts.
OptionsMenu::~OptionsMenu()
{
    deleteJoystickAxisRows();
    // Covers the two camera sliders, which are not in the sliders vector and so are not reached by
    // the loop below.
    deleteCameraSettings();
    delete demoCameraBox;
    releaseKeyreader("OptionsMenu::~OptionsMenu()");
    delete header;
    delete selectImage;
    delete selectImageHigh;
    delete controllerTypeButton;
    delete controllerTypeList;
    delete clickCatcher;
    deleteRetired();
    for (CompanionButtons *pair : companionPairs)
        delete pair;
    for (WexelButton *button : valueButtons)
        delete button;
    for (WexelSlider *slider : sliders)
        delete slider;
    for (WexelTextLabel *label : labels)
        delete label;
    for (auto &entry : selectButtons)
        delete entry.second;
    for (WexelButton *button : buttons)
        delete button;
    delete controllerTypeListStyle;
    delete profileList;
    delete profileListStyle;
    delete profileListLabel;
    delete captureWindow;
    for (IWexelFont *font : loadedFonts)
        delete font;
    delete window;
}

// False without a game, for a null or empty name, and for the text that stands for no profile.
// Comparing with noneText compares characters, not pointers, because noneText is a std::string.
bool OptionsMenu::hasValidProfile(int player) const
{
    GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    const char *name = profiles != nullptr ? profiles->getCurrentProfile(player) : nullptr;
    return name != nullptr && name[0] != '\0' && noneText != name;
}

// The label goes into labels, which owns it: the destructor deletes it and a caller must not. With
// a null font it keeps the one it was created with.
WexelTextLabel *OptionsMenu::addTextLabel(const std::string &text, int lx, int ly, int lw, int lh,
                                          IWexelFont *font)
{
    WexelTextLabel *label = gui->CreateTextLabel(window, lx, ly, lw, lh, text.c_str());
    if (font != nullptr)
        label->SetFont(font);
    label->SetTextHAlign(1);
    labels.push_back(label);
    return label;
}

// The listener is set by the caller once the value stands.
WexelSlider *OptionsMenu::makeSlider(int sx, int sy, int sw, int sh, int id, float value)
{
    auto *slider = new WexelSlider(window, gui, sx, sy, sw, sh, orNull(sliderImages[0]),
                                   orNull(sliderImages[1]), orNull(sliderImages[2]), orNull(sliderImages[3]),
                                   orNull(sliderImages[4]), orNull(sliderImages[5]), id, value);
    // The bar is placed in the same coordinates as the slider, not relative to it: a slider at
    // 200, 100 with a clip offset of 5, 3 gets its bar at 205, 103.
    slider->SetBarRect(sx + clipX, sy + clipY, clipW, clipH);
    // From here on the vector owns the slider, and getSlider can find it.
    sliders.push_back(slider);
    return slider;
}

// Searches the volume and gamma sliders first, then the two camera sliders, which are held apart
// because they come and go with the demo camera box. The result is null for an unknown id, for
// ambient when it is not shown and for the camera ids while that box is clear.
WexelSlider *OptionsMenu::getSlider(int id) const
{
    for (WexelSlider *slider : sliders)
        if (slider->GetId() == id)
            return slider;
    if (rotationStrengthSlider != nullptr && rotationStrengthSlider->GetId() == id)
        return rotationStrengthSlider;
    if (rotationSpringSlider != nullptr && rotationSpringSlider->GetId() == id)
        return rotationSpringSlider;
    return nullptr;
}

void OptionsMenu::openMenu(int menuId)
{
    collection->openMenu(menuId);
}

void OptionsMenu::closeMenu()
{
    collection->closeMenu();
}

// [SECTION] Sliders

void OptionsMenu::applyVolumes()
{
    const int music = percent(musicValue), fx = percent(fxValue), speech = percent(speechValue);
    // Without its own slider the ambient volume takes the effects percent: with effects at 40 it
    // is stored as 40, whatever was stored before.
    const int ambient = ambientShown ? percent(ambientValue) : fx;
    // Only the options change here. The callers bring the mixer up to date afterwards,
    // onSliderEvent through setVolume and onClose through OptionApplier.
    GameOptionManager *options = GameOptionManager::getInstance();
    options->setIntOptionValue(OPTION_MUSIC_VOLUME, music);
    options->setIntOptionValue(OPTION_FX_VOLUME, fx);
    options->setIntOptionValue(OPTION_SPEECH_VOLUME, speech);
    options->setIntOptionValue(OPTION_AMBIENT_VOLUME, ambient);
}

void OptionsMenu::setGamma(float value)
{
    // Positions 0, 0.5 and 1 become gamma 0.75, 1.5 and 2.25. The constructor reverses this
    // formula, so the two must be changed together.
    GameOptionManager::getInstance()->setFloatOptionValue(OPTION_GAMMA, (value + 0.5f) * 1.5f);
    // Raises a request only; the new gamma is not put into effect by this call.
    shell::gameOptionsApplyRequested = true;
}

void OptionsMenu::SliderEvent(WexelSliderEvent *event)
{
    if (event != nullptr)
        onSliderEvent(event->slider, event->value, event->kind);
}

// Sorts the event by slider id. The volume cases leave the switch with break and go on to store
// all volumes and pass them to the mixer; camera, gamma and unknown ids return before that.
void OptionsMenu::onSliderEvent(WexelSlider *slider, float value, int kind)
{
    if (slider == nullptr)
        return;
    switch (slider->GetId())
    {
    case SLIDER_MUSIC:
        musicValue = value;
        break;
    case SLIDER_FX:
    case SLIDER_SPEECH:
    {
        // Effects and speech share one case: the flag picks both the value to set and the test to
        // start or stop.
        const bool fx = slider->GetId() == SLIDER_FX;
        (fx ? fxValue : speechValue) = value;
        bool &active = fx ? soundTestActive : speechTestActive;
        // A press starts the test that update repeats, and a release ends it. Other kinds, such as
        // a move while held, change the value but leave the test as it is.
        if (kind == WEXEL_SLIDER_PRESSED)
            active = true;
        else if (kind == WEXEL_SLIDER_RELEASED)
        {
            active = false;
            // Sets the time back to 0, so the next press does not have to wait for the rest of the
            // current loop time. Both tests share this one time.
            lastTestPlayTime = 0;
        }
        break;
    }
    case SLIDER_AMBIENT:
        ambientValue = value;
        break;
    // Camera values stay in the members until onClose writes them, so returning here leaves the
    // options and the mixer untouched.
    case SLIDER_ROTATION_STRENGTH:
        rotationStrength = value;
        return;
    case SLIDER_ROTATION_SPRING:
        rotationSpring = value;
        return;
    case SLIDER_GAMMA:
        setGamma(value);
        return;
    default:
        return;
    }
    // Has to come before the mixer call, which reads the volumes back from the options and would
    // otherwise pass on the old ones.
    applyVolumes();
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    if (gameUI != nullptr && gameUI->getSoundMixer() != nullptr)
        gameUI->getSoundMixer()->setVolume(
            100, getOptionInt(OPTION_FX_VOLUME), getOptionInt(OPTION_SPEECH_VOLUME),
            getOptionInt(OPTION_MUSIC_VOLUME), getOptionInt(OPTION_AMBIENT_VOLUME));
}

// [SECTION] Per frame

void OptionsMenu::update()
{
    deleteRetired();
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    // 1. The sound test repeats while the effects slider is held.
    if (soundTestActive && Timer::getTime() - lastTestPlayTime > soundLoopTime)
    {
        if (!soundFile.empty() && gameUI != nullptr)
            gameUI->playGUISound(soundFile.c_str(), 100);
        // Stamped even if nothing could be played, so the next try waits just as long. With a loop
        // time of 1000 and a stamp of 5000, the sound is due again once the timer passes 6000.
        lastTestPlayTime = Timer::getTime();
    }
    // 2. The speech test likewise with the speech slider.
    if (speechTestActive && Timer::getTime() - lastTestPlayTime > speechLoopTime)
    {
        if (!speechFile.empty() && gameUI != nullptr)
            gameUI->playGUISpeech(speechFile.c_str(), 100);
        lastTestPlayTime = Timer::getTime();
    }
    // 3. The axis capture waits for a moved axis.
    if (axisCaptureRow != -1)
    {
        // 0 means that no axis has moved. Without a controller it stays 0, so the capture goes on
        // until back() ends it.
        const int axis = editedController != nullptr ? editedController->getMovedJoystickAxis() : 0;
        // While the capture waits, the key capture and the base class update are skipped as well.
        if (axis == 0)
            return;
        setJoystickAxis(axisCaptureRow, axis);
        deleteCaptureWindow();
        // -1 marks that no capture is running. It is also what back() tests, so leaving it set
        // would make the next step back cancel a capture that is already over.
        axisCaptureRow = -1;
        escapeAllowed = true;
    }
    // 4. The key capture.
    keyCaptureStep();
    GameMenuBase::update();
}

// [SECTION] Events

void OptionsMenu::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->button == nullptr)
        return;
    // The catcher takes clicks while the controller type list is open: a click on one of the
    // list's arrows leaves the list open, any other closes it. Events of other types are dropped.
    if (event->button == clickCatcher)
    {
        if (event->type != 1)
            return;
        // The event is in screen coordinates and the arrows are placed relative to the window.
        // With the window at 100, 80 a click at 500, 300 becomes 400, 220. All four edges of an
        // arrow count as inside.
        const int cx = event->x - window->GetPositionX(), cy = event->y - window->GetPositionY();
        if (controllerTypeList != nullptr)
            for (WexelButton *arrow :
                 {controllerTypeList->GetUpButton(), controllerTypeList->GetDownButton()})
                if (arrow != nullptr && cx >= arrow->GetX() && cx <= arrow->GetX() + arrow->GetSizeX() &&
                    cy >= arrow->GetY() && cy <= arrow->GetY() + arrow->GetSizeY())
                    return;
        closeControllerTypeList();
        return;
    }
    // Only a type 1 event with neither of these two bits set is handled below; everything else
    // goes to the base class, even while a capture window is open.
    if (event->type != 1 || (event->buttons & (0x100 | 0x200)) != 0)
    {
        GameMenuBase::CursorEvent(event);
        return;
    }
    // While a capture waits for input its window blocks the menu, so no second capture or list can
    // be opened by a click.
    if (captureWindow != nullptr)
        return;
    // Drops exactly one click and clears itself. Events passed on above do not use it up.
    if (swallowNextClick)
    {
        swallowNextClick = false;
        return;
    }
    const int id = event->button->GetId();
    switch (id)
    {
    case ROW_JOYSTICK_X:
    case ROW_JOYSTICK_Y:
        // The button id is also the row number: it is kept as the row to capture and comes back in
        // update as the first argument of setJoystickAxis.
        startAxisCapture(id);
        break;
    case BUTTON_CONTROLLER_TYPE:
        openControllerTypeList();
        break;
    case BUTTON_DEFAULTS:
        playSound(soundClick);
        loadDefaultKeybinds();
        break;
    default:
        GameMenuBase::CursorEvent(event);
        break;
    }
}

void OptionsMenu::SelectListEvent(WexelSelectListEvent *event)
{
    if (event != nullptr)
        onListEvent(event->kind, event->itemIndex, event->itemValue, event->list);
}

void OptionsMenu::onListEvent(int kind, int index, const char *value, WexelSelectList *list)
{
    if (kind != WEXEL_LIST_SELECTED)
        return;
    // The null test matters: with no list open controllerTypeList is null too, and an event
    // without a list would otherwise match it.
    if (list != nullptr && list == controllerTypeList)
    {
        // A value that is no type changes nothing; the list closes anyway.
        setControllerType(stringToIntOrDefault(value != nullptr ? value : "", 0));
        closeControllerTypeList();
        return;
    }
    // Only the profile list is left, and its row index is the player, so the index must lie
    // between 0 and 3.
    if (list == nullptr || list != profileList || index < 0 || index > 3)
        return;
    // Saves the old player's settings and key bindings while editedPlayer, editedProfile and
    // editedController still belong together. Done after the lines below, it would save under the
    // new player and the old bindings would be lost.
    onClose();
    editedPlayer = index;
    GameProfiles *profiles = game != nullptr ? game->getGameProfiles() : nullptr;
    const char *profile = profiles != nullptr ? profiles->getCurrentProfile(index) : nullptr;
    editedProfile = profile != nullptr ? profile : "";
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    // Profile, controller and player index have to change together, because the next onClose saves
    // this controller under this profile.
    editedController = gameUI != nullptr ? gameUI->getController(index) : nullptr;
    refreshBoundKeys();
    refreshRows();
}

// Listens to the demo camera box alone. The lock box has no listener; its state is read when it is
// deleted and in onClose.
void OptionsMenu::CheckBoxEvent(WexelCheckBoxEvent *event)
{
    if (event != nullptr && event->checkBox == demoCameraBox)
        onCameraBoxEvent(event->checked);
}

void OptionsMenu::onCameraBoxEvent(bool checked)
{
    // Deleting first keeps a repeated tick from leaking a second set of widgets. The settings
    // survive, since the lock state and both slider values are held in members.
    deleteCameraSettings();
    if (checked)
        createCameraSettings();
}

void OptionsMenu::back()
{
    // During an axis capture, going back cancels only the capture and leaves the axis as it was;
    // the menu stays open. Otherwise the base class decides.
    if (axisCaptureRow == -1)
    {
        GameMenuBase::back();
        return;
    }
    deleteCaptureWindow();
    axisCaptureRow = -1;
    escapeAllowed = true;
    // Redrawn because the capture ended without setJoystickAxis, the path that update takes on
    // success.
    refreshRows();
}

// [SECTION] onClose

void OptionsMenu::onClose()
{
    // Also runs when another player is picked in the profile list, with the menu still open, so it
    // must leave widgets and members usable and must be fit to run more than once.
    GameOptionManager *options = GameOptionManager::getInstance();
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    // 1. Volumes, then every sound option into the mixer.
    applyVolumes();
    // It is handed the mixer but no volumes, so applyVolumes has to store them first. The mixer is
    // null when there is no game UI.
    OptionApplier::applySoundOptions(gameUI != nullptr ? gameUI->getSoundMixer() : nullptr);
    // 2. Camera strength and spring, also when their sliders never showed.
    options->setFloatOptionValue(OPTION_CAMERA_ROTATION_STRENGTH, rotationStrength * 3.0f);
    // Undoes the halving of the constructor: a slider at 0.5 is stored as 1.0.
    options->setFloatOptionValue(OPTION_CAMERA_ROTATION_SPRING, rotationSpring * 2.0f);
    // 3-4. Camera style and lock.
    ui::GameCamera *camera = gameUI != nullptr ? gameUI->getGameCamera() : nullptr;
    if (demoCameraBox != nullptr)
    {
        // The box and the option have opposite senses: ticked means not aiming upward, just as the
        // constructor opens it.
        const bool aim = !demoCameraBox->IsChecked();
        if (camera != nullptr)
            camera->setAimUpwardOption(aim);
        options->setBooleanOptionValue(OPTION_GAME_MODE_AIM_UPWARD, aim);
    }
    // The lock box exists only while the demo camera settings are shown. Without it
    // cameraLockState holds the last known state, from the camera or from the deleted box.
    if (cameraLockBox != nullptr)
        cameraLockState = cameraLockBox->IsChecked();
    if (camera != nullptr)
        camera->setYAxisLocked(cameraLockState);
    // Everything below needs a controller; volumes and camera settings are already stored by now,
    // so they are kept even without one.
    if (editedController == nullptr)
        return;
    // 5-6. The controller type and the edited player's cursor and scheme.
    editedController->setControllerType(controllerType);
    // Applies the options only if the player's current controller is still the one this menu has
    // been editing.
    if (editedController == getPlayerController(editedPlayer))
        applyControllerOptions(editedPlayer);
    // 7. The key bindings into the edited profile.
    if (editedProfile.empty() || editedProfile == noneText)
        Logger::getInstance()->warning(
            "OptionsMenu::onClose - No profile to save the key bindings of player " +
            std::to_string(editedPlayer + 1) + " to.");
    else
        editedController->saveConfiguration(
            ui::GameController::getProfileConfigurationFile(editedProfile).c_str());
    // 8. The cursors follow the new controller types.
    if (gameUI != nullptr)
        gameUI->updateCursorControllers(true);
}

// [SECTION] Camera settings

void OptionsMenu::createCameraSettings()
{
    const std::string unchecked = guiText("gui_optionsmenu_camerabox_img_norm");
    const std::string checked = guiText("gui_optionsmenu_camerabox_img_fill");
    // Opens with cameraLockState, which deleteCameraSettings filled from the former box, so
    // clearing and ticking the demo camera box does not lose the lock setting.
    cameraLockBox = new WexelCheckBox(
        window, gui, guiInt("gui_optionsmenu_cameralock_x", 0), guiInt("gui_optionsmenu_cameralock_y", 0),
        guiInt("gui_optionsmenu_cameralock_w", 0), guiInt("gui_optionsmenu_cameralock_h", 0),
        orNull(unchecked), orNull(unchecked), orNull(unchecked), orNull(checked), orNull(checked),
        orNull(checked), 0, cameraLockState, true);
    cameraLockBox->SetText(guiText("camera_lock_y_axis").c_str(), 1, 200, fonts.littleHigh, 2);

    const int rx = guiInt("gui_optionsmenu_camerarotate_x", 0),
              ry = guiInt("gui_optionsmenu_camerarotate_y", 0);
    const int rw = guiInt("gui_optionsmenu_camerarotate_w", 0),
              rh = guiInt("gui_optionsmenu_camerarotate_h", 0);
    const int tx = guiInt("gui_optionsmenu_camerarotate_text_x", 0);
    const int ty = guiInt("gui_optionsmenu_camerarotate_text_y", 0);
    const int tw = guiInt("gui_optionsmenu_camerarotate_text_w", 0);
    const int th = guiInt("gui_optionsmenu_camerarotate_text_h", 0);
    // Makes one slider with its label and hands the slider to the caller, which keeps it in its
    // own member for deleteCameraSettings. The label moves by the same distance as its slider: if
    // the second slider stands 50 to the right of rx, its label stands 50 to the right of tx.
    auto make =
        [&](int sx, int sy, int id, float opened, float value, const char *text, WexelTextLabel **label)
    {
        auto *slider =
            new WexelSlider(window, gui, sx, sy, rw, rh, orNull(sliderImages[0]), orNull(sliderImages[1]),
                            orNull(sliderImages[2]), orNull(sliderImages[3]), orNull(sliderImages[4]),
                            orNull(sliderImages[5]), id, opened);
        // The slider is built with the stored option and then moved to the value of this visit.
        // With 1.5 stored it opens at 0.5; if the player had dragged it to 0.8 before hiding the
        // settings, it shows 0.8 again.
        slider->SetValue(value);
        *label = gui->CreateTextLabel(window, tx + (sx - rx), ty + (sy - ry), tw, th, guiText(text).c_str());
        // In the font of the other sliders' labels: the little one is too
        // thin to read beside them.
        if (fonts.mediumHigh != nullptr)
            (*label)->SetFont(fonts.mediumHigh);
        (*label)->SetTextHAlign(1);
        slider->SetBarRect(sx + clipX, sy + clipY, clipW, clipH);
        // After the value, so that setting it sends nothing.
        slider->SetListener(this);
        return slider;
    };
    rotationStrengthSlider =
        make(rx, ry, SLIDER_ROTATION_STRENGTH, getOptionFloat(OPTION_CAMERA_ROTATION_STRENGTH) / 3.0f,
             rotationStrength, "gui_optionsmenu_text_rotatespeed", &rotationStrengthLabel);
    rotationSpringSlider = make(rx + sliderStepX, ry + sliderStepY, SLIDER_ROTATION_SPRING,
                                getOptionFloat(OPTION_CAMERA_ROTATION_SPRING) * 0.5f, rotationSpring,
                                "gui_optionsmenu_text_mousespring", &rotationSpringLabel);
}

// Can be called with nothing built, as the destructor and onCameraBoxEvent do, since deleting null
// has no effect.
void OptionsMenu::deleteCameraSettings()
{
    // The state must be taken before the box is deleted; onClose relies on it once there is no box
    // to ask.
    if (cameraLockBox != nullptr)
        cameraLockState = cameraLockBox->IsChecked();
    delete rotationSpringSlider;
    // The pointers are reset because getSlider and onClose test them to see whether the settings
    // are shown, and because a second call must not delete them twice.
    rotationSpringSlider = nullptr;
    delete rotationStrengthSlider;
    rotationStrengthSlider = nullptr;
    delete cameraLockBox;
    cameraLockBox = nullptr;
    delete rotationStrengthLabel;
    rotationStrengthLabel = nullptr;
    delete rotationSpringLabel;
    rotationSpringLabel = nullptr;
}

// [SECTION] Profile list of cooperative play

void OptionsMenu::createProfileList()
{
    // Takes the place of the background that the constructor set in its second step.
    collection->setBackgroundImage(guiText("gui_optionsmenu_coopbackground_image").c_str());
    const std::string key = "gui_optionsmenu_text_profiles";
    profileListLabel =
        gui->CreateTextLabel(window, guiInt(key + "_x", 0), guiInt(key + "_y", 0), guiInt(key + "_w", 0),
                             guiInt(key + "_h", 0), guiText(key).c_str());
    if (fonts.big != nullptr)
        profileListLabel->SetFont(fonts.big);
    profileListLabel->SetTextHAlign(1);
    // The style is kept in a member apart from the list and is deleted after it, in the
    // destructor.
    if (profileListStyle == nullptr)
    {
        WexelButtonStyle *unselected = buttonStyles.load("gui_optionsmenu_unselected_item");
        WexelButtonStyle *selected = buttonStyles.load("gui_optionsmenu_selected_item");
        WexelButtonStyle *newSelected = buttonStyles.load("gui_optionsmenu_new_selected_item");
        WexelButtonStyle *newUnselected = buttonStyles.load("gui_optionsmenu_new_unselected_item");
        WexelButtonStyle *up = buttonStyles.load("gui_optionsmenu_arrow_up");
        WexelButtonStyle *down = buttonStyles.load("gui_optionsmenu_arrow_down");
        // The list is one row wide and four rows high, a row for each possible player: with rows
        // 24 high it is 96. The arrows take the size of the up image.
        profileListStyle =
            new WexelSelectListStyle(unselected, selected, newSelected, newUnselected, up, down,
                                     unselected->sizeX, unselected->sizeY * 4, up->sizeX, up->sizeY);
    }
    profileList = gui->CreateSelectList(window, guiInt("gui_optionsmenu_coopprofile_x", 0),
                                        guiInt("gui_optionsmenu_coopprofile_y", 0), profileListStyle, 0,
                                        nullptr, nullptr, false, -1);
    profileList->SetListener(this);
    int players = 0;
    for (int option : enabledOptions)
        players += getOptionBool(option) ? 1 : 0;
    // Used without a test for null: the constructor calls this method only when there is a game
    // and it is cooperative.
    GameProfiles *profiles = game->getGameProfiles();
    // Rows are added in player order, so a row's index is the player number that onListEvent
    // stores. A player without a profile still gets an empty row; leaving it out would shift those
    // after it.
    for (int i = 0; i < players; ++i)
    {
        const char *name = profiles != nullptr ? profiles->getCurrentProfile(i) : nullptr;
        profileList->AddItem(name != nullptr ? name : "", name != nullptr ? name : "", false);
    }
    // editedPlayer is kept from earlier menus and can lie beyond the players enabled now: with 3
    // kept and two players there is no such row, so nothing is selected and no bindings are
    // loaded.
    if (editedPlayer < players)
    {
        profileList->SetSelected(editedPlayer, true);
        // The value is the profile name added above. A null value is replaced by an empty name
        // before loadProfileKeybinds sees it.
        loadProfileKeybinds(profileList->GetItemValue(editedPlayer) != nullptr
                                ? profileList->GetItemValue(editedPlayer)
                                : "");
    }
}

} // namespace menus
