/*
 * Exercises a list of untyped pointers whose nodes come from one pool shared by all lists, so the
 * pool figures read here are process-wide. Items go in through append and come out through the
 * pops, remove, removeNode or clear, while walks run either on the list's own cursor or through
 * separate iterator objects. Much of the checking concerns what a walk still returns after nodes
 * have been removed under it. Pool counts are compared with values read at run time, since nodes
 * held elsewhere would shift them.
 */
#include "core/LinkedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
// Just the addresses matter: the list stores pointers, and the tests compare those without reading
// the ints.
int items[8];

std::vector<void *> contents(const LinkedList &list)
{
    std::vector<void *> out;
    LinkedListIterator it(&list);
    while (it.hasNext())
        out.push_back(it.next());
    return out;
}

// The list throws exceptions as heap pointers, so the handler catches E * and has to delete it. An
// exception of another type passes through and fails the test.
template <class E, class F> bool throwsPointer(F f)
{
    try
    {
        f();
    }
    catch (E *e)
    {
        delete e;
        return true;
    }
    return false;
}
} // namespace

TEST(LinkedList, EmptyListThrowsAndStaysUsable)
{
    LinkedList list;
    EXPECT_TRUE(throwsPointer<EmptyLinkedListException>([&] { list.popFirst(); }));
    EXPECT_TRUE(throwsPointer<EmptyLinkedListException>([&] { list.popLast(); }));
    EXPECT_TRUE(throwsPointer<EmptyLinkedListException>([&] { list.peekFirst(); }));
    EXPECT_TRUE(throwsPointer<EmptyLinkedListException>([&] { list.peekLast(); }));
    list.resetIteration();
    EXPECT_TRUE(throwsPointer<EmptyIteratorException>([&] { list.nextItem(); }));
    EXPECT_TRUE(list.isEmpty());
    // The failed pops and peeks must have left the list intact, so an ordinary append and pop
    // still has to work.
    list.append(&items[0]);
    EXPECT_EQ(list.popLast(), &items[0]);
    EXPECT_TRUE(list.isEmpty());
}

TEST(LinkedList, RemoveTakesOnlyTheFirstMatch)
{
    LinkedList list;
    list.append(&items[0]);
    list.append(&items[1]);
    list.append(&items[0]);
    EXPECT_FALSE(list.remove(&items[5]));
    EXPECT_EQ(contents(list), (std::vector<void *>{&items[0], &items[1], &items[0]}));
    // With items 0, 1, 0 the match at the front goes and the one at the back stays, leaving 1, 0.
    EXPECT_TRUE(list.remove(&items[0]));
    EXPECT_EQ(contents(list), (std::vector<void *>{&items[1], &items[0]}));
    EXPECT_EQ(list.peekFirst(), &items[1]);
    EXPECT_EQ(list.peekLast(), &items[0]);
}

TEST(LinkedList, RemovingTheItemJustReturnedKeepsTheWalk)
{
    LinkedList list;
    for (int i = 0; i < 4; ++i)
        list.append(&items[i]);
    list.resetIteration();
    std::vector<void *> seen;
    while (list.hasNextItem())
    {
        void *item = list.nextItem();
        seen.push_back(item);
        // The items are distinct, so the first match is the very node the cursor has just
        // returned. The cursor must already have moved beyond it, or the walk would continue from
        // a removed node.
        list.remove(item);
    }
    EXPECT_EQ(seen, (std::vector<void *>{&items[0], &items[1], &items[2], &items[3]}));
    EXPECT_TRUE(list.isEmpty());

    // The same through an outside iterator, with removeNode of the last node.
    list.append(&items[0]);
    LinkedListNode *node = list.append(&items[1]);
    LinkedListIterator it(&list);
    EXPECT_EQ(it.next(), &items[0]);
    EXPECT_EQ(it.next(), &items[1]);
    list.removeNode(node);
    EXPECT_FALSE(it.hasNext());
    EXPECT_TRUE(throwsPointer<EmptyIteratorException>([&] { it.next(); }));
    EXPECT_EQ(contents(list), (std::vector<void *>{&items[0]}));
}

TEST(LinkedList, SnapshotWalksACopy)
{
    LinkedList list;
    list.append(&items[0]);
    list.append(&items[1]);
    // Already includes this list's two nodes, which explains both the +2 and the -2 below.
    int usedBefore = LinkedList::getNodePoolUsed();
    {
        LinkedListSnapshotIterator it(&list);
        EXPECT_EQ(LinkedList::getNodePoolUsed(), usedBefore + 2);
        list.clear();
        EXPECT_EQ(it.next(), &items[0]);
        EXPECT_EQ(it.next(), &items[1]);
        EXPECT_FALSE(it.hasNext());
        EXPECT_TRUE(throwsPointer<EmptyIteratorException>([&] { it.next(); }));
    }
    // clear() gave back the two originals and the iterator's destructor its two copies, hence the
    // inner scope.
    EXPECT_EQ(LinkedList::getNodePoolUsed(), usedBefore - 2);
}

TEST(LinkedList, PoolDoublesPastHalfAndIsFreedWhenUnused)
{
    LinkedList creator;
    int capacity = LinkedList::getNodePoolCapacity();
    ASSERT_GE(capacity, 65536);
    // Brings the used count to one past half. With capacity 65536 and nothing in use this is
    // 32769: the first 32768 appends reach exactly half without growth, and the next one doubles
    // the pool.
    int toAdd = capacity / 2 - LinkedList::getNodePoolUsed() + 1;
    std::vector<int> values(toAdd + 10);
    auto a = std::make_unique<LinkedList>();
    auto b = std::make_unique<LinkedList>();
    for (int i = 0; i < toAdd - 1; ++i)
        (i % 2 ? b : a)->append(&values[i]);
    EXPECT_EQ(LinkedList::getNodePoolCapacity(), capacity);
    a->append(&values[toAdd - 1]);
    EXPECT_EQ(LinkedList::getNodePoolCapacity(), capacity * 2);
    for (int i = toAdd; i < toAdd + 10; ++i)
        b->append(&values[i]);

    // Every list keeps its order and items across the growth.
    std::vector<void *> wantA, wantB;
    for (int i = 0; i < toAdd - 1; ++i)
        (i % 2 ? wantB : wantA).push_back(&values[i]);
    wantA.push_back(&values[toAdd - 1]);
    for (int i = toAdd; i < toAdd + 10; ++i)
        wantB.push_back(&values[i]);
    EXPECT_EQ(contents(*a), wantA);
    EXPECT_EQ(contents(*b), wantB);

    // Nodes in use keep the pool alive; once all are back it is released.
    LinkedList::freeNodePool();
    EXPECT_EQ(LinkedList::getNodePoolCapacity(), capacity * 2);
    a.reset();
    b.reset();
    // Lists outside this test may still hold nodes, so the release is checked only when the count
    // is zero. The empty creator list takes no node and doesn't prevent it.
    if (LinkedList::getNodePoolUsed() == 0)
    {
        LinkedList::freeNodePool();
        EXPECT_EQ(LinkedList::getNodePoolCapacity(), 0);
        LinkedList fresh;
        EXPECT_EQ(LinkedList::getNodePoolCapacity(), 65536);
        fresh.append(&items[0]);
        EXPECT_EQ(fresh.popFirst(), &items[0]);
    }
}

TEST(LinkedList, RemovingTheNodeTheWalkGoesToNextKeepsTheWalkValid)
{
    LinkedList list;
    int a = 1, b = 2, c = 3;
    list.append(&a);
    LinkedListNode *nodeB = list.append(&b);
    list.append(&c);
    list.resetIteration();
    EXPECT_EQ(list.nextItem(), &a);
    // The cursor already points at b when b is removed, so removal has to move it on to c.
    list.removeNode(nodeB);
    ASSERT_TRUE(list.hasNextItem());
    EXPECT_EQ(list.nextItem(), &c);
    EXPECT_FALSE(list.hasNextItem());
}
