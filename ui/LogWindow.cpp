// The log screen.
#include "ui/LogWindow.h"

#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelDriver.h"
#include "gui/WexelFormattedText.h"
#include "scripting/GameScripting.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "ui/ScreenLayout.h"
#include "ui/WindowEffectLayers.h"

namespace ui
{

using namespace layout;

namespace
{
// Kept across log windows and missions. Nothing changes the type: the log
// lists entries of type 0.
int currentType = 0;
std::string lastChosenName;

GameUI *interfaceOf(game::Game *game)
{
    return game != nullptr ? game->getGameUI() : nullptr;
}
} // namespace

const std::string &LogWindow::getLastChosenName()
{
    return lastChosenName;
}

void LogWindow::resetLastChosen()
{
    lastChosenName.clear();
}

// Without a toolkit or a window the constructor stops early and the remaining pointers stay null.
// The other methods test for that, so such an object can still be called and deleted.
LogWindow::LogWindow(game::Game *game, Wexel *gui, LogEntryRegistry *entries) : game(game), gui(gui), entries(entries)
{
    if (gui == nullptr)
        return;
    // 1.
    window = gui->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
    if (window == nullptr)
        return;
    window->Hide();
    // The window keeps its reaction to the cursor: in this toolkit a window
    // that reacts to no cursor hides its buttons from it too, and the list
    // and "Back" are to be clicked.
    window->SetEffectListener(this);
    // 2.
    if (game != nullptr && game->getGameScripting() != nullptr)
        game->getGameScripting()->setGlobalIntVariableValue("new_log_entry", 0);
    // 3. The two pictures.
    auto picture = [&](const std::string &prefix)
    {
        // A picture is an image button without a listener, disabled at once, so that it only
        // decorates. The prefix names its keys: "_x", "_y", "_w", "_h" and "_image".
        WexelButton *button = gui->CreateSimpleImageButton(
            window, guiInt(prefix + "_x"), guiInt(prefix + "_y"), guiInt(prefix + "_w"), guiInt(prefix + "_h"),
            nullptr, nullptr, nullptr, orNull(guiFile(prefix + "_image")), 0, nullptr, true);
        if (button != nullptr)
            button->SetDisabled(true);
        return button;
    };
    textBackground = picture("gui_log_text_area_background");
    listBackground = picture("gui_log_selectlist_background");
    // 4.
    exitButton = gui->CreateSimpleTextButton(
        window, guiInt("gui_log_exit_x"), guiInt("gui_log_exit_y"), guiInt("gui_log_exit_w"), guiInt("gui_log_exit_h"),
        orNull(guiFile("gui_log_exit_image")), orNull(guiFile("gui_log_exit_image_down")),
        orNull(guiFile("gui_log_exit_image_highlight")), guiText("gui_map_exit").c_str(), 0);
    if (exitButton != nullptr)
    {
        // Without the listener a click on the button would never reach CursorEvent().
        exitButton->SetListener(this);
        if (defaultGuiResources().ingameFont != nullptr)
            exitButton->SetFont(defaultGuiResources().ingameFont);
    }
    // 5. Rows: unselected, selected, new selected, new unselected; arrows.
    WexelButtonStyle *unselected = style("gui_log_unselected_item");
    WexelButtonStyle *selected = style("gui_log_selected_item");
    WexelButtonStyle *newSelected = style("gui_log_new_selected_item");
    WexelButtonStyle *newUnselected = style("gui_log_new_unselected_item");
    WexelButtonStyle *down = style("gui_log_arrow_down");
    WexelButtonStyle *up = style("gui_log_arrow_up");
    // The list is as wide as one row and as high as the configured number of rows: 10 rows of
    // height 20 make 200. The style takes the up arrow before the down arrow.
    listStyle = std::make_unique<WexelSelectListStyle>(unselected, selected, newSelected, newUnselected, up, down,
                                                       unselected->sizeX,
                                                       unselected->sizeY * guiInt("gui_log_number_of_items"),
                                                       down->sizeX, down->sizeY);
    // 6.
    textArea = new WexelFormattedText(window, gui, guiInt("gui_log_text_area_x"), guiInt("gui_log_text_area_y"),
                                      guiInt("gui_log_text_area_w"), guiInt("gui_log_text_area_h"), 0);
    // These fonts stay owned by this window's fonts list. The text area only uses them, so they
    // must outlive it.
    textArea->SetDefaultFont(font("gui_log_text_area_font_default"));
    textArea->RegisterFont("b", font("gui_log_text_area_font_bold"));
    textArea->RegisterFont("i", font("gui_log_text_area_font_italic"));
    textArea->RegisterFont("u", font("gui_log_text_area_font_underline"));
    textArea->RegisterFont("h1", font("gui_log_text_area_font_h1"));
    // 7. The entry chosen last, by its name.
    fillList(currentType);
    // Going through select() restores the text and marks the entry read, just as a click does. If
    // the entry is not in the list now, nothing is chosen and the text stays empty.
    for (size_t i = 0; i < listed.size(); ++i)
        if (!lastChosenName.empty() && listed[i].name == lastChosenName)
        {
            select(int(i));
            break;
        }
    // 8.
    const int position[2] = {0, 0}, size[2] = {1024, 768};
    layers = std::make_unique<WindowEffectLayers>(gui, orNull(guiFile("gui_log_window_effect_layer1_image")),
                                                  orNull(guiFile("gui_log_window_effect_layer2_image")),
                                                  orNull(guiFile("gui_log_window_effect_layer3_image")), position,
                                                  size);
}

// The order follows who uses what: the controls go before their window, the list before the list
// style it was given, that style before the button styles it points to, and those before their
// images and fonts. The "Back" button's font belongs to the shared resources and is not deleted
// here.
LogWindow::~LogWindow()
{
    delete textArea;
    delete exitButton;
    delete textBackground;
    delete listBackground;
    delete list;
    layers.reset();
    delete window;
    listStyle.reset();
    styles.clear();
    for (IWexelImage *loaded : images)
        delete loaded;
    for (IWexelFont *loaded : fonts)
        delete loaded;
}

// A loaded image is kept in images until the destructor. A failed load is not stored, and the
// caller gets null.
IWexelImage *LogWindow::image(const std::string &key)
{
    IWexelImage *loaded = gui->LoadWexelImage(orNull(guiFile(key)));
    if (loaded != nullptr)
        images.push_back(loaded);
    return loaded;
}

IWexelFont *LogWindow::font(const std::string &key)
{
    IWexelFont *loaded = gui->LoadFont(orNull(guiFile(key)));
    if (loaded != nullptr)
        fonts.push_back(loaded);
    return loaded;
}

// Builds a button style from the keys that start with s; "gui_log_arrow_up" reads
// "gui_log_arrow_up_norm", "gui_log_arrow_up_w" and so on. The constructor takes the images as
// normal, down, disabled, high, which is not the order they are loaded in. The returned pointer
// stays valid while styles grows, since the vector holds only pointers to the styles.
WexelButtonStyle *LogWindow::style(const std::string &s)
{
    IWexelImage *normal = image(s + "_norm"), *high = image(s + "_high"), *down = image(s + "_down"),
                *disabled = image(s + "_disa");
    styles.push_back(std::make_unique<WexelButtonStyle>(normal, down, disabled, high, font(s + "_font"),
                                                        guiInt(s + "_w"), guiInt(s + "_h")));
    return styles.back().get();
}

// Builds the list anew. Row i of the list and listed[i] must be the same entry, because select()
// uses one index for both.
void LogWindow::fillList(int type)
{
    // 1.
    currentType = type;
    delete list;
    list = nullptr;
    // Cleared before the early return below, so that without a game or registry no old entries
    // remain selectable.
    listed.clear();
    // 2.
    list = gui->CreateSelectList(window, guiInt("gui_log_select_list_x"), guiInt("gui_log_select_list_y"),
                                 listStyle.get(), 0, nullptr, nullptr, false, -1);
    if (list != nullptr)
        list->SetListener(this);
    // 3.
    if (entries == nullptr || game == nullptr)
        return;
    // Must come before getActiveEntries(), which only returns what the last refresh read.
    entries->refresh(*game);
    // 4.
    for (const LogEntry &entry : entries->getActiveEntries())
    {
        // Skipped before either the list or listed is touched, which keeps their indexes equal.
        if (entry.type != currentType)
            continue;
        if (list != nullptr)
        {
            list->AddItem(entry.description.c_str(), entry.description.c_str(), false);
            // The mark gives an unread entry its "new" look. The row just added is the last one,
            // hence the count less 1.
            list->SetMarked(list->GetItemCount() - 1, !entry.isRead());
        }
        listed.push_back(entry);
    }
}

void LogWindow::open()
{
    if (layers)
    {
        // The layers are raised first and the window after them, so that the window ends up on
        // top.
        layers->raise();
        layers->fadeIn(fadeMs);
    }
    if (window == nullptr)
        return;
    window->Raise();
    window->StartEffect(WEXEL_EFFECT_FADE_IN, fadeMs);
    window->Show();
}

// Only starts the fade-out. Hiding and deletion follow in EffectEvent() when the fade has ended,
// so the object must live until then.
void LogWindow::close()
{
    if (window != nullptr)
        window->StartEffect(WEXEL_EFFECT_FADE_OUT, fadeMs);
    if (layers)
        layers->fadeOut(fadeMs);
    // isOpen() is false from here on, although the window is still visible while it fades.
    opened = false;
    if (GameUI *ui = interfaceOf(game))
        ui->onLogWindowClosed();
}

void LogWindow::update(int elapsedMs)
{
    // The overlay layers are the only part of the screen that needs time passed to it.
    if (layers)
        layers->advance(elapsedMs);
}

// Clicks and the constructor's restored choice both come through here, so text, read state, list
// look and remembered name change together.
void LogWindow::select(int row)
{
    // 1.
    if (row < 0 || row >= int(listed.size()))
        return;
    LogEntry &entry = listed[size_t(row)];
    // 2.
    shownText = cutHeaderSections(entry.text);
    if (textArea != nullptr)
        textArea->SetText(shownText);
    // 3.
    entry.setRead(true, game);
    // 4.
    if (list != nullptr)
        list->SetMarked(row, false);
    lastChosenName = entry.name;
}

void LogWindow::SelectListEvent(WexelSelectListEvent *event)
{
    if (event != nullptr && event->kind == WEXEL_LIST_SELECTED)
        select(event->itemIndex);
}

void LogWindow::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->type != 1 || event->button != exitButton)
        return;
    // With an interface the request goes through it, so that it can keep track of its screens;
    // without one the window starts its own fade-out.
    if (GameUI *ui = interfaceOf(game))
        ui->closeGameScreen(2, true, 0);
    else
        close();
}

void LogWindow::EffectEvent(WexelWindowEvent *event)
{
    // The end of the fade-in also arrives here and must not hide the window.
    if (event == nullptr || event->type != WEXEL_EFFECT_FADE_OUT)
        return;
    if (window != nullptr)
        window->Hide();
    if (layers)
        layers->hide();
    // The interface deletes it after this event.
    if (GameUI *ui = interfaceOf(game))
        ui->deleteLogWindow();
}

} // namespace ui
