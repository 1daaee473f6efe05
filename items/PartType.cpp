// Part types: ids, the registry, the base classes' keys, originals.
#include "items/PartType.h"

#include "core/FileList.h"
#include "core/FilePackageManager.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "items/Bullet.h"
#include "items/Part.h"
#include "items/PartTypeParser.h"
#include "items/Weapon.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

namespace game
{

// [SECTION] Ids, names and the registry

namespace
{

// Defines how part types get their ids, values and parents, and builds, resets and frees the whole
// set. Types are found through one process-wide registry, which a type joins when it gets a
// non-zero id and leaves in its destructor. While a file is read, setSub selects a level and
// setData stores keys at that level, with subclasses taking their own keys first and passing the
// rest down to setRootData. A parent or slot type is looked up at the moment its key is read, so
// it must be registered earlier; createPartTypes therefore makes the base types first and then
// loads each directory's base files before the others.
const char *const damageTypeNames[PART_DAMAGE_TYPES] = {"projectile", "heat", "electric", "stun"};

// The index is the stored value, so the order must not change: "Head" is 1, "ExternalItem" is 12
// and "Center" is 18. Index 0 is also what a slot holds until its position is read.
const char *const slotPositionNames[PART_SLOT_POSITIONS] = {
    "(RESERVED)",    "Head",        "LeftArm",  "RightArm", "LeftWaist", "RightWaist",   "LeftShoulder",
    "RightShoulder", "LeftLeg",     "RightLeg", "LeftHead", "RightHead", "ExternalItem", "InternalItem",
    "WeaponLeft",    "WeaponRight", "Weapon",   "Back",     "Center"};

// Parents deeper than this can only be a cycle left by a bad file.
constexpr int INHERITANCE_STEP_LIMIT = 999;

// Created on first use by getPartTypeList and set back to null by deletePartTypes. Code that only
// looks things up tests for null instead of creating it.
LinkedList *registry = nullptr;
// May overlap with the registry, since an adopted type can also have an id; deletePartTypes
// removes the duplicates.
std::vector<PartType *> adoptedTypes;

void logInheritanceCycle()
{
    Logger::getInstance()->error(
        "PartType::isInheritedFrom - Parent chain does not end (part type inheritance cycle).");
}

} // namespace

const char *partDamageTypeName(int damageType)
{
    return damageType >= 0 && damageType < PART_DAMAGE_TYPES ? damageTypeNames[damageType] : nullptr;
}

// The comparison is exact, including case: "heat" gives 1, "Heat" gives -1. The name must not be
// null.
int partDamageTypeByName(const char *name)
{
    for (int i = 0; i < PART_DAMAGE_TYPES; i++)
        if (strcmp(name, damageTypeNames[i]) == 0)
            return i;
    return -1;
}

int partSlotPositionByName(const char *name)
{
    for (int i = 0; i < PART_SLOT_POSITIONS; i++)
        if (strcmp(name, slotPositionNames[i]) == 0)
            return i;
    return -1;
}

// "Arm" has the bytes 41 72 6D in hex and fills only the first word, giving 0x006D7241. Because
// the words are exclusive-ored, different texts can share an id: "AbcdAbcdAbcd" gives the same id
// as "Abcd". Uniqueness is therefore a matter of ids, not of texts.
int partTypeIdFromString(const char *text)
{
    // The zero fill is the padding: a text shorter than 12 characters leaves the remaining bytes
    // at zero, which do not alter the result.
    unsigned char bytes[12] = {};
    const size_t length = std::min<size_t>(strlen(text), 12);
    memcpy(bytes, text, length);
    uint32_t id = 0;
    for (int word = 0; word < 3; word++)
    {
        const unsigned char *b = bytes + word * 4;
        id ^= uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
    }
    return int(id);
}

bool isValidPartTypeIdString(const char *text)
{
    if (text == nullptr)
        return false;
    const size_t length = strlen(text);
    return length >= 3 && length <= 12;
}

LinkedList *getPartTypeList()
{
    if (registry == nullptr)
        registry = new LinkedList();
    return registry;
}

// A linear walk that also serves as the duplicate test when a file gives an id. Types without an
// id are not in the registry and cannot be found here.
PartType *getPartTypeById(int id)
{
    if (registry == nullptr)
        return nullptr;
    LinkedListIterator it(registry);
    while (it.hasNext())
    {
        PartType *type = static_cast<PartType *>(it.next());
        if (type->getPartTypeId() == id)
            return type;
    }
    return nullptr;
}

void adoptPartType(PartType *type)
{
    adoptedTypes.push_back(type);
}

// Trailing text is ignored: "12kg" gives 12 and "abc" gives 0. Keys that refuse zero thereby also
// refuse values that are not numbers.
int partFileInt(const char *value)
{
    return int(strtol(value, nullptr, 10));
}

float partFileFloat(const char *value)
{
    return float(strtod(value, nullptr));
}

// [SECTION] PartType

PartType::PartType(RootTag) {}

// Built on the first call and kept until the program ends. It uses the tag constructor because the
// default one calls this function, which would enter the static's initialization again. Its parent
// stays null, and that is where parent walks end.
PartType *getRootPartType()
{
    static PartType root(PartType::RootTag{});
    return &root;
}

PartType::PartType() : parentType(getRootPartType()) {}

// The default constructor runs first, so the root is already the parent when the type enters the
// registry.
PartType::PartType(const char *idString) : PartType()
{
    this->idString = idString;
    setPartTypeId(partTypeIdFromString(idString), true);
}

PartType::~PartType()
{
    // The blanks that hold original values were never registered, so they skip this when they are
    // destroyed along with their type.
    if (registered && registry != nullptr)
        registry->remove(this);
}

Part *PartType::createPart()
{
    if (id == 0)
    {
        Logger::getInstance()->error("PartType::createPart - Part type without id cannot create parts.");
        return nullptr;
    }
    Part *part = new Part();
    part->setType(this);
    return part;
}

// Without registerType only the number changes, and the type stays in or out of the registry as it
// was. With it, the type moves to the end of the registry, or stays out when the new id is 0.
void PartType::setPartTypeId(int newId, bool registerType)
{
    if (registerType && registered)
    {
        getPartTypeList()->remove(this);
        registered = false;
    }
    id = newId;
    if (registerType && newId != 0)
    {
        getPartTypeList()->append(this);
        registered = true;
    }
}

void PartType::setName(const char *text)
{
    if (text == nullptr)
        name.reset();
    else
        name = text;
}

// The three slot getters check against the vector they read and answer null or 0 outside it, so a
// bad slot number does no harm.
PartType *PartType::getSlotType(int slot) const
{
    return slot >= 0 && slot < int(slotTypes.size()) ? slotTypes[size_t(slot)] : nullptr;
}

int PartType::getSlotLevels(int slot) const
{
    return slot >= 0 && slot < int(slotLevels.size()) ? slotLevels[size_t(slot)] : 0;
}

int PartType::getSlotPosition(int slot) const
{
    return slot >= 0 && slot < int(slotPositions.size()) ? slotPositions[size_t(slot)] : 0;
}

int PartType::getResistance(int damageType) const
{
    return damageType >= 0 && damageType < PART_DAMAGE_TYPES ? resistance[damageType] : 0;
}

int PartType::getDamagePass(int damageType) const
{
    return damageType >= 0 && damageType < PART_DAMAGE_TYPES ? damagePass[damageType] : 0;
}

int PartType::getDamageAbsorb(int damageType) const
{
    return damageType >= 0 && damageType < PART_DAMAGE_TYPES ? damageAbsorb[damageType] : 0;
}

// The walk starts at the parent, which is why a type is not derived from itself. Any type whose
// chain reaches the root is derived from the root.
bool PartType::isInheritedFrom(const PartType *type) const
{
    int steps = 0;
    for (const PartType *p = parentType; p != nullptr; p = p->parentType)
    {
        if (p == type)
            return true;
        // Counted after the comparison, so 999 ancestors are compared before the walk gives up.
        if (++steps >= INHERITANCE_STEP_LIMIT)
        {
            logInheritanceCycle();
            return false;
        }
    }
    return false;
}

bool PartType::isInheritedFrom(int partTypeId) const
{
    int steps = 0;
    for (const PartType *p = parentType; p != nullptr; p = p->parentType)
    {
        if (p->id == partTypeId)
            return true;
        if (++steps >= INHERITANCE_STEP_LIMIT)
        {
            logInheritanceCycle();
            return false;
        }
    }
    return false;
}

// The blank is made once and overwritten by later calls. makeBlank gives it the same class as this
// type, so that the casts in the subclasses' copyTo succeed and their extra values are kept too.
void PartType::saveOriginals()
{
    if (!originals)
        originals.reset(makeBlank());
    copyTo(originals.get());
}

// Does nothing for a type whose values were never saved. The call goes through the virtual copyTo
// of the saved object, so subclass values come back as well.
void PartType::restoreOriginals()
{
    if (originals)
        originals->copyTo(this);
}

// Serves both inheritance from a parent and the saving of originals. Numbers are copied
// unconditionally, but an absent text or a slot amount of 0 leaves what the target already has.
void PartType::copyTo(PartType *other) const
{
    auto copyText = [](const PartText &from, PartText &to)
    {
        if (from)
            to = *from;
    };
    copyText(imageName, other->imageName);
    copyText(mirrorImageName, other->mirrorImageName);
    copyText(modelName, other->modelName);
    copyText(mirrorModelName, other->mirrorModelName);
    copyText(bonesFilename, other->bonesFilename);
    other->price = price;
    other->levelMask = levelMask;
    other->reconEffect = reconEffect;
    other->runningEffect = runningEffect;
    other->stealthEffect = stealthEffect;
    other->weight = weight;
    // The amount and the three vectors travel together, because setSub trusts slotAmount while
    // setRootData and the getters check the vector sizes.
    if (slotAmount > 0)
    {
        other->slotAmount = slotAmount;
        other->slotTypes = slotTypes;
        other->slotPositions = slotPositions;
        other->slotLevels = slotLevels;
    }
    other->maxDamage = maxDamage;
    other->maxHeat = maxHeat;
    other->destroyHeat = destroyHeat;
    other->armorRating = armorRating;
}

// [SECTION] Keys and sub-levels of every part type

bool PartType::setSub(const char *subName)
{
    if (subName == nullptr)
    {
        // Leaving a slot block moves on to the next slot, so the blocks fill slots 0, 1, 2 in file
        // order. Slots copied from a parent are overwritten from slot 0 in the same way. The
        // "slots" key, or a parent with slots, must come before the first block, as a block beyond
        // slotAmount is refused.
        if (subLevel == LEVEL_SLOT)
            slotIndex++;
        subLevel = LEVEL_ROOT;
        return true;
    }
    if (strcmp(subName, "resistance") == 0)
        subLevel = LEVEL_RESISTANCE;
    else if (strcmp(subName, "damagepass") == 0)
        subLevel = LEVEL_DAMAGE_PASS;
    else if (strcmp(subName, "damageabsorb") == 0)
        subLevel = LEVEL_DAMAGE_ABSORB;
    else if (strcmp(subName, "slot") == 0 && slotIndex < slotAmount)
        subLevel = LEVEL_SLOT;
    else
    {
        // An unknown level refuses every key up to its "}".
        subLevel = -1;
        return false;
    }
    return true;
}

bool PartType::setData(const char *key, const char *value)
{
    return setRootData(key, value);
}

bool PartType::setRootData(const char *key, const char *value)
{
    Logger *log = Logger::getInstance();
    // Sub-levels come before the root keys because names repeat with another meaning: "type" names
    // the accepted part type inside a slot, but the parent at root level.
    if (subLevel == LEVEL_RESISTANCE || subLevel == LEVEL_DAMAGE_PASS || subLevel == LEVEL_DAMAGE_ABSORB)
    {
        const int damageType = partDamageTypeByName(key);
        if (damageType < 0)
            return false;
        // The three blocks share the same keys and differ only in the array they fill; "heat"
        // inside "damagepass" sets damagePass[1].
        int *values = subLevel == LEVEL_RESISTANCE    ? resistance
                      : subLevel == LEVEL_DAMAGE_PASS ? damagePass
                                                      : damageAbsorb;
        values[damageType] = partFileInt(value);
        return true;
    }
    if (subLevel == LEVEL_SLOT)
    {
        if (slotIndex < 0 || slotIndex >= int(slotTypes.size()))
            return false;
        const size_t slot = size_t(slotIndex);
        if (strcmp(key, "type") == 0)
        {
            if (!isValidPartTypeIdString(value))
                return false;
            // The type must already be registered, so a slot cannot name one that is loaded later.
            PartType *type = getPartTypeById(partTypeIdFromString(value));
            if (type == nullptr)
                return false;
            slotTypes[slot] = type;
            return true;
        }
        if (strcmp(key, "position") == 0)
        {
            const int position = partSlotPositionByName(value);
            if (position < 0)
                return false;
            slotPositions[slot] = position;
            return true;
        }
        if (strcmp(key, "level+") == 0)
        {
            const int level = partFileInt(value);
            if (level < 1 || level > 8)
                return false;
            // Each line adds one bit to the slot's mask: levels 1 and 3 give 1 | 4 = 5. The range
            // check keeps the shift within 0..7.
            slotLevels[slot] |= 1 << (level - 1);
            return true;
        }
        return false;
    }
    // Stops the keys of a refused level (-1) from being taken for root keys, and likewise those of
    // subclass levels from 100 up that reach this method.
    if (subLevel != LEVEL_ROOT)
        return false;

    if (strcmp(key, "id") == 0)
    {
        if (!isValidPartTypeIdString(value))
        {
            log->error("PartType::setRootData - Part type id string is invalid.");
            return false;
        }
        const int newId = partTypeIdFromString(value);
        // Tested before registering, because getPartTypeById returns the first match and a second
        // type with the same id could not be found through it.
        if (getPartTypeById(newId) != nullptr)
        {
            log->error(std::string("PartType::setRootData - Part type id already used: ") + value + ".");
            return false;
        }
        // From here on, later types can name this one as parent or slot type, even though the rest
        // of its keys are still to be read.
        setPartTypeId(newId, true);
        idString = value;
        return true;
    }
    if (strcmp(key, "type") == 0)
    {
        if (!isValidPartTypeIdString(value))
        {
            log->error("PartType::setRootData - Part parent type string is invalid.");
            return false;
        }
        PartType *parent = getPartTypeById(partTypeIdFromString(value));
        if (parent == nullptr)
        {
            log->error("PartType::setRootData - Part parent type does not exist or has not yet been loaded.");
            return false;
        }
        // A type below itself would leave every inheritance walk circling.
        if (parent == this || parent->isInheritedFrom(this))
        {
            log->error("PartType::setRootData - Part parent type would make the type its own ancestor.");
            return false;
        }
        parentType = parent;
        // Overwrites values that were read earlier, so "type" has to come before the keys meant to
        // differ from the parent. With a parent price of 10, "price = 50" followed by "type" ends
        // at 10; the other way round it ends at 50.
        parent->copyTo(this);
        return true;
    }
    struct TextKey
    {
        const char *key;
        PartText PartType::*field;
    };
    // Member pointers let one loop serve all the plain texts; another text key needs only a row
    // here.
    static const TextKey textKeys[] = {
        {"image", &PartType::imageName},
        {"mirrorimage", &PartType::mirrorImageName},
        {"model", &PartType::modelName},
        {"mirrormodel", &PartType::mirrorModelName},
        {"name", &PartType::name},
        {"shortname", &PartType::shortName},
        {"bonesfilename", &PartType::bonesFilename},
    };
    for (const TextKey &text : textKeys)
        if (strcmp(key, text.key) == 0)
        {
            this->*text.field = value;
            return true;
        }
    if (strcmp(key, "desc") == 0 || strcmp(key, "desc+") == 0)
    {
        // For "desc" this index is the terminating zero, so the read stays within the key.
        const bool append = key[4] == '+';
        // There must be a text to extend, so "desc+" before any "desc" is refused.
        if (append && !description)
            return false;
        std::string text = value;
        // A value takes up one line of the file, so a backslash stands for a line break:
        // "Light\Fast" becomes two lines.
        std::replace(text.begin(), text.end(), '\\', '\n');
        description = append ? *description + text : text;
        return true;
    }
    // Stored even when refused: a zero here is a fault of the file.
    struct NonZeroKey
    {
        const char *key;
        int PartType::*field;
    };
    static const NonZeroKey nonZeroKeys[] = {
        {"maxdamage", &PartType::maxDamage},
        {"maxheat", &PartType::maxHeat},
        {"destroyheat", &PartType::destroyHeat},
        {"price", &PartType::price},
    };
    for (const NonZeroKey &number : nonZeroKeys)
        if (strcmp(key, number.key) == 0)
        {
            this->*number.field = partFileInt(value);
            return this->*number.field != 0;
        }
    // Zero is an ordinary value for these, so they are accepted whatever the number.
    static const NonZeroKey plainKeys[] = {
        {"armorrating", &PartType::armorRating},
        {"reconeffect", &PartType::reconEffect},
        {"runningeffect", &PartType::runningEffect},
        {"stealtheffect", &PartType::stealthEffect},
        {"weight", &PartType::weight},
    };
    for (const NonZeroKey &number : plainKeys)
        if (strcmp(key, number.key) == 0)
        {
            this->*number.field = partFileInt(value);
            return true;
        }
    if (strcmp(key, "level") == 0)
    {
        const int level = partFileInt(value);
        if (level < 1 || level > 8)
            return false;
        // Replaces the mask where "level+" in a slot adds to it: level 3 gives 4. A type that
        // neither reads nor inherits a level keeps 255, all eight bits.
        levelMask = 1 << (level - 1);
        return true;
    }
    if (strcmp(key, "slots") == 0)
    {
        int amount = partFileInt(value);
        if (amount < 0)
            return false;
        if (amount > PART_MAX_SLOTS)
        {
            // A part holds 40 sub parts; more slots could never be filled.
            log->error("PartType::setRootData - Slot amount over maximum limit.");
            amount = PART_MAX_SLOTS;
        }
        slotAmount = amount;
        // Starts from empty slots, dropping any that were copied from the parent. An amount of 0
        // is accepted and leaves the type without slots.
        slotTypes.assign(size_t(amount), nullptr);
        slotPositions.assign(size_t(amount), 0);
        slotLevels.assign(size_t(amount), 0);
        return true;
    }
    return false;
}

// [SECTION] Leg, Pack, Reactor

bool Leg::setData(const char *key, const char *value)
{
    if (strcmp(key, "carryingcapacity") == 0)
    {
        carryingCapacity = partFileInt(value);
        return true;
    }
    return PartType::setData(key, value);
}

void Leg::copyTo(PartType *other) const
{
    PartType::copyTo(other);
    // The target can be of another class, for instance when a type names a parent of a different
    // kind. It then receives only the values common to all part types.
    if (Leg *leg = dynamic_cast<Leg *>(other))
        leg->carryingCapacity = carryingCapacity;
}

bool Pack::setData(const char *key, const char *value)
{
    // Only a root-level key is taken here; inside a sub-level "amount" goes to the base class,
    // which judges it by that level.
    if (isAtRootLevel() && strcmp(key, "amount") == 0)
    {
        amount = partFileInt(value);
        return true;
    }
    return PartType::setData(key, value);
}

void Pack::copyTo(PartType *other) const
{
    PartType::copyTo(other);
    if (Pack *pack = dynamic_cast<Pack *>(other))
        pack->amount = amount;
}

void Pack::setPackParent()
{
    // Finds nothing until createPartTypes has registered "Pack"; the type then keeps the root as
    // its parent.
    if (PartType *pack = getPartTypeById(partTypeIdFromString("Pack")))
        setParentType(pack);
}

Part *Ammo::createPart()
{
    // The base method logs the error and returns null for a type without id, so that rule stays in
    // one place.
    if (getPartTypeId() == 0)
        return PartType::createPart();
    AmmoPart *part = new AmmoPart();
    part->setType(this);
    part->setAmount(0);
    part->setMaxAmount(getAmount());
    return part;
}

bool Reactor::setData(const char *key, const char *value)
{
    if (isAtRootLevel() && strcmp(key, "energyamount") == 0)
    {
        energyAmount = partFileInt(value);
        return true;
    }
    return PartType::setData(key, value);
}

void Reactor::copyTo(PartType *other) const
{
    PartType::copyTo(other);
    if (Reactor *reactor = dynamic_cast<Reactor *>(other))
        reactor->energyAmount = energyAmount;
}

// [SECTION] Creating, restoring and deleting all types

void createPartTypes()
{
    // The order matters: constructors find their default parent by id.
    new Bullet("Bull");
    new Reactor("Reac");
    new PartType("Arm");
    new Leg("Leg");
    new PartType("Head");
    new PartType("Tors");
    new PartType("Tool");
    new Weapon("Weap");
    new Weapon("Dire");
    new Weapon("Indi");
    new PartType("Soli");
    new Pack("Pack");
    new Ammo("Ammo");
    new PowerPack("Powe");

    SimpleParser list;
    // Without the list the fourteen base types still exist, and no part files are read.
    if (!list.loadFile("Data/Parts/partlist.txt"))
    {
        Logger::getInstance()->error("createPartTypes - Unable to load partlist: Data/Parts/partlist.txt");
        return;
    }
    using namespace norquell::filesystem;
    FilePackageManager &packages = FilePackageManager::getInstance();
    while (list.next())
    {
        const std::string directory = list.getLine();
        std::vector<std::string> baseFiles, allFiles;
        // Base files are listed separately so they can load first, which lets the directory's
        // other files name their types as parents or slot types.
        getAllFiles(*packages.getFileList(directory, "*_base.krp", true), directory, baseFiles, false, true);
        getAllFiles(*packages.getFileList(directory, "*.krp", true), directory, allFiles, false, true);
        PartTypeParser parser;
        for (const std::string &file : baseFiles)
            parser.loadPartTypes(file.c_str());
        for (const std::string &file : allFiles)
            if (std::find(baseFiles.begin(), baseFiles.end(), file) == baseFiles.end())
                parser.loadPartTypes(file.c_str());
    }
}

// Reaches registered types only; a type without id keeps its current values.
void restorePartTypeOriginals()
{
    if (registry == nullptr)
        return;
    LinkedListIterator it(registry);
    while (it.hasNext())
        static_cast<PartType *>(it.next())->restoreOriginals();
}

void deletePartTypes()
{
    PartTypeParser::clearLoadedFiles();
    // Collected before anything is deleted, because each registered type removes itself from the
    // registry in its destructor, which would change the list during the walk.
    std::vector<PartType *> doomed;
    std::unordered_set<PartType *> seen;
    if (registry != nullptr)
    {
        LinkedListIterator it(registry);
        while (it.hasNext())
        {
            PartType *type = static_cast<PartType *>(it.next());
            if (seen.insert(type).second)
                doomed.push_back(type);
        }
    }
    // Adds the types that never got an id; those already taken from the registry are skipped, so
    // each type is deleted once.
    for (PartType *type : adoptedTypes)
        if (seen.insert(type).second)
            doomed.push_back(type);
    adoptedTypes.clear();
    for (PartType *type : doomed)
        delete type;
    // Deleted after the types, whose destructors still use it. The null that follows lets
    // getPartTypeList start a new registry when the types are created again.
    delete registry;
    registry = nullptr;
}

} // namespace game
