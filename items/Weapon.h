// Weapons: the part type ("Weap", and the kinds "Dire" and "Indi") of what
// units fire or throw: bullet and ammunition, firing and reload timing in
// 15 ms ticks, spread, clips, repeats, recharge, target lock, barrels.
#pragma once
#include "items/PartType.h"

#include <vector>

namespace game
{

class Bullet;
class Ammo;

class Weapon : public PartType
{
  public:
    // Every value the keys set; copied whole by copyTo.
    struct Values
    {
        Bullet *bulletType = nullptr;
        PartType *ammoType = nullptr;
        int initialAmmo = 0;
        int ammoUsage = 0;
        int minAmmoForUsage = 1;
        int powerUsage = 0;
        int accuracy = 100;
        int lowAccuracy = 100;
        int heatGen = 0;
        int fireWaitTime = 0;
        int fireReloadTime = 0;
        int fireWaitVary = 0;
        int fireReloadVary = 0;
        int walkStopTime = 0;
        int walkStopAtPhase = 0;
        float range = 0.0f;
        float projectileRange = -1.0f;
        float flattenShootDirection = 0.0f;
        float shootDirectionLimit = 180.0f;
        bool weaponRayHeightFromBarrel = false;
        PartText fireSound, prepareFireSound, repeatSound;
        int raytraceAmount = 1;
        int repeatAmount = 1;
        int repeatDelay = 0;
        int repeatSpread = 0;
        float minSpread = 1.0f;
        float maxSpread = 5.0f;
        int rechargeMinTime = 0, rechargeMaxTime = 0, rechargePeakTime = 0;
        int rechargeBulletSteps = 0;
        PartText rechargeSound;
        int rechargeAmmoRate = 0;
        int rechargeAmmoPeakHoldRate = 0;
        bool heavyWeapon = false, dropWeapon = false, sweep = false, fireByClick = false;
        bool instantSwitch = false;
        bool noAutoAim = false, manualWeapon = false, antiVehicleWeapon = false, needsRecon = false;
        int sweepAngle = 20;
        int kickback = 66;
        int clipSize = 0;
        int clipReloadTime = 0;
        int clipFirstReloadTime = 0;
        bool singleReloading = false;
        int burstFireAmount = 0;
        PartText clipReloadSound, clipFirstReloadSound, clipEmptySound;
        PartText muzzleflashEffect[3];
        PartText rechargeEffect;
        int weaponAnimationType = 0;
        int barrelNumber = 1;
        int barrelRotateToNumber = 1;
        bool fireFromWeaponBarrel = true;
        bool raytraceFromWeaponBarrel = false, singleShot = false, firingRequireWalk = false;
        bool delayAllWeapons = false, throwable = false, sharedClipAttachment = false, fireWaitReset = false;
        bool independentFireDelay = false;
        bool independentFireDelay2 = false;
        Weapon *attachedWeaponType = nullptr;
        int continuousFireTime = 0;
        Bullet *continuousFireBulletType = nullptr;
        PartText ejectEffect, clipReloadEffect;
        int ejectRate = 1;
        std::vector<int> barrelEjectAngles;
        bool useCustomTimeFactor = false, remoteTrigger = false, targetLock = false,
             attachedWeaponReload = false;
        PartText remoteTriggerSound, targetLockSound;
        int targetLockTime = 0, targetLockReleaseTime = 0, targetLockCancelTime = 0;
        PartText pointerHelper, pointerVisualEffect, pointerHitVisualEffect;
        int cursor = -1, reloadCursor = -1;
        float launchSpeedMultiplier = 0.0f;
        float launchSpeedAdd = 0.0f;
        bool launchSpeedSet = false;
        bool launchSpeedAnimation = false;
        float customCameraAngle = 0.0f, customCameraZoom = 0.0f;
        bool customCamera = false;
        bool selectableWithoutAmmo = true;
        // "aimenddelay" has a value of its own here; it does not overwrite
        // the critical hit maximum.
        int aimEndDelay = 10000;
        int criticalHitDamageMax = 100;
        float criticalHitDamageMultiplier = 10.0f;
        float criticalHitProbabilityMultiplier = 1.0f;
        PartText reloadFinishedSound, customWeaponBarrelHelper;
        int currentBarrel = 1;
        int lastMuzzleflashIndex = 0;
    };

    // Starts below the registered "Tool".
    Weapon();
    explicit Weapon(const char *idString);

    bool setData(const char *key, const char *value) override;
    void copyTo(PartType *other) const override;
    // An AmmoPart holding "initialammo" as amount and maximum.
    Part *createPart() override;

    const Values &getValues() const { return values; }
    Bullet *getBulletType() const { return values.bulletType; }
    PartType *getAmmoType() const { return values.ammoType; }
    int getInitialAmmo() const { return values.initialAmmo; }
    int getAmmoUsage() const { return values.ammoUsage; }
    int getMinAmmoForUsage() const { return values.minAmmoForUsage; }
    int getFireWaitTime() const { return values.fireWaitTime; }
    int getWalkStopAtPhase() const { return values.walkStopAtPhase; }
    float getRange() const { return values.range; }
    // "projectilerange" when it is 0 or more, else "range".
    float getProjectileRange() const;
    int getClipSize() const { return values.clipSize; }
    int getClipReloadTime() const { return values.clipReloadTime; }
    bool isSingleReloading() const { return values.singleReloading; }
    // Fires once a press ("firebyclick").
    bool isFireByClick() const { return values.fireByClick; }
    // The unit may switch away from this weapon at any time.
    bool allowsInstantSwitch() const { return values.instantSwitch; }
    int getBarrelNumber() const { return values.barrelNumber; }
    int getBarrelRotateToNumber() const { return values.barrelRotateToNumber; }
    Weapon *getAttachedWeaponType() const { return values.attachedWeaponType; }
    // A unit's own copy of a weapon points its attached weapon at another copy.
    void setAttachedWeaponType(Weapon *type) { values.attachedWeaponType = type; }
    bool isSharedClipAttachment() const { return values.sharedClipAttachment; }
    // 0, 1 or 2.
    int getIndependentFireDelay() const;
    bool isHeavyWeapon() const { return values.heavyWeapon; }
    bool isDropWeapon() const { return values.dropWeapon; }
    bool isManualWeapon() const { return values.manualWeapon; }
    bool isAntiVehicleWeapon() const { return values.antiVehicleWeapon; }
    int getTargetLockTime() const { return values.targetLockTime; }
    bool isLaunchSpeedSet() const { return values.launchSpeedSet; }
    float getLaunchSpeedMultiplier() const { return values.launchSpeedMultiplier; }
    bool hasLaunchSpeedAnimation() const { return values.launchSpeedSet && values.launchSpeedAnimation; }
    // The n-th eject angle counted from 1; 0 outside the list.
    int getBarrelEjectAngle(int n) const;
    // Null without "muzzleflasheffect"; see the key table for the choice.
    const char *getMuzzleflashEffect();
    // For custom weapon types: the values, name and id of another weapon.
    void copyAllFrom(const Weapon &other);

  protected:
    PartType *makeBlank() const override { return new Weapon(); }

  private:
    Values values;
};

} // namespace game
