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
    // Only the units that ever named the one leaving: a removal costs what
    // it touches, not the whole list.
    const std::vector<Unit *> holders = gone.getReferringUnits().toVector();
    for (Unit *unit : holders)
    {
        UnitTargeting &targeting = unit->getTargeting();
        if (targeting.getTargetUnit() == &gone)
            targeting.clearTarget();
        if (unit->getSeenEnemy() == &gone)
            unit->setSeenEnemy(nullptr);
        if (unit->getSeenEnemyCandidate() == &gone)
            unit->setSeenEnemyCandidate(nullptr);
        if (unit->getHitByUnit() == &gone)
            unit->setHitByUnit(nullptr, unit->getHitByBulletType());
        if (unit->getHitMissByUnit() == &gone)
            unit->setHitMissByUnit(nullptr);
        if (unit->getNearMissByUnit() == &gone)
            unit->setNearMissByUnit(nullptr);
        if (unit->getNoiseByUnit() == &gone)
            unit->setNoiseByUnit(nullptr);
        if (unit->getPointedBy() == &gone)
            unit->setPointedBy(nullptr);
        if (unit->getLockedUnit() == &gone)
            unit->setLockedUnit(nullptr);
        unit->dropReferenceNote(&gone);
    }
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
