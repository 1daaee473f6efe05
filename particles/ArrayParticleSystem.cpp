// Array particle systems: emission from model vertices and spawn helpers.
#include "particles/ArrayParticleSystem.h"

#include "core/Logger.h"
#include "core/Parser.h"
#include "core/TextUtils.h"
#include "game/GameRandom.h"
#include "platform/engine/IVrell3D.h"

namespace particle
{

namespace
{
using norquell::editor::ParserGroup;

// The position of the shared in-between sequence: one game random sequence
// seeded 0 for every array system of the process.
int betweenPosition = 0;

// Draws the next number of the process-wide sequence. The generator is rebuilt on each call from
// the saved position and its new position is stored back, so betweenPosition is the only state. A
// draw by one system therefore shifts the numbers the next system gets.
int betweenDraw()
{
    game::GameRandom random;
    random.seed(betweenPosition);
    const int value = random.nextInt();
    betweenPosition = random.getPosition();
    return value;
}

// The weight belongs to a, not b: w = 1 gives a, w = 0 gives b, and w = 0.25 between 0 and 10
// gives 7.5. The callers below rely on this direction.
Vector3 lerp(const Vector3 &a, const Vector3 &b, float w)
{
    return a * w + b * (1.0f - w);
}

bool flagOf(const ParserGroup &group, const char *key)
{
    return stringToIntOrDefault(group.getValue(key), 0) != 0;
}
} // namespace

// Puts the sequence back to position 0 for all array systems at once, so that the same order of
// emissions gives the same in-between points again.
void ArrayParticleSystem::resetBetweenRandom()
{
    betweenPosition = 0;
}

ArrayParticleSystem::ArrayParticleSystem() : parameters(std::make_shared<ArrayParticleSystemParameters>()) {}

// Parameters and vertex data are shared with the copy, not duplicated, so a later change to the
// parameter block, such as the one in clampRange, shows in both. The chosen vertex and the report
// flag start fresh in the copy.
std::shared_ptr<ParticleSystem> ArrayParticleSystem::clone()
{
    auto made = std::make_shared<ArrayParticleSystem>();
    copyBaseTo(*made);
    made->parameters = parameters;
    // The fluid has to be created before it is shared, or the copy would be given none by this
    // call.
    createFluid(*parameters);
    shareFluidWith(*made);
    made->vertexData = vertexData;
    return made;
}

void ArrayParticleSystem::parse(const ParserGroup &group, const sfx::SoundMaterialParser *)
{
    parseParameters(group, *parameters, *this);
    ArrayParticleSystemParameters &p = *parameters;
    p.model = group.getValue("model");
    // With both keys left out the range is 0 to 0, which holds no vertex; getEmitPosition then
    // leaves the position as it was.
    p.firstVertex = stringToIntOrDefault(group.getValue("first_vertex"), 0);
    p.lastVertex = stringToIntOrDefault(group.getValue("last_vertex"), 0);
    p.scale = parseParticleVector(group.getValueWithDefault("scale", "1,1,1"));
    p.rotation = parseParticleVector(group.getValueWithDefault("rotation", "0,0,0"));
    p.directionFromNormals = flagOf(group, "direction_from_normals");
    p.directionFromBinormals = flagOf(group, "direction_from_binormals");
    p.positionsBetweenVertices = flagOf(group, "positions_between_vertices");
    p.planePositions = flagOf(group, "plane_positions");
}

// The model serves only as a source of vertices: they are copied out and the model is released at
// the end. Vertices of all objects go into one list in object order, so first_vertex and
// last_vertex count across object borders. If loading fails, the earlier vertex data stays.
void ArrayParticleSystem::createResources(IVrell3D *engine, IVrell3D_Scene *)
{
    ParticleSystem::createResources(engine, *parameters);
    const ArrayParticleSystemParameters &p = *parameters;
    if (p.model.empty() || engine == nullptr)
        return;
    Quaternion turn;
    turn.makeFromAngles(p.rotation.x, p.rotation.y, p.rotation.z);
    Matrix r;
    r.createRotationMatrix(turn);
    IVrell3D_Model *model = engine->createModel();
    if (model == nullptr)
        return;
    if (model->loadFile(p.model.c_str()))
    {
        auto data = std::make_shared<ModelVertexData>();
        for (int i = 0; i < model->getObjectCount(); ++i)
        {
            IVrell3D_Object *object = model->getObject(i);
            IVrell3D_Mesh *mesh = object ? object->getMesh() : nullptr;
            if (mesh == nullptr)
                continue;
            const Vector3 at = object->getPosition();
            const Vector3 *positions = mesh->getPositions();
            const Vector3 *normals = mesh->getNormals();
            for (int v = 0; v < mesh->getVertexCount(); ++v)
            {
                // Scaled, then turned.
                Vector3 placed = positions[v] + at;
                placed = Vector3(placed.x * p.scale.x, placed.y * p.scale.y, placed.z * p.scale.z);
                r.transformVector(placed);
                // A mesh without normals still adds an entry per vertex, which keeps normal i
                // matched to position i. Normals are turned but not scaled.
                Vector3 normal = normals ? normals[v] : Vector3();
                r.transformVector(normal);
                data->positions.push_back(placed);
                data->normals.push_back(normal);
            }
        }
        vertexData = std::move(data);
        // The file's range can be checked only now that the number of vertices is known.
        clampRange();
    }
    model->release();
}

void ArrayParticleSystem::setVertexData(std::shared_ptr<ModelVertexData> data)
{
    vertexData = std::move(data);
    clampRange();
}

// Writes into the shared parameter block, so clones see the clamped range too. With 8 vertices a
// lastVertex of 20 becomes 7; with no data it becomes -1. A firstVertex beyond the end is left
// alone, as getEmitPosition turns down the empty range it gives.
void ArrayParticleSystem::clampRange()
{
    const int count = vertexData ? int(vertexData->positions.size()) : 0;
    if (parameters->firstVertex < 0)
        parameters->firstVertex = 0;
    if (parameters->lastVertex >= count)
        parameters->lastVertex = count - 1;
}

void ArrayParticleSystem::tick(IVrell3D_Scene *)
{
    ParticleSystem::tick(*parameters);
    if (spawnModel == nullptr)
        return;
    // The spawn model's sideways drift, looked at every fourth tick.
    if (++driftTickCounter < 4)
        return;
    driftTickCounter = 0;
    const Vector3 q = spawnModel->getPosition();
    // The stored position is the one from four ticks ago. A model that went towards smaller x
    // gives -0.2, one that went towards larger x gives 0.2, and an unchanged x clears the drift.
    if (spawnModelPosition.x > q.x)
        spawnModelDrift.x = -0.2f;
    else if (spawnModelPosition.x < q.x)
        spawnModelDrift.x = 0.2f;
    else
        spawnModelDrift = Vector3();
    spawnModelPosition = q;
}

void ArrayParticleSystem::render(IVrell3D_Scene *scene)
{
    ParticleSystem::render(scene, *parameters);
}

void ArrayParticleSystem::resetParticles(IVrell3D *, IVrell3D_Scene *)
{
    ParticleSystem::resetParticles(*parameters);
}

void ArrayParticleSystem::getEmitPosition(Vector3 &position)
{
    const ArrayParticleSystemParameters &p = *parameters;
    if (!vertexData)
        return;
    if (spawnModel != nullptr)
    {
        // A spawn model without helpers still emits, from its own position.
        if (spawnHelpers.empty())
        {
            position = spawnModel->getPosition();
            return;
        }
        const int i = particleRand() % int(spawnHelpers.size());
        // helperPairs is read with the index of the chosen helper, so it needs an entry for each
        // one; a negative entry means that the helper has no partner.
        const int j = helperPairs[size_t(i)];
        if (p.positionsBetweenVertices && j >= 0)
        {
            const float c = float(particleRand() % 1000) / 1000.0f;
            position = lerp(spawnHelpers[size_t(i)]->getWorldPosition(), spawnHelpers[size_t(j)]->getWorldPosition(),
                            c) +
                       spawnModelDrift;
        }
        else
            position = spawnHelpers[size_t(i)]->getWorldPosition();
        return;
    }
    const std::vector<Vector3> &positions = vertexData->positions;
    const int count = int(positions.size());
    // Between vertices, k needs a neighbour k + 1 inside the range, so one start fewer is
    // possible. For 4 to 10, k runs from 4 to 9 normally, but from 4 to 8 between vertices. The
    // test below also keeps the modulo from dividing by zero.
    const int range = p.lastVertex - p.firstVertex - (p.positionsBetweenVertices ? 1 : 0);
    if (range < 1 || p.firstVertex < 0 || p.lastVertex > count)
    {
        if (!rangeReported)
            Logger::getInstance()->warning("ArrayParticleSystem::getEmitPosition - Vertex range of \"" + p.model +
                                           "\" holds no vertices, emitting at the system origin.");
        rangeReported = true;
        return;
    }
    if (!p.positionsBetweenVertices)
    {
        const int k = particleRand() % range + p.firstVertex;
        // Remembered for getLaunchVelocity, which takes the normal of this vertex; the position
        // must therefore be asked for before the velocity.
        chosenVertex = k;
        position = positions[size_t(k)];
        return;
    }
    const int k = betweenDraw() % range + p.firstVertex;
    chosenVertex = k;
    // The divisor is one less than the modulus, so the weight can reach exactly 1. The order of
    // the draws, vertex, then edge weight, then plane weight, is part of the shared sequence.
    const float w = float(betweenDraw() % 10301) / 10300.0f;
    position = lerp(positions[size_t(k)], positions[size_t(k) + 1], w);
    if (p.planePositions)
    {
        const float t = float(betweenDraw() % 7307) / 7306.0f;
        // Near the end of the range there is no third vertex, so vertex k stands in and the point
        // stays on the edge. Otherwise t = 1 keeps the edge point and t = 0 gives the third
        // vertex.
        const Vector3 &third = k + 2 < p.lastVertex ? positions[size_t(k) + 2] : positions[size_t(k)];
        position = lerp(position, third, t);
    }
}

void ArrayParticleSystem::getLaunchVelocity(Vector3 &velocity, const Vector3 &direction, float speed,
                                            const ParticleSystemParameters &)
{
    const ArrayParticleSystemParameters &p = *parameters;
    if (!vertexData)
        return;
    const bool explosion = p.launchDirection == LaunchExplosion || p.launchDirection == LaunchNegativeExplosion;
    // Normals are used when asked for, and also by explosions whose explosionFlag is off.
    // Otherwise, or when the chosen vertex has no normal, the caller's direction is used without
    // turning it.
    if (!(p.directionFromNormals || (explosion && !explosionFlag)) || chosenVertex < 0 ||
        chosenVertex >= int(vertexData->normals.size()))
    {
        velocity = direction * speed;
        return;
    }
    const Vector3 &n = vertexData->normals[size_t(chosenVertex)];
    Vector3 launch = n;
    if (p.directionFromBinormals)
    {
        const float x = float(particleRand() % 1000) / 1000.0f;
        const float y = float(particleRand() % 1000) / 1000.0f;
        const float z = float(particleRand() % 1000) / 1000.0f;
        // The cross product with a random vector is perpendicular to the normal. It is not
        // normalised, so the launch speed varies with the draw.
        launch = Vector3(x, y, z).getCrossWith(n);
    }
    velocity = launch * speed;
    // Only the nine turning elements of the matrix are applied, so the velocity follows the
    // system's rotation without any offset.
    const float a = velocity.x, b = velocity.y, c = velocity.z;
    const float *m = rotationMatrix.m;
    velocity = Vector3(a * m[0] + b * m[4] + c * m[8], a * m[1] + b * m[5] + c * m[9], a * m[2] + b * m[6] + c * m[10]);
}

} // namespace particle
