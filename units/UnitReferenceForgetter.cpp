#include "units/UnitReferenceForgetter.h"
#include "core/LinkedList.h"
#include "game/Game.h"
#include "items/Projectile.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitList.h"

namespace game
{

void UnitReferenceForgetter::onUnitRemoved(Unit &gone)
{
    LinkedListIterator it(units.getAllUnits());
    while (it.hasNext())
    {
        Unit *unit = static_cast<Unit *>(it.next());
        if (unit == &gone)
            continue;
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
        if (unit->getNoiseByUnit() == &gone)
            unit->setNoiseByUnit(nullptr);
        if (unit->getPointedBy() == &gone)
            unit->setPointedBy(nullptr);
        if (unit->getLockedUnit() == &gone)
            unit->setLockedUnit(nullptr);
        // A stored salvo shot outlives the shot it copies.
        for (int slot = 0; slot < UNIT_MAX_WEAPONS; slot++)
            if (auto *stored = dynamic_cast<Projectile *>(unit->getWeaponRepeatProjectile(slot)))
                stored->forgetUnit(&gone);
    }
    ui::GameUI *gameUI = game != nullptr ? game->getGameUI() : nullptr;
    if (gameUI != nullptr)
        for (int player = 0; player < 4; player++)
            if (gameUI->getFirstPersonUnit(player) == &gone)
                gameUI->setFirstPersonUnit(player, nullptr);
}

} // namespace game
