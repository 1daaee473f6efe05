// The menu screen: its windows, the menu stack and history, the background
// alternatives' cross-fade.
#include "menus/MenuCollection.h"

#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "core/Timer.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "gui/WexelWindow.h"
#include "menus/CreditsMenu.h"
#include "menus/LoadGameMenu.h"
#include "menus/MainMenu.h"
#include "menus/NewGameMenu.h"
#include "menus/OptionsMenu.h"
#include "menus/ProfilesMenu.h"
#include "sound/SoundMixer.h"
#include "ui/GameUI.h"

#include <memory>
#include <string>

namespace menus
{

namespace
{
// Runs the menu screen: it builds the background and foreground windows, keeps a stack of menus
// between them and cross-fades the background pictures. The constructor builds the windows and
// fonts first, because menus use both, and then opens the main menu at the bottom of the stack.
// Opening sets the current menu aside, closing brings the last one back, and run() drives the fade
// and the current menu each frame. Menus call back into the collection to open or close others,
// set a background or load a game.
constexpr int screenWidth = 1024;
constexpr int screenHeight = 768;
// A data file naming more would only slow the menu's start.
constexpr int maxAlternatives = 64;

std::string guiText(const std::string &key)
{
    const char *text = getLocaleGuiString(key.c_str());
    return text != nullptr ? text : "";
}

int guiInt(const std::string &key, int defaultValue)
{
    return getLocaleGuiInt(key.c_str(), defaultValue);
}

// Options that do not exist count as on.
bool optionOnByDefault(const char *name)
{
    game::GameOption *option = game::GameOptionManager::getInstance()->getOptionByName(name);
    return option == nullptr || option->getBooleanValue();
}
} // namespace

// One picture of the background cycle. Its display time counts from the switch to it; its fade
// time is used once it has been replaced. The collection deletes the image.
struct BackgroundAlternative
{
    IWexelImage *image = nullptr;
    int displayTime = 0;
    int fadeTime = 0;
};

// Holds the state behind MenuCollection. Whenever a menu is current, history has one entry more
// than setAside: its last entry is the current menu's id, the others belong to the menus set
// aside, in the same order.
class MenuCollectionImpl
{
  public:
    MenuCollection &outer;
    Wexel *gui;
    game::Game *game;
    MenuCollection::MenuFactory factory;
    WexelWindow *backgroundWindow = nullptr;
    WexelWindow *foregroundWindow = nullptr;
    // The back button shows the current alternative and the front one the picture being faded out.
    // Both stay null when there are no alternatives.
    WexelButton *alternativeBack = nullptr;
    WexelButton *alternativeFront = nullptr;
    WexelButton *videoButton = nullptr;
    // Carries the picture a menu asks for through setBackgroundImage.
    WexelButton *overrideButton = nullptr;
    IWexelImage *overrideImage = nullptr;
    // Null until startBackground creates it.
    WexelButton *logoButton = nullptr;
    IWexelImage *videoImage = nullptr;
    IWexelImage *logoImage = nullptr;
    std::vector<BackgroundAlternative> alternatives;
    int currentAlternative = 0;
    int previousAlternative = 0;
    int lastSwitch = 0;
    MenuFonts fonts;
    // The one menu that is updated and gets Escape; none if no menu could be made or the last was
    // closed.
    std::unique_ptr<IGameMenu> current;
    std::vector<int> history;
    std::vector<std::unique_ptr<IGameMenu>> setAside;

    MenuCollectionImpl(MenuCollection &outer, Wexel *gui, game::Game *game,
                       MenuCollection::MenuFactory factory)
        : outer(outer), gui(gui), game(game), factory(std::move(factory))
    {
    }
    void build();
    void runAlternatives();
};

// Creates what the menus rely on, so it must run before the first openMenu: a menu's constructor
// may set the override picture and is handed the fonts. Both windows end up hidden until showAll.
void MenuCollectionImpl::build()
{
    backgroundWindow =
        gui->CreateSimpleWindow(guiInt("gui_menu_background_x", 0), guiInt("gui_menu_background_y", 0),
                                guiInt("gui_menu_background_w", 1), guiInt("gui_menu_background_h", 1),
                                guiText("gui_menu_background_img").c_str(), 0);
    const char *count = nullptr;
    int alternativeCount = 0;
    game::KRLocaleManager *locale = game::KRLocaleManager::getInstance();
    // A missing count leaves 0, which skips the alternatives altogether.
    if (locale->tryGetString(game::KRLocaleManager::BANK_GUI, "gui_menu_background_alternatives", &count) &&
        count != nullptr)
        alternativeCount = stringToIntOrDefault(count, 0);
    if (alternativeCount > maxAlternatives)
    {
        Logger::getInstance()->warning(
            "MenuCollection::MenuCollection - Too many background alternatives, using " +
            std::to_string(maxAlternatives) + ".");
        alternativeCount = maxAlternatives;
    }
    if (alternativeCount > 0)
    {
        int ax = guiInt("gui_menu_background_alternatives_x", 0),
            ay = guiInt("gui_menu_background_alternatives_y", 0);
        int aw = guiInt("gui_menu_background_alternatives_w", 0),
            ah = guiInt("gui_menu_background_alternatives_h", 0);
        alternativeBack = gui->CreateSimpleImageButton(backgroundWindow, ax, ay, aw, ah, nullptr, nullptr,
                                                       nullptr, 0, nullptr);
        alternativeFront = gui->CreateSimpleImageButton(backgroundWindow, ax, ay, aw, ah, nullptr, nullptr,
                                                        nullptr, 0, nullptr);
        // These buttons serve as plain pictures: disabled, they show their disabled image, which
        // is why images are set through SetDisabledImage.
        alternativeBack->SetDisabled(true);
        alternativeFront->SetDisabled(true);
        for (int i = 0; i < alternativeCount; ++i)
        {
            // Numbering starts at 0, so the first entry reads gui_menu_background_alt0_img, _time
            // and _fade.
            std::string key = "gui_menu_background_alt" + std::to_string(i);
            BackgroundAlternative entry;
            std::string image = guiText(key + "_img");
            entry.image = image.empty() ? nullptr : gui->LoadWexelImage(image.c_str());
            entry.displayTime = guiInt(key + "_time", 0);
            entry.fadeTime = guiInt(key + "_fade", 0);
            // An entry without an image still takes its turn in the cycle.
            alternatives.push_back(entry);
        }
        // Entry 0 exists because the count is above 0. The front button starts empty, so the first
        // picture appears without a cross-fade.
        alternativeBack->SetDisabledImage(alternatives[0].image);
        lastSwitch = Timer::getTime();
    }
    foregroundWindow =
        gui->CreateSimpleWindow(guiInt("gui_menu_foreground_x", 0), guiInt("gui_menu_foreground_y", 0),
                                guiInt("gui_menu_foreground_w", 1), guiInt("gui_menu_foreground_h", 1),
                                guiText("gui_menu_foreground_img").c_str(), 0);
    foregroundWindow->SetUnmovable();
    videoButton = gui->CreateSimpleImageButton(
        backgroundWindow, guiInt("gui_menu_video_x", 0), guiInt("gui_menu_video_y", 0),
        guiInt("gui_menu_video_w", screenWidth), guiInt("gui_menu_video_h", screenHeight), nullptr, nullptr,
        nullptr, 0, nullptr);
    videoButton->SetDisabled(true);
    overrideButton = gui->CreateSimpleImageButton(backgroundWindow, 0, 0, screenWidth, screenHeight, nullptr,
                                                  nullptr, nullptr, 0, nullptr);
    overrideButton->SetDisabled(true);
    backgroundWindow->Hide();
    foregroundWindow->Hide();
    backgroundWindow->SetReactMask(0);
    foregroundWindow->SetReactMask(0);
    gui->SetCursorImageState(0, 1);
    auto loadFont = [this](const char *key) -> IWexelFont *
    {
        std::string file = guiText(key);
        return file.empty() ? nullptr : gui->LoadFont(file.c_str());
    };
    fonts.big = loadFont("gui_menu_font_big");
    fonts.medium = loadFont("gui_menu_font_medium");
    fonts.mediumHigh = loadFont("gui_menu_font_medium_high");
    fonts.little = loadFont("gui_menu_font_little");
    fonts.littleHigh = loadFont("gui_menu_font_little_high");
    backgroundWindow->StartEffect(WEXEL_EFFECT_FADE_IN, 3000);
    foregroundWindow->StartEffect(WEXEL_EFFECT_FADE_IN, 3000);
}

// Either switches to the next alternative or moves the running fade on by one step. The switch is
// tested first, so a fade longer than the new picture's display time is cut off by the next
// switch.
void MenuCollectionImpl::runAlternatives()
{
    if (alternatives.empty())
        return;
    int now = Timer::getTime();
    int elapsed = now - lastSwitch;
    if (elapsed >= alternatives[size_t(currentAlternative)].displayTime)
    {
        // Counts from this frame rather than from the due time, so a late frame shifts the cycle
        // instead of skipping pictures.
        lastSwitch = now;
        previousAlternative = currentAlternative;
        // Wraps round: three alternatives run 0, 1, 2, 0. A single one follows itself.
        currentAlternative = (currentAlternative + 1) % int(alternatives.size());
        alternativeBack->SetDisabledImage(alternatives[size_t(currentAlternative)].image);
        alternativeFront->SetDisabledImage(alternatives[size_t(previousAlternative)].image);
        // The old picture starts out fully covering the new one and then gives way to it.
        alternativeFront->SetTransparency(0);
        return;
    }
    // The replaced picture's own fade time applies, not that of the new one.
    int fade = alternatives[size_t(previousAlternative)].fadeTime;
    // A fade time of 0 keeps the replaced image until the next switch. A
    // frame that lands past the fade's end still ends it.
    if (fade <= 0 || alternativeFront->GetDisabledImage() == nullptr)
        return;
    if (elapsed >= fade)
        alternativeFront->SetDisabledImage(nullptr);
    else
        alternativeFront->SetTransparency(int(float(elapsed) / float(fade) * 100.0f));
}

// The null factory makes createMenu use the built-in menus.
MenuCollection::MenuCollection(Wexel *gui, game::Game *game, int client, bool startBackground, int menuId)
    : MenuCollection(gui, game, client, startBackground, menuId, nullptr)
{
}

MenuCollection::MenuCollection(Wexel *gui, game::Game *game, int, bool start, int menuId, MenuFactory factory)
    : impl(std::make_unique<MenuCollectionImpl>(*this, gui, game, std::move(factory)))
{
    impl->build();
    // Opened first so that it lies under whatever menuId asks for, and closing that one returns to
    // it.
    openMenu(MENU_MAIN);
    if (start)
        startBackground();
    if (menuId != MENU_MAIN)
        openMenu(menuId);
}

// Menus go first, from the top down, while the windows and fonts they use still exist. Closing
// them one by one gives each its onClose, which is how the load menu remembers its slot here too.
// Pictures are deleted after the windows whose buttons show them.
MenuCollection::~MenuCollection()
{
    while (!impl->history.empty())
        closeMenu();
    impl->current.reset();
    impl->setAside.clear();
    // The buttons go with their windows.
    delete impl->backgroundWindow;
    delete impl->foregroundWindow;
    delete impl->overrideImage;
    delete impl->videoImage;
    delete impl->logoImage;
    for (BackgroundAlternative &entry : impl->alternatives)
        delete entry.image;
    for (IWexelFont *font : {impl->fonts.big, impl->fonts.medium, impl->fonts.mediumHigh, impl->fonts.little,
                             impl->fonts.littleHigh})
        delete font;
}

void MenuCollection::showAll()
{
    impl->backgroundWindow->Show();
    if (impl->current)
        impl->current->show();
    impl->foregroundWindow->Show();
}

void MenuCollection::hideAll()
{
    impl->backgroundWindow->Hide();
    if (impl->current)
        impl->current->hide();
    impl->foregroundWindow->Hide();
}

// Sets the main picture and the logo, each as a video where allowed and otherwise as a still
// image. It can run again: images already made are kept, and only the logo button is created anew.
void MenuCollection::startBackground()
{
    // In combat no video is made, whatever the option says.
    bool videoAllowed = optionOnByDefault("menu_video_enabled") && !(impl->game && impl->game->isInCombat());
    // The videos' sound goes into the interface's mixer, when there is one.
    ui::GameUI *gameUI = impl->game != nullptr ? impl->game->getGameUI() : nullptr;
    IPCMStreamBuilder *sound = gameUI != nullptr && gameUI->getSoundMixer() != nullptr
                                   ? gameUI->getSoundMixer()->getPCMStreamBuilder()
                                   : nullptr;
    if (videoAllowed && impl->videoImage == nullptr)
        impl->videoImage = impl->gui->ConvertVideoToImage(guiText("gui_menu_video_video").c_str(), sound);
    // Reached with no image both when videos are off and when the conversion gave none.
    if (impl->videoImage == nullptr)
    {
        std::string image = guiText("gui_menu_video_image");
        impl->videoImage = image.empty() ? nullptr : impl->gui->LoadWexelImage(image.c_str());
    }
    impl->videoButton->SetDisabledImage(impl->videoImage);
    // Null on the first run, where delete does nothing.
    delete impl->logoButton;
    impl->logoButton = impl->gui->CreateSimpleImageButton(
        impl->foregroundWindow, guiInt("gui_menu_logo_x", 0), guiInt("gui_menu_logo_y", 0),
        guiInt("gui_menu_logo_w", 1), guiInt("gui_menu_logo_h", 1), nullptr, nullptr, nullptr, 0, nullptr);
    if (videoAllowed && optionOnByDefault("menu_logo_video_enabled") && impl->logoImage == nullptr)
        impl->logoImage = impl->gui->ConvertVideoToImage(guiText("gui_menu_logo_video").c_str(), sound);
    if (impl->logoImage == nullptr)
    {
        std::string image = guiText("gui_menu_logo_img");
        impl->logoImage = image.empty() ? nullptr : impl->gui->LoadWexelImage(image.c_str());
    }
    impl->logoButton->SetDisabled(true);
    impl->logoButton->SetDisabledImage(impl->logoImage);
}

bool MenuCollection::run()
{
    impl->runAlternatives();
    if (!impl->current)
        return false;
    impl->current->update();
    // Tested again because the update may have closed the last menu.
    return impl->current && impl->current->allowsGameUI();
}

void MenuCollection::onEscape()
{
    if (impl->current)
        impl->current->onEscape();
}

// The caller owns the result and must expect null for an unknown id. A factory given to the
// constructor replaces the whole built-in choice, the main menu included.
IGameMenu *MenuCollection::createMenu(int menuId)
{
    if (impl->factory)
        return impl->factory(*this, impl->fonts, menuId);
    switch (menuId)
    {
    case MENU_MAIN:
        return new MainMenu(this, impl->fonts, impl->gui, impl->game);
    case MENU_LOAD_GAME:
        return new LoadGameMenu(this, impl->fonts, impl->gui, impl->game);
    case MENU_PROFILES:
        return new ProfilesMenu(this, impl->fonts, impl->gui, impl->game);
    case MENU_CREDITS:
        return new CreditsMenu(this, impl->fonts, impl->gui, impl->game);
    case MENU_NEW_GAME:
        return new NewGameMenu(this, impl->fonts, impl->gui, impl->game);
    case MENU_OPTIONS:
        return new OptionsMenu(this, impl->fonts, impl->gui, impl->game);
    default:
        return nullptr;
    }
}

// Puts a new menu on top of the stack. Opening the load menu over the main menu turns the history
// from 0 into 0, 1, with the main menu set aside.
void MenuCollection::openMenu(int menuId)
{
    impl->gui->SetCursorImageState(0, 1);
    // Made before the stack is touched, so a failure leaves the current menu in place.
    std::unique_ptr<IGameMenu> menu(createMenu(menuId));
    if (!menu)
    {
        Logger::getInstance()->warning("MenuCollection::openMenu - No menu of id " + std::to_string(menuId) +
                                       ".");
        return;
    }
    // The object does not move when its unique_ptr does, so this pointer stays valid after it is
    // set aside.
    IGameMenu *previous = impl->current.get();
    if (impl->current)
        impl->setAside.push_back(std::move(impl->current));
    impl->current = std::move(menu);
    // The new menu's windows already exist, so this lifts the earlier menu, such as the main bar,
    // above them. The foreground is raised last to stay on top of both.
    if (previous != nullptr)
        previous->raise();
    impl->foregroundWindow->Raise();
    impl->history.push_back(menuId);
    impl->current->show();
}

// Takes the top menu off and shows the one below: a history of 0, 1 becomes 0 and the main menu is
// current again. The caller may be the menu deleted here, so it must not use its members
// afterwards.
void MenuCollection::closeMenu()
{
    if (impl->history.empty())
        return;
    impl->history.pop_back();
    if (impl->current)
    {
        // Called while the menu is still whole, since it may need its state, as the load menu does
        // to store its selection.
        impl->current->onClose();
        impl->current.reset();
    }
    if (!impl->setAside.empty())
    {
        impl->current = std::move(impl->setAside.back());
        impl->setAside.pop_back();
    }
    if (impl->current)
        impl->current->show();
    impl->foregroundWindow->Raise();
}

// Replaces the top menu without changing the depth: a history of 0, 1 changed to menu 5 becomes 0,
// 5. The old menu gets no onClose, so a load menu left this way does not store its slot.
void MenuCollection::changeMenu(int menuId)
{
    std::unique_ptr<IGameMenu> menu(createMenu(menuId));
    if (!menu)
    {
        Logger::getInstance()->warning("MenuCollection::changeMenu - No menu of id " +
                                       std::to_string(menuId) + ".");
        return;
    }
    if (!impl->history.empty())
        impl->history.pop_back();
    // Deletes the old menu, which has existed beside the new one until now.
    impl->current = std::move(menu);
    if (!impl->setAside.empty())
        impl->setAside.back()->raise();
    impl->foregroundWindow->Raise();
    impl->history.push_back(menuId);
    impl->current->show();
}

// Null or an empty name removes the picture, so the normal background shows again.
void MenuCollection::setBackgroundImage(const char *imageName)
{
    // Detached first, so the button does not point to a deleted image.
    impl->overrideButton->SetDisabledImage(nullptr);
    delete impl->overrideImage;
    impl->overrideImage = nullptr;
    if (imageName != nullptr && imageName[0] != '\0')
        impl->overrideImage = impl->gui->LoadWexelImage(imageName);
    impl->overrideButton->SetDisabledImage(impl->overrideImage);
}

void MenuCollection::newGame()
{
    if (impl->game != nullptr)
        impl->game->loadGame("new");
}

// The slot number as text is the name of the save: slot 3 loads "3". Without a game nothing
// happens.
void MenuCollection::loadSlot(int slot)
{
    if (impl->game != nullptr)
        impl->game->loadGame(std::to_string(slot).c_str());
}

// Still owned by the collection and gone once closed. The main menu compares it with itself to see
// whether a submenu really opened.
IGameMenu *MenuCollection::getCurrentMenu() const
{
    return impl->current.get();
}

const std::vector<int> &MenuCollection::getHistory() const
{
    return impl->history;
}

// One less than the history's length while a menu is current.
int MenuCollection::getSetAsideCount() const
{
    return int(impl->setAside.size());
}

// Null when the locale names no alternatives.
WexelButton *MenuCollection::getAlternativeBack() const
{
    return impl->alternativeBack;
}

WexelButton *MenuCollection::getAlternativeFront() const
{
    return impl->alternativeFront;
}

WexelButton *MenuCollection::getOverrideButton() const
{
    return impl->overrideButton;
}

// The fonts are lent: they are deleted with the collection, after its menus.
const MenuFonts &MenuCollection::getFonts() const
{
    return impl->fonts;
}

} // namespace menus
