// The common look and behaviour of every menu: the button styles and sounds
// of the locale GUI bank, builders that place buttons one under another, the
// selectable buttons with their highlight styles, typing into a button with
// a blinking cursor, and Escape as "back".
#pragma once
#include "control/IKeyreader.h"
#include "gui/WexelButton.h"
#include "menus/IGameMenu.h"

#include <list>
#include <map>
#include <string>
#include <utility>

class Wexel;
class WexelWindow;
class WexelTextLabel;
class IWexelImage;

namespace game
{
class Game;
}

namespace ui
{
class GameController;
}

namespace menus
{

// The argument of a select button: the two buttons whose fonts follow it.
using CompanionButtons = std::pair<WexelButton *, WexelButton *>;

// Key codes the menus read.
constexpr int MENU_KEY_ESCAPE = 1;
constexpr int MENU_KEY_BACKSPACE = 14;
constexpr int MENU_KEY_ENTER = 28;

class GameMenuBase : public IGameMenu, public IWexelButtonListener, public ui::IKeyreader
{
  public:
    // Reads the common styles; the concrete menu creates its window after.
    GameMenuBase(WexelWindow *window, Wexel *gui);
    ~GameMenuBase() override;
    GameMenuBase(const GameMenuBase &) = delete;
    GameMenuBase &operator=(const GameMenuBase &) = delete;

    void hide() override;
    void show() override;
    void raise() override;
    bool isVisible() override;
    bool allowsGameUI() override { return false; }
    void update() override;
    void onEscape() override;

    virtual void back();
    // Caption prefix + text; h align 1 left, 2 centre, 3 right.
    virtual WexelButton *addButton(const char *text, int id, IWexelFont *font, IWexelFont *highFont,
                                   IWexelFont *downFont, IWexelFont *disabledFont, int hAlign);
    virtual WexelButton *addLabel(const char *text, int offsetX, int offsetY, IWexelFont *font);
    virtual WexelButton *addSmallButton(const char *text, int id, IWexelFont *font, IWexelFont *highFont,
                                        IWexelFont *downFont, IWexelFont *disabledFont);
    virtual void addSeparator();
    virtual WexelButton *addImageButton(const char *normal, const char *down, const char *high,
                                        const char *disabled, int id, int x, int y, int width, int height);
    // companions: a pair owned by the concrete menu, or null.
    virtual void addSelectButton(const char *text, int index, IWexelFont *font, CompanionButtons *companions);
    virtual WexelButton *addCloseButton(const char *text, int id, int ignored);
    virtual void setHeader(const char *text, IWexelFont *font);
    virtual void beginTextEdit(WexelButton *button, const char *text, const char *prefix);
    virtual void endTextEdit(const char *text);
    virtual void selectButton(int index);
    virtual void highlightButton(int index);
    virtual void unhighlightButton(int index);
    void styleSelectButton(int index, IWexelImage *image, IWexelFont *font, IWexelFont *companionFontToUse);
    // The select styles' fonts from the common button and description font
    // names, normal and pressed; loaded holds them for the caller to delete.
    void loadSelectFonts(IWexelFont *(&loaded)[4]);

    // The base handling of button events; concrete menus call it first.
    void CursorEvent(WexelButtonEvent *event) override;
    // Typed keys from the game controller's key reader.
    void readKey(char ascii, int keycode, const char *keycodeName) override;
    static void logKeyreader(int id, bool released, const char *name);
    // Registers the menu with player 1's controller (logged under the name
    // when given); false when the game has no interface or controller.
    bool registerKeyreader(const char *logName);
    void releaseKeyreader(const char *logName);
    // Player 0..3's controller in the game interface; none without one.
    ui::GameController *getPlayerController(int player) const;
    // The player's has-cursor and control scheme options follow its
    // controller's type.
    void applyControllerOptions(int player);

    // [SECTION] State for concrete menus and tests
    int getSelectedIndex() const { return selectedIndex; }
    WexelButton *getSelectButton(int index) const;
    bool isEditing() const { return editedButton != nullptr; }
    const std::string &getTypedText() const { return typedText; }
    void setEscapeAllowed(bool allowed) { escapeAllowed = allowed; }
    void setReadsKeysItself(bool reads) { readsKeysItself = reads; }

  protected:
    void takeButton(WexelButton *button, int listened);
    static void setButtonFonts(WexelButton *button, IWexelFont *font, IWexelFont *highFont, IWexelFont *downFont,
                               IWexelFont *disabledFont);
    void showEditCaption();
    // The menu sound through the game interface.
    void playSound(const std::string &name);

    WexelWindow *window;
    Wexel *gui;
    game::Game *game = nullptr;

    int buttonWidth, buttonHeight, buttonStepX, buttonStepY;
    std::string buttonImage, buttonImageHigh, buttonImageDown;
    int separatorWidth, separatorHeight;
    int x = 0, y = 0;
    int labelWidth = 0, labelHeight = 0;
    std::string buttonPrefix = " ";

    std::string smallImage, smallImageHigh, smallImageDown, smallImageDisabled;
    IWexelImage *smallDisabledImage = nullptr;
    bool smallDisabledLoaded = false;
    int smallStartX, smallStartY, smallWidth, smallHeight, smallStepX, smallStepY;
    int smallX = 0, smallY = 0;

    int closeX, closeY, closeWidth, closeHeight, closeStepX, closeStepY;
    std::string closeImage, closeImageDown, closeImageHigh;

    std::list<WexelButton *> buttons;
    std::map<int, WexelButton *> selectButtons;
    int highestIndex = 0;
    int selectedIndex = -1;
    IWexelImage *selectImage = nullptr;
    IWexelImage *selectImageHigh = nullptr;
    IWexelFont *selectFont = nullptr;
    IWexelFont *selectFontHigh = nullptr;
    IWexelFont *companionFont = nullptr;
    IWexelFont *companionFontHigh = nullptr;

    std::string buttonFontNormal, buttonFontDown, descFontNormal, descFontDown;

    WexelTextLabel *header = nullptr;
    int headerX, headerY, headerWidth, headerHeight;

    WexelButton *editedButton = nullptr;
    std::string editPrefix, typedText, cursorText;
    bool cursorShown = false;
    int lastBlink = 0;
    int blinkInterval = 500;

    std::string soundClick, soundMouseOver, soundDisabled;
    int keyreaderId = 0;
    ui::GameController *keyreaderController = nullptr;
    bool readsKeysItself = true;
    bool escapeAllowed = true;
};

} // namespace menus
