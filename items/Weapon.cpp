// Weapon keys, conversions and the muzzle flash choice.
#include "items/Weapon.h"

#include "core/Timer.h"
#include "items/Bullet.h"
#include "items/Part.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace game
{

namespace
{

using Values = Weapon::Values;

// Milliseconds to 15 ms ticks; a positive time never becomes 0 ticks.
int msToTicks(const char *value)
{
    const int ms = partFileInt(value);
    const int ticks = ms / 15;
    // Integer division drops the remainder, so 100 ms gives 6 ticks. 10 ms would give 0 and is
    // lifted to 1. Zero and negative times are not lifted: -10 gives 0 and -100 gives -6.
    return ms > 0 && ticks == 0 ? 1 : ticks;
}

// How the text of a key is read and which kind of field receives it. acceptsValue and applyKey
// both branch on this, so a new form needs a case in applyKey and a decision in acceptsValue.
enum class Form
{
    Int,
    // Given in milliseconds and stored in an int field as ticks by msToTicks.
    Ticks,
    // True only for the number 1, so "2" reads as false here but as true under FlagNonZero.
    Flag,
    FlagNonZero,
    Float,
    Text,
};

// What a number key may hold, as the file gives it: a value outside is
// refused and the key keeps its value. Times (in ms) keep the sign the file
// gives; the fire and reload sums take any int.
struct Range
{
    // Both ends are included. They are doubles so that one type serves int and float keys; a
    // double holds every 32-bit int exactly.
    double low, high;
};
constexpr double intMax = 2147483647.0;
// The low end is written as -intMax - 1 because the negative int range reaches one further than
// the positive one.
constexpr Range anyInt{-intMax - 1, intMax}, anyFloat{-1e7, 1e7};
constexpr Range notNegative{0, intMax}, percent{0, 100};

// One row of the key table. The form decides which of the four member pointers is used: Int and
// Ticks take intField, both flag forms flagField, Float floatField and Text textField. The others
// are null and must not be dereferenced, so rows are built with the helpers below, which pair form
// and pointer.
struct Key
{
    const char *key;
    Form form;
    int Values::*intField;
    bool Values::*flagField;
    float Values::*floatField;
    PartText Values::*textField;
    // Checked against the number as written in the file, so for Ticks it is in milliseconds: an
    // upper end of 60000 allows up to 4000 ticks.
    Range range;
};

// For Ticks keys and for plain ints without a range. A form passed here must be one that uses
// intField.
constexpr Key intKey(const char *key, int Values::*field, Form form = Form::Int, Range range = anyInt)
{
    return {key, form, field, nullptr, nullptr, nullptr, range};
}
// Lets an Int row give its range without naming the form first.
constexpr Key intKey(const char *key, int Values::*field, Range range)
{
    return {key, Form::Int, field, nullptr, nullptr, nullptr, range};
}
// The range is only a filler, as acceptsValue returns before looking at it for flags.
constexpr Key flagKey(const char *key, bool Values::*field, Form form = Form::Flag)
{
    return {key, form, nullptr, field, nullptr, nullptr, anyInt};
}
constexpr Key floatKey(const char *key, float Values::*field, Range range = anyFloat)
{
    return {key, Form::Float, nullptr, nullptr, field, nullptr, range};
}
constexpr Key textKey(const char *key, PartText Values::*field)
{
    return {key, Form::Text, nullptr, nullptr, nullptr, field, anyInt};
}

// A number of the key's form within its range; texts are always taken.
bool acceptsValue(const Key &key, const char *value)
{
    // Flags skip the number check as well as texts, so a flag key is never refused, whatever its
    // value says.
    if (key.form == Form::Text || key.form == Form::Flag || key.form == Form::FlagNonZero)
        return true;
    char *end = nullptr;
    const double number = key.form == Form::Float ? std::strtod(value, &end) : double(std::strtol(value, &end, 10));
    // No digits were consumed, as with an empty text or "abc". Text after a number is not looked
    // at, so "12abc" is judged as 12.
    if (end == value)
        return false;
    // strtod also reads "inf" and "nan", and isfinite turns those away before they reach a float
    // field.
    return std::isfinite(number) && number >= key.range.low && number <= key.range.high;
}

// The keys that need nothing beyond a conversion and a range check. setData searches this table
// before its special cases, so a key listed here never reaches a branch of the same name further
// down. Keys are compared exactly, in lower case. A range limits only what a file may set, not the
// default: clipsize starts at 0 in Values, yet a file can give no less than 1.
const Key plainKeys[] = {
    intKey("initialammo", &Values::initialAmmo, notNegative),
    intKey("ammousage", &Values::ammoUsage, notNegative),
    intKey("minammoforusage", &Values::minAmmoForUsage, notNegative),
    intKey("powerusage", &Values::powerUsage, notNegative),
    intKey("accuracy", &Values::accuracy, Range{0, 1000}),
    intKey("lowaccuracy", &Values::lowAccuracy, Range{0, 1000}),
    intKey("heatgen", &Values::heatGen, notNegative),
    intKey("firewaittime", &Values::fireWaitTime, Form::Ticks),
    intKey("firereloadtime", &Values::fireReloadTime, Form::Ticks),
    intKey("firewaitvary", &Values::fireWaitVary, percent),
    intKey("firereloadvary", &Values::fireReloadVary, percent),
    intKey("walkstoptime", &Values::walkStopTime, Form::Ticks),
    floatKey("range", &Values::range, Range{0, 1e6}),
    floatKey("projectilerange", &Values::projectileRange),
    floatKey("flattenshootdirection", &Values::flattenShootDirection, Range{0, 1}),
    floatKey("shootdirectionlimit", &Values::shootDirectionLimit, Range{0, 360}),
    flagKey("weaponrayheightfrombarrel", &Values::weaponRayHeightFromBarrel, Form::FlagNonZero),
    textKey("firesound", &Values::fireSound),
    textKey("preparefiresound", &Values::prepareFireSound),
    textKey("repeatsound", &Values::repeatSound),
    intKey("raytraceamount", &Values::raytraceAmount, Range{0, 1000}),
    intKey("repeatamount", &Values::repeatAmount, Range{1, 1000}),
    intKey("repeatdelay", &Values::repeatDelay, Form::Ticks, Range{0, 60000}),
    intKey("repeatspread", &Values::repeatSpread, Range{0, 10000}),
    floatKey("minspread", &Values::minSpread, Range{0, 10000}),
    floatKey("maxspread", &Values::maxSpread, Range{0, 10000}),
    intKey("rechargemintime", &Values::rechargeMinTime, Form::Ticks),
    intKey("rechargemaxtime", &Values::rechargeMaxTime, Form::Ticks),
    intKey("rechargepeaktime", &Values::rechargePeakTime, Form::Ticks),
    intKey("rechargebulletsteps", &Values::rechargeBulletSteps, Range{0, 1000}),
    intKey("rechargeammorate", &Values::rechargeAmmoRate),
    intKey("rechargeammopeakholdrate", &Values::rechargeAmmoPeakHoldRate),
    flagKey("heavyweapon", &Values::heavyWeapon),
    flagKey("dropweapon", &Values::dropWeapon),
    flagKey("sweep", &Values::sweep),
    flagKey("firebyclick", &Values::fireByClick),
    flagKey("instantswitch", &Values::instantSwitch),
    flagKey("noautoaim", &Values::noAutoAim),
    flagKey("manualweapon", &Values::manualWeapon),
    flagKey("antivehicleweapon", &Values::antiVehicleWeapon),
    flagKey("needsrecon", &Values::needsRecon),
    intKey("sweepangle", &Values::sweepAngle, Range{-360, 360}),
    intKey("kickback", &Values::kickback, Form::Ticks),
    intKey("clipsize", &Values::clipSize, Range{1, 1000000}),
    intKey("clipreloadtime", &Values::clipReloadTime, Form::Ticks),
    intKey("clipfirstreloadtime", &Values::clipFirstReloadTime, Form::Ticks),
    flagKey("singlereloading", &Values::singleReloading),
    intKey("burstfireamount", &Values::burstFireAmount, Range{0, 1000000}),
    textKey("clipreloadsound", &Values::clipReloadSound),
    textKey("clipfirstreloadsound", &Values::clipFirstReloadSound),
    textKey("clipemptysound", &Values::clipEmptySound),
    textKey("rechargeeffect", &Values::rechargeEffect),
    intKey("weaponanimationtype", &Values::weaponAnimationType),
    intKey("barrelrotatetonumber", &Values::barrelRotateToNumber, Range{1, 1000}),
    flagKey("firefromweaponbarrel", &Values::fireFromWeaponBarrel),
    flagKey("raytracefromweaponbarrel", &Values::raytraceFromWeaponBarrel),
    flagKey("singleshot", &Values::singleShot),
    flagKey("firingrequirewalk", &Values::firingRequireWalk),
    flagKey("delayallweapons", &Values::delayAllWeapons),
    flagKey("throwable", &Values::throwable),
    flagKey("sharedclipattachment", &Values::sharedClipAttachment),
    flagKey("firewaitreset", &Values::fireWaitReset),
    textKey("ejecteffect", &Values::ejectEffect),
    textKey("clipreloadeffect", &Values::clipReloadEffect),
    intKey("ejectrate", &Values::ejectRate, Range{0, 1000000}),
    flagKey("usecustomtimefactor", &Values::useCustomTimeFactor, Form::FlagNonZero),
    flagKey("remotetrigger", &Values::remoteTrigger, Form::FlagNonZero),
    flagKey("targetlock", &Values::targetLock, Form::FlagNonZero),
    flagKey("attachedweaponreload", &Values::attachedWeaponReload, Form::FlagNonZero),
    textKey("remotetriggersound", &Values::remoteTriggerSound),
    textKey("targetlocksound", &Values::targetLockSound),
    textKey("pointerhelper", &Values::pointerHelper),
    textKey("pointervisualeffect", &Values::pointerVisualEffect),
    textKey("pointerhitvisualeffect", &Values::pointerHitVisualEffect),
    intKey("cursor", &Values::cursor),
    intKey("reloadcursor", &Values::reloadCursor),
    flagKey("launchspeedanimation", &Values::launchSpeedAnimation, Form::FlagNonZero),
    flagKey("selectablewithoutammo", &Values::selectableWithoutAmmo, Form::FlagNonZero),
    intKey("aimenddelay", &Values::aimEndDelay),
    intKey("criticalhitdamagemax", &Values::criticalHitDamageMax, notNegative),
    floatKey("criticalhitdamagemultiplier", &Values::criticalHitDamageMultiplier, Range{0, 1e6}),
    floatKey("criticalhitprobabilitymultiplier", &Values::criticalHitProbabilityMultiplier, Range{0, 1e6}),
    textKey("reloadfinishedsound", &Values::reloadFinishedSound),
    textKey("customweaponbarrelhelper", &Values::customWeaponBarrelHelper),
};

// Performs no checks of its own; setData calls it only after acceptsValue has agreed, so a refused
// value leaves the field untouched.
void applyKey(const Key &key, const char *value, Values &v)
{
    switch (key.form)
    {
    case Form::Int:
        v.*key.intField = partFileInt(value);
        break;
    case Form::Ticks:
        v.*key.intField = msToTicks(value);
        break;
    case Form::Flag:
        v.*key.flagField = partFileInt(value) == 1;
        break;
    case Form::FlagNonZero:
        v.*key.flagField = partFileInt(value) != 0;
        break;
    case Form::Float:
        v.*key.floatField = partFileFloat(value);
        break;
    case Form::Text:
        v.*key.textField = value;
        break;
    }
}

// The loaded type of an id text when it is the base type or a kind of it.
PartType *solveKindId(const char *value, const char *baseIdString)
{
    // The text is checked before partTypeIdFromString turns it into a number, so a malformed id
    // ends here as null.
    if (!isValidPartTypeIdString(value))
        return nullptr;
    // Only types already registered can be found, so a weapon's bullet, ammo and attached weapon
    // have to exist before the line that names them is read.
    PartType *type = getPartTypeById(partTypeIdFromString(value));
    return isPartTypeKindOf(type, baseIdString) ? type : nullptr;
}

// "10, ten, 0x10" gives 10 and 16: each item as a C integer literal.
std::vector<int> readIntList(const char *value)
{
    std::vector<int> list;
    const std::string text = value;
    size_t start = 0;
    // The comparison includes the end so that the piece after a last comma is visited too. An
    // empty text gets one pass, finds no number and gives an empty list.
    while (start <= text.size())
    {
        size_t end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = text.substr(start, end - start);
        char *rest = nullptr;
        const char *begin = item.c_str();
        while (*begin == ' ' || *begin == '\t')
            begin++;
        // Base 0 lets the prefix choose the base: "0x10" is 16, and a leading zero means octal, so
        // "010" is 8.
        const long number = strtol(begin, &rest, 0);
        if (rest != begin)
        {
            while (*rest == ' ' || *rest == '\t')
                rest++;
            // Only blanks may follow the number, so "10 20" between two commas is dropped whole. A
            // dropped item leaves no gap: in "10, ten, 0x10" the 16 becomes the second entry,
            // which is what getBarrelEjectAngle(2) then returns.
            if (*rest == '\0')
                list.push_back(int(number));
        }
        // For the last item end is the text's size, so start passes it and the loop stops.
        start = end + 1;
    }
    return list;
}

} // namespace

// The parent is set only if "Tool" is already registered; otherwise the weapon keeps the parent
// state PartType gave it.
Weapon::Weapon()
{
    if (PartType *tool = getPartTypeById(partTypeIdFromString("Tool")))
        setParentType(tool);
}

Weapon::Weapon(const char *idString) : PartType(idString)
{
    if (PartType *tool = getPartTypeById(partTypeIdFromString("Tool")))
        setParentType(tool);
}

// Tries the plain table, then the keys with rules of their own, and hands the rest to PartType.
// False means the value was refused or, from the base class, whatever PartType reports for the
// key.
bool Weapon::setData(const char *key, const char *value)
{
    Values &v = values;
    for (const Key &entry : plainKeys)
        if (strcmp(key, entry.key) == 0)
        {
            if (!acceptsValue(entry, value))
                return false;
            applyKey(entry, value, v);
            return true;
        }
    if (strcmp(key, "bullettype") == 0 || strcmp(key, "continuousfirebullettype") == 0)
    {
        // A dynamic_cast of null is null, so an unknown id, a type of another kind and a type that
        // is no Bullet object all end in the same refusal, with the old bullet kept.
        Bullet *bullet = dynamic_cast<Bullet *>(solveKindId(value, "Bull"));
        if (bullet == nullptr)
            return false;
        (key[0] == 'b' ? v.bulletType : v.continuousFireBulletType) = bullet;
        return true;
    }
    if (strcmp(key, "ammotype") == 0)
    {
        PartType *ammo = solveKindId(value, "Ammo");
        if (ammo == nullptr)
            return false;
        v.ammoType = ammo;
        return true;
    }
    if (strcmp(key, "attachedweapontype") == 0)
    {
        Weapon *weapon = dynamic_cast<Weapon *>(solveKindId(value, "Weap"));
        if (weapon == nullptr)
            return false;
        v.attachedWeaponType = weapon;
        return true;
    }
    if (strcmp(key, "walkstopatphase") == 0)
    {
        // The field is written before the check, so a refused phase resets it to 0 instead of
        // keeping the earlier value as the table keys do.
        v.walkStopAtPhase = partFileInt(value);
        if (v.walkStopAtPhase < 0 || v.walkStopAtPhase > 2)
        {
            v.walkStopAtPhase = 0;
            return false;
        }
        return true;
    }
    if (strcmp(key, "rechargesound") == 0)
    {
        // The word "null" clears the sound, which lets a type drop one it received through copyTo.
        if (strcmp(value, "null") == 0)
            v.rechargeSound.reset();
        else
            v.rechargeSound = value;
        return true;
    }
    // The first 17 characters are the common name. After them only the end, "2" or "3" is
    // accepted, so "muzzleflasheffect1" falls through to PartType. key[18] is read only when
    // key[17] is a digit, which keeps the access inside the text.
    if (strncmp(key, "muzzleflasheffect", 17) == 0 &&
        (key[17] == '\0' || ((key[17] == '2' || key[17] == '3') && key[18] == '\0')))
    {
        // The plain key fills slot 0, and '2' - '1' and '3' - '1' give slots 1 and 2.
        v.muzzleflashEffect[key[17] == '\0' ? 0 : key[17] - '1'] = value;
        return true;
    }
    if (strcmp(key, "barrelnumber") == 0)
    {
        v.barrelNumber = partFileInt(value);
        // The current barrel starts at the highest number, so this key also overwrites any barrel
        // position held so far.
        v.currentBarrel = v.barrelNumber;
        return true;
    }
    if (strcmp(key, "independentfiredelay") == 0)
    {
        // One number becomes two flags, of which at most one is set: 1 sets the first, 2 the
        // second, and any other value clears both. getIndependentFireDelay turns them back into a
        // number.
        const int mode = partFileInt(value);
        v.independentFireDelay = mode == 1;
        v.independentFireDelay2 = mode == 2;
        return true;
    }
    if (strcmp(key, "continuousfiretime") == 0)
    {
        // Divides without the lift of msToTicks, so 14 ms gives 0 ticks here and 100 ms gives 6.
        v.continuousFireTime = partFileInt(value) / 15;
        return true;
    }
    if (strcmp(key, "barrelejectangles") == 0)
    {
        v.barrelEjectAngles = readIntList(value);
        return true;
    }
    if (strcmp(key, "targetlocktime") == 0 || strcmp(key, "targetlockreleasetime") == 0 ||
        strcmp(key, "targetlockcanceltime") == 0)
    {
        // Counts 67 ticks to the second: 1000 ms gives 67 and 10 ms gives 0. The product is formed
        // in 64 bits because an int would overflow above about 32 million ms. Below, key[10] is
        // the first letter after "targetlock", which tells the three keys apart.
        const int ticks = int(int64_t(partFileInt(value)) * 67 / 1000);
        (key[10] == 't'   ? v.targetLockTime
         : key[10] == 'r' ? v.targetLockReleaseTime
                          : v.targetLockCancelTime) = ticks;
        return true;
    }
    if (strcmp(key, "launchspeedmultiplier") == 0)
    {
        const float multiplier = partFileFloat(value);
        // Stored as the surplus over 1, so "1.5" is kept as 0.5 and the default 0 means unchanged
        // speed. getLaunchSpeedMultiplier returns this surplus, not the number from the file.
        v.launchSpeedMultiplier = multiplier - 1.0f;
        v.launchSpeedSet = true;
        return multiplier >= 1.0f;
    }
    if (strcmp(key, "launchspeedadd") == 0)
    {
        v.launchSpeedAdd = partFileFloat(value);
        v.launchSpeedSet = true;
        return true;
    }
    if (strcmp(key, "customcameraangle") == 0 || strcmp(key, "customcamerazoom") == 0)
    {
        (key[12] == 'a' ? v.customCameraAngle : v.customCameraZoom) = partFileFloat(value);
        // Either key alone turns the custom camera on; the value not given stays at 0.
        v.customCamera = true;
        return true;
    }
    return PartType::setData(key, value);
}

// The pointers in Values are copied as pointers, so both weapons refer to the same bullet, ammo
// and attached weapon types. The current barrel and last muzzle flash index travel along too. A
// target that is no Weapon receives only the PartType share.
void Weapon::copyTo(PartType *other) const
{
    PartType::copyTo(other);
    if (Weapon *weapon = dynamic_cast<Weapon *>(other))
        weapon->values = values;
}

// copyTo transfers the data, and the setters then take over the identity: id, id text, name and
// parent. Afterwards this object carries the same id as the other.
void Weapon::copyAllFrom(const Weapon &other)
{
    other.copyTo(this);
    setPartTypeId(other.getPartTypeId(), false);
    setPartTypeIdString(other.getPartTypeIdString());
    setName(other.getName());
    setParentType(other.getParentType());
}

Part *Weapon::createPart()
{
    // A weapon without an id, such as a blank one, yields a plain part with no ammo count.
    if (getPartTypeId() == 0)
        return PartType::createPart();
    AmmoPart *part = new AmmoPart();
    part->setType(this);
    // The part starts full, with "initialammo" as both amount and ceiling. It is allocated with
    // new and handed out as a raw pointer, so the receiver must see to its release.
    part->setAmount(values.initialAmmo);
    part->setMaxAmount(values.initialAmmo);
    return part;
}

float Weapon::getProjectileRange() const
{
    // The default is -1, so weapons that never set the key use their range. An explicit 0 counts
    // as a value and is returned.
    return values.projectileRange >= 0.0f ? values.projectileRange : values.range;
}

int Weapon::getIndependentFireDelay() const
{
    return values.independentFireDelay ? 1 : values.independentFireDelay2 ? 2 : 0;
}

int Weapon::getBarrelEjectAngle(int n) const
{
    // The bounds are tested before n - 1 becomes a size_t, where a negative number would turn into
    // a huge index.
    if (n < 1 || n > int(values.barrelEjectAngles.size()))
        return 0;
    return values.barrelEjectAngles[size_t(n - 1)];
}

// Slot 0 is the gate: without it the result is null even if the others are filled. Slots 0 and 2
// alone always give slot 0. The returned text belongs to this weapon's values, so it must not be
// kept across a change of them.
const char *Weapon::getMuzzleflashEffect()
{
    const PartText *effects = values.muzzleflashEffect;
    if (!effects[0])
        return nullptr;
    if (effects[1] && effects[2])
    {
        // Never the same effect twice in a row.
        const int step = Randomizer::getInstance()->nextInt() & 1;
        // Moves on by 1 or 2 places out of 3, which can never lead back to the same slot: from 1,
        // step 0 gives 2 and step 1 gives 0. The index is remembered in values, so this getter
        // changes the weapon.
        values.lastMuzzleflashIndex = (values.lastMuzzleflashIndex + 1 + step) % 3;
        return effects[values.lastMuzzleflashIndex]->c_str();
    }
    // With two effects each call is a fresh pick between them, so repeats can occur and the
    // remembered index is not used.
    if (effects[1])
        return effects[Randomizer::getInstance()->nextInt() & 1]->c_str();
    return effects[0]->c_str();
}

} // namespace game
