// The base of every game-world object, and the process-wide registry that
// lists them all (the scene graph dump walks it).
#pragma once

class LinkedList;
struct LinkedListNode;

namespace game
{

class GameObjectList;

class GameObject
{
  public:
    GameObject();
    virtual ~GameObject();
    GameObject(const GameObject &) = delete;
    GameObject &operator=(const GameObject &) = delete;

    // Units and the unit list answer 0.
    virtual int getGameObjectKind() const = 0;
    // A short text naming the object ("Projectile", "UnitList", ...).
    virtual const char *getTypeText() const = 0;

  private:
    friend class GameObjectList;
    LinkedListNode *registryNode = nullptr;
    GameObjectList *registry = nullptr;
};

// Lists the registered objects in the order they were made; owns its list,
// not the objects. Objects that outlive it forget it, so their destructors
// touch nothing that is gone.
class GameObjectList
{
  public:
    GameObjectList();
    ~GameObjectList();
    GameObjectList(const GameObjectList &) = delete;
    GameObjectList &operator=(const GameObjectList &) = delete;

    LinkedListNode *addObject(GameObject *object);
    void removeObject(LinkedListNode *node, GameObject *object);

    void resetIterate();
    bool iterateAvailable() const;
    GameObject *iterateNext();

  private:
    LinkedList *list;
};

// Objects made while no registry is set belong to none.
void setGameObjectList(GameObjectList *list);
GameObjectList *getGameObjectList();

} // namespace game
