/*
 * Builds the map window's widgets once from the locale's gui keys and fills them in each time the
 * window opens. While it is closed, setPlayerPosition keeps the newest position; show then
 * searches the objective route, rebuilds the objective lines, draws the active layer into the map
 * picture and places the two markers. From then on the position is frozen, so the arrow and the
 * route start from the same point. Closing takes two steps: hide starts the fade and clears the
 * shown flag, and EffectEvent hides the window and frees the effect layers once the fade-out is
 * reported.
 */
#include "ui/MapWindow.h"

#include "core/LocaleManager.h"
#include "core/Vector.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelCheckBox.h"
#include "gui/WexelDriver.h"
#include "gui/WexelTextLabel.h"
#include "terrain/MapLayerManager.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "ui/WindowEffectLayers.h"

#include <cctype>
#include <cmath>

namespace ui
{

namespace
{
// The checkpoint marker's turn, shared by every map window.
float markerAngle = 0;
// Used for the window and its effect layers alike. EffectEvent frees the layers when the window's
// own fade-out ends, so a longer fade on the layers would be cut short.
constexpr int fadeMs = 500;

// Passes 0 as the fallback; rebuildObjectiveLists relies on that to recognise absent background
// keys.
int guiInt(const std::string &key)
{
    return getLocaleGuiInt(key.c_str(), 0);
}

// Turns a null result into an empty string, since building a std::string from null is undefined.
std::string guiText(const std::string &key)
{
    const char *text = getLocaleGuiString(key.c_str());
    return text != nullptr ? text : "";
}

// Lets an empty locale text reach the widget calls as null, meaning no image. The pointer belongs
// to the given string: with a temporary such as orNull(guiText(...)) it is valid only until the
// end of the full expression, so don't store it.
const char *orNull(const std::string &text)
{
    return text.empty() ? nullptr : text.c_str();
}
} // namespace

// For "Data/M01/M01.mis" the last slash is at 8 and the search from 6 finds the one at 4, so the
// three characters from 5 give "m01".
std::string missionNameFromPath(const std::string &path)
{
    // The test for last < 2 also keeps last - 2 below from wrapping round, as size_t is unsigned.
    const size_t last = path.rfind('/');
    if (last == std::string::npos || last < 2)
        return "";
    const size_t before = path.rfind('/', last - 2);
    if (before == std::string::npos)
        return "";
    std::string name = path.substr(before + 1, last - before - 1);
    // The cast to unsigned char is needed because tolower is undefined for negative char values
    // other than EOF.
    for (char &c : name)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// Left and top grow from 0 as the marker sticks out there, right and bottom shrink from 100. A 20
// wide marker at x 90 on a map starting at 100 gets left = 10 * 100 / 20 = 50, so its left half is
// cut away.
MarkerClip clipMarker(int bx, int by, int bw, int bh, int mapX, int mapY, int mapW, int mapH)
{
    MarkerClip clip;
    // A marker without a size keeps the full 0 to 100 clip, which also avoids dividing by zero
    // below.
    if (bw <= 0 || bh <= 0)
        return clip;
    if (bx < mapX)
        clip.left = std::fmin(float(mapX - bx) * 100.0f / float(bw), 100.0f);
    if (by < mapY)
        clip.top = std::fmin(float(mapY - by) * 100.0f / float(bh), 100.0f);
    // The visible part is measured from the marker's left edge. With the map ending at 300, a 20
    // wide marker at 290 gets 50; at 310 the result would be -50 and is held at 0.
    if (bx + bw > mapX + mapW)
        clip.right = std::fmax(float(mapX + mapW - bx) * 100.0f / float(bw), 0.0f);
    if (by + bh > mapY + mapH)
        clip.bottom = std::fmax(float(mapY + mapH - by) * 100.0f / float(bh), 0.0f);
    return clip;
}

MapWindow::MapWindow(game::Game *game, Wexel *gui, game::MapLayerManager *layers)
    : game(game), gui(gui), layers(layers)
{
    if (layers != nullptr)
        missionName = missionNameFromPath(layers->getMissionPath());
    createWindow();
}

// The widgets go before the window they were created in, and the map button before the texture it
// displays. Pointers still null after an early return in createWindow are harmless to delete.
MapWindow::~MapWindow()
{
    effectLayers.reset();
    delete highlight;
    for (auto &list : lines)
        list.clear();
    delete exitLabel;
    for (WexelButton *button :
         {exitButton, mapBackgroundButton, mapImageButton, primaryBackgroundButton, playerArrow, checkpointMarker})
        delete button;
    delete mapTexture;
    delete window;
}

// Reads the layout numbers first, then creates the widgets. Without a gui or a window it returns
// early and leaves the widget pointers null, which is why the other methods test them.
void MapWindow::createWindow()
{
    // 1.
    const char *lists[2] = {"primary", "secondary"};
    // The index matches MapObjectives: 0 is the primary list, 1 the secondary.
    for (int l = 0; l < 2; ++l)
    {
        const std::string prefix = std::string("gui_map_") + lists[l] + "_objects_text_";
        textX[l] = guiInt(prefix + "position_x");
        textY[l] = guiInt(prefix + "position_y");
        textOffsetY[l] = guiInt(prefix + "offset_y");
    }
    mapX = guiInt("gui_map_map_position_x");
    mapY = guiInt("gui_map_map_position_y");
    mapW = guiInt("gui_map_map_size_x");
    mapH = guiInt("gui_map_map_size_y");
    arrowW = guiInt("gui_map_player_arrow_size_x");
    arrowH = guiInt("gui_map_player_arrow_size_y");
    checkpointW = guiInt("gui_map_checkpoint_size_x");
    checkpointH = guiInt("gui_map_checkpoint_size_y");
    if (gui == nullptr)
        return;
    // 2.
    window = gui->CreateSimpleWindow(0, 0, 1024, 768, nullptr, 0);
    if (window == nullptr)
        return;
    // Needed for closing: the end of the fade-out arrives through this listener, and EffectEvent
    // does the actual hiding.
    window->SetEffectListener(this);
    window->Hide();
    // 3.
    exitButton = gui->CreateSimpleTextButton(
        window, guiInt("gui_map_exit_position_x"), guiInt("gui_map_exit_position_y"),
        guiInt("gui_map_exit_size_x"), guiInt("gui_map_exit_size_y"), orNull(guiText("gui_map_exit_image")),
        orNull(guiText("gui_map_exit_image_down")), orNull(guiText("gui_map_exit_image_highlight")), "", 0);
    if (exitButton != nullptr)
        exitButton->SetListener(this);
    // 4.
    const std::string background = guiText("gui_map_map_background_image");
    mapBackgroundButton = gui->CreateSimpleImageButton(
        window, guiInt("gui_map_map_background_position_x"), guiInt("gui_map_map_background_position_y"),
        guiInt("gui_map_map_background_size_x"), guiInt("gui_map_map_background_size_y"), orNull(background),
        orNull(background), orNull(background), 0, nullptr);
    // 5-6.
    mapTexture = gui->CreateImage(1024, 1024);
    mapImageButton =
        gui->CreateSimpleImageButton(window, mapX, mapY, mapW, mapH, nullptr, nullptr, nullptr, 0, nullptr);
    if (mapImageButton != nullptr)
    {
        // The same texture serves all four button states, so hovering or pressing doesn't change
        // the map. Its content is drawn later, by show.
        mapImageButton->SetImage(mapTexture);
        mapImageButton->SetDownImage(mapTexture);
        mapImageButton->SetDisabledImage(mapTexture);
        mapImageButton->SetHighlightedImage(mapTexture);
        mapImageButton->SetListener(this);
    }
    // 7.
    const std::string primary = guiText("gui_map_primary_background_image");
    primaryBackgroundButton = gui->CreateSimpleImageButton(
        window, guiInt("gui_map_primary_background_position_x"), guiInt("gui_map_primary_background_position_y"),
        guiInt("gui_map_primary_background_size_x"), guiInt("gui_map_primary_background_size_y"), orNull(primary),
        orNull(primary), orNull(primary), 0, nullptr);
    // 8.
    exitLabel = gui->CreateTextLabel(window, guiInt("gui_map_exit_text_position_x"),
                                     guiInt("gui_map_exit_text_position_y"), guiInt("gui_map_exit_text_size_x"),
                                     guiInt("gui_map_exit_text_size_y"), "");
    if (exitLabel != nullptr)
    {
        exitLabel->SetTextHAlign(2);
        exitLabel->SetTextVAlign(2);
        exitLabel->SetFont(defaultGuiResources().ingameFont);
        exitLabel->SetText(guiText("gui_map_exit").c_str());
    }
    // 9-10.
    const std::string arrow = guiText("gui_map_player_arrow_image");
    // Both markers are created at 0, 0 and get their real place from placeMarkers.
    playerArrow = gui->CreateSimpleTextButton(window, 0, 0, arrowW, arrowH, orNull(arrow), orNull(arrow),
                                              orNull(guiText("gui_map_player_arrow_image_highlight")), "", 0);
    if (playerArrow != nullptr)
        playerArrow->SetListener(this);
    const std::string checkpoint = guiText("gui_map_checkpoint_image");
    checkpointMarker =
        gui->CreateSimpleTextButton(window, 0, 0, checkpointW, checkpointH, orNull(checkpoint), orNull(checkpoint),
                                    orNull(guiText("gui_map_checkpoint_image_highlight")), "", 0);
}

// Does nothing if already open or if no window could be created. The route must be searched before
// placeMarkers, which reads the checkpoint that the search sets.
void MapWindow::show()
{
    if (shown || window == nullptr)
        return;
    // 1.
    const int position[2] = {0, 0}, size[2] = {1024, 768};
    effectLayers = std::make_unique<WindowEffectLayers>(
        gui, orNull(guiText("gui_map_window_effect_layer1_image")),
        orNull(guiText("gui_map_window_effect_layer2_image")), orNull(guiText("gui_map_window_effect_layer3_image")),
        position, size);
    // 2.
    objectives.updateObjectiveRoute();
    rebuildObjectiveLists();
    // 3-4.
    effectLayers->raise();
    effectLayers->fadeIn(fadeMs);
    window->Raise();
    window->StartEffect(WEXEL_EFFECT_FADE_IN, fadeMs);
    window->Show();
    shown = true;
    // 5.
    if (layers != nullptr && mapTexture != nullptr && mapTexture->GetEngineTexture() != nullptr)
        layers->render(mapTexture->GetEngineTexture());
    // 6.
    placeMarkers();
    ++layoutCount;
}

// Clears shown at once, so setPlayerPosition is accepted again during the fade, while the window
// itself stays visible until EffectEvent.
void MapWindow::hide()
{
    if (!shown || window == nullptr)
        return;
    window->StartEffect(WEXEL_EFFECT_FADE_OUT, fadeMs);
    if (effectLayers)
        effectLayers->fadeOut(fadeMs);
    shown = false;
}

// The type test matters because show starts a fade-in on the same window; reacting to its event
// would hide the map just opened.
void MapWindow::EffectEvent(WexelWindowEvent *event)
{
    if (event == nullptr || event->type != WEXEL_EFFECT_FADE_OUT || window == nullptr)
        return;
    window->Hide();
    effectLayers.reset();
}

// The map picture and the player arrow report here too, hence the comparison with exitButton.
// Closing goes through GameUI when there is one; otherwise the window hides itself.
void MapWindow::CursorEvent(WexelButtonEvent *event)
{
    if (event == nullptr || event->type != 1 || event->button == nullptr || event->button != exitButton)
        return;
    GameUI *ui = game != nullptr ? game->getGameUI() : nullptr;
    if (ui != nullptr)
        ui->closeMapWindow();
    else
        hide();
}

// The position is also handed to the objectives, where it is the starting point of the portal
// search.
void MapWindow::setPlayerPosition(int player, float x, float z, float heading)
{
    if (shown || player != 0)
        return;
    playerX = x;
    playerZ = z;
    playerHeading = heading;
    objectives.setPlayerPosition(x, z);
}

// The layer manager gets a last update at the stored position, with no time elapsed, before it is
// switched, so that update still applies to the old layer. The objectives learn the new name
// because the route starts from the player's layer.
void MapWindow::setActiveLayer(const std::string &name)
{
    if (name == activeLayerName)
        return;
    if (layers != nullptr)
        layers->update(Vector3(playerX, 0, playerZ), 0);
    activeLayerName = name;
    if (layers != nullptr)
        layers->setActiveLayer(activeLayerName);
    objectives.setActiveLayerName(activeLayerName);
}

void MapWindow::updateLayers(int elapsedMs)
{
    if (layers != nullptr)
        layers->update(Vector3(playerX, 0, playerZ), elapsedMs);
}

// The angle advances whether or not the window is open, so the marker doesn't start again from 0
// at each show.
void MapWindow::updateEffects(int elapsedMs)
{
    if (effectLayers)
        effectLayers->advance(elapsedMs);
    markerAngle += float(elapsedMs) / 750.0f;
    if (checkpointMarker != nullptr)
        checkpointMarker->SetRotation(markerAngle);
}

void MapWindow::raise()
{
    if (window != nullptr)
        window->Raise();
}

void MapWindow::addPortal(const std::string &fromLayer, const std::string &toLayer, float originX, float originZ,
                          float destinationX, float destinationZ)
{
    objectives.addPortal(fromLayer, toLayer, originX, originZ, destinationX, destinationZ);
}

// Removing a portal can move the checkpoint, so an open map places its markers again.
void MapWindow::removeMapPortal(const std::string &fromLayer, const std::string &toLayer, float originX,
                                float originZ, float destinationX, float destinationZ)
{
    objectives.removePortal(fromLayer, toLayer, originX, originZ, destinationX, destinationZ);
    if (shown)
        placeMarkers();
}

// The picture is otherwise drawn only in show, so a closed window needs nothing here: the next
// show draws it afresh.
void MapWindow::clearMapFog()
{
    if (shown && layers != nullptr && mapTexture != nullptr && mapTexture->GetEngineTexture() != nullptr)
        layers->render(mapTexture->GetEngineTexture());
}

// Asks the layer manager for the point as fractions u, v of the map rectangle, moves the marker
// there and clips it to that rectangle. The marker must not be null; turned receives the heading
// as it appears on the map, or 0 without a layer manager.
bool MapWindow::placeMarker(WexelButton *marker, int width, int height, float x, float z, float heading,
                            float &turned)
{
    float u = 0, v = 0;
    turned = 0;
    if (layers != nullptr)
        layers->getMapPosition(Vector3(x, 0, z), heading, u, v, turned);
    // Half the marker's size is taken off so that its centre lies on the point. With mapX 100,
    // mapW 400, width 32 and u 0.5, baseX is 84 and px 284, which puts the centre at 300.
    const int baseX = mapX - int(float(width) * 0.5f), baseY = mapY - int(float(height) * 0.5f);
    const int px = baseX + int(u * float(mapW)), py = baseY + int(v * float(mapH));
    marker->Move(px, py);
    const MarkerClip clip = clipMarker(px, py, marker->GetSizeX(), marker->GetSizeY(), mapX, mapY, mapW, mapH);
    marker->SetClip(clip.left, clip.top, clip.right, clip.bottom);
    // Zero offsets on both axes are the sign for a point outside the layer. Without a layer
    // manager u and v keep their 0, so the marker is disabled then too.
    const bool outside = px == baseX && py == baseY;
    marker->SetDisabled(outside);
    return !outside;
}

void MapWindow::placeMarkers()
{
    float turned = 0;
    if (playerArrow != nullptr)
    {
        placeMarker(playerArrow, arrowW, arrowH, playerX, playerZ, playerHeading, turned);
        playerArrow->SetRotation(turned);
    }
    if (checkpointMarker == nullptr)
        return;
    float x = 0, z = 0;
    if (objectives.getActiveObjectivePosition(x, z))
    {
        // The turned value is not used here, since updateEffects sets this marker's rotation.
        placeMarker(checkpointMarker, checkpointW, checkpointH, x, z, 0.0f, turned);
        checkpointMarker->Resize(checkpointW, checkpointH);
    }
    else
    {
        // Without an active checkpoint the marker is disabled and also moved far beyond the 1024
        // by 768 window, so it can't be seen.
        checkpointMarker->SetDisabled(true);
        checkpointMarker->Move(10000, 10000);
    }
}

// Replaces the highlight and all lines from the current objectives. One highlight at most is made,
// for the active entry of the primary list.
void MapWindow::rebuildObjectiveLists()
{
    // 1.
    delete highlight;
    highlight = nullptr;
    if (gui == nullptr || window == nullptr)
        return;
    const int spacing = guiInt("gui_map_space_between_objects");
    const int checkX = guiInt("gui_map_checkbox_position_x"), checkW = guiInt("gui_map_checkbox_size_x"),
              checkH = guiInt("gui_map_checkbox_size_y");
    const std::string open = guiText("gui_map_checkbox_image"), done = guiText("gui_map_checkbox_done_image");
    const int labelWidth = guiInt("gui_map_primary_objects_label_size_x");
    const char *names[2] = {"primary", "secondary"};
    for (int l = 0; l < 2; ++l)
    {
        const std::string background = std::string("gui_map_") + names[l] + "_background_";
        // A background at y 100 with height 200 gives 290. If both keys are absent the sum is 0 +
        // 0 - 10 = -10, the value tested at the end of the loop.
        const int limit = guiInt(background + "size_y") + guiInt(background + "position_y") - 10;
        lines[l].clear();
        const int x = textX[l];
        int y = textY[l];
        const std::vector<MapObjective> &list = objectives.getList(l);
        for (size_t i = 0; i < list.size(); ++i)
        {
            int hw = 0, hh = 0;
            const bool active = l == 0 && int(i) == objectives.getActiveObjectiveIndex();
            if (active)
            {
                const std::string image = guiText("gui_map_highlight_image");
                hw = guiInt("gui_map_highlight_size_x");
                hh = guiInt("gui_map_highlight_size_y");
                highlight = gui->CreateSimpleTextButton(window, x + guiInt("gui_map_highlight_offset_x"),
                                                        y + guiInt("gui_map_highlight_offset_y"), hw, hh,
                                                        orNull(image), orNull(image), orNull(image), "", 0);
            }
            auto line = std::make_shared<WexelCheckBox>(window, gui, checkX, y, checkW, checkH, open.c_str(), "",
                                                        "", done.c_str(), "", "", 0, list[i].done, true);
            // The text is looked up per mission: objective "bridge" in mission "m01" uses the key
            // "gui_m01_objective_bridge".
            const std::string key = "gui_" + missionName + "_objective_" + list[i].name;
            line->SetText(guiText(key).c_str(), 0, labelWidth, defaultGuiResources().ingameFont, 1);
            lines[l].push_back(line);
            // A label wrapped over several lines pushes the next entry down. With offset 20, label
            // height 35 and spacing 5, the step is 35 and y grows by 40; a label of 15 would still
            // take 20.
            const int step = std::max(textOffsetY[l], line->GetLabelHeight());
            y += step + spacing;
            // The highlight was made before the label's height was known, so it is stretched here
            // by what the step exceeds the normal offset: with hh 24, step 35 and offset 20 it
            // becomes 39 high.
            if (active && highlight != nullptr && step > hh)
                highlight->Resize(hw, hh + step - textOffsetY[l]);
            // The list ends past the bottom of its background; without the
            // background keys (limit -10) it has no end.
            if (limit != -10 && y > limit)
                break;
        }
    }
}

} // namespace ui
