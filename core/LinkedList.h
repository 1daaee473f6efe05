// The general list of the game code: a doubly linked list of untyped object
// pointers whose nodes all come from one process-wide pool.
#pragma once

// Thrown (as a newly allocated object, caught by pointer) when an item is read
// or taken from an empty list.
class EmptyLinkedListException
{
};

// Thrown (as a newly allocated object, caught by pointer) when an iteration is
// asked for an item past its end.
class EmptyIteratorException
{
};

struct LinkedListNode
{
    int index;
    LinkedListNode *next;
    LinkedListNode *prev;
    void *item;
};

// Does not own the objects whose pointers it holds. Main thread only.
class LinkedList
{
  public:
    LinkedList();
    ~LinkedList();
    LinkedList(const LinkedList &) = delete;
    LinkedList &operator=(const LinkedList &) = delete;

    LinkedListNode *append(void *item);
    // Removes the first node holding the pointer; false when there is none.
    bool remove(void *item);
    // The node must be in this list.
    void removeNode(LinkedListNode *node);
    void clear();
    bool isEmpty() const { return first == nullptr; }

    // These four throw EmptyLinkedListException on an empty list.
    void *popFirst();
    void *popLast();
    void *peekFirst() const;
    void *peekLast() const;

    // The list's own walk. Removing the item nextItem just returned keeps it
    // going; nextItem past the end throws EmptyIteratorException.
    void resetIteration() { cursor = first; }
    bool hasNextItem() const { return cursor != nullptr; }
    void *nextItem();

    // Releases the node pool at the end of shut-down, once every list is gone.
    // While nodes are still in use it logs a warning and keeps the pool.
    static void freeNodePool();
    // Pool figures, for tests and diagnostics.
    static int getNodePoolCapacity();
    static int getNodePoolUsed();
    // What a pool slot holds: beyond the pool, the slot the next node is
    // looked for from, a node in use, a free node.
    enum PoolSlotState
    {
        POOL_SLOT_NONE,
        POOL_SLOT_NEXT,
        POOL_SLOT_USED,
        POOL_SLOT_FREE
    };
    static int getNodePoolSlotState(int index);

  private:
    void unlink(LinkedListNode *node);

    LinkedListNode *first = nullptr;
    LinkedListNode *last = nullptr;
    LinkedListNode *cursor = nullptr;

    friend class LinkedListIterator;
    friend class LinkedListSnapshotIterator;
};

class LinkedListIterator
{
  public:
    explicit LinkedListIterator(const LinkedList *list);
    ~LinkedListIterator();
    bool hasNext() const { return current != nullptr; }
    // Throws EmptyIteratorException past the end.
    void *next();

  private:
    const LinkedList *list;
    LinkedListNode *current;
};

// Walks a copy of the list made at construction, so the original may change
// freely during the walk.
class LinkedListSnapshotIterator
{
  public:
    explicit LinkedListSnapshotIterator(const LinkedList *list);
    ~LinkedListSnapshotIterator();
    LinkedListSnapshotIterator(const LinkedListSnapshotIterator &) = delete;
    LinkedListSnapshotIterator &operator=(const LinkedListSnapshotIterator &) = delete;
    bool hasNext() const { return current != nullptr; }
    // Throws EmptyIteratorException past the end.
    void *next();

  private:
    LinkedList *copy;
    LinkedListNode *current;
};
