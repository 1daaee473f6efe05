// The 3D markers of a client's combat view: rings under units, cones at aim
// targets, destination crosses and markers, path points. Each is a small
// model in the engine scene, coloured by its type and sharing the meshes of
// that type's template, optionally tied to a unit by a ground-hugging line
// that grows faint beyond the unit's weapon range.
#pragma once
#include "core/Vector.h"

#include <cstdint>
#include <memory>
#include <vector>

class FollowableObject;
class IVrell3D_Line;
class VisualObject;
class VisualObjectModel;

namespace game
{
class GameMap;
} // namespace game

namespace ui
{

// An engine line through several points, drawn as segments between them.
class PointerLine
{
  public:
    PointerLine(float thickness, uint32_t argb);
    ~PointerLine();
    PointerLine(const PointerLine &) = delete;
    PointerLine &operator=(const PointerLine &) = delete;

    void addPoint(const Vector3 &point);
    const std::vector<Vector3> &getPoints() const { return points; }
    float getThickness() const { return thickness; }
    uint32_t getColor() const { return argb; }

  private:
    float thickness;
    uint32_t argb;
    std::vector<Vector3> points;
    std::vector<IVrell3D_Line *> segments;
};

class GamePointers
{
  public:
    static constexpr int typeCount = 17; // 0 has no model
    struct Pointer
    {
        VisualObject *visual = nullptr;
        const FollowableObject *follow = nullptr;
        std::unique_ptr<PointerLine> line, rangeLine;
        const FollowableObject *lineOrigin = nullptr;
    };
    // What each type looks like.
    struct TypeLook
    {
        const char *modelFile;
        float firstColour[3], secondColour[3];
        float transparency;
        float lineThickness;
        uint32_t lineArgb;
    };
    static const TypeLook &getTypeLook(int type);

    // Heights come from the map (may be null: the ground at 0); models,
    // lines and the scene from the visual object models' engine.
    explicit GamePointers(const game::GameMap *map);
    ~GamePointers();
    GamePointers(const GamePointers &) = delete;
    GamePointers &operator=(const GamePointers &) = delete;

    // type 1..16; range 0 or less for none.
    void addPointer(const Vector3 &position, int type, const FollowableObject *follow,
                    const FollowableObject *lineOrigin, float range);
    void clearPointers();
    void updatePositions();
    void prepareForRender();

    int getPointerCount() const { return int(pointers.size()); }
    const Pointer &getPointer(int index) const { return *pointers[index]; }
    VisualObject *getTemplate(int type) const { return type > 0 && type < typeCount ? templates[type] : nullptr; }

  private:
    float groundHeight(float x, float z) const;

    const game::GameMap *map;
    VisualObjectModel *models[typeCount] = {};
    VisualObject *templates[typeCount] = {};
    std::vector<std::unique_ptr<Pointer>> pointers;
};

} // namespace ui
