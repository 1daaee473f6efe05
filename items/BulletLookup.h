// Bullet types named by the texts of scripts and terrain data: 3 to 12
// characters, four or fewer the id's own bytes, longer ones converted.
#pragma once
#include <string_view>

namespace game
{

class Bullet;
class PartType;

enum class BulletLookup
{
    Found,
    BadIdText,
    Unloaded,
    NotBullet
};

// The loaded part type of the text; null with the reason otherwise.
PartType *findPartTypeByIdText(std::string_view text, BulletLookup &result);
// The same, a kind of "Bull" or null (NotBullet).
Bullet *findBulletByIdText(std::string_view text, BulletLookup &result);

} // namespace game
