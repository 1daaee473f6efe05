// An item: a pick-up of one item type with a count. Units keep theirs in
// their inventory slots; the item manager keeps those lying in the world.
#pragma once

namespace game
{

class Item
{
  public:
    explicit Item(int typeId) : typeId(typeId) {}
    virtual ~Item() = default;
    Item(const Item &) = delete;
    Item &operator=(const Item &) = delete;

    int getTypeId() const { return typeId; }
    int getCount() const { return amount; }
    void setCount(int count) { amount = count; }
    void addOne() { amount++; }
    void takeOne() { amount--; }

  private:
    int typeId;
    int amount = 1;
};

} // namespace game
