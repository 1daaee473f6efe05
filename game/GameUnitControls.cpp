/*
 * Answers the unit code's questions about player control by passing them to the game interface.
 * Each call fetches the interface anew, since there may be none; the answer is then a neutral one:
 * not held, no unit, angle 0 or an invalid target. Fire mode is the exception, staying on for the
 * local player. Nothing is kept between calls except the reference to the game.
 */
#include "game/GameUnitControls.h"

#include "control/GameCamera.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "terrain/GameMap.h"
#include "game/Game.h"
#include "ui/GameUI.h"

namespace game
{

bool GameUnitControls::isControlHeld(int code, Unit &unit)
{
    ui::GameUI *gameUI = game.getGameUI();
    return gameUI != nullptr && gameUI->isDirectControl(code, &unit);
}

void GameUnitControls::setFiresPreviously(Unit &unit, bool, bool)
{
    // The interface reads both fire controls itself.
    if (ui::GameUI *gameUI = game.getGameUI())
        gameUI->setFiresPreviously(&unit);
}

bool GameUnitControls::isFirstPersonView(int owner) const
{
    // Only the local player can have this view, so other owners get false even with a unit under
    // direct control. The range test comes before the two interface calls that take the owner as
    // their argument.
    const ui::GameUI *gameUI = game.getGameUI();
    if (gameUI == nullptr || owner != game.getLocalPlayer() || owner < 0 || owner >= ui::GameUI::playerCount)
        return false;
    // The view through the unit's eyes, not the interface's flag of a
    // steered unit: over a top-down shooter the pointer aims.
    return gameUI->getFirstPersonUnit(owner) != nullptr && !gameUI->isTopdownView(owner);
}

bool GameUnitControls::isFireMode(int owner) const
{
    // Without an interface nothing switches it off.
    const ui::GameUI *gameUI = game.getGameUI();
    return owner == game.getLocalPlayer() && (gameUI == nullptr || gameUI->isFireMode(owner));
}

float GameUnitControls::getCameraAngle() const
{
    const ui::GameUI *gameUI = game.getGameUI();
    const ui::GameCamera *camera = gameUI != nullptr ? gameUI->getGameCamera() : nullptr;
    // Without a camera the angle is 0, which a caller can't tell from a real angle of 0;
    // getCameraFrame reports the difference through its result.
    return camera != nullptr ? camera->getAngle() : 0.0f;
}

bool GameUnitControls::getCameraFrame(Vector3 &position, Vector3 &target) const
{
    const ui::GameUI *gameUI = game.getGameUI();
    const ui::GameCamera *camera = gameUI != nullptr ? gameUI->getGameCamera() : nullptr;
    // Both output vectors are written only on success; on false they keep what the caller had in
    // them.
    if (camera == nullptr)
        return false;
    position = camera->getPosition();
    target = camera->getTarget();
    return true;
}

Unit *GameUnitControls::getFirstPersonUnit(int player) const
{
    const ui::GameUI *gameUI = game.getGameUI();
    return gameUI != nullptr && player >= 0 && player < ui::GameUI::playerCount ? gameUI->getFirstPersonUnit(player)
                                                                                : nullptr;
}

IUnitControlInput::PointerTarget GameUnitControls::getPointerTarget(int player) const
{
    PointerTarget target;
    const ui::GameUI *gameUI = game.getGameUI();
    if (gameUI == nullptr || player < 0 || player >= ui::GameUI::playerCount)
        return target;
    const ui::CursorTarget &cursor = gameUI->getCursorTarget(player);
    if (!cursor.valid)
        return target;
    target.valid = true;
    target.unit = cursor.unit;
    const GameMap *map = game.getGameMap();
    // The height comes from the terrain under the cursor, not from the cursor target itself. With
    // ground at 3 and an offset option of 1.5 the aim point lies at 4.5; without a map the ground
    // counts as 0.
    const float ground = map != nullptr ? map->getScaledHeightAt(cursor.x, cursor.z) : 0.0f;
    target.position = Vector3(cursor.x, ground + getOptionFloat(OPTION_GAME_AIM_HEIGHT_OFFSET), cursor.z);
    return target;
}

void GameUnitControls::showCombatMessage(const char *localeKey)
{
    ui::GameUI *gameUI = game.getGameUI();
    const char *text = nullptr;
    // A key without a text in the GUI bank shows nothing, rather than the bare key.
    if (gameUI == nullptr ||
        !KRLocaleManager::getInstance()->tryGetString(KRLocaleManager::BANK_GUI, localeKey, &text) || text == nullptr)
        return;
    gameUI->showMessage(text, nullptr, 0, 3000, 3);
}

} // namespace game
