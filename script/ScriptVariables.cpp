// The process-wide global variable table, its accessors, and the references
// that compiled commands keep for global and array accesses.
#include "core/Conversion.h"
#include "core/LinkedList.h"
#include "core/Logger.h"
#include "script/Script.h"
#include "script/ScriptProcess.h"

#include <algorithm>
#include <string>

namespace
{
// Created on first use and never deleted: globals outlive every script and the
// script manager, which is how permanent globals keep their values.
std::unordered_map<int, std::unique_ptr<ScriptVariable>> &globalTable()
{
    // The key is the hash of the name, and lookups compare nothing else; the name stored in the
    // variable serves for listing.
    static auto *table = new std::unordered_map<int, std::unique_ptr<ScriptVariable>>();
    return *table;
}

// A variable of another type counts as missing, so the accessors built on this return false for
// both cases and never convert, not even between Int and Float.
ScriptVariable *findTyped(std::string_view varName, int type)
{
    ScriptVariable *variable = Script::findGlobalVariable(nameHash(varName));
    return (variable && variable->type == type) ? variable : nullptr;
}
} // namespace

ScriptVariable *Script::findGlobalVariable(int hash)
{
    auto &table = globalTable();
    // find is used because operator[] would insert a null entry for an unknown hash, and the loops
    // over the table dereference every entry.
    auto it = table.find(hash);
    return it == table.end() ? nullptr : it->second.get();
}

// Takes ownership and returns a borrowed pointer. The variable must not be null, since the loops
// over the table dereference it. A variable already stored under the hash is destroyed.
ScriptVariable *Script::addGlobalVariable(int hash, std::unique_ptr<ScriptVariable> variable)
{
    auto &slot = globalTable()[hash];
    slot = std::move(variable);
    // The new generation makes every cached VariableReference look its variable up again, as the
    // old pointer may be dead. 0 means nothing cached, so the counter goes from 4294967295 to 1.
    globalGeneration = (globalGeneration == ~0u) ? 1 : globalGeneration + 1;
    return slot.get();
}

// Counts array elements only: with 4-byte ints an array of 100 adds 400, while strings, names and
// plain values add nothing.
size_t Script::globalVariableBytes()
{
    size_t bytes = 0;
    for (const auto &[hash, variable] : globalTable())
        bytes += variable->arrayData.size() * sizeof(int);
    return bytes;
}

// Permanent variables go too. Pointers and names obtained from the table are dead afterwards,
// which is why the generation has to change here as well.
void Script::deleteAllGlobalVariables()
{
    globalTable().clear();
    globalGeneration = (globalGeneration == ~0u) ? 1 : globalGeneration + 1;
}

bool Script::setGlobalIntVariableValue(std::string_view varName, int value)
{
    ScriptVariable *variable = findTyped(varName, ScriptVariableType::Int);
    if (!variable)
        return false;
    // Written in place, so cached pointers to the value stay good and the generation does not
    // change.
    variable->intValue = value;
    return true;
}

// On false the caller's value is left untouched; the other getters below do the same.
bool Script::getGlobalIntVariableValue(std::string_view varName, int *value)
{
    ScriptVariable *variable = findTyped(varName, ScriptVariableType::Int);
    if (!variable)
        return false;
    *value = variable->intValue;
    return true;
}

// None is also the answer for a name that is not in the table.
int Script::getGlobalVariableType(std::string_view varName)
{
    ScriptVariable *variable = findGlobalVariable(nameHash(varName));
    return variable ? variable->type : ScriptVariableType::None;
}

// The text stays owned by the variable and is good only until that string is changed, reset or
// deleted. A string never set gives true with a null pointer, so the caller checks both.
bool Script::getGlobalStringVariableValue(std::string_view varName, const char **value)
{
    ScriptVariable *variable = findTyped(varName, ScriptVariableType::String);
    if (!variable)
        return false;
    *value = variable->stringValue ? variable->stringValue->c_str() : nullptr;
    return true;
}

bool Script::getGlobalFloatVariableValue(std::string_view varName, float *value)
{
    ScriptVariable *variable = findTyped(varName, ScriptVariableType::Float);
    if (!variable)
        return false;
    *value = variable->floatValue;
    return true;
}

bool Script::setGlobalPositionVariableValue(std::string_view varName, float x, float y, float z)
{
    ScriptVariable *variable = findTyped(varName, ScriptVariableType::Position);
    if (!variable)
        return false;
    variable->x = x;
    variable->y = y;
    variable->z = z;
    return true;
}

bool Script::getGlobalPositionVariableValue(std::string_view varName, float *x, float *y, float *z)
{
    ScriptVariable *variable = findTyped(varName, ScriptVariableType::Position);
    if (!variable)
        return false;
    *x = variable->x;
    *y = variable->y;
    *z = variable->z;
    return true;
}

bool Script::getGlobalArrayVariableSize(std::string_view varName, int *size)
{
    ScriptVariable *variable = findTyped(varName, ScriptVariableType::IntArray);
    if (!variable)
        return false;
    *size = variable->arraySize;
    return true;
}

bool Script::getGlobalArrayVariableValue(std::string_view varName, int index, int *value)
{
    ScriptVariable *variable = findTyped(varName, ScriptVariableType::IntArray);
    if (!variable)
        return false;
    // The check uses arraySize while the read uses arrayData, so arrayData must hold at least
    // arraySize elements. For size 10 the indices 0 to 9 pass. A bad index is logged, whereas a
    // missing or differently typed variable returns false silently.
    if (index < 0 || index >= variable->arraySize)
    {
        Logger::getInstance()->error("Script::getGlobalArrayVariableValue - Array index out of bounds.");
        Logger::getInstance()->debug(std::string(varName));
        Logger::getInstance()->debug(intToString(index));
        return false;
    }
    *value = variable->arrayData[index];
    return true;
}

void Script::newGlobalIntVariable(std::string_view varName, bool permanent)
{
    int hash = nameHash(varName);
    // An existing variable keeps its type, value and permanent flag, whatever is asked for here. A
    // new one starts at 0.
    if (findGlobalVariable(hash))
        return;
    auto variable = std::make_unique<ScriptVariable>();
    variable->name = std::string(varName);
    variable->type = ScriptVariableType::Int;
    variable->permanent = permanent;
    addGlobalVariable(hash, std::move(variable));
}

// The caller owns the list but not the names in it, which point into the variables and must not be
// changed or freed. The order is that of the hash table, so it is unspecified.
LinkedList *Script::getGlobalVariableList(bool onlyPermanent)
{
    auto *list = new LinkedList();
    for (auto &entry : globalTable())
        if (!onlyPermanent || entry.second->permanent)
            list->append(const_cast<char *>(entry.second->name.c_str()));
    return list;
}

void Script::resetNonPermanentGlobalVariables()
{
    resetGlobalVariables(false);
}

// Clears values but keeps the variables with their types, flags and array sizes. As nothing moves,
// cached references stay valid and the generation is not raised.
void Script::resetGlobalVariables(bool permanentToo)
{
    for (auto &entry : globalTable())
    {
        ScriptVariable &variable = *entry.second;
        if (variable.permanent && !permanentToo)
            continue;
        variable.intValue = 0;
        variable.floatValue = 0.0f;
        variable.x = variable.y = variable.z = 0.0f;
        variable.stringValue.reset();
        std::fill(variable.arrayData.begin(), variable.arrayData.end(), 0);
    }
}

// [SECTION] references

int Script::findLocal(int fromPosition, int hash) const
{
    // Walks backwards, so with two locals of the same name the nearer one wins. From position 10
    // with locals at 4 and 7, the one at 7 gives 1 and the one at 4 gives 2; 0 means none was
    // found.
    int k = 0;
    for (int p = fromPosition - 1; p > 0; --p)
    {
        int id = commandIds[p];
        // The start of the sub ends the search, so locals of an earlier sub are not matched.
        if (id == ScriptKeyword::Sub)
            break;
        if (id == ScriptKeyword::Local)
        {
            ++k;
            if (intData[p] == hash)
                return k;
        }
    }
    return 0;
}

int Script::optimizeArrayVariableData(ScriptProcess *process, int position, const char *variableText,
                                      int bracketStart, int indexEnd, bool constantIndex, bool emptyIndex)
{
    std::string text(variableText);
    // substr throws when its start lies past the end. The clamps keep both positions inside the
    // text and in order, so a text without brackets just gives an empty index.
    bracketStart = std::clamp(bracketStart, 0, static_cast<int>(text.size()));
    indexEnd = std::clamp(indexEnd, bracketStart, static_cast<int>(text.size()));
    auto reference = std::make_unique<VariableReference>();
    reference->nameHash = nameHash(std::string_view(text).substr(0, bracketStart));

    // For "arr[5]" bracketStart is 3 and indexEnd, the closing bracket, is 5: the name is the
    // first 3 characters and the index is 1 character from position 4.
    std::string index =
        (indexEnd > bracketStart) ? text.substr(bracketStart + 1, indexEnd - bracketStart - 1) : "";
    if (emptyIndex)
    {
        reference->indexFromLastValue = true;
    }
    else if (constantIndex)
    {
        // A negative constant is reported when a process is given, but is stored all the same.
        reference->constantIndex = stringToInt(index.c_str());
        if (reference->constantIndex < 0 && process)
            process->error(
                "Script::optimizeArrayVariableData - Negative constant array index out of bounds.");
    }
    else
    {
        int hash = nameHash(index);
        reference->indexNameHash = hash;
        // Locals are tried before shared locals, so a local hides a shared one of the same name.
        // The second declaration back is stored as 0x40000002. With neither found, indexReference
        // stays 0 and indexNameHash names a global.
        int k = findLocal(position, hash);
        if (k != 0)
            reference->indexReference = k | scriptLocalVariableBit;
        else if (int shared = getSharedLocalPosition(hash); shared != -1)
            reference->indexReference = shared;
    }
    // Read before the move below, which leaves reference null. A position outside the script
    // stores nothing, but the hash is still returned.
    int hash = reference->nameHash;
    if (position >= 0 && position < size)
        references[position] = std::move(reference);
    return hash;
}
