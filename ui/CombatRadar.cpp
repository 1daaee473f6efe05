/*
 * Keeps the units near a centre as image buttons and reveals them with a sweep timed by the game's
 * tick count. update collects the units into blip slots, moves the sweep on, then places the blips
 * and the objective marker. setFacing places the blips alone, so the picture can turn between
 * updates without a new search. Blip buttons stay with their slot from one update to the next and
 * are deleted when fewer slots are needed.
 */
#include "ui/CombatRadar.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LinkedList.h"
#include "core/Conversion.h"
#include "game/Game.h"
#include "gui/Wexel.h"
#include "gui/WexelWindow.h"
#include "ui/DefaultGuiResources.h"
#include "ui/GameUI.h"
#include "ui/HudSupport.h"
#include "ui/MapWindow.h"
#include "units/Unit.h"
#include "units/UnitList.h"
#include "units/UnitType.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ui
{

namespace
{
// The square ends at 832 + 192 = 1024, the right edge of the interface, and its middle is at 928,
// 96.
constexpr int radarX = 832, radarSize = 192;
// The sweep is full at tick 92 and stays so for the rest of the 128, while the blips it has passed
// go on fading.
constexpr int sweepTicks = 128, sweepFullTick = 92;
constexpr float radarRange = 40.0f, radarPixels = 90.0f;
const char *const sweepSound = "Data/Sounds/Defaultfx/Radar/radar_sweep.wav";
const char *const beepSound = "Data/Sounds/Defaultfx/Radar/radar_beep.wav";
const char *const scanPicture = "Data/GUI/Ingame/radar_scan.tga";

// The world angle of (dx, dz): 0 along +x, negative for negative z.
float angleOf(float dx, float dz, float length)
{
    // Avoids the division by zero for a unit exactly at the centre.
    if (length == 0.0f)
        return 0.0f;
    // Rounding can push the ratio slightly past 1, where acos would give a NaN. For (0, -5) the
    // ratio is 0 and the result minus a quarter turn.
    const float angle = std::acos(std::clamp(dx / length, -1.0f, 1.0f));
    return dz < 0.0f ? -angle : angle;
}

// Makes a button a mere picture. It is disabled, which is why its image is set with
// SetDisabledImage everywhere else.
void makeInert(WexelButton *button, IWexelButtonListener *listener)
{
    if (button == nullptr)
        return;
    button->SetListener(listener);
    button->SetEventMask(0);
    button->SetListenerMask(1);
    button->SetDisabled(true);
}
} // namespace

CombatRadar::CombatRadar(Wexel *gui, game::Game *game, int clientNumber, WexelWindow *window)
    : gui(gui), game(game), clientNumber(clientNumber), window(window)
{
    // 1. The five radar pictures and the direction picture.
    friendlySmallImage = loadHudImage(gui, "Data/GUI/Ingame/radar_friendly1.tga");
    friendlyBigImage = loadHudImage(gui, "Data/GUI/Ingame/radar_friendly2.tga");
    hostileSmallImage = loadHudImage(gui, "Data/GUI/Ingame/radar_hostile1.tga");
    hostileBigImage = loadHudImage(gui, "Data/GUI/Ingame/radar_hostile2.tga");
    backgroundImage = loadHudImage(gui, "Data/GUI/Ingame/radar_background.tga");
    directionImage = loadHudImage(gui, "Data/GUI/Ingame/radarDir/dir_" + std::string(intToString(0)) + ".tga");
    // Without a gui or a window there are no buttons, but update still collects blips and runs the
    // sweep, so each use of a button checks for null.
    if (gui == nullptr || window == nullptr)
        return;
    // 2. The background takes no cursor.
    backgroundButton = gui->CreateSimpleImageButton(window, radarX, 0, radarSize, radarSize, nullptr, nullptr,
                                                    nullptr, 400, nullptr);
    makeInert(backgroundButton, this);
    if (backgroundButton != nullptr)
        backgroundButton->SetDisabledImage(backgroundImage);
    // 3. The sweep shows its picture as the disabled image.
    sweepButton = gui->CreateSimpleImageButton(window, radarX, 0, radarSize, radarSize, nullptr, nullptr, nullptr,
                                               presentGuiFile(scanPicture), 400, nullptr, false);
    makeInert(sweepButton, this);
    if (sweepButton != nullptr)
        sweepButton->SetTransparency(0);
}

// The buttons go before the images they show. Unused slots hold null, so the loop can run over the
// whole array.
CombatRadar::~CombatRadar()
{
    delete directionMarker;
    delete backgroundButton;
    delete sweepButton;
    for (Blip &blip : blips)
    {
        delete blip.button;
        blip.button = nullptr;
    }
    delete friendlySmallImage;
    delete friendlyBigImage;
    delete hostileSmallImage;
    delete hostileBigImage;
    delete backgroundImage;
    delete directionImage;
}

// Only stores the point: the blips keep their old distances and angles until the next update.
void CombatRadar::setCentre(float x, float z)
{
    centreX = x;
    centreZ = z;
}

// Uses the distances and angles of the last update. As it runs placeBlips, it can also set off the
// beep.
void CombatRadar::setFacing(float degrees)
{
    facing = degrees * degreeFactor;
    placeBlips();
}

bool CombatRadar::isWindowVisible() const
{
    return window != nullptr && window->IsVisible();
}

// A set sink replaces the interface's sound completely.
void CombatRadar::playSound(const char *file, int volume)
{
    if (sound)
    {
        sound(file, volume);
        return;
    }
    if (GameUI *ui = game != nullptr ? game->getGameUI() : nullptr)
        ui->playGUISound(file, volume);
}

// In a paused game nothing here moves: blips, sweep and marker keep their last state.
void CombatRadar::update()
{
    if (game == nullptr || game->isPaused())
        return;
    const int previous = blipCount;
    blipCount = 0;
    game::UnitList *units = game->getUnitList();
    LinkedList *list = units == nullptr                                         ? nullptr
                       : game::getOptionBool(game::OPTION_GUI_RADAR_SHOW_ALL) ? units->getAllUnits()
                                                                               : units->getOwnedUnits(1);
    if (list != nullptr)
    {
        LinkedListIterator it(list);
        // With more than maxBlips units in range, the first ones in list order are shown, not the
        // nearest.
        while (it.hasNext() && blipCount < maxBlips)
        {
            auto *unit = static_cast<game::Unit *>(it.next());
            const game::UnitType *type = unit->getUnitType();
            const float size = type != nullptr ? type->getValues().size : 0.0f;
            // A unit without a type has size 0 and is dropped by the size test.
            if (!unit->isActive() || unit->isDestroyed() ||
                !unit->getVisibility().wasSightedByPlayer(clientNumber) || size < 0.5f)
                continue;
            const float dx = unit->getPosition().x - centreX, dz = unit->getPosition().z - centreZ;
            // Compares squares and leaves out the limit itself: 24 and 32 give 1600, which is not
            // below 40 * 40.
            if (!(dx * dx + dz * dz < radarRange * radarRange))
                continue;
            Blip &blip = blips[blipCount];
            const float d = std::sqrt(dx * dx + dz * dz);
            blip.unit = unit;
            // Scales world units to pixels: 20 units become 20 * 90 / 40 = 45 pixels.
            blip.distance = d * radarPixels / radarRange;
            blip.angle = angleOf(dx, dz, d);
            // A slot used in the last update still has its button, so only new slots create one.
            // blipCount is the slot index here, which gives the buttons the ids from 500 on.
            if (blip.button == nullptr && gui != nullptr && window != nullptr)
                blip.button = gui->CreateSimpleImageButton(window, 91, 91, 9, 9, nullptr, nullptr, nullptr,
                                                           500 + blipCount, nullptr);
            makeInert(blip.button, this);
            IWexelImage *image = nullptr;
            if (game->isHostile(clientNumber, unit->getOwner()))
            {
                blip.kind = size >= 2.0f ? BIG_HOSTILE : SMALL_HOSTILE;
                image = size >= 2.0f ? hostileBigImage : hostileSmallImage;
            }
            else if (unit->getOwner() == clientNumber)
                blip.kind = SMALL_FRIENDLY; // own units show no picture
            else
            {
                blip.kind = size >= 2.0f ? BIG_FRIENDLY : SMALL_FRIENDLY;
                image = size >= 2.0f ? friendlyBigImage : friendlySmallImage;
            }
            // Set even when the image is null, because a reused button may still carry the picture
            // of another unit.
            if (blip.button != nullptr)
                blip.button->SetDisabledImage(image);
            ++blipCount;
        }
    }
    // Slots that were in use before but not now lose their button, and the reset drops their unit
    // pointer as well.
    for (int i = blipCount; i < previous; ++i)
    {
        delete blips[i].button;
        blips[i] = Blip();
    }
    // The sweep grows from the centre and fades, full 92 ticks into its
    // 128-tick cycle.
    const int tick = game->getTickCount();
    const float s = std::min(float(tick % sweepTicks) / float(sweepFullTick), 1.0f);
    sweepTransparency = int(s * 100.0f);
    const int cycle = tick / sweepTicks;
    // A new cycle starts when the number rises, or when it falls by more than five, as after a
    // restart of the tick count. With 10 as the last cycle, 4 counts as new and 5 does not.
    if (cycle > lastSweepCycle || cycle < lastSweepCycle - 5)
    {
        lastSweepCycle = cycle;
        beepPlayed = false;
        // The cycle is marked as started even while the window is hidden, so showing it later does
        // not play an overdue sound.
        if (isWindowVisible())
            playSound(sweepSound, 100);
    }
    if (sweepButton != nullptr)
    {
        // Keeps the growing square centred. At tick 46, s is 0.5, so the button is 96 wide at x
        // 1024 - 144 = 880 and y 48, which puts its middle at 928, 96.
        sweepButton->Move(1024 - int((0.5f * s + 0.5f) * radarSize), int((0.5f - 0.5f * s) * radarSize));
        sweepButton->Resize(int(s * radarSize), int(s * radarSize));
        sweepButton->SetTransparency(sweepTransparency);
    }
    // Must follow the collection and the reset of beepPlayed, since it works on both.
    placeBlips();
    updateObjectiveMarker();
}

void CombatRadar::placeBlips()
{
    const int tick = game != nullptr ? game->getTickCount() : 0;
    // Not capped at 1 as in update, so blips near the rim can fade out completely in the last
    // ticks of the cycle.
    const float reach = float(tick % sweepTicks) / float(sweepFullTick);
    const int percent = int(reach * 100.0f);
    const float sweepRadius = reach * radarPixels;
    for (int i = 0; i < blipCount; ++i)
    {
        Blip &blip = blips[i];
        // A unit in the viewing direction has a = 0 and lands straight above the middle. 924 and
        // 92 are the corner of a 9-pixel button centred there.
        const float a = facing - blip.angle;
        if (blip.button != nullptr)
            blip.button->Move(924 + int(std::sin(a) * blip.distance), 92 - int(std::cos(a) * blip.distance));
        if (blip.distance > sweepRadius)
            blip.transparency = 100;
        else
        {
            // A blip at 45 pixels is reached at tick 46 with transparency 0; at tick 92 it has (90
            // - 45) / 90 * 150 = 75.
            blip.transparency = std::clamp(int((sweepRadius - blip.distance) / radarPixels * 150.0f), 0, 100);
            // A friendly blip reached first also sets the flag, and the cycle then has no beep.
            if (!beepPlayed)
            {
                // The first blip reached decides the cycle's beep.
                beepPlayed = true;
                // The later the sweep reaches the blip, the quieter the beep: at 50 percent the
                // volume is 100 - 150 / 4 = 63.
                if (isWindowVisible() && (blip.kind == SMALL_HOSTILE || blip.kind == BIG_HOSTILE))
                    playSound(beepSound, 100 - (3 * percent) / 4);
            }
        }
        if (blip.button != nullptr)
            blip.button->SetTransparency(blip.transparency);
    }
}

void CombatRadar::updateObjectiveMarker()
{
    if (game == nullptr)
        return;
    GameUI *ui = game->getGameUI();
    MapWindow *map = ui != nullptr ? ui->getMapWindow() : nullptr;
    float x = 0, z = 0;
    // Without an active objective the marker is deleted, and it is created again once there is
    // one.
    if (map == nullptr || !map->getObjectives().getActiveObjectivePosition(x, z))
    {
        game->getMissionCheckpoint().set = false;
        delete directionMarker;
        directionMarker = nullptr;
        return;
    }
    game->getMissionCheckpoint().x = x;
    game->getMissionCheckpoint().z = z;
    if (directionMarker == nullptr && gui != nullptr && window != nullptr)
    {
        directionMarker =
            gui->CreateSimpleImageButton(window, 0, 0, 16, 16, nullptr, nullptr, nullptr, 0, nullptr);
        if (directionMarker != nullptr)
        {
            directionMarker->SetEventMask(0);
            directionMarker->SetDisabled(true);
        }
    }
    // Runs from the objective to the centre, the reverse of the blips' vectors. This half turn is
    // why the marker adds the cosine below where placeBlips subtracts it, and both still point the
    // same way.
    const float ex = centreX - x, ez = centreZ - z;
    const float length = std::sqrt(ex * ex + ez * ez);
    const float yaw = angleOf(ex, ez, length);
    // Capped at the radar's range, so a far objective stays at the rim, 94 pixels out, while one
    // 20 units away sits at about half of that.
    const float dist = std::min(length, radarRange);
    // The relative angle snapped to whole steps.
    const float b = std::floor((yaw - facing) / degreeFactor + 0.5f) * degreeFactor;
    if (directionMarker != nullptr)
    {
        // 920 and 88 centre the 16-pixel marker on 928, 96.
        directionMarker->Move(920 + int(float(int(std::sin(b) * 94.0f)) * dist / radarRange),
                              88 + int(float(int(std::cos(b) * 94.0f)) * dist / radarRange));
        directionMarker->SetDisabledImage(directionImage);
    }
}

} // namespace ui
