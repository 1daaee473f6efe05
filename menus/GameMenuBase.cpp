// The menus' common builders, selection, text editing and Escape.
#include "menus/GameMenuBase.h"

#include "control/GameController.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelTextLabel.h"
#include "gui/WexelWindow.h"
#include "ui/GameUI.h"

namespace menus
{

namespace
{
// Listened event values: click, mouse over, mouse leave.
constexpr int EVENTS_CLICK_OVER = 9;
constexpr int EVENTS_CLICK_OVER_LEAVE = 25;
constexpr int WHEEL_BUTTONS = 0x100 | 0x200;

std::string guiText(const char *key)
{
    const char *text = getLocaleGuiString(key);
    return text != nullptr ? text : "";
}

const char *imageName(const std::string &name)
{
    return name.empty() ? nullptr : name.c_str();
}
} // namespace

GameMenuBase::GameMenuBase(WexelWindow *window, Wexel *gui) : window(window), gui(gui)
{
    buttonWidth = getLocaleGuiInt("gui_menu_common_button_w", 0);
    buttonHeight = getLocaleGuiInt("gui_menu_common_button_h", 0);
    buttonStepX = getLocaleGuiInt("gui_menu_common_button_add_x", 0);
    buttonStepY = getLocaleGuiInt("gui_menu_common_button_add_y", 28);
    separatorWidth = getLocaleGuiInt("gui_menu_common_separator_w", 0);
    separatorHeight = getLocaleGuiInt("gui_menu_common_separator_h", 35);
    buttonImage = guiText("gui_menu_common_button_img_normal");
    buttonImageHigh = guiText("gui_menu_common_button_img_high");
    buttonImageDown = guiText("gui_menu_common_button_img_down");

    smallImage = guiText("gui_menu_common_smallbutton_img_normal");
    smallImageHigh = guiText("gui_menu_common_smallbutton_img_high");
    smallImageDown = guiText("gui_menu_common_smallbutton_img_down");
    smallImageDisabled = guiText("gui_menu_common_smallbutton_img_disabled");
    smallStartX = getLocaleGuiInt("gui_menu_common_smallbutton_startadd_x", 0);
    smallStartY = getLocaleGuiInt("gui_menu_common_smallbutton_startadd_y", 0);
    smallWidth = getLocaleGuiInt("gui_menu_common_smallbutton_w", 0);
    smallHeight = getLocaleGuiInt("gui_menu_common_smallbutton_h", 0);
    smallStepX = getLocaleGuiInt("gui_menu_common_smallbutton_add_x", 0);
    smallStepY = getLocaleGuiInt("gui_menu_common_smallbutton_add_y", 0);

    closeX = getLocaleGuiInt("gui_menu_common_closebutton_x", 0);
    closeY = getLocaleGuiInt("gui_menu_common_closebutton_y", 0);
    closeWidth = getLocaleGuiInt("gui_menu_common_closebutton_w", 0);
    closeHeight = getLocaleGuiInt("gui_menu_common_closebutton_h", 0);
    closeStepX = getLocaleGuiInt("gui_menu_common_closebutton_add_x", 0);
    closeStepY = getLocaleGuiInt("gui_menu_common_closebutton_add_y", 0);
    closeImage = guiText("gui_menu_common_closebutton_img_normal");
    closeImageDown = guiText("gui_menu_common_closebutton_img_down");
    closeImageHigh = guiText("gui_menu_common_closebutton_img_high");

    headerX = getLocaleGuiInt("gui_menu_common_header_x", 0);
    headerY = getLocaleGuiInt("gui_menu_common_header_y", 0);
    headerWidth = getLocaleGuiInt("gui_menu_common_header_w", 0);
    headerHeight = getLocaleGuiInt("gui_menu_common_header_h", 0);

    soundClick = guiText("gui_menu_sound_click");
    soundMouseOver = guiText("gui_menu_sound_mouseover");
    soundDisabled = guiText("gui_menu_sound_disabled");
    buttonFontNormal = guiText("gui_menu_common_button_font_normal");
    buttonFontDown = guiText("gui_menu_common_button_font_down");
    descFontNormal = guiText("gui_menu_common_desc_font_normal");
    descFontDown = guiText("gui_menu_common_desc_font_down");
}

GameMenuBase::~GameMenuBase()
{
    // The buttons belong to the concrete menu's windows; only the image the
    // base loaded goes here.
    delete smallDisabledImage;
}

// [SECTION] Window operations

void GameMenuBase::hide()
{
    if (window != nullptr)
        window->Hide();
}

void GameMenuBase::show()
{
    if (window != nullptr)
        window->Show();
}

void GameMenuBase::raise()
{
    if (window != nullptr)
        window->Raise();
}

bool GameMenuBase::isVisible()
{
    return window != nullptr && window->IsVisible();
}

// [SECTION] Builders

void GameMenuBase::takeButton(WexelButton *button, int listened)
{
    button->SetListener(this);
    button->SetListenerMask(listened);
}

WexelButton *GameMenuBase::addButton(const char *text, int id, IWexelFont *font, IWexelFont *highFont,
                                     IWexelFont *downFont, IWexelFont *disabledFont, int hAlign)
{
    std::string caption = buttonPrefix + (text != nullptr ? text : "");
    WexelButton *button = gui->CreateSimpleTextButton(
        window, x, y, buttonWidth, buttonHeight, imageName(buttonImage), imageName(buttonImageDown),
        imageName(buttonImageHigh), caption.c_str(), id, nullptr);
    setButtonFonts(button, font, highFont, downFont, disabledFont);
    button->SetTextHAlign(hAlign);
    button->SetTextVAlign(2);
    takeButton(button, EVENTS_CLICK_OVER);
    x += buttonStepX;
    y += buttonStepY;
    buttons.push_back(button);
    return button;
}

WexelButton *GameMenuBase::addLabel(const char *text, int offsetX, int offsetY, IWexelFont *font)
{
    WexelButton *button =
        gui->CreateSimpleTextButton(window, x + offsetX, y + offsetY, labelWidth, labelHeight, nullptr,
                                    nullptr, nullptr, text != nullptr ? text : "", 3, nullptr);
    takeButton(button, EVENTS_CLICK_OVER);
    button->SetEventMask(0);
    button->SetDisabled(true);
    if (font != nullptr)
    {
        button->SetFont(font);
        button->SetDisabledFont(font);
    }
    button->SetTextHAlign(1);
    buttons.push_back(button);
    return button;
}

WexelButton *GameMenuBase::addSmallButton(const char *text, int id, IWexelFont *font, IWexelFont *highFont,
                                          IWexelFont *downFont, IWexelFont *disabledFont)
{
    if (smallX < x || smallY < y)
    {
        smallX = x + smallStartX;
        smallY = y + smallStartY;
    }
    WexelButton *button = gui->CreateSimpleTextButton(
        window, smallX, smallY, smallWidth, smallHeight, imageName(smallImage), imageName(smallImageDown),
        imageName(smallImageHigh), text != nullptr ? text : "", id, nullptr);
    setButtonFonts(button, font, highFont, downFont, disabledFont);
    takeButton(button, EVENTS_CLICK_OVER);
    button->SetTextHAlign(1);
    if (!smallDisabledLoaded)
    {
        smallDisabledLoaded = true;
        if (!smallImageDisabled.empty())
            smallDisabledImage = gui->LoadWexelImage(smallImageDisabled.c_str());
    }
    if (smallDisabledImage != nullptr)
        button->SetDisabledImage(smallDisabledImage);
    smallX += smallStepX;
    smallY += smallStepY;
    buttons.push_back(button);
    return button;
}

void GameMenuBase::addSeparator()
{
    x += separatorWidth;
    y += separatorHeight;
}

WexelButton *GameMenuBase::addImageButton(const char *normal, const char *down, const char *high,
                                          const char *disabled, int id, int bx, int by, int width, int height)
{
    WexelButton *button = gui->CreateSimpleImageButton(window, bx, by, width, height, normal, down, high,
                                                       disabled, id, nullptr, true);
    takeButton(button, EVENTS_CLICK_OVER);
    buttons.push_back(button);
    return button;
}

void GameMenuBase::addSelectButton(const char *text, int index, IWexelFont *font,
                                   CompanionButtons *companions)
{
    if (index > highestIndex)
        highestIndex = index;
    std::string caption = buttonPrefix + (text != nullptr ? text : "");
    WexelButton *button = gui->CreateSimpleTextButton(
        window, x, y, buttonWidth, buttonHeight, imageName(buttonImage), imageName(buttonImageDown),
        imageName(buttonImageHigh), caption.c_str(), index, companions);
    if (font != nullptr)
        button->SetFont(font);
    button->SetTextHAlign(1);
    takeButton(button, EVENTS_CLICK_OVER_LEAVE);
    x += buttonStepX;
    y += buttonStepY;
    selectButtons.emplace(index, button);
}

WexelButton *GameMenuBase::addCloseButton(const char *text, int id, int)
{
    WexelButton *button = gui->CreateSimpleTextButton(
        window, closeX, closeY, closeWidth, closeHeight, imageName(closeImage), imageName(closeImageDown),
        imageName(closeImageHigh), text != nullptr ? text : "", id, nullptr);
    takeButton(button, EVENTS_CLICK_OVER);
    closeX += closeStepX;
    closeY += closeStepY;
    buttons.push_back(button);
    return button;
}

void GameMenuBase::setHeader(const char *text, IWexelFont *font)
{
    header = gui->CreateTextLabel(window, headerX, headerY, headerWidth, headerHeight,
                                  text != nullptr ? text : "");
    header->SetTextHAlign(1);
    if (font != nullptr)
        header->SetFont(font);
}

// [SECTION] Selection

WexelButton *GameMenuBase::getSelectButton(int index) const
{
    if (selectButtons.empty() || index < 0 || index > highestIndex)
        return nullptr;
    auto found = selectButtons.find(index);
    return found != selectButtons.end() ? found->second : nullptr;
}

void GameMenuBase::selectButton(int index)
{
    if (selectButtons.empty())
        return;
    if (index == -1)
    {
        if (selectedIndex != -1)
            unhighlightButton(selectedIndex);
        return;
    }
    if (getSelectButton(index) == nullptr)
        return;
    if (selectedIndex != -1)
        unhighlightButton(selectedIndex);
    highlightButton(index);
    selectedIndex = index;
}

// A null font leaves that state's font as it is.
void GameMenuBase::setButtonFonts(WexelButton *button, IWexelFont *font, IWexelFont *highFont, IWexelFont *downFont,
                                  IWexelFont *disabledFont)
{
    if (font != nullptr)
        button->SetFont(font);
    if (highFont != nullptr)
        button->SetHighlightedFont(highFont);
    if (downFont != nullptr)
        button->SetDownFont(downFont);
    if (disabledFont != nullptr)
        button->SetDisabledFont(disabledFont);
}

void GameMenuBase::highlightButton(int index)
{
    styleSelectButton(index, selectImageHigh, selectFontHigh, companionFontHigh);
}

void GameMenuBase::unhighlightButton(int index)
{
    styleSelectButton(index, selectImage, selectFont, companionFont);
}

// A missing image or font leaves that part of the button as it is.
void GameMenuBase::styleSelectButton(int index, IWexelImage *image, IWexelFont *font, IWexelFont *companionFontToUse)
{
    WexelButton *button = getSelectButton(index);
    if (button == nullptr)
        return;
    if (image != nullptr)
        button->SetImage(image);
    if (font != nullptr)
        button->SetFont(font);
    auto *companions = static_cast<CompanionButtons *>(button->GetArgument());
    if (companions != nullptr && companionFontToUse != nullptr)
        for (WexelButton *companion : {companions->first, companions->second})
            if (companion != nullptr)
                companion->SetFont(companionFontToUse);
}

void GameMenuBase::loadSelectFonts(IWexelFont *(&loaded)[4])
{
    const std::string *fontNames[4] = {&buttonFontNormal, &buttonFontDown, &descFontNormal, &descFontDown};
    for (int i = 0; i < 4; ++i)
        loaded[i] = fontNames[i]->empty() ? nullptr : gui->LoadFont(fontNames[i]->c_str());
    selectFont = loaded[0];
    selectFontHigh = loaded[1];
    companionFont = loaded[2];
    companionFontHigh = loaded[3];
}

// [SECTION] Events, keys and text editing

void GameMenuBase::playSound(const std::string &name)
{
    if (game == nullptr)
        return;
    if (ui::GameUI *gameUI = game->getGameUI())
        gameUI->playGUISound(name.c_str(), 100);
}

void GameMenuBase::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->button == nullptr)
        return;
    int id = event->button->GetId();
    switch (event->type)
    {
    case 1:
        if ((event->buttons & WHEEL_BUTTONS) != 0)
            return;
        selectButton(id);
        playSound(soundClick);
        break;
    case 8:
        playSound(soundMouseOver);
        highlightButton(id);
        break;
    case 16:
        if (id != selectedIndex)
            unhighlightButton(id);
        break;
    default:
        break;
    }
}

void GameMenuBase::back()
{
    if (escapeAllowed && editedButton == nullptr)
        closeMenu();
}

void GameMenuBase::onEscape()
{
    if (!readsKeysItself)
        back();
}

void GameMenuBase::showEditCaption()
{
    if (editedButton != nullptr)
        editedButton->SetText((editPrefix + typedText + cursorText).c_str());
}

void GameMenuBase::beginTextEdit(WexelButton *button, const char *text, const char *prefix)
{
    if (editedButton != nullptr)
    {
        std::string finished = typedText;
        endTextEdit(finished.c_str());
    }
    editPrefix = prefix != nullptr ? prefix : "";
    editedButton = button;
    typedText = text != nullptr ? text : "";
    if (editedButton != nullptr)
        editedButton->SetText(editPrefix.c_str());
}

void GameMenuBase::endTextEdit(const char *text)
{
    if (editedButton == nullptr)
        return;
    editedButton->SetText((editPrefix + (text != nullptr ? text : "")).c_str());
    editedButton = nullptr;
}

void GameMenuBase::update()
{
    if (editedButton == nullptr)
        return;
    int now = Timer::getTime();
    if (now - lastBlink > blinkInterval)
    {
        cursorShown = !cursorShown;
        cursorText.assign(cursorShown ? 1 : 0, '_');
        lastBlink = now;
    }
    showEditCaption();
}

void GameMenuBase::readKey(char ascii, int keycode, const char *)
{
    if (editedButton == nullptr)
    {
        if (readsKeysItself && keycode == MENU_KEY_ESCAPE)
            back();
        return;
    }
    if (keycode == MENU_KEY_ESCAPE)
        endTextEdit("");
    else if (keycode == MENU_KEY_ENTER)
    {
        std::string finished = typedText;
        endTextEdit(finished.c_str());
    }
    else if (keycode == MENU_KEY_BACKSPACE)
    {
        if (!typedText.empty())
            typedText.pop_back();
    }
    else if (ascii != 0)
        typedText += ascii;
    showEditCaption();
}

bool GameMenuBase::registerKeyreader(const char *logName)
{
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    keyreaderController = gameUI != nullptr ? gameUI->getController(0) : nullptr;
    if (keyreaderController == nullptr)
        return false;
    keyreaderId = keyreaderController->addKeyreader(this);
    if (logName != nullptr)
        logKeyreader(keyreaderId, false, logName);
    return true;
}

void GameMenuBase::releaseKeyreader(const char *logName)
{
    if (keyreaderController == nullptr)
        return;
    keyreaderController->removeKeyreader(keyreaderId);
    if (logName != nullptr)
        logKeyreader(keyreaderId, true, logName);
    keyreaderController = nullptr;
}

ui::GameController *GameMenuBase::getPlayerController(int player) const
{
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    return gameUI != nullptr && player >= 0 && player < ui::GameUI::playerCount
               ? gameUI->getController(player)
               : nullptr;
}

void GameMenuBase::applyControllerOptions(int player)
{
    static const int cursorOptions[4] = {
        game::OPTION_1ST_PLAYER_HAS_CURSOR, game::OPTION_2ND_PLAYER_HAS_CURSOR,
        game::OPTION_3RD_PLAYER_HAS_CURSOR, game::OPTION_4TH_PLAYER_HAS_CURSOR};
    static const int schemeOptions[4] = {
        game::OPTION_1ST_PLAYER_CONTROL_SCHEME, game::OPTION_2ND_PLAYER_CONTROL_SCHEME,
        game::OPTION_3RD_PLAYER_CONTROL_SCHEME, game::OPTION_4TH_PLAYER_CONTROL_SCHEME};
    ui::GameController *controller = getPlayerController(player);
    if (controller == nullptr)
        return;
    game::GameOptionManager *options = game::GameOptionManager::getInstance();
    options->setBooleanOptionValue(cursorOptions[player], controller->isMouseControllerType());
    options->setIntOptionValue(schemeOptions[player], controller->getControllerType());
}

void GameMenuBase::logKeyreader(int id, bool released, const char *name)
{
    Logger::getInstance()->debug(std::string(name != nullptr ? name : "") + " " +
                                 (released ? "released keyreader " : "created keyreader ") +
                                 std::to_string(id));
}

} // namespace menus
