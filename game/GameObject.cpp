// Registry of game objects: each object joins the registry current at its
// construction and leaves it in its base destructor.
#include "game/GameObject.h"

#include "core/LinkedList.h"

namespace game
{

namespace
{
GameObjectList *currentRegistry = nullptr;
}

void setGameObjectList(GameObjectList *list)
{
    currentRegistry = list;
}

GameObjectList *getGameObjectList()
{
    return currentRegistry;
}

GameObject::GameObject()
{
    if (currentRegistry)
    {
        registry = currentRegistry;
        registryNode = registry->addObject(this);
    }
}

GameObject::~GameObject()
{
    if (registry)
        registry->removeObject(registryNode, this);
}

GameObjectList::GameObjectList() : list(new LinkedList())
{
}

GameObjectList::~GameObjectList()
{
    LinkedListIterator objects(list);
    while (objects.hasNext())
    {
        GameObject *object = static_cast<GameObject *>(objects.next());
        object->registry = nullptr;
        object->registryNode = nullptr;
    }
    delete list;
}

LinkedListNode *GameObjectList::addObject(GameObject *object)
{
    return list->append(object);
}

void GameObjectList::removeObject(LinkedListNode *node, GameObject *)
{
    list->removeNode(node);
}

// The list's own walk survives removal of the object it just gave.
void GameObjectList::resetIterate()
{
    list->resetIteration();
}

bool GameObjectList::iterateAvailable() const
{
    return list->hasNextItem();
}

GameObject *GameObjectList::iterateNext()
{
    if (!list->hasNextItem())
        return nullptr;
    return static_cast<GameObject *>(list->nextItem());
}

} // namespace game
