// The fixed option table: 380 rows of texts compiled into the program. The
// row number is the option id; GameOptionIds.h names them.
#pragma once

namespace game
{
// Type code: first character b, i, f or s (bool, int, float, string); "a" as
// second or third character: needs applying after a change; last "+": saved
// to "Config/options.txt". Default, maximum and step are texts, "-" for none.
struct GameOptionRow
{
    const char *name;
    const char *type;
    const char *category;
    const char *defaultValue;
    const char *maximum;
    const char *step;
};

constexpr int gameOptionCount = 380;
extern const GameOptionRow gameOptionTable[gameOptionCount];
} // namespace game
