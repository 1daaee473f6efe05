// Bullet types by their id texts.
#include "items/BulletLookup.h"
#include "items/Bullet.h"
#include "items/PartType.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace game
{

PartType *findPartTypeByIdText(std::string_view text, BulletLookup &result)
{
    if (text.size() < 3 || text.size() > 12)
    {
        result = BulletLookup::BadIdText;
        return nullptr;
    }
    int id = 0;
    // Short texts become the id by their own bytes, the first character lowest: "Bull" gives
    // 0x6C6C7542. A text of three characters leaves the top byte 0.
    if (text.size() <= 4)
    {
        unsigned char bytes[4] = {};
        std::memcpy(bytes, text.data(), text.size());
        id = int(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    }
    else
        id = partTypeIdFromString(std::string(text).c_str());
    PartType *type = getPartTypeById(id);
    result = type != nullptr ? BulletLookup::Found : BulletLookup::Unloaded;
    return type;
}

Bullet *findBulletByIdText(std::string_view text, BulletLookup &result)
{
    PartType *type = findPartTypeByIdText(text, result);
    // The reason set by the first lookup, BadIdText or Unloaded, stands for the caller.
    if (type == nullptr)
        return nullptr;
    if (!type->isInheritedFrom(partTypeIdFromString("Bull")))
    {
        result = BulletLookup::NotBullet;
        return nullptr;
    }
    // The first lookup left Found in the result, so a failed cast has to overwrite it, or a null
    // return would claim success.
    auto *bullet = dynamic_cast<Bullet *>(type);
    if (bullet == nullptr)
        result = BulletLookup::NotBullet;
    return bullet;
}

} // namespace game
