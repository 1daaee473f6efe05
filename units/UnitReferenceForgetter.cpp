#include "units/UnitReferenceForgetter.h"
#include "core/LinkedList.h"
#include "game/Game.h"
#include "items/Projectile.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitList.h"

#include <vector>

namespace game
{

void UnitReferenceForgetter::onUnitRemoved(Unit &gone)
{
    // Only the blocks of the units that ever named the one leaving: a
    // removal costs what it touches, and touches the dense pool only (but
    // for a destroyed holder's hit state).
    UnitReferences &own = gone.getReferences();
    own.referringUnits.forEach(
        [&](UnitReferences *holder)
        {
            if (holder->targeting.getTargetUnit() == &gone)
                holder->targeting.clearTarget();
            if (holder->seenEnemy == &gone)
                holder->seenEnemy = nullptr;
            if (holder->seenEnemyCandidate == &gone)
                holder->seenEnemyCandidate = nullptr;
            // A destroyed holder's hit state may change with it.
            if (holder->hitByUnit == &gone && holder->destroyed)
                holder->unit->setHitByUnit(nullptr, holder->unit->getHitByBulletType());
            else if (holder->hitByUnit == &gone)
                holder->hitByUnit = nullptr;
            if (holder->hitMissByUnit == &gone)
                holder->hitMissByUnit = nullptr;
            if (holder->nearMissByUnit == &gone)
                holder->nearMissByUnit = nullptr;
            if (holder->noiseByUnit == &gone)
                holder->noiseByUnit = nullptr;
            if (holder->pointedBy == &gone)
                holder->pointedBy = nullptr;
            if (holder->lockedUnit == &gone)
                holder->lockedUnit = nullptr;
            holder->referencedUnits.erase(&own);
            if (holder->lastNoted == &gone)
                holder->lastNoted = nullptr;
        });
    own.referringUnits.clear();
    // A stored salvo shot outlives the shot it copies.
    const std::vector<Unit *> storing(Unit::storedShotHolders().begin(), Unit::storedShotHolders().end());
    for (Unit *unit : storing)
        for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
            if (auto *stored = dynamic_cast<Projectile *>(unit->getWeaponRepeatProjectile(slot)))
                stored->forgetUnit(&gone);
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    if (gameUI != nullptr)
        for (int player = 0; player < 4; player++)
            if (gameUI->getFirstPersonUnit(player) == &gone)
                gameUI->setFirstPersonUnit(player, nullptr);
}

} // namespace game
