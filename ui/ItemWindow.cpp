// Item pictures on the combat screen.
#include "ui/ItemWindow.h"

#include "core/FilePackageManager.h"
#include "core/InputStream.h"
#include "core/Parser.h"
#include "core/TextUtils.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelButton.h"
#include "scripting/GameScripting.h"
#include "ui/ScreenLayout.h"

#include <algorithm>

namespace ui
{

using namespace layout;

// Shows item pictures on the combat screen according to script globals. The definition text
// becomes a list of watches; each update compares a watch's global with the value last seen and,
// on a change, adds or removes a picture at the watch's named location. A location lays its
// pictures out from a start point by a fixed step, both read once when the window is built. The
// updator owns the ItemWindow, which in turn owns the engine window and the picture buttons.
std::vector<ItemWatch> readItemVisualization(const std::string &text)
{
    norquell::editor::Parser parser(false, false);
    parser.readText(text, ItemWindowUpdator::fileName);
    const norquell::editor::ParserGroup &root = parser.getRootGroup();
    std::vector<ItemWatch> watches;
    for (int i = 0; i < root.getSubGroupCount(); ++i)
    {
        const norquell::editor::ParserGroup &group = root.getSubGroupByIndex(i);
        ItemWatch watch;
        watch.variable = group.getValueWithDefault("watch_variable", "");
        watch.image = group.getValueWithDefault("image", "");
        watch.location = group.getValueWithDefault("location", "");
        watches.push_back(watch);
    }
    return watches;
}

ItemWindow::ItemWindow(Wexel *gui, game::Game *, int) : gui(gui)
{
    // 1.
    x = guiInt("gui_item_window_x");
    y = guiInt("gui_item_window_y");
    if (gui != nullptr)
    {
        window = gui->CreateSimpleWindow(x, y, guiInt("gui_item_window_w"), guiInt("gui_item_window_h"), nullptr, 0);
        if (window != nullptr)
        {
            window->SetReactMask(0);
            // The listener lets a timed hide finish: EffectEvent hides the window once its
            // fade-out is reported.
            window->SetEffectListener(this);
        }
    }
    // 2-3. The first definition of a name stays.
    for (const std::string &raw : splitString(guiFile("gui_item_windows"), ","))
    {
        const std::string name = raw;
        if (name.empty() || locations.count(name) != 0)
            continue;
        ItemLocation location;
        // The bank gives screen coordinates, but the buttons are placed relative to the window:
        // with the window at 700, a location at 730 starts at 30.
        location.startX = location.currentX = guiInt(name + "_x") - x;
        location.startY = location.currentY = guiInt(name + "_y") - y;
        location.addX = guiInt(name + "_add_x");
        location.addY = guiInt(name + "_add_y");
        locations.emplace(name, location);
    }
}

ItemWindow::~ItemWindow()
{
    // The buttons are children of the window, so they go while it still exists.
    for (auto &[name, location] : locations)
        for (ItemImage &picture : location.pictures)
            delete picture.button;
    locations.clear();
    delete window;
}

void ItemWindow::hide(int fadeMs)
{
    if (window == nullptr)
        return;
    // Without a fade the window goes at once; with one it stays shown until EffectEvent gets the
    // end of the effect.
    if (fadeMs == 0)
        window->Hide();
    else
        window->StartEffect(WEXEL_EFFECT_FADE_OUT, fadeMs);
}

void ItemWindow::show(int fadeMs)
{
    if (window == nullptr)
        return;
    if (fadeMs != 0)
        window->StartEffect(WEXEL_EFFECT_FADE_IN, fadeMs);
    // Needed with a fade as well, since a finished fade-out has hidden the window.
    window->Show();
}

void ItemWindow::EffectEvent(WexelWindowEvent *event)
{
    if (event != nullptr && event->type == WEXEL_EFFECT_FADE_OUT && window != nullptr)
        window->Hide();
}

const ItemLocation *ItemWindow::getLocation(const std::string &name) const
{
    auto found = locations.find(name);
    return found != locations.end() ? &found->second : nullptr;
}

void ItemWindow::addItem(const std::string &name, const ItemImage &picture)
{
    // 1.
    auto found = locations.find(name);
    // An unknown location, or a window that could not be made, drops the picture silently.
    if (found == locations.end() || gui == nullptr || window == nullptr)
        return;
    ItemLocation &location = found->second;
    // 2.
    ItemImage shown = picture;
    // The button is stored in a copy, so the caller's picture stays without one and the location
    // alone owns it.
    shown.button = gui->CreateSimpleImageButton(window, 0, 0, picture.width, picture.height, nullptr, nullptr,
                                                nullptr, orNull(picture.image), 0, nullptr, true);
    // Leaving before the position advances keeps a failed button from making a gap in the row.
    if (shown.button == nullptr)
        return;
    shown.button->SetDisabled(true);
    // 3.
    shown.button->Move(location.currentX, location.currentY);
    // The current position is where the next picture goes. From 30 with a step of 40, two pictures
    // land at 30 and 70 and leave it at 110.
    location.pictures.push_back(shown);
    location.currentX += location.addX;
    location.currentY += location.addY;
}

void ItemWindow::removeItem(const std::string &name, const ItemImage &picture)
{
    auto found = locations.find(name);
    if (found == locations.end())
        return;
    ItemLocation &location = found->second;
    std::vector<ItemImage> kept;
    for (ItemImage &shown : location.pictures)
    {
        // Compared by file and size, not by button, because the updator describes the picture anew
        // and has no button to give.
        if (shown.image == picture.image && shown.width == picture.width && shown.height == picture.height)
            delete shown.button;
        else
            kept.push_back(shown);
    }
    location.pictures = kept;
    // The layout starts over to close gaps. With pictures at 30, 70 and 110, removing the middle
    // one moves the last to 70 and leaves 110 for the next addition.
    location.currentX = location.startX;
    location.currentY = location.startY;
    for (ItemImage &shown : location.pictures)
    {
        if (shown.button != nullptr)
            shown.button->Move(location.currentX, location.currentY);
        location.currentX += location.addX;
        location.currentY += location.addY;
    }
}

ItemWindowUpdator::ItemWindowUpdator(game::Game *game, ItemWindow *window) : game(game), window(window)
{
    // Through the packages, plain directories first, as every data file.
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile(fileName);
    // A negative size counts as an empty file. After the read the text is cut to the bytes really
    // received, so a short read leaves no zero bytes for the parser.
    std::string text(size_t(std::max(stream.getSize(), 0)), '\0');
    if (!text.empty())
        text.resize(size_t(std::max(stream.readSome(text.data(), int(text.size())), 0)));
    watches = readItemVisualization(text);
}

ItemWindowUpdator::ItemWindowUpdator(Wexel *gui, game::Game *game, int clientNumber)
    : ItemWindowUpdator(game, new ItemWindow(gui, game, clientNumber))
{
}

ItemWindowUpdator::~ItemWindowUpdator() = default;

void ItemWindowUpdator::hide(int fadeMs)
{
    window->hide(fadeMs);
}

void ItemWindowUpdator::show(int fadeMs)
{
    window->show(fadeMs);
}

void ItemWindowUpdator::update()
{
    game::GameScripting *scripting = game != nullptr ? game->getGameScripting() : nullptr;
    if (scripting == nullptr)
        return;
    for (ItemWatch &watch : watches)
    {
        // 1-2.
        const int value = scripting->getGlobalIntVariableValue(watch.variable.c_str());
        // The last value starts at 0, so a global that is still 0 does nothing. A change from 1 to
        // 2 adds a second copy, and a drop to 0 takes both away.
        if (value == watch.lastValue)
            continue;
        // 3.
        watch.lastValue = value;
        // The watch's image is a layout key: it names the file, and with "_w" and "_h" the size.
        // Adding and removing build the picture the same way, which is what lets removeItem find
        // it.
        ItemImage picture;
        picture.image = guiFile(watch.image);
        picture.width = guiInt(watch.image + "_w");
        picture.height = guiInt(watch.image + "_h");
        // 4.
        if (value != 0)
            window->addItem(watch.location, picture);
        else
            window->removeItem(watch.location, picture);
    }
}

void registerItemWindow()
{
    // A local static is made on the first call and lasts until the program ends, so calling this
    // again makes no second creator.
    static CombatSubWindowCreator<ItemWindowUpdator> creator("ItemWindow");
}

} // namespace ui
