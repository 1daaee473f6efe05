// Global script variables and the cached references through which compiled
// commands reach globals and array elements.
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace ScriptVariableType
{
enum : int
{
    None = 0,
    Int = 1,
    String = 2,
    Float = 3,
    IntArray = 4,
    Position = 5,
};
}

// A reference's int datum marks a local with this bit; the low bits count the
// local declarations back from the command (1 is the nearest).
inline constexpr int scriptLocalVariableBit = 0x40000000;
inline constexpr int scriptNoConstantIndex = -7777777;

struct ScriptVariable
{
    std::string name;
    int type = ScriptVariableType::None;
    std::unique_ptr<std::string> stringValue; // null until set
    int intValue = 0;
    float floatValue = 0.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::vector<int> arrayData;
    int arraySize = 0;
    bool permanent = false;
};

struct VariableReference
{
    int nameHash = 0;
    int constantIndex = scriptNoConstantIndex;
    int indexNameHash = 0;
    // 0 a global, k | scriptLocalVariableBit a local, else a sharedLocal position.
    int indexReference = 0;
    bool indexFromLastValue = false;
    // The interpreter's cache of the global of nameHash; valid while the
    // global table's generation is cachedGeneration (0: nothing cached).
    ScriptVariable *cachedVariable = nullptr;
    unsigned cachedGeneration = 0;
    // The value of a plain int global without index, under the same
    // generation; null for anything else.
    int *cachedInt = nullptr;
};
