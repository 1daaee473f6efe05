/*
 * Places coloured marker models in the engine scene and draws lines to them along the ground. The
 * constructor loads one template per type and colours its materials from the looks table;
 * addPointer then builds a small model around the same meshes, so a new marker needs no loading or
 * colouring. Lines are built once, when the pointer is added, while updatePositions later moves
 * only the marker models. The engine and the scene are fetched from VisualObjectModel at each use.
 * Without an engine, pointers and line points are still recorded, but nothing is drawn.
 */
#include "ui/GamePointers.h"

#include "core/Logger.h"
#include "platform/engine/IVrell3D.h"
#include "terrain/GameMap.h"
#include "visual/models/FollowableObject.h"
#include "visual/models/VisualObject.h"
#include "visual/models/VisualObjectModel.h"

#include <cmath>

namespace ui
{

namespace
{
// Macros, because an array member in a table row cannot be initialised from another array. They
// are undefined again right after the table.
#define GREEN {0.1f, 1.0f, 0.1f}
#define RED {1.0f, 0.1f, 0.1f}
#define YELLOW {0.8f, 0.93f, 0.1f}
#define LIGHT_YELLOW {1.0f, 1.0f, 0.1f}
#define CYAN {0.1f, 0.93f, 0.8f}
#define BLUE {0.1f, 0.1f, 1.0f}
constexpr float wide = 0.4f, thin = 0.1f;
// Alpha fills the top byte and the colour the lower three, so the two can be joined with an OR:
// wideAlpha | lineGreen gives 0x8000ff00. The unsigned literal keeps the shift of 0x80 out of the
// sign bit of an int.
constexpr uint32_t wideAlpha = 0x80u << 24, thinAlpha = 0x30u << 24;
constexpr uint32_t lineRed = 0xff0000, lineGreen = 0x00ff00, lineYellow = 0xccee00, lineCyan = 0x00eecc;

// The row number is the pointer type, so the order matters. A new type needs both a row here and a
// higher typeCount; a missing row would be zero-filled and pass a null file name to the model
// loader.
const GamePointers::TypeLook looks[GamePointers::typeCount] = {
    {nullptr, {}, {}, 0, 0, 0},
    {"Data/Models/Pointers/waypointcross.v3d", GREEN, GREEN, 0.3f, wide, wideAlpha | lineGreen},
    {"Data/Models/Pointers/destination.v3d", GREEN, GREEN, 0.3f, wide, wideAlpha | lineGreen},
    {"Data/Models/Pointers/cone.v3d", RED, RED, 0.3f, wide, wideAlpha | lineRed},
    {"Data/Models/Pointers/areacone.v3d", RED, RED, 0.3f, wide, wideAlpha | lineRed},
    {"Data/Models/Pointers/friendlytoroid.v3d", GREEN, GREEN, 0.3f, wide, wideAlpha | lineGreen},
    {"Data/Models/Pointers/friendlytoroid.v3d", GREEN, GREEN, 0.8f, wide, wideAlpha | lineGreen},
    {"Data/Models/Pointers/enemytoroid.v3d", RED, RED, 0.3f, wide, wideAlpha | lineGreen},
    {"Data/Models/Pointers/friendlytoroid.v3d", GREEN, GREEN, 0.3f, wide, wideAlpha | lineGreen},
    {"Data/Models/Pointers/cone.v3d", RED, RED, 0.8f, thin, thinAlpha | lineRed},
    {"Data/Models/Pointers/areacone.v3d", RED, RED, 0.8f, thin, thinAlpha | lineRed},
    {"Data/Models/Pointers/destination.v3d", GREEN, GREEN, 0.8f, thin, thinAlpha | lineGreen},
    {"Data/Models/Pointers/sneakdestination.v3d", YELLOW, LIGHT_YELLOW, 0.8f, thin, thinAlpha | lineYellow},
    {"Data/Models/Pointers/sneakdestination.v3d", YELLOW, LIGHT_YELLOW, 0.3f, wide, wideAlpha | lineYellow},
    {"Data/Models/Pointers/sighttoroid.v3d", RED, RED, 0.3f, thin, thinAlpha | lineRed},
    {"Data/Models/Pointers/sprintdestination.v3d", CYAN, BLUE, 0.8f, thin, thinAlpha | lineCyan},
    {"Data/Models/Pointers/sprintdestination.v3d", CYAN, BLUE, 0.3f, wide, wideAlpha | lineCyan},
};
#undef GREEN
#undef RED
#undef YELLOW
#undef LIGHT_YELLOW
#undef CYAN
#undef BLUE

// The pointer look on a template's material. Our engine has no separate
// second colour: the first tints the mesh, the second lights it from
// within, and the colour factor becomes the material's glow.
void colourMaterial(IVrell3D_Material *material, const GamePointers::TypeLook &look)
{
    // These settings land on the template's own material, which every pointer of the type shows
    // through the shared mesh.
    material->setColor({look.firstColour[0], look.firstColour[1], look.firstColour[2]});
    material->setSelfIllumination({look.secondColour[0], look.secondColour[1], look.secondColour[2]});
    material->setGlow(5.0f);
    material->setAlphaType(2);
    material->setTransparency(look.transparency);
}
} // namespace

// [SECTION] Lines

PointerLine::PointerLine(float thickness, uint32_t argb) : thickness(thickness), argb(argb) {}

// Each segment leaves the scene before its reference is released. The scene is looked up now, not
// remembered, so a line should be destroyed while the scene it was added to is still the current
// one.
PointerLine::~PointerLine()
{
    IVrell3D_Scene *scene = VisualObjectModel::getScene();
    for (IVrell3D_Line *segment : segments)
    {
        if (scene != nullptr)
            scene->removeLine(segment);
        segment->release();
    }
}

void PointerLine::addPoint(const Vector3 &point)
{
    points.push_back(point);
    IVrell3D *engine = VisualObjectModel::getEngine();
    // The first point has nothing to connect to, so n points make n - 1 segments. The point is
    // stored before this test and is kept even without an engine.
    if (points.size() < 2 || engine == nullptr)
        return;
    IVrell3D_Line *segment = engine->createLine();
    segment->setStart(points[points.size() - 2]);
    segment->setEnd(point);
    segment->setWidth(thickness);
    segment->setColor(argb);
    if (IVrell3D_Scene *scene = VisualObjectModel::getScene())
        scene->addLine(segment);
    segments.push_back(segment);
}

// [SECTION] Pointers

const GamePointers::TypeLook &GamePointers::getTypeLook(int type)
{
    // Row 0, which has no model file, answers for every type out of range.
    return looks[type > 0 && type < typeCount ? type : 0];
}

GamePointers::GamePointers(const game::GameMap *map) : map(map)
{
    // Starts at 1 because type 0 has no model; its model and template stay null.
    for (int type = 1; type < typeCount; ++type)
    {
        models[type] = new VisualObjectModel(looks[type].modelFile);
        templates[type] = models[type]->getNewObjectInstance();
        IVrell3D_Model *model = templates[type] != nullptr ? templates[type]->getVisualObjectModel() : nullptr;
        if (model == nullptr)
            continue;
        model->setNoCollision(true);
        for (int i = 0; i < model->getObjectCount(); ++i)
        {
            IVrell3D_Mesh *mesh = model->getObject(i)->getMesh();
            if (mesh != nullptr && mesh->getMaterial() != nullptr)
                colourMaterial(mesh->getMaterial(), looks[type]);
        }
    }
}

GamePointers::~GamePointers()
{
    // Pointers borrow the templates' meshes, so they go first; then each template goes before the
    // model it was made from.
    clearPointers();
    for (int type = 1; type < typeCount; ++type)
    {
        delete templates[type];
        delete models[type];
    }
}

float GamePointers::groundHeight(float x, float z) const
{
    return map != nullptr ? map->getScaledHeightAt(x, z) : 0.0f;
}

void GamePointers::addPointer(const Vector3 &position, int type, const FollowableObject *follow,
                              const FollowableObject *lineOrigin, float range)
{
    // Rejecting the type here also protects the lookups in templates and looks below.
    if (type < 1 || type >= typeCount)
    {
        Logger::getInstance()->error("GamePointers::addPointer - Pointer type out of range.");
        return;
    }
    // A model of its own sharing the template's coloured meshes.
    IVrell3D *engine = VisualObjectModel::getEngine();
    IVrell3D_Model *source = templates[type] != nullptr ? templates[type]->getVisualObjectModel() : nullptr;
    auto pointer = std::make_unique<Pointer>();
    if (engine != nullptr)
    {
        IVrell3D_Model *model = engine->createModel();
        model->setNoCollision(true);
        // If the template failed to load, the model stays empty but the pointer is still added, so
        // the count matches the calls.
        for (int i = 0; source != nullptr && i < source->getObjectCount(); ++i)
            if (IVrell3D_Mesh *mesh = source->getObject(i)->getMesh())
                model->createObject("")->setMesh(mesh);
        pointer->visual = new VisualObject(model, VisualObjectModel::getScene(), engine, nullptr);
        pointer->visual->setPosition(position);
        pointer->visual->setInScene(true);
        pointer->visual->prepareForRender(1.0f);
    }
    // Neither object is owned. updatePositions reads follow each time it runs, so the pointer must
    // be cleared before that object is destroyed.
    pointer->follow = follow;
    pointer->lineOrigin = lineOrigin;
    if (lineOrigin != nullptr)
    {
        const TypeLook &look = looks[type];
        pointer->line = std::make_unique<PointerLine>(look.lineThickness, look.lineArgb);
        const Vector3 start = lineOrigin->getPosition();
        pointer->line->addPoint(start + Vector3(0, 0.3f, 0));
        const Vector3 d = position - start;
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        // The line hugs the ground in steps of one unit; beyond range - 1 it
        // goes on faint.
        for (int step = 0; length > 0 && float(step) < length; ++step)
        {
            const float s = float(step);
            Vector3 p = start + d * (s / length);
            // Height comes from the map, not from the straight line, with the same 0.3 lift as the
            // end points.
            p.y = groundHeight(p.x, p.z) + 0.3f;
            (pointer->rangeLine != nullptr ? pointer->rangeLine : pointer->line)->addPoint(p);
            // With range 3 and length 3.5, step 2 is the last point of the normal line and also
            // the first of the faint one, so no gap shows between them. Step 3 and the target then
            // go to the faint line.
            if (range > 0 && s >= range - 1 && pointer->rangeLine == nullptr)
            {
                // Keeps the colour and replaces only the alpha byte: 0x80ff0000 becomes
                // 0x10ff0000.
                pointer->rangeLine =
                    std::make_unique<PointerLine>(look.lineThickness, (look.lineArgb & 0xFFFFFFu) | 0x10000000u);
                pointer->rangeLine->addPoint(p);
            }
        }
        (pointer->rangeLine != nullptr ? pointer->rangeLine : pointer->line)->addPoint(position +
                                                                                       Vector3(0, 0.3f, 0));
    }
    pointers.push_back(std::move(pointer));
}

void GamePointers::clearPointers()
{
    while (!pointers.empty())
    {
        // The visual is a plain pointer and must be deleted by hand; the lines go with the Pointer
        // when it is popped.
        delete pointers.back()->visual;
        pointers.pop_back();
    }
}

void GamePointers::updatePositions()
{
    // Only the marker moves. A line keeps the points it got in addPointer, so following a moving
    // unit with one means clearing and adding the pointer again.
    for (auto &pointer : pointers)
        if (pointer->follow != nullptr && pointer->visual != nullptr)
            pointer->visual->setPosition(pointer->follow->getPosition());
}

void GamePointers::prepareForRender()
{
    for (auto &pointer : pointers)
        if (pointer->visual != nullptr)
            pointer->visual->prepareForRender(1.0f);
}

} // namespace ui
