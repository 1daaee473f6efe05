// Unit type keys, ids, the type list and the unit list file.
#include "units/UnitType.h"

#include "core/Conversion.h"
#include "core/FileList.h"
#include "core/FilePackageManager.h"
#include "core/LinkedList.h"
#include "core/LocaleManager.h"
#include "core/Logger.h"
#include "core/TextUtils.h"
#include "core/Timer.h"
#include "items/Bullet.h"
#include "items/PartTypeParser.h"
#include "physics/Trackable.h"
#include "units/Unit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace game
{

// [SECTION] Process-wide state

namespace
{

// Holds the types whose id is not 0, without owning them. It is created on first use and is null
// again after deleteUnitTypes, so direct users must test it.
LinkedList *typeList = nullptr;
// Every type the reader made, listed or not, so that all are freed.
std::vector<UnitType *> allTypes;
// Slot 0 the armor unit actor, slot 1 the Varn unit actor.
UnitActor *unitActors[2] = {nullptr, nullptr};

// The index is the gore type number that setGoreData stores under and the gore getters take, so
// the order is part of the interface.
const char *const goreTypeNames[UNIT_GORE_TYPES] = {
    "reserved", "slice",       "partial_slice", "explode",      "partial_explode", "melt", "burn",
    "grind",    "electrified", "fall",          "partial_fall", "squish",          "punch"};

// The index is the material number. Names with an underscore need the joining step in
// setWalkOnMaterialData, because keys are split at underscores.
const char *const walkOnMaterialNames[UNIT_WALK_ON_MATERIALS] = {
    "sand",  "rock",         "concrete",  "metal_hard",  "metal_tin",   "wood",
    "glass", "plastic",      "leaves",    "liquid",      "metal_grate", "soil",
    "grass", "snow_shallow", "snow_deep", "_reserved_15"};

} // namespace

LinkedList *getUnitTypeList()
{
    if (typeList == nullptr)
        typeList = new LinkedList();
    return typeList;
}

// [SECTION] Type ids

int UnitType::nameToUnitTypeId(const char *name)
{
    // Each character adds itself shifted, plus itself times a growing multiplier, so the order of
    // letters matters. For "ab": 97 + 13 * 97 = 1358, then 98 * 16 + 14 * 98 = 2940, giving 4298.
    // Unsigned arithmetic lets long names wrap without undefined behaviour.
    uint32_t h = 0;
    int shift = 0;
    uint32_t multiplier = 13;
    for (const char *p = name; *p != '\0'; p++)
    {
        // Going through signed char makes bytes above 127 count as negative on every platform, so
        // a name gives the same id whether plain char is signed or not.
        const uint32_t c = uint32_t(int32_t(static_cast<signed char>(*p)));
        h += (c << shift) + multiplier * c;
        shift += 4;
        // The shift runs 0, 4, 8 up to 20, then 24 wraps to 1, so it stays below the 32 bits of
        // the value.
        if (shift > 23)
            shift -= 23;
        multiplier++;
    }
    return int(h);
}

UnitType::UnitType()
{
    // Registration happens here, before any id is known, so that deleteUnitTypes also frees a type
    // that never reaches the list.
    allTypes.push_back(this);
}

UnitType::~UnitType()
{
    // The list holds plain pointers, so a listed type has to leave it before its memory goes. An
    // unlisted type has nothing to remove.
    if (listed && typeList != nullptr)
        typeList->remove(this);
    allTypes.erase(std::remove(allTypes.begin(), allTypes.end(), this), allTypes.end());
}

void UnitType::setUnitTypeId(int newId)
{
    Logger *log = Logger::getInstance();
    // Leaving the list first keeps the type from finding itself in the duplicate scan below and
    // from being appended twice.
    if (listed)
    {
        getUnitTypeList()->remove(this);
        listed = false;
    }
    id = newId;
    LinkedListIterator it(getUnitTypeList());
    while (it.hasNext())
    {
        UnitType *other = static_cast<UnitType *>(it.next());
        // A duplicate is reported but not refused: both types stay listed under the same id.
        if (other->id == newId)
        {
            log->warning("UnitType::setUnitTypeId - Duplicate unit type id number.");
            log->debug(getName() != nullptr ? getName() : "");
            log->debug(other->getName() != nullptr ? other->getName() : "");
        }
    }
    // Id 0 means "no id yet". Such a type stays out of the list, and getUnitTypeByName cannot find
    // it.
    if (newId != 0)
    {
        getUnitTypeList()->append(this);
        listed = true;
    }
}

// [SECTION] Keys

bool UnitType::setRootSub(const char *)
{
    return false;
}

namespace
{

// Pairs a key's text with a pointer to the member it fills, so that one lookup and one assignment
// serve every key of a kind. The four structs below do the same for other field types.
struct TextKey
{
    const char *key;
    PartText UnitTypeValues::*field;
};
struct BulletKey
{
    const char *key;
    PartType *UnitTypeValues::*field;
};
struct IntKey
{
    const char *key;
    int UnitTypeValues::*field;
};
struct FloatKey
{
    const char *key;
    float UnitTypeValues::*field;
};
struct BoolKey
{
    const char *key;
    bool UnitTypeValues::*field;
};

// The key text is made from the field name itself, so renaming a field in UnitTypeValues also
// renames its key in the unit files.
#define UNIT_TYPE_TEXT_ENTRY(key) {#key, &UnitTypeValues::key},
#define UNIT_TYPE_VALUE_ENTRY(key, value) {#key, &UnitTypeValues::key},
const TextKey textKeys[] = {UNIT_TYPE_TEXT_KEYS(UNIT_TYPE_TEXT_ENTRY)};
const BulletKey bulletKeys[] = {UNIT_TYPE_BULLET_KEYS(UNIT_TYPE_TEXT_ENTRY)};
const IntKey intKeys[] = {UNIT_TYPE_INT_KEYS(UNIT_TYPE_VALUE_ENTRY)};
const FloatKey floatKeys[] = {UNIT_TYPE_FLOAT_KEYS(UNIT_TYPE_VALUE_ENTRY)};
const BoolKey boolKeys[] = {UNIT_TYPE_BOOL_KEYS(UNIT_TYPE_VALUE_ENTRY)};
#undef UNIT_TYPE_TEXT_ENTRY
#undef UNIT_TYPE_VALUE_ENTRY

// Each table gets one hashed index, built on first use: every key of every
// unit file passes through here.
template <typename Table> const auto *findKey(const Table &table, const char *key)
{
    using Entry = std::remove_reference_t<decltype(table[0])>;
    // The static belongs to one table type. Each table has its own entry struct, so no two tables
    // share an index. The map keeps views of the key literals and pointers into the table, both of
    // which last as long as the program.
    static const std::unordered_map<std::string_view, Entry *> index = [&table]
    {
        std::unordered_map<std::string_view, Entry *> map;
        for (Entry &entry : table)
            map.emplace(entry.key, &entry);
        return map;
    }();
    const auto found = index.find(key);
    return found == index.end() ? nullptr : found->second;
}

// What a number key of a unit file may hold: angles within a turn, ranges,
// times and sizes not below 0, and every other number within bounds that
// the game's sums in int and float keep whole. A value outside is refused
// and the key keeps its value.
struct KeyRange
{
    const char *key;
    double low, high;
};
// Two ints at the bound add up to 2e9, still below 2147483647. A float holds whole numbers exactly
// up to 16777216, which is above 1e7.
constexpr double maxUnitInt = 1e9, maxUnitFloat = 1e7;
const KeyRange keyRanges[] = {
    {"visionfov", 0, 360},         {"aimingfof", 0, 360},          {"preferfof", 0, 360},
    {"aimbonefof", 0, 360},        {"aimbonedirection", -360, 360}, {"baserotation", -360, 360},
    {"hitanimationangle", -360, 360},
    {"visionrange", 0, 1e6},       {"minvisionrange", 0, 1e6},      {"radarrange", 0, 1e6},
    {"aidisablerange", 0, 1e6},    {"maxheat", 0, maxUnitInt},      {"energy", 0, maxUnitInt},
    {"hp", 0, maxUnitInt},         {"hpgainmax", 0, maxUnitInt},    {"collisioncheckradius", 0, 1000},
    {"blockradius", 0, 1000},      {"lineblockwidth", 0, 1000},     {"jumplanddelay", 0, maxUnitInt},
    {"turntimeatjumpstart", 0, maxUnitInt}, {"targetlosetime", 0, maxUnitInt},
    {"hitanimationtime", 0, maxUnitInt},    {"lineoffirelosetime", 0, maxUnitInt},
    {"breathingparticleeffecttimeout", 0, maxUnitInt},
    {"walkonmaterial_particleeffecttimeout", 0, maxUnitInt},
    {"walkonmaterial_soundeffecttimeout", 0, maxUnitInt},
    {"turning", 0, 1e5},           {"turningaccuracy", 0, 1e5},     {"turningatjumpstart", 0, 1e5},
    {"maxspeed", 0, 1e5},          {"slowspeed", 0, 1e5},           {"crawlspeed", 0, 1e5},
    {"sprintspeed", 0, 1e5},       {"jumpspeed", 0, 1e5},           {"size", 0, 1000},
    {"scale", 0, 1000},            {"randomscale", 0, 1000},        {"soundrange", 0, 1e6},
    {"visibilityratio", 0, 1e6},   {"stealthratio", 0, 1e6},        {"radarratio", 0, 1e6},
    {"physicsobjectmass", 0, maxUnitFloat}, {"physicsobjectsizex", 0, 1000},
    {"physicsobjectsizey", 0, 1000},        {"physicsobjectsizez", 0, 1000},
    {"shadowsizex", 0, 1000},      {"shadowsizez", 0, 1000},
};

bool inKeyRange(const char *key, double value, double bound)
{
    if (!std::isfinite(value))
        return false;
    // A listed key uses its own limits in place of the general bound, both ends included:
    // "visionfov" accepts 0 and 360 but not 361. A key without an entry may lie anywhere from
    // -bound to bound.
    for (const KeyRange &range : keyRanges)
        if (strcmp(range.key, key) == 0)
            return value >= range.low && value <= range.high;
    return value >= -bound && value <= bound;
}

bool startsWith(const char *text, const char *prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

} // namespace

// Takes one key of a unit file. Keys with special handling come first, then the typed tables, then
// the named choices and the prefix families, and the first branch that accepts the key ends the
// search. False means an unknown key or a refused value.
bool UnitType::setRootData(const char *key, const char *value)
{
    Logger *log = Logger::getInstance();
    UnitTypeValues &v = values;
    if (key == nullptr || value == nullptr)
        return false;

    if (strcmp(key, "unitid") == 0)
    {
        log->warning("UnitType::setRootData - Unit has a manually assigned id (deprecated feature).");
        setUnitTypeId(stringToInt(value));
        return true;
    }
    if (strcmp(key, "name") == 0)
    {
        v.name = value;
        // An id that is already set wins over the name: after "unitid" the name leaves it alone. A
        // "unitid" that follows the name replaces the hashed id.
        if (id == 0)
            setUnitTypeId(nameToUnitTypeId(value));
        return true;
    }
    if (strcmp(key, "desc") == 0 || strcmp(key, "desc+") == 0)
    {
        // Both spellings have at least four characters, so index 4 is either '+' or the
        // terminator. "desc+" needs an earlier "desc" to extend. Backslashes become line breaks,
        // since a value sits on one line.
        const bool append = key[4] == '+';
        if (append && !v.desc)
            return false;
        std::string text = append ? *v.desc + value : std::string(value);
        std::replace(text.begin(), text.end(), '\\', '\n');
        v.desc = text;
        return true;
    }
    // Must come before the general text branch, which would find the same table entry and store
    // the value without the length check. A value that is not 16 characters long becomes sixteen
    // 8s, which is 8 / 8, full jump speed throughout.
    if (startsWith(key, "jumptiming"))
    {
        if (const TextKey *entry = findKey(textKeys, key))
        {
            // One digit per sixteenth of the jump, k / 8 of the jump speed.
            v.*entry->field = strlen(value) == 16 ? std::string(value) : std::string(16, '8');
            return true;
        }
    }
    // Also ahead of the general text branch, so that the localized speech string is stored instead
    // of the raw value.
    if (startsWith(key, "jumpsound"))
    {
        if (const TextKey *entry = findKey(textKeys, key))
        {
            v.*entry->field = std::string(localizeSpeechString(value));
            return true;
        }
    }
    if (const TextKey *entry = findKey(textKeys, key))
    {
        v.*entry->field = value;
        return true;
    }
    if (const BulletKey *entry = findKey(bulletKeys, key))
    {
        // The id is resolved while the key is being read. When that yields no bullet, the key is
        // refused and the field keeps its earlier value.
        Bullet *bullet = solveBulletId(value);
        if (bullet == nullptr)
            return false;
        v.*entry->field = bullet;
        return true;
    }
    if (const IntKey *entry = findKey(intKeys, key))
    {
        const int number = stringToInt(value);
        // A number an int cannot hold ("3e38") is refused; other text
        // counts as 0 as it always did.
        char *end = nullptr;
        // Without a conversion error end stays null, differs from value, and the int is
        // range-checked. After an error strtod supplies the true size, so 3e38 fails the check. If
        // strtod finds no number at all, end equals value and the check is skipped.
        const double written = getStringToIntError() ? std::strtod(value, &end) : double(number);
        if (end != value && !inKeyRange(key, written, maxUnitInt))
            return false;
        v.*entry->field = number;
        return true;
    }
    if (const FloatKey *entry = findKey(floatKeys, key))
    {
        char *end = nullptr;
        const double number = strtod(value, &end);
        // Unlike the int keys, text without a leading number is refused here. Text after the
        // number is ignored: "2.5x" stores 2.5.
        if (end == value || !inKeyRange(key, number, maxUnitFloat))
            return false;
        v.*entry->field = float(number);
        return true;
    }
    if (const BoolKey *entry = findKey(boolKeys, key))
    {
        const int number = stringToInt(value);
        // No other number counts as true: a value of 2 is refused and the field stays as it was.
        if (number != 0 && number != 1)
            return false;
        v.*entry->field = number == 1;
        return true;
    }
    if (strcmp(key, "defaultspeed") == 0)
    {
        static const char *const speeds[] = {"crawl", "slow", "fast", "sprint"};
        // The position in the array is the stored value, so "crawl" gives 0 and "sprint" 3.
        // Reordering the names would change the meaning of defaultspeed.
        for (int i = 0; i < 4; i++)
            if (strcmp(value, speeds[i]) == 0)
            {
                v.defaultspeed = i;
                return true;
            }
        log->error("UnitType::setRootData - default speed type name unknown (expected \"crawl\", \"slow\", "
                   "\"fast\" or \"sprint\").");
        return false;
    }
    if (strcmp(key, "physicsobjecttype") == 0)
    {
        if (strcmp(value, "capsule") == 0)
            v.physicsobjecttype = 1;
        else if (strcmp(value, "box") == 0)
            v.physicsobjecttype = 2;
        else
        {
            log->error("UnitType::setRootData - physics object type name unknown.");
            return false;
        }
        return true;
    }
    if (strcmp(key, "physicsobjectimplementationtype") == 0)
    {
        if (strcmp(value, "normal") == 0)
            v.physicsobjectimplementationtype = 1;
        else if (strcmp(value, "sideways") == 0)
            v.physicsobjectimplementationtype = 2;
        else
        {
            log->error("UnitType::setRootData - physics object implementation type name unknown.");
            return false;
        }
        return true;
    }
    if (strcmp(key, "pointedwith") == 0)
    {
        if (strcmp(value, "light") != 0)
            return false;
        v.pointedwith = 1;
        return true;
    }
    if (strcmp(key, "trackabletypemask") == 0)
    {
        // Comma-separated trackable type names; an unknown one fails the key
        // while the others still count.
        bool known = true;
        std::string_view rest(value);
        for (;;)
        {
            // Without a further comma, substr takes the whole remainder, which is the last name.
            // Bits are added to the mask already there, so repeating the key widens the mask
            // instead of replacing it.
            const size_t comma = rest.find(',');
            const std::string name = trimString(std::string(rest.substr(0, comma)));
            const int bit = physics::getTrackableTypeByName(name.c_str());
            if (bit == 0)
            {
                Logger::getInstance()->error("UnitType::setRootData - trackable type mask name unknown.");
                known = false;
            }
            v.trackabletypemask |= bit;
            if (comma == std::string_view::npos)
                break;
            rest.remove_prefix(comma + 1);
        }
        return known;
    }
    if (strcmp(key, "breathingparticleeffect") == 0)
    {
        v.breathingparticleeffect = value;
        return true;
    }
    if (startsWith(key, "gore_"))
        return setGoreData(key, value);
    if (startsWith(key, "walkonmaterial"))
        return setWalkOnMaterialData(key, value);
    if (startsWith(key, "footstep"))
        return setFootstepData(key, value);
    return false;
}

// "gore_<type>_<n>", "gore_<type>_sound_<n>", "gore_<type>_part_<n>", n 1..8.
bool UnitType::setGoreData(const char *key, const char *value)
{
    // Skips "gore_". For "gore_partial_slice_sound_3" the type is 2 and the tail "sound_3", so the
    // field becomes sound and the tail "3". The value goes to gore[2][2].sound, and goreCount[2]
    // becomes at least 3.
    const char *rest = key + 5;
    for (int type = 0; type < UNIT_GORE_TYPES; type++)
    {
        const size_t length = strlen(goreTypeNames[type]);
        // The underscore test makes the whole type name match, not merely the beginning of a
        // longer word.
        if (strncmp(rest, goreTypeNames[type], length) != 0 || rest[length] != '_')
            continue;
        const char *tail = rest + length + 1;
        PartText GoreTexts::*field = &GoreTexts::model;
        if (startsWith(tail, "sound_"))
        {
            field = &GoreTexts::sound;
            tail += 6;
        }
        else if (startsWith(tail, "part_"))
        {
            field = &GoreTexts::part;
            tail += 5;
        }
        // Exactly one digit may remain, so "0", "9" and "10" are all turned down before the array
        // is indexed.
        if (tail[0] < '1' || tail[0] > '8' || tail[1] != '\0')
            continue;
        const int n = tail[0] - '0';
        gore[type][n - 1].*field = value;
        // The count is the highest number used, not how many were set: a lone variant 5 gives 5,
        // with 1 to 4 left unset.
        goreCount[type] = std::max(goreCount[type], n);
        return true;
    }
    return false;
}

bool UnitType::setWalkOnMaterialData(const std::string &key, const char *value)
{
    Logger *log = Logger::getInstance();
    std::vector<std::string> parts = splitString(key, "_");
    std::string material = parts.size() > 1 ? parts[1] : std::string();
    // Joins a two-word material. "walkonmaterial_snow_deep_soundeffect_2" has "soundeffect" where
    // a one-word material has its number, so the material becomes "snow_deep" and one part is
    // erased. After that the setting is parts[2] and the number parts[3] in both forms.
    if (parts.size() > 3 && !(parts[3][0] >= '0' && parts[3][0] <= '9'))
    {
        material = parts[1] + "_" + parts[2];
        parts.erase(parts.begin() + 2);
    }
    const int index = getWalkOnMaterialIndex(material.c_str());
    if (parts.size() <= 2 || material.empty() || value[0] == '\0' || (index < 0 && material != "default"))
    {
        log->debug("Unknown walk-on-material \"" + material + "\"");
        return false;
    }
    // "default" has no index and gets a record of its own, which getWalkOnMaterial returns for
    // materials without data.
    std::unique_ptr<WalkOnMaterial> &entry = index >= 0 ? walkOnMaterials[index] : defaultWalkOnMaterial;
    if (!entry)
        entry = std::make_unique<WalkOnMaterial>();
    walkOnMaterialData = true;
    const std::string &setting = parts[2];
    if (setting == "particleeffect")
    {
        entry->particleEffect = value;
        return true;
    }
    if (setting == "soundeffect" || setting == "soundvolume" || setting == "soundrange")
    {
        // Keys with the same number fill the same sound record, and a missing number means 0. The
        // clamp keeps a file from growing the list beyond 51 entries. Number 7 on an empty list
        // makes eight entries, the first seven with default values.
        const int n = parts.size() > 3 ? std::clamp(stringToInt(parts[3].c_str()), 0, 50) : 0;
        if (int(entry->sounds.size()) < n + 1)
            entry->sounds.resize(size_t(n + 1));
        WalkOnMaterialSound &sound = entry->sounds[size_t(n)];
        if (setting == "soundeffect")
            sound.soundEffect = value;
        else if (setting == "soundvolume")
            sound.soundVolume = stringToInt(value);
        else
            sound.soundRange = stringToInt(value);
        return true;
    }
    log->debug("Unknown walk-on-material setting \"" + setting + "\"");
    return false;
}

bool UnitType::setFootstepData(const std::string &key, const char *value)
{
    const std::vector<std::string> parts = splitString(key, "_");
    // A key looks like "footstep_run_0_timemin". One with any other number of parts is accepted
    // without storing anything.
    if (parts.size() != 4)
        return true;
    const int n = stringToInt(parts[2].c_str());
    const std::string &kind = parts[1];
    // For the "type" kinds the character after the prefix is added as its character code, not as a
    // digit. '1' is 49, so "walktype1" gives 84, "runtype1" 92 and "runbackwardtype1" 108. A kind
    // that matches nothing keeps 0.
    int animation = 0;
    if (kind == "walk")
        animation = 2;
    else if (kind == "run")
        animation = 3;
    else if (kind == "runbackward")
        animation = 57;
    else if (kind.compare(0, 15, "runbackwardtype") == 0 && kind.size() > 15)
        animation = kind[15] + 59;
    else if (kind.compare(0, 8, "walktype") == 0 && kind.size() > 8)
        animation = kind[8] + 35;
    else if (kind.compare(0, 7, "runtype") == 0 && kind.size() > 7)
        animation = kind[7] + 43;
    FootstepRecord *record = nullptr;
    int seen = 0;
    // Here n counts the records of this animation in order of creation, and seen rises just on a
    // matching animation. A number with no record yet is appended as the next one, so files need
    // to introduce the numbers as 0, 1, 2.
    for (FootstepRecord &candidate : footsteps)
        if (candidate.animation == animation && seen++ == n)
        {
            record = &candidate;
            break;
        }
    if (record == nullptr)
    {
        // The pointer into the vector stays valid because nothing is added after this point in the
        // call.
        footsteps.push_back(FootstepRecord{});
        record = &footsteps.back();
        record->animation = animation;
    }
    if (parts[3] == "timemin")
        record->timeMin = stringToInt(value);
    else if (parts[3] == "timemax")
        record->timeMax = stringToInt(value);
    else if (parts[3] == "helperbone")
        record->helperBone = value;
    return true;
}

// [SECTION] Accessors

int UnitType::getWalkOnMaterialIndex(const char *name)
{
    for (int i = 0; i < UNIT_WALK_ON_MATERIALS; i++)
        if (strcmp(name, walkOnMaterialNames[i]) == 0)
            return i;
    return -1;
}

// An index out of range, -1 included, and a material without its own record both fall back to the
// default. The result is null when no default was given either, so callers must test it.
const WalkOnMaterial *UnitType::getWalkOnMaterial(int index) const
{
    if (index >= 0 && index < UNIT_WALK_ON_MATERIALS && walkOnMaterials[index])
        return walkOnMaterials[index].get();
    return defaultWalkOnMaterial.get();
}

int UnitType::getGoreCount(int goreType) const
{
    return goreType >= 0 && goreType < UNIT_GORE_TYPES ? goreCount[goreType] : 0;
}

// The variant n is 1-based, matching the numbers in the keys and the result of getGoreCount, so a
// loop runs from 1 to the count inclusive. The sound and part getters follow the same rule.
const char *UnitType::getGoreModel(int goreType, int n) const
{
    if (goreType < 0 || goreType >= UNIT_GORE_TYPES || n < 1 || n > UNIT_GORE_VARIANTS)
        return nullptr;
    return partTextOrNull(gore[goreType][n - 1].model);
}

const char *UnitType::getGoreSound(int goreType, int n) const
{
    if (goreType < 0 || goreType >= UNIT_GORE_TYPES || n < 1 || n > UNIT_GORE_VARIANTS)
        return nullptr;
    return partTextOrNull(gore[goreType][n - 1].sound);
}

const char *UnitType::getGorePart(int goreType, int n) const
{
    if (goreType < 0 || goreType >= UNIT_GORE_TYPES || n < 1 || n > UNIT_GORE_VARIANTS)
        return nullptr;
    return partTextOrNull(gore[goreType][n - 1].part);
}

// [SECTION] Classes, instances and actors

Unit *UnitType::newUnitInstance(int)
{
    // The base type creates nothing; the concrete types override this with their own unit class.
    return nullptr;
}

// The actors' module fills the slots at start-up and empties them at
// shut-down.
void setUnitActorSlot(int slot, UnitActor *actor)
{
    // A slot other than 0 or 1 is ignored. Passing null empties a slot, after which getUnitActor
    // of that type returns null.
    if (slot >= 0 && slot < 2)
        unitActors[slot] = actor;
}

UnitActor *ArmorUnitType::getUnitActor() const
{
    return unitActors[0];
}

UnitActor *VarnUnitType::getUnitActor() const
{
    return unitActors[1];
}

Unit *ArmorUnitType::newUnitInstance(int owner)
{
    Unit *unit = new ArmorUnit(owner);
    unit->setUnitTypeId(getUnitTypeId());
    unit->setUnitType(this);
    return unit;
}

Unit *VarnUnitType::newUnitInstance(int owner)
{
    // Varn units use the same instance class as armor units. What sets them apart here is the type
    // pointer, through which getUnitActorForUnit reaches the actor in slot 1.
    Unit *unit = new ArmorUnit(owner);
    unit->setUnitTypeId(getUnitTypeId());
    unit->setUnitType(this);
    return unit;
}

UnitType *getNewUnitTypeForUnitTypeName(const char *className)
{
    Logger *log = Logger::getInstance();
    if (className == nullptr)
    {
        log->error("getNewUnitTypeForUnitTypeName - Null unit type class name parameter given.");
        return nullptr;
    }
    // The constructor enters the new type in allTypes, so deleteUnitTypes will free it. A caller
    // that deletes it earlier is fine too, because the destructor takes it out again.
    if (strcmp(className, "ArmorUnit") == 0)
        return new ArmorUnitType();
    if (strcmp(className, "VarnUnit") == 0)
        return new VarnUnitType();
    log->error("getNewUnitTypeForUnitTypeName - Unknown unit type class name.");
    log->debug(className);
    return nullptr;
}

UnitActor *getUnitActorForUnit(const Unit *unit)
{
    if (unit == nullptr || unit->getUnitType() == nullptr)
    {
        Logger::getInstance()->error("getUnitActorForUnit - Could not solve unit type.");
        return nullptr;
    }
    return unit->getUnitType()->getUnitActor();
}

UnitType *getUnitTypeByName(const char *name)
{
    // Tests the pointer directly instead of calling getUnitTypeList, so a lookup before loading or
    // after freeing creates no list.
    if (name == nullptr || typeList == nullptr)
        return nullptr;
    LinkedListIterator it(typeList);
    while (it.hasNext())
    {
        UnitType *type = static_cast<UnitType *>(it.next());
        // The match is exact, including case, and among types of the same name the one nearest the
        // front of the list wins.
        if (type->getName() != nullptr && strcmp(type->getName(), name) == 0)
            return type;
    }
    return nullptr;
}

// [SECTION] Loading and freeing all types

void createUnitTypes()
{
    Logger *log = Logger::getInstance();
    const int startTime = Timer::getTime();
    // Bounded: an archive member may claim far more than it holds.
    std::vector<unsigned char> bytes;
    // Without the list file nothing is loaded at all: the return also skips the *.kru search
    // further down.
    if (!norquell::filesystem::FilePackageManager::getInstance().readFile(
            "Data/Units/unitlist.txt", bytes, norquell::filesystem::maxTextFileBytes))
    {
        log->error("createUnitTypes - Could not open unitlist file: Data/Units/unitlist.txt");
        return;
    }
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    PartTypeParser parser;
    // Only lines that end with a line end name files. A file named again is
    // read once; the repeats are counted in one line.
    size_t start = 0;
    int lineNumber = 0, repeats = 0, firstRepeat = 0;
    std::unordered_set<std::string> listed;
    for (size_t i = 0; i < text.size(); i++)
    {
        if (text[i] != '\n' && text[i] != '\r')
            continue;
        // CR LF is one line end.
        if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r'))
            lineNumber++;
        std::string line(text.substr(start, i - start));
        start = i + 1;
        if (line.empty() || line.compare(0, 2, "//") == 0)
            continue;
        // Names are compared as written, so another spelling or a trailing space makes a different
        // entry.
        if (!listed.insert(line).second)
        {
            if (repeats++ == 0)
                firstRepeat = lineNumber;
            continue;
        }
        parser.loadPartTypes(line.c_str());
    }
    if (repeats > 0)
        log->warning("createUnitTypes - " + std::to_string(repeats) +
                     " lines name a unit file named before, skipped (file Data/Units/unitlist.txt, first at line " +
                     std::to_string(firstRepeat) + ").");
    using namespace norquell::filesystem;
    std::vector<std::string> files;
    getAllFiles(*FilePackageManager::getInstance().getFileList("Data/Units", "*.kru", true), "Data/Units",
                files, true, true);
    // The searched files are read after the listed ones, so types from the list file are created
    // first.
    for (const std::string &name : files)
        parser.loadPartTypes(name.c_str());
    log->debug("createUnitTypes - Time used to parse units follows (msec):");
    log->debug(std::to_string(Timer::getTime() - startTime));
}

void deleteUnitTypes()
{
    // Works on a copy because each destructor erases its type from allTypes, which would
    // invalidate a loop over the vector itself. The list must outlive this loop, since the
    // destructors also remove their types from it.
    std::vector<UnitType *> doomed = allTypes;
    for (UnitType *type : doomed)
        delete type;
    allTypes.clear();
    delete typeList;
    // Resetting the pointer lets getUnitTypeList build a fresh list if types are loaded again.
    typeList = nullptr;
}

} // namespace game
