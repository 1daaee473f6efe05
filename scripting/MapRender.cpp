/*
 * Draws the loaded map as a flat picture and writes it to a relative path, either as tiles joined
 * in memory or as a screenshot of the map view. renderMapToFile runs the whole job: it finds the
 * engine, scene and map, settles the name through writablePath, takes the size from an option and
 * the heightmap, then draws and saves. In the tiled branch renderTiles fills one RGBA buffer
 * through the scene's own camera, and savePicture hands that buffer to an engine texture. A
 * refused step is reported through the script process and returned as false.
 */
#include "scripting/MapRender.h"

#include "control/GameCamera.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "game/Screenshot.h"
#include "platform/engine/IVrell3D.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScripting.h"
#include "terrain/GameMap.h"
#include "ui/GameUI.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace game
{

namespace
{
const std::string prefix = "MapScripting::process - renderMapToFile, ";

// Side of a square tile in pixels. The full 512 x 512 is requested even at the picture's edge, so
// rows in the tile buffer are always 512 pixels apart.
constexpr int tileSize = 512;
// The largest side of the picture: 4096 x 4096 RGBA is 64 MB.
constexpr int largestSide = 4096;

// The engine camera as it was, put back once the tiles are drawn.
struct SavedCamera
{
    // Reads the state that renderTiles is about to change, so it must be built before the first
    // setter runs. The pointer is borrowed: it must not be null and must outlive this object.
    explicit SavedCamera(IVrell3D_Camera *camera) : camera(camera)
    {
        camera->getPosition(position[0], position[1], position[2]);
        camera->getTarget(target[0], target[1], target[2]);
        camera->getUpVector(up[0], up[1], up[2]);
        range = camera->getRange();
        nearClip = camera->getNearClipPlane();
        orthographic = camera->isOrthographic();
        camera->getOrthographicBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
    }
    // Runs on every return from renderTiles after the object is built, a failed tile included.
    ~SavedCamera()
    {
        camera->setPosition(position[0], position[1], position[2]);
        camera->setTarget(target[0], target[1], target[2]);
        camera->setUpVector(up[0], up[1], up[2]);
        camera->setRange(range);
        camera->setNearClipPlane(nearClip);
        // renderTiles leaves the camera orthographic, so a camera that was not has to be switched
        // back explicitly; its saved bounds are then not used.
        if (orthographic)
            camera->setOrthographic(bounds[0], bounds[1], bounds[2], bounds[3]);
        else
            camera->setOrthographicOff();
    }
    IVrell3D_Camera *camera;
    float position[3], target[3], up[3], bounds[4];
    float range, nearClip;
    bool orthographic;
};

// The map's picture, tile by tile; false when a tile cannot be drawn.
bool renderTiles(IVrell3D_Scene *scene, const GameMap &map, int width, int height, std::vector<unsigned char> &rgba)
{
    IVrell3D_Camera *camera = scene->getCamera();
    if (camera == nullptr)
        return false;
    const SavedCamera saved(camera);
    // Straight down, north (+z) up and east (+x) to the right: the picture's
    // rows and columns run as the heightmap's.
    const GameMapSizes &sizes = map.getSizes();
    // With a highest point of 40 the camera sits at 140 and its range is 240, which reaches 100
    // below height zero. A map lying wholly below zero counts as 0, so the camera never sits lower
    // than 100.
    const float top = std::max(sizes.scaledMaxHeight, 0.0f) + 100.0f;
    camera->setPosition(0, top, 0);
    camera->setTarget(0, 0, 0);
    // The view runs along the y axis, so the up vector has to lie across it; (0, 1, 0) would be
    // parallel to the view and leave the rotation undefined.
    camera->setUpVector(0, 0, 1);
    camera->setRange(top + 100.0f);
    camera->setNearClipPlaneDefault();
    // The map is centred on the origin: a size of 1000 gives bounds of -500 to 500. The bounds
    // cover the whole picture for every tile, and renderTile receives the full size plus the
    // tile's offset.
    camera->setOrthographic(-sizes.scaledSizeX / 2, sizes.scaledSizeX / 2, -sizes.scaledSizeY / 2,
                            sizes.scaledSizeY / 2);

    rgba.assign(size_t(width) * size_t(height) * 4, 0);
    std::vector<unsigned char> tile;
    // A picture 1200 wide has tiles starting at 0, 512 and 1024; the last one gives only 1200 -
    // 1024 = 176 columns.
    for (int tileTop = 0; tileTop < height; tileTop += tileSize)
        for (int tileLeft = 0; tileLeft < width; tileLeft += tileSize)
        {
            if (!scene->renderTile(width, height, tileLeft, tileTop, tileSize, tileSize, tile))
                return false;
            // Every pixel of the tile that lies inside the picture, the
            // tile's last row and column as much as the rest.
            const int columns = std::min(tileSize, width - tileLeft);
            const int rows = std::min(tileSize, height - tileTop);
            // Copied row by row because the strides differ: the picture's is its width, the tile's
            // is tileSize. In a picture 1200 wide, row 3 of the tile at left 1024, top 512 goes to
            // pixel 515 * 1200 + 1024.
            for (int y = 0; y < rows; ++y)
                std::memcpy(&rgba[(size_t(tileTop + y) * size_t(width) + size_t(tileLeft)) * 4],
                            &tile[size_t(y) * tileSize * 4], size_t(columns) * 4);
        }
    return true;
}

// Saved through an engine texture, whole or not at all.
bool savePicture(IVrell3D *engine, const std::string &path, int width, int height,
                 const std::vector<unsigned char> &rgba)
{
    IVrell3D_Texture *texture = engine->createTexture(width, height, 0);
    if (texture == nullptr)
        return false;
    // A failed upload skips the save, and the texture is released below whichever of the two
    // failed.
    const bool saved = texture->uploadRGBA(rgba.data(), width, height) && texture->saveToFile(path.c_str());
    texture->release();
    return saved;
}
} // namespace

std::string writablePath(const std::string &name)
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    // Rooted, or on a drive of its own.
    if (path.empty() || path.front() == '/' || (path.size() > 1 && path[1] == ':'))
        return "";
    // Compares whole parts between slashes, so "maps/../a.png" is refused while "a..b.png" passes.
    // Without a further slash, end becomes the path's size and the next start lies past it, which
    // ends the loop.
    for (size_t start = 0; start <= path.size();)
    {
        const size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0)
            return "";
        start = end + 1;
    }
    // A trailing slash names a folder and leaves no file to write. The path cannot be empty here,
    // so back() is valid.
    if (path.back() == '/')
        return "";
    return path;
}

bool renderMapToFile(ScriptProcess *process, Game *game, const char *fileName)
{
    // Reports the text as a script error and yields false, so a caller can return its result
    // directly.
    auto refuse = [&](const std::string &text)
    {
        process->error((prefix + text).c_str());
        return false;
    };
    // A null game leaves all four pointers null, so the check below returns before game or gameUI
    // is used directly.
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    IVrell3D *engine = gameUI != nullptr ? gameUI->getEngine() : nullptr;
    IVrell3D_Scene *scene = gameUI != nullptr ? gameUI->getScene() : nullptr;
    GameMap *map = game != nullptr ? game->getGameMap() : nullptr;
    if (engine == nullptr || scene == nullptr || map == nullptr || map->getSizes().heightmapWidth <= 0 ||
        map->getSizes().heightmapHeight <= 0)
    {
        process->warning((prefix + "no map or engine to render with.").c_str());
        return false;
    }
    std::string name;
    if (fileName != nullptr)
        name = fileName;
    else
    {
        const char *mission = game->getMissionId();
        if (mission == nullptr || mission[0] == '\0')
            return refuse("no file name given and no mission to name one.");
        name = std::string("Data/Missions/") + mission + "/bin/map_default.png";
    }
    // Checked before the view is switched or a folder made, so a refused name changes neither. The
    // default name built from the mission id goes through the same check.
    const std::string path = writablePath(name);
    if (path.empty())
        return refuse("file name \"" + name + "\" must be a relative path without \"..\".");

    GameScripting *scripting = game->getGameScripting();
    if (scripting != nullptr)
        scripting->runSingleSimpleStringCommand("setMapView", "1", nullptr, nullptr);

    const int multiplier = getOptionInt(OPTION_MAPRENDER_SIZE_MULTIPLIER);
    if (multiplier <= 0)
        return refuse("maprender_size_multiplier must be above 0.");
    // Multiplied in 64 bits, as the product of two ints can exceed an int before the cap is
    // applied.
    int64_t width = int64_t(multiplier) * map->getSizes().heightmapWidth;
    int64_t height = int64_t(multiplier) * map->getSizes().heightmapHeight;
    if (width > largestSide || height > largestSide)
    {
        // Smaller, in the same proportions.
        const int64_t side = std::max(width, height);
        // Multiplies before dividing to keep the proportions: 8192 x 2048 becomes 4096 x 1024. The
        // floor of 1 keeps a very thin map from rounding to zero, as 8192 x 1 would.
        const int64_t cappedWidth = std::max<int64_t>(1, width * largestSide / side);
        const int64_t cappedHeight = std::max<int64_t>(1, height * largestSide / side);
        process->warning((prefix + "picture of " + std::to_string(width) + "x" + std::to_string(height) +
                          " capped to " + std::to_string(cappedWidth) + "x" + std::to_string(cappedHeight) + ".")
                             .c_str());
        width = cappedWidth;
        height = cappedHeight;
    }

    // The error code overload keeps a file system failure from throwing; the result of the later
    // write decides what is reported.
    std::error_code ignored;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, ignored);

    // This branch ignores the width and height worked out above, and returns without the success
    // message.
    if (getOptionBool(OPTION_MAPRENDER_USE_USER_RESOLUTION))
    {
        // The map view as the screen shows it.
        if (ui::GameCamera *camera = gameUI->getGameCamera())
            camera->applyToScene();
        scene->render(false);
        if (!saveScreenshotAs(engine, path))
            return refuse("could not write \"" + path + "\".");
        return true;
    }

    GameOptionManager::getInstance()->setBooleanOptionValue(OPTION_RENDER_DISTORTION, false);
    std::vector<unsigned char> rgba;
    if (!renderTiles(scene, *map, int(width), int(height), rgba))
        return refuse("the renderer could not draw the map's tiles.");
    if (!savePicture(engine, path, int(width), int(height), rgba))
        return refuse("could not write \"" + path + "\".");

    const std::string done = "Successfully rendered map to file \"" + path + "\" (" + std::to_string(width) + "x" +
                             std::to_string(height) + ").";
    // The log gets the message in any case; the two script commands need the scripting object,
    // which may be null.
    Logger::getInstance()->debug(done.c_str());
    if (scripting != nullptr)
    {
        scripting->runSingleSimpleStringCommand("hintMessage", done.c_str(), nullptr, nullptr);
        scripting->runSingleSimpleStringCommand("message", done.c_str(), nullptr, nullptr);
    }
    return true;
}

} // namespace game
