// Visual effect types and their table.
#include "visual/effects/VisualEffectType.h"

#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
// Null until a load function has run. makeTable fills it to its fixed size and parseLines then
// writes into the entries in place, so an id is simply an index. The lookups at the end of the
// file read it, and deleteTable makes it null again.
std::unique_ptr<std::vector<std::unique_ptr<VisualEffectType>>> table;

// Replaces any earlier table and destroys its types, so pointers got from getVisualEffectType
// before a reload must not be used afterwards.
void makeTable()
{
    table = std::make_unique<std::vector<std::unique_ptr<VisualEffectType>>>();
    // Every slot gets a default type up front, so an id in range has an object even when the file
    // defines fewer effects.
    for (int i = 0; i < visual_effect_types::tableSize; ++i)
        table->push_back(std::make_unique<VisualEffectType>());
}

// More decals than the game ever keeps ("decal_max_amount" at its highest)
// would only loop.
constexpr int maxDecalAmount = 3000;

// Leading decimal digits, 0 when there are none; digits past an int clamp to
// its end and say so in *problem.
int integerOf(const std::string &value, std::string *problem)
{
    // The text is read by hand, so trailing characters end the number without an error: "12abc"
    // gives 12, "abc" and an empty value give 0.
    const char *p = value.c_str();
    while (*p == ' ' || *p == '\t')
        ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    long long number = 0;
    bool clamped = false;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        number = number * 10 + (*p - '0');
        // Capping at 2147483648 after each digit keeps the next multiplication by ten far inside a
        // long long, however many digits follow. The cap is one above INT_MAX because
        // "-2147483648" is a valid int and must pass unclamped.
        if (number > 1LL << 31)
        {
            number = 1LL << 31;
            clamped = true;
        }
    }
    if (negative)
        number = -number;
    // Catches what the loop lets through: "2147483648" without a minus is not above the cap, but
    // does not fit an int and becomes 2147483647.
    if (number > INT_MAX || number < INT_MIN)
        clamped = true;
    if (clamped && problem != nullptr)
        *problem = "VisualEffectManager - Number out of range, clamped.";
    return int(std::clamp<long long>(number, INT_MIN, INT_MAX));
}

// Limits a count to 0 .. maxDecalAmount: "-5" gives 0 and "5000" gives 3000. For a number past an
// int, the message here replaces the one integerOf left.
int decalCountOf(const std::string &value, std::string *problem)
{
    const int number = integerOf(value, problem);
    if (number < 0 || number > maxDecalAmount)
    {
        if (problem != nullptr)
            *problem = "VisualEffectManager - Decal amount outside 0.." + std::to_string(maxDecalAmount) +
                       ", clamped.";
        return std::clamp(number, 0, maxDecalAmount);
    }
    return number;
}

// The lines of the file into the table; every problem is reported with the
// file and line, and reading goes on.
void parseLines(SimpleParser &parser)
{
    // The first "visualeffect" line raises this before its pairs are read, so effects in the file
    // get ids from 1 in file order.
    int current = 0;
    bool inside = false;
    // A block under a header that is not "visualeffect" belongs to no
    // effect: it is passed over, not written into the effect before it.
    bool strayHeader = false, skipping = false;
    while (parser.next())
    {
        const char *key = parser.getKey();
        const char *line = parser.getLine();
        if (key != nullptr)
        {
            if (skipping)
                continue;
            const std::string k = key, v = parser.getValue() ? parser.getValue() : "";
            if (!inside)
                parser.error("VisualEffectManager - Parse error, key=value pair outside visualeffect block.");
            VisualEffectType &entry = *(*table)[size_t(current)];
            // Only earlier entries are compared, so an effect that repeats its own name is no
            // duplicate. A duplicate is reported but still stored; lookups by name then find the
            // lower id.
            if (k == "name" && !v.empty())
                for (int i = 0; i < current; ++i)
                    if ((*table)[size_t(i)]->getName() == v)
                    {
                        parser.error("VisualEffectManager - Duplicate visual effect name.");
                        break;
                    }
            // Two outcomes are told apart: false from setData means the pair was not accepted,
            // while true with a problem text means a value was stored after clamping.
            std::string problem;
            if (!entry.setData(k, v, &problem))
                parser.error("VisualEffectManager - Unknown command or bad key/value pair.");
            else if (!problem.empty())
                parser.error(problem);
            continue;
        }
        const std::string text = line ? line : "";
        if (text == "visualeffect")
        {
            // A proper header cancels an unknown line before it, so the block that follows is
            // read.
            strayHeader = false;
            if (inside)
                parser.error("VisualEffectManager - Parse error, } expected.");
            if (current == visual_effect_types::tableSize - 1)
                parser.error("VisualEffectManager - Too many effects, limit reached.");
            else
                ++current;
        }
        else if (text == "{")
        {
            if (inside)
                parser.error("VisualEffectManager - Parse error, unexpected {.");
            inside = true;
            // The unknown line takes effect only when its block opens: after "foo" and "{", pairs
            // are passed over silently until "}" clears the flag.
            skipping = strayHeader;
            strayHeader = false;
        }
        else if (text == "}")
        {
            if (!inside)
                parser.error("VisualEffectManager - Parse error, unexpected }.");
            inside = false;
            skipping = false;
        }
        else
        {
            parser.error("VisualEffectManager - Unknown command or bad key/value pair.");
            // Inside a block an unknown line is just a bad line; the block's other pairs still
            // count.
            if (!inside)
                strayHeader = true;
        }
    }
}
} // namespace

VisualEffectType::VisualEffectType() = default;

VisualEffectType::~VisualEffectType() = default;

// Stores one pair. Returns false for an unknown key or a word not in its list; a number out of
// range is clamped, stored and told through *problem, which may be null.
bool VisualEffectType::setData(const std::string &key, const std::string &value, std::string *problem)
{
    // An empty value is no value.
    const bool given = !value.empty();
    auto text = [&given, &value](std::string &field)
    {
        if (!given)
            return false;
        field = value;
        return true;
    };
    // Stores the 1-based place of the value in the list, so the order of the names is part of the
    // meaning: for "follow", "none" is 1 and "origin" is 3. Without a match the field keeps its
    // value.
    auto choice = [&value](int &field, std::initializer_list<const char *> names)
    {
        int number = 1;
        for (const char *name : names)
        {
            if (value == name)
            {
                field = number;
                return true;
            }
            ++number;
        }
        return false;
    };
    if (key == "name")
        return text(name);
    if (key == "model")
        return text(modelFileName);
    if (key == "lighteffect")
    {
        Logger::getInstance()->warning(
            "VisualEffectManager::loadVisualEffectTypes - \"lighteffect\" key deprecated (use \"spotlight\" instead).");
        return text(spotlightTypeName);
    }
    if (key == "spotlight")
        return text(spotlightTypeName);
    if (key == "pointlight")
        return text(pointLightTypeName);
    if (key == "fadeout")
    {
        if (!given)
            return false;
        // Only the first character counts, and other values leave the flag as it was instead of
        // clearing it.
        if (value[0] == '1')
            fadeOut = true;
        return true;
    }
    if (key == "particleeffect")
        return text(particleEffectName);
    if (key == "hardware_fluid_particleeffect")
        return text(hardwareFluidEffectName);
    if (key == "hardware_rigid_particleeffect")
        return text(hardwareRigidEffectName);
    if (key == "decaleffect")
        return text(decalEffectName);
    // The comma stores the number first and then returns true, so numeric keys are accepted even
    // with an empty value, which stores 0.
    if (key == "decalamount")
        return decalAmount = decalCountOf(value, problem), true;
    if (key == "decalamountvariation")
        return decalAmountVariation = decalCountOf(value, problem), true;
    if (key == "decalpositionrandom")
        return decalPositionRandom = integerOf(value, problem), true;
    if (key == "decalautoremove")
        return decalAutoRemove = integerOf(value, problem) != 0, true;
    if (key == "decalpositioning")
    {
        // Goes through a local because the stored numbers start at 2: "velocity" is 2, "downward"
        // 3 and "origin" 4.
        int chosen = 0;
        if (!choice(chosen, {"velocity", "downward", "origin"}))
            return false;
        decalPositioning = chosen + 1;
        return true;
    }
    if (key == "camerashakeamount")
        return cameraShakeAmount = integerOf(value, problem), true;
    if (key == "attachtospawnmodel")
        return attachToSpawnModel = integerOf(value, problem) != 0, true;
    if (key == "follow")
        return choice(follow, {"none", "object", "origin"});
    if (key == "type")
        return choice(type, {"normal", "ray", "muzzleflash", "eject"});
    if (key == "modeleffect")
    {
        if (value == "additive")
        {
            // Adds the flag to those already set; "none" is accepted below but clears nothing.
            modelEffect |= VisualObject::EffectAdditive;
            return true;
        }
        return value == "none";
    }
    return false;
}

VisualObject *VisualEffectType::getNewVisualObject()
{
    // The model is made on first use and kept for all later objects of this type, so changing the
    // model name afterwards has no effect on it.
    if (!vovodModel)
    {
        Logger::getInstance()->debug("VisualEffectType::getNewVisualObject - Creating a visual vovod model.");
        Logger::getInstance()->debug(modelFileName);
        vovodModel = std::make_unique<VisualObjectModel>(modelFileName.empty() ? nullptr : modelFileName.c_str());
    }
    VisualObject *made = vovodModel->getNewObjectInstance();
    // Callers must expect null when the model gives no instance.
    if (made == nullptr)
        return nullptr;
    made->setEffect(modelEffect);
    made->setNoShadow(true);
    return made;
}

namespace visual_effect_types
{

void loadVisualEffectTypes()
{
    // The table is made before the file is opened, so after a failed load hasTable is true, ids in
    // range still give default types, and a lookup by name does not try the file again.
    makeTable();
    SimpleParser parser;
    if (!parser.loadFile(fileName))
    {
        Logger::getInstance()->error(std::string("VisualEffectManager - Failed to load effects: ") + fileName);
        return;
    }
    parseLines(parser);
}

void loadVisualEffectTypesFromText(const std::string &text, const std::string &fileName)
{
    makeTable();
    SimpleParser parser;
    parser.loadMemoryFile(text.data(), int(text.size()), fileName);
    parseLines(parser);
}

// Loads the table when there is none. An empty name gives -1, since it would otherwise match an
// unnamed entry.
int getVisualEffectIdByName(const std::string &name)
{
    if (!table)
        loadVisualEffectTypes();
    for (int i = 0; i < tableSize; ++i)
        if ((*table)[size_t(i)]->getName() == name && !name.empty())
            return i;
    return -1;
}

// Unlike the lookup by name this never loads: without a table, or with an id such as -1 from a
// failed lookup, it returns null. The table keeps ownership of the type.
VisualEffectType *getVisualEffectType(int id)
{
    if (!table || id < 0 || id >= tableSize)
        return nullptr;
    return (*table)[size_t(id)].get();
}

bool hasTable()
{
    return table != nullptr;
}

// Destroys every type and the models they hold. A later getVisualEffectIdByName loads the table
// anew.
void deleteTable()
{
    table.reset();
}

} // namespace visual_effect_types
