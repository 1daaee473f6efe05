// A loose quadtree over the x-z plane: entries (a sphere and a payload) sit
// at the deepest node whose box, or failing that loose box, holds them
// whole. Loose boxes are the box widened by half its width and depth on each
// side, so an entry may move inside that slack without being re-placed.
// Nodes stop splitting at 1 unit of width or depth, or far from the origin
// at 2^-16 of their distance from it; children are made on demand. The area trigger tree
// and the unit list's tree are built on it.
//
// Quadrants split a node's box at its middle in x and z and keep its y
// range: 0 and 1 the low x half, 2 and 3 the high; 1 and 3 the low z half,
// 0 and 2 the high.
#pragma once
#include "core/Vector.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

template <typename Payload> class Quadtree
{
  public:
    struct Node;
    struct Entry;

    // The small heap cell through which a payload reaches its entry.
    struct Cell
    {
        Entry *entry = nullptr;
    };

    struct Entry
    {
        Vector3 centre;
        float radius = 0.0f;
        Payload payload{};
        Node *node = nullptr;
        Cell *cell = nullptr;
    };

    struct Node
    {
        Vector3 boxMin, boxMax;
        Vector3 looseMin, looseMax;
        Vector3 centre;
        std::unique_ptr<Node> children[4];
        Node *root = nullptr;
        std::vector<Entry *> entries;

        ~Node()
        {
            for (Entry *entry : entries)
            {
                delete entry->cell;
                delete entry;
            }
        }
    };

    // The largest half size a map may sensibly claim.
    static constexpr float maxExtent = 1e9f;
    static bool isSaneExtent(float s) { return std::isfinite(s) && std::fabs(s) <= maxExtent; }
    // Not a number: 0; beyond the reach: the reach.
    static float saneExtent(float s) { return std::isnan(s) ? 0.0f : std::clamp(s, -maxExtent, maxExtent); }

    // Root box from (-sx, 0, -sz) to (sx, 1, sz).
    Quadtree(float sx, float sz) : rootNode(std::make_unique<Node>())
    {
        setBox(*rootNode, Vector3(-sx, 0.0f, -sz), Vector3(sx, 1.0f, sz));
    }

    Node *getRoot() const { return rootNode.get(); }

    // A new entry with its cell, placed from the root.
    Entry *insert(const Vector3 &centre, float radius, Payload payload)
    {
        Entry *entry = new Entry();
        entry->centre = centre;
        entry->radius = radius;
        entry->payload = payload;
        entry->cell = new Cell();
        entry->cell->entry = entry;
        place(entry, rootNode.get());
        return entry;
    }

    // Takes the entry out of its node and deletes it with its cell.
    void erase(Entry *entry)
    {
        removeFrom(entry, entry->node);
        delete entry->cell;
        delete entry;
    }

    // After the entry's centre or radius changed.
    void replace(Entry *entry)
    {
        Node *node = entry->node;
        if (isInside(entry->centre, entry->radius, node->looseMin, node->looseMax))
        {
            if (node == rootNode.get())
                return;
            place(entry, node);
            removeFrom(entry, node);
        }
        else
        {
            if (node == rootNode.get())
                return;
            place(entry, rootNode.get());
            removeFrom(entry, node);
        }
    }

    // Calls visit for every entry of the nodes a point with a margin reaches:
    // a node's entries, then its children in quadrant order, depth first.
    template <typename Visit> void visitNear(const Vector3 &p, float margin, Visit &&visit) const
    {
        visitNode(*rootNode, p, margin, visit);
    }

  private:
    static void setBox(Node &node, const Vector3 &min, const Vector3 &max)
    {
        node.boxMin = min;
        node.boxMax = max;
        const float halfWidth = (max.x - min.x) * 0.5f;
        const float halfDepth = (max.z - min.z) * 0.5f;
        node.looseMin = Vector3(min.x - halfWidth, min.y, min.z - halfDepth);
        node.looseMax = Vector3(max.x + halfWidth, max.y, max.z + halfDepth);
        node.centre = Vector3((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f, (min.z + max.z) * 0.5f);
    }

    static void quadrantBox(const Node &node, int q, Vector3 &min, Vector3 &max)
    {
        const float midX = (node.boxMin.x + node.boxMax.x) * 0.5f;
        const float midZ = (node.boxMin.z + node.boxMax.z) * 0.5f;
        const bool highX = q >= 2;
        const bool highZ = q == 0 || q == 2;
        min = Vector3(highX ? midX : node.boxMin.x, node.boxMin.y, highZ ? midZ : node.boxMin.z);
        max = Vector3(highX ? node.boxMax.x : midX, node.boxMax.y, highZ ? node.boxMax.z : midZ);
    }

    // Wider than 1 and than 2^-16 of its distance from the origin: far out
    // the spacing of floats grows until a middle rounds onto an end, and a
    // quadrant would be as large as its node.
    static bool splits(float min, float max)
    {
        const float width = max - min;
        return width > 1.0f && width > (std::fabs(min) + std::fabs(max)) * (1.0f / 65536.0f);
    }

    static bool isInside(const Vector3 &c, float r, const Vector3 &min, const Vector3 &max)
    {
        return max.x >= c.x + r && c.x - r >= min.x && max.y >= c.y + r && c.y - r >= min.y &&
               max.z >= c.z + r && c.z - r >= min.z;
    }

    Node *child(Node &node, int q, const Vector3 &min, const Vector3 &max)
    {
        if (!node.children[q])
        {
            node.children[q] = std::make_unique<Node>();
            setBox(*node.children[q], min, max);
            node.children[q]->root = node.root != nullptr ? node.root : &node;
        }
        return node.children[q].get();
    }

    void place(Entry *entry, Node *node)
    {
        for (;;)
        {
            const Vector3 &c = entry->centre;
            const float r = entry->radius;
            if (c.y + r > node->boxMax.y)
            {
                node->boxMax.y = c.y + r;
                node->looseMax.y = c.y + r + 0.01f;
            }
            if (c.y - r < node->boxMin.y)
            {
                node->boxMin.y = c.y - r;
                node->looseMin.y = c.y - r - 0.01f;
            }
            Node *next = nullptr;
            if (splits(node->boxMin.x, node->boxMax.x) && splits(node->boxMin.z, node->boxMax.z))
            {
                Vector3 min, max;
                for (int q = 0; q < 4 && next == nullptr; q++)
                {
                    quadrantBox(*node, q, min, max);
                    if (isInside(c, r, min, max))
                        next = child(*node, q, min, max);
                }
                for (int q = 0; q < 4 && next == nullptr; q++)
                {
                    quadrantBox(*node, q, min, max);
                    const float halfWidth = (max.x - min.x) * 0.5f;
                    const float halfDepth = (max.z - min.z) * 0.5f;
                    const Vector3 looseMin(min.x - halfWidth, min.y, min.z - halfDepth);
                    const Vector3 looseMax(max.x + halfWidth, max.y, max.z + halfDepth);
                    if (isInside(c, r, looseMin, looseMax))
                        next = child(*node, q, min, max);
                }
            }
            if (next == nullptr)
            {
                entry->node = node;
                node->entries.push_back(entry);
                return;
            }
            node = next;
        }
    }

    // The first occurrence only: a re-placed entry may sit in the node twice.
    static void removeFrom(Entry *entry, Node *node)
    {
        auto it = std::find(node->entries.begin(), node->entries.end(), entry);
        if (it != node->entries.end())
            node->entries.erase(it);
    }

    template <typename Visit> static void visitNode(const Node &node, const Vector3 &p, float m, Visit &visit)
    {
        for (size_t i = 0; i < node.entries.size(); i++)
            visit(node.entries[i]);
        for (const std::unique_ptr<Node> &c : node.children)
            if (c && p.x > c->looseMin.x - m && p.x < c->looseMax.x + m && p.z > c->looseMin.z - m &&
                p.z < c->looseMax.z + m)
                visitNode(*c, p, m, visit);
    }

    std::unique_ptr<Node> rootNode;
};
