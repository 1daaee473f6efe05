// The options menu: volume and gamma sliders that act at once, the key rows
// of one player with their key capture, the controller type and joystick
// axes, the camera style of a single player, and in cooperative play a list
// of the players' profiles. What the sliders do not apply at once is applied
// by onClose, and the edited player's key bindings are saved there.
#pragma once
#include "gui/WexelCheckBox.h"
#include "gui/WexelSelectList.h"
#include "gui/WexelSlider.h"
#include "menus/GameMenuBase.h"
#include "menus/MenuButtonStyles.h"

#include <functional>
#include <list>
#include <string>
#include <vector>

class WexelTextLabel;

namespace menus
{

class MenuCollection;

class OptionsMenu final : public GameMenuBase,
                          public IWexelSliderListener,
                          public IWexelSelectListListener,
                          public IWexelCheckBoxListener
{
  public:
    // Slider ids.
    enum SliderId
    {
        SLIDER_MUSIC = 30,
        SLIDER_FX = 31,
        SLIDER_SPEECH = 32,
        SLIDER_AMBIENT = 33,
        SLIDER_ROTATION_STRENGTH = 34,
        SLIDER_ROTATION_SPRING = 35,
        SLIDER_GAMMA = 36,
    };
    // Button ids beside the key rows 1..20.
    enum ButtonId
    {
        ROW_JOYSTICK_X = 21,
        ROW_JOYSTICK_Y = 22,
        BUTTON_CONTROLLER_TYPE = 37,
        BUTTON_DEFAULTS = 102,
    };
    static constexpr int MAX_KEY_ROWS = 20;
    static constexpr const char *keyListFile = "Data/Misc/options_menu_keybinds.txt";
    static constexpr const char *missingKeycodeFile = "missing_keycode_locales.txt";
    // The controls of the key list file, in its order, at most MAX_KEY_ROWS;
    // unknown names are logged and skipped.
    static std::vector<int> readKeyListControls();

    OptionsMenu(MenuCollection *collection, const MenuFonts &fonts, Wexel *gui, game::Game *game);
    // Applies nothing.
    ~OptionsMenu() override;

    int getMenuId() override { return MENU_OPTIONS; }
    void update() override;
    void openMenu(int menuId) override;
    void closeMenu() override;
    void onClose() override;
    void back() override;
    // Starts a key capture on a key row; -1 only ends the highlight.
    void selectButton(int index) override;

    void CursorEvent(WexelButtonEvent *event) override;
    void SliderEvent(WexelSliderEvent *event) override;
    void SelectListEvent(WexelSelectListEvent *event) override;
    void CheckBoxEvent(WexelCheckBoxEvent *event) override;
    void onSliderEvent(WexelSlider *slider, float value, int kind);
    void onListEvent(int kind, int index, const char *value, WexelSelectList *list);
    void onCameraBoxEvent(bool checked);

    // [SECTION] Key rows and capture
    void refreshBoundKeys();
    void refreshRows();
    std::string getRowValueText(int index);
    std::string getControlText(int row) const;
    void loadDefaultKeybinds();
    void loadProfileKeybinds(const std::string &profile);
    // The highest code 1813..0 held, skipping the mouse movement codes; -1
    // when none is.
    static int findHeldKeycode(const std::function<bool(int)> &isDown);
    static bool isEscapeKeycode(int keycode);
    // Ends the running key capture as if the code had been held.
    void endKeyCapture(int keycode);

    // [SECTION] Controller type and joystick axes
    void updateControllerTypeText();
    void openControllerTypeList();
    // (value, text) rows of the list: the keyboard, mice 1..m with m one
    // less than the mouse count above 1, joysticks 1..J.
    static std::vector<std::pair<std::string, std::string>>
    controllerTypeRows(int mouseCount, int joystickCount, const std::string &keyboard,
                       const std::string &mouse, const std::string &joystick);
    void closeControllerTypeList();
    void setControllerType(int type);
    void createJoystickAxisRows();
    void deleteJoystickAxisRows();
    void startAxisCapture(int row);
    void setJoystickAxis(int row, int axis);

    // [SECTION] Camera settings
    void createCameraSettings();
    void deleteCameraSettings();

    // [SECTION] State for tests
    // The edited player back to 1 and the missing key names forgotten.
    static void resetShared();
    static int getEditedPlayer();
    int getKeyRowCount() const { return keyRowCount; }
    int getRowControl(int row) const { return controlIds[size_t(row)]; }
    int getRowKeycode(int row) const { return boundKeys[size_t(row)]; }
    WexelButton *getValueButton(int index) const;
    WexelSlider *getSlider(int id) const;
    WexelCheckBox *getDemoCameraBox() const { return demoCameraBox; }
    WexelCheckBox *getCameraLockBox() const { return cameraLockBox; }
    WexelTextLabel *getCameraSliderLabel(int id) const
    {
        return id == SLIDER_ROTATION_STRENGTH ? rotationStrengthLabel
               : id == SLIDER_ROTATION_SPRING ? rotationSpringLabel
                                              : nullptr;
    }
    WexelButton *getControllerTypeButton() const { return controllerTypeButton; }
    WexelSelectList *getControllerTypeList() const { return controllerTypeList; }
    WexelSelectList *getProfileList() const { return profileList; }
    bool hasCaptureWindow() const { return captureWindow != nullptr; }
    int getKeyCaptureRow() const { return keyCaptureRow; }
    int getAxisCaptureRow() const { return axisCaptureRow; }
    bool isSwallowingNextClick() const { return swallowNextClick; }
    bool areJoystickAxisRowsShown() const { return joystickAxisRowsShown; }
    const std::string &getEditedProfile() const { return editedProfile; }
    ui::GameController *getEditedController() const { return editedController; }

  private:
    static void forgetMissingKeycodeNames();
    void readKeyList();
    void buildKeyRows();
    WexelButton *addValueButton(const std::string &text, int index, int offsetX, int offsetY,
                                IWexelFont *font, IWexelFont *highFont, IWexelFont *downFont);
    WexelTextLabel *addTextLabel(const std::string &text, int lx, int ly, int lw, int lh, IWexelFont *font);
    WexelSlider *makeSlider(int sx, int sy, int sw, int sh, int id, float value);
    void applyVolumes();
    void setGamma(float value);
    void createProfileList();
    bool hasValidProfile(int player) const;
    std::string getLocalizedKeycodeName(const std::string &name);
    void startCaptureWindow();
    void deleteCaptureWindow();
    void keyCaptureStep();
    // Removed from inside their own events, so deleted on the next frame.
    void retire(WexelButton *button);
    void retire(WexelSelectList *list);
    void deleteRetired();

    MenuCollection *collection;
    MenuFonts fonts;
    std::string noneText;

    // Key rows: index 0 of each array belongs to no row.
    int keyRowCount = 0;
    std::vector<int> controlIds{0};
    std::vector<int> boundKeys{0};
    std::vector<WexelButton *> valueButtons{nullptr};
    std::list<CompanionButtons *> companionPairs;
    int valueOffsetX = 0;

    WexelWindow *captureWindow = nullptr;
    int keyCaptureRow = -1;
    int axisCaptureRow = -1;
    bool swallowNextClick = false;

    std::list<WexelSlider *> sliders;
    std::list<WexelTextLabel *> labels;
    ui::GameController *editedController = nullptr;

    float musicValue = 0.75f, fxValue = 0.0f, speechValue = 0.0f, ambientValue = 1.0f;
    float rotationStrength = 0, rotationSpring = 0;
    bool ambientShown = false;

    std::string soundFile, speechFile;
    int soundLoopTime = 0, speechLoopTime = 0;
    bool soundTestActive = false, speechTestActive = false;
    int lastTestPlayTime = 0;

    WexelTextLabel *joystickAxisLabel = nullptr;
    bool joystickAxisRowsShown = false;
    int controllerType = -1;

    WexelTextLabel *profileListLabel = nullptr;
    WexelSelectList *profileList = nullptr;
    WexelSelectListStyle *profileListStyle = nullptr;
    MenuButtonStyles buttonStyles;

    WexelCheckBox *demoCameraBox = nullptr;
    WexelCheckBox *cameraLockBox = nullptr;
    WexelSlider *rotationStrengthSlider = nullptr;
    WexelSlider *rotationSpringSlider = nullptr;
    WexelTextLabel *rotationStrengthLabel = nullptr;
    WexelTextLabel *rotationSpringLabel = nullptr;
    bool cameraLockState = false;

    WexelButton *controllerTypeButton = nullptr;
    WexelSelectList *controllerTypeList = nullptr;
    WexelButton *clickCatcher = nullptr;
    WexelSelectListStyle *controllerTypeListStyle = nullptr;

    std::string editedProfile;
    IWexelFont *loadedFonts[4] = {};

    std::vector<WexelButton *> retiredButtons;
    std::vector<WexelSelectList *> retiredLists;

    // The slider and fill keys every slider shares.
    std::string sliderImages[6];
    int clipX = 0, clipY = 0, clipW = 0, clipH = 0;
    int sliderStepX = 0, sliderStepY = 0;
};

} // namespace menus
