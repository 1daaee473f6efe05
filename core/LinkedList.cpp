// The node pool and the list operations. The pool grows by adding chunks, so
// a node never moves and never outlives the memory it lives in; slot numbers
// run across the chunks in order.
#include "core/LinkedList.h"

#include "core/Logger.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// Keeps doubly linked lists of untyped pointers whose nodes are borrowed from one shared pool.
// append takes a free slot through NodePool::take and links it at the tail; the removing methods
// end in unlink, which mends the neighbours, the list ends and the walk cursor, then gives the
// slot back. A slot is free exactly while its item is freeMarker, and the pool's used count
// follows take and release. The pool is created by the first list, or again on demand after
// freeNodePool, which drops it only when no node is in use.
const int initialCapacity = 65536;
// The "& 7" in take must match the eight entries here.
const int jumpTable[8] = {13, 19, 28, 17, 19, 11, 31, 29};

// Marks a free slot: no stored pointer can equal its address.
char freeMarkerTarget;
// Null is a legal item, so it could not serve as the mark.
void *const freeMarker = &freeMarkerTarget;

struct NodePool
{
    // Chunk k (k >= 1) holds slots [initialCapacity << (k-1), initialCapacity << k).
    std::vector<std::unique_ptr<LinkedListNode[]>> chunks;
    int capacity = 0;
    int used = 0;
    int cursor = 0;
    int step = 0;

    // first must equal the present capacity, so that numbering goes on without a gap and slot can
    // compute the chunk.
    void addChunk(int first, int count)
    {
        std::unique_ptr<LinkedListNode[]> chunk(new LinkedListNode[count]);
        for (int i = 0; i < count; ++i)
            chunk[i] = {first + i, nullptr, nullptr, freeMarker};
        // Growth of the vector moves the chunk pointers, not the nodes they point to.
        chunks.push_back(std::move(chunk));
        capacity = first + count;
    }

    void create()
    {
        chunks.clear();
        used = 0;
        cursor = 0;
        step = 0;
        addChunk(0, initialCapacity);
    }

    // Slot 200000: 131072 <= 200000 but 262144 is not, so k is 2 and the node is chunks[2][200000
    // - 131072], that is chunks[2][68928].
    LinkedListNode &slot(int index)
    {
        if (index < initialCapacity)
            return chunks[0][index];
        // Chunk k starts at initialCapacity << (k-1).
        int k = 1;
        while ((initialCapacity << k) <= index)
            ++k;
        return chunks[k][index - (initialCapacity << (k - 1))];
    }

    LinkedListNode *take(void *item)
    {
        if (capacity == 0)
            create();
        ++used;
        // At least half the slots stay free, so the search below must end. The 32769th node in use
        // doubles 65536 slots to 131072.
        if (used > (capacity >> 1))
            addChunk(capacity, capacity);
        if (slot(cursor).item != freeMarker)
        {
            // A jump leaves a run of used slots, then the search goes slot by slot. The first
            // collision after create makes step 1 and skips 19 slots.
            step = (step + 1) & 7;
            cursor = (cursor + jumpTable[step]) % capacity;
            while (slot(cursor).item != freeMarker)
                cursor = (cursor + 1) % capacity;
        }
        LinkedListNode &node = slot(cursor);
        node.item = item;
        node.next = nullptr;
        node.prev = nullptr;
        cursor = (cursor + 1) % capacity;
        return &node;
    }

    void release(LinkedListNode *node)
    {
        --used;
        // The marker alone frees the slot; take resets the old links.
        node->item = freeMarker;
    }
};

// Built on first use, so it outlives every list, static ones included.
NodePool &nodePool()
{
    static NodePool pool;
    return pool;
}
} // namespace

LinkedList::LinkedList()
{
    if (nodePool().capacity == 0)
        nodePool().create();
}

LinkedList::~LinkedList()
{
    clear();
}

void LinkedList::clear()
{
    while (first != nullptr)
        unlink(first);
}

LinkedListNode *LinkedList::append(void *item)
{
    LinkedListNode *node = nodePool().take(item);
    node->prev = last;
    if (last != nullptr)
        last->next = node;
    else
        first = node;
    last = node;
    return node;
}

void LinkedList::unlink(LinkedListNode *node)
{
    // The walk's next node may be the one going away.
    if (node == cursor)
        cursor = node->next;
    if (node == first)
        first = node->next;
    if (node == last)
        last = node->prev;
    if (node->prev != nullptr)
        node->prev->next = node->next;
    if (node->next != nullptr)
        node->next->prev = node->prev;
    // Comes last, since the lines above still read the node's links.
    nodePool().release(node);
}

bool LinkedList::remove(void *item)
{
    for (LinkedListNode *node = first; node != nullptr; node = node->next)
    {
        if (node->item == item)
        {
            unlink(node);
            return true;
        }
    }
    return false;
}

void LinkedList::removeNode(LinkedListNode *node)
{
    unlink(node);
}

void *LinkedList::popFirst()
{
    if (first == nullptr)
        throw new EmptyLinkedListException();
    // Read before unlink, which overwrites the node's item with freeMarker.
    void *item = first->item;
    unlink(first);
    return item;
}

void *LinkedList::popLast()
{
    if (last == nullptr)
        throw new EmptyLinkedListException();
    void *item = last->item;
    unlink(last);
    return item;
}

void *LinkedList::peekFirst() const
{
    if (first == nullptr)
        throw new EmptyLinkedListException();
    return first->item;
}

void *LinkedList::peekLast() const
{
    if (last == nullptr)
        throw new EmptyLinkedListException();
    return last->item;
}

void *LinkedList::nextItem()
{
    if (cursor == nullptr)
        throw new EmptyIteratorException();
    void *item = cursor->item;
    // Past the last item the cursor is null, and a later append does not revive the walk.
    cursor = cursor->next;
    return item;
}

void LinkedList::freeNodePool()
{
    if (nodePool().used > 0)
    {
        Logger::getInstance()->warning("LinkedList::freeNodePool - " + std::to_string(nodePool().used) +
                                       " nodes still in use, pool kept.");
        return;
    }
    nodePool().chunks.clear();
    nodePool().chunks.shrink_to_fit();
    // Zero capacity makes the next list or take call create again.
    nodePool().capacity = 0;
}

int LinkedList::getNodePoolCapacity()
{
    return nodePool().capacity;
}
int LinkedList::getNodePoolUsed()
{
    return nodePool().used;
}

int LinkedList::getNodePoolSlotState(int index)
{
    NodePool &pool = nodePool();
    if (index < 0 || index >= pool.capacity)
        return POOL_SLOT_NONE;
    // Tested before the item, so the search start reports NEXT even when its slot is in use.
    if (index == pool.cursor)
        return POOL_SLOT_NEXT;
    return pool.slot(index).item != freeMarker ? POOL_SLOT_USED : POOL_SLOT_FREE;
}

// Walks the live nodes: the one in current must stay in its list until next has passed it.
LinkedListIterator::LinkedListIterator(const LinkedList *list) : list(list), current(list->first) {}

LinkedListIterator::~LinkedListIterator()
{
    current = nullptr;
}

void *LinkedListIterator::next()
{
    if (current == nullptr)
        throw new EmptyIteratorException();
    void *item = current->item;
    current = current->next;
    return item;
}

LinkedListSnapshotIterator::LinkedListSnapshotIterator(const LinkedList *list) : copy(new LinkedList())
{
    // These nodes come from the same pool, so a living snapshot makes freeNodePool keep it.
    for (LinkedListNode *node = list->first; node != nullptr; node = node->next)
        copy->append(node->item);
    current = copy->first;
}

LinkedListSnapshotIterator::~LinkedListSnapshotIterator()
{
    copy->clear();
    delete copy;
}

void *LinkedListSnapshotIterator::next()
{
    if (current == nullptr)
        throw new EmptyIteratorException();
    void *item = current->item;
    current = current->next;
    return item;
}
