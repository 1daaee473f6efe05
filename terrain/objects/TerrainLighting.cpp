// Lighting and occlusion of terrain objects, and the pieces blasts throw
// over, moved once a tick until they lie on the ground.
#include "terrain/Terrain.h"

#include "core/Vector.h"
#include "platform/engine/IVrell3D.h"
#include "platform/engine/IVrell3D_Model.h"
#include "platform/engine/IVrell3D_Terrain.h"
#include "terrain/GameMap.h"
#include "terrain/GridOcclusionCuller.h"
#include "terrain/objects/TerrainData.h"
#include "visual/lights/LightManager.h"

#include <algorithm>
#include <cmath>

namespace game
{

// [SECTION] Lighting

// The engine terrain multiplies an object's colour into it, so the colour
// stays as "objects.bin" (or the source object) gave it, also outside the
// map's inner area and without a light manager: lighting that started from
// black would draw every object black. The light manager chooses the five
// lights (and dims the colour under a strong one), each time from the file's
// colour: from the last lit one, every relight under a light would dim the
// object further, until it drew black.
void TerrainData::lightObject(int model, int instance)
{
    TerrainObjectInstance &record = models[size_t(model)].instances[size_t(instance)];
    if (lightManager == nullptr)
        return;
    LightingResult result;
    result.colour = LightColor(record.fileColor[0], record.fileColor[1], record.fileColor[2]);
    if (gameMap != nullptr && gameMap->isInsideInnerBounds(record.x, record.z))
        lightManager->getLighting(Vector3(record.x, record.height, record.z), result,
                                  models[size_t(model)].info.lightingExtraRange, false, false, nullptr);
    const float colour[3] = {result.colour.r, result.colour.g, result.colour.b};
    std::copy(colour, colour + 3, record.lightColor);
    std::copy(result.engineLights, result.engineLights + 5, record.engineLights);
    if (Vrell3D_TerrainInstance *engineInstance = engineTerrain->getInstance(model, instance))
    {
        std::copy(result.engineLights, result.engineLights + 5, engineInstance->lights);
        std::copy(colour, colour + 3, engineInstance->color);
    }
}

void Terrain::updateLighting(const Vector3 &centre, float radius)
{
    if (data->engineTerrain == nullptr)
        return;
    for (const auto &[m, i] : data->engineTerrain->findInstances(centre, radius))
        if (m < int(data->models.size()))
            data->lightObject(m, i);
}

void Terrain::relightAllObjects()
{
    for (size_t m = 0; m < data->models.size(); ++m)
        for (size_t i = 0; i < data->models[m].instances.size(); ++i)
            data->lightObject(int(m), int(i));
}

void Terrain::relightDynamicObjects()
{
    for (size_t m = 0; m < data->models.size(); ++m)
    {
        if (data->models[m].info.physicsType < 2)
            continue;
        for (size_t i = 0; i < data->models[m].instances.size(); ++i)
        {
            const TerrainObjectInstance &record = data->models[m].instances[i];
            if (Vrell3D_TerrainInstance *engineInstance = data->engineTerrain->getInstance(int(m), int(i)))
            {
                engineInstance->position = Vector3(record.x, record.height, record.z);
                engineInstance->rotation = record.rotation;
            }
            data->lightObject(int(m), int(i));
        }
    }
}

// [SECTION] Occlusion

void TerrainData::updateObjectOcclusion(const GridOcclusionCuller *culler, int model, int instance, int areaMask)
{
    const TerrainObjectInstance &record = models[size_t(model)].instances[size_t(instance)];
    bool hidden = false;
    if (culler != nullptr && culler->isInsideInnerBounds(record.x, record.z))
        hidden = !culler->isVisible(culler->getCellX(record.x), culler->getCellY(record.z), areaMask);
    if (Vrell3D_TerrainInstance *engineInstance = engineTerrain->getInstance(model, instance))
        engineInstance->hidden = hidden;
}

void Terrain::updateObjectOcclusion(const GridOcclusionCuller *culler, int model, int instance, int cameraAreaMask)
{
    if (data->find(model, instance, "Terrain::updateObjectOcclusion") != nullptr)
        data->updateObjectOcclusion(culler, model, instance, cameraAreaMask);
}

void Terrain::updateOcclusionCulling(const GridOcclusionCuller *culler, int cameraAreaMask)
{
    data->cameraAreaMask = cameraAreaMask;
    for (size_t m = 0; m < data->models.size(); ++m)
        for (size_t i = 0; i < data->models[m].instances.size(); ++i)
            data->updateObjectOcclusion(culler, int(m), int(i), cameraAreaMask);
}

// [SECTION] Falling pieces

void TerrainData::addFallingPiece(IVrell3D_Model *object, float height, const Vector3 &blastPoint, float push,
                                  bool turn)
{
    FallingTerrainPiece piece;
    piece.object = object;
    piece.height = height;
    piece.position = object->getPosition();
    piece.position.y += height * 0.5f;
    Vector3 velocity = piece.position - blastPoint;
    velocity.y = std::clamp(velocity.y, -1.0f, 1.0f);
    // A blast at the piece's very centre throws it straight up.
    if (velocity.getLengthSquared() < 1e-12f)
        velocity = Vector3(0, 1, 0);
    Vector3 flat(velocity.x, 0, velocity.z);
    flat = flat.getNormalized();
    piece.heading = -(Vector2(flat.x, flat.z).calculateAngle() + 1.75f);
    if (turn)
        piece.heading += 3.145f;
    const float s = push / velocity.getLength();
    piece.tiltSpeed = 2 * s;
    velocity = velocity * s;
    velocity.y *= 1.3f;
    piece.velocity = velocity;
    fallingPieces.push_back(piece);
}

void TerrainData::updateFallingPieces(int milliseconds)
{
    const float dt = float(milliseconds) / 1000.0f;
    const auto groundAt = [this](float x, float z)
    { return engineTerrain != nullptr ? engineTerrain->getHeight(x, z) : 0.0f; };
    for (auto it = fallingPieces.begin(); it != fallingPieces.end();)
    {
        FallingTerrainPiece &p = *it;
        p.age += milliseconds;
        p.position = p.position + p.velocity * dt;
        p.velocity.x *= 0.98f;
        p.velocity.z *= 0.98f;
        p.velocity.y -= 5 * dt;
        const float g = groundAt(p.position.x, p.position.z);
        float bottom = p.position.y - p.height * 0.5f;
        if (g > bottom)
        {
            p.position.y += g - bottom;
            bottom = g;
        }
        p.tiltSpeed *= 1.01f;
        p.tilt -= p.tiltSpeed * dt;
        const auto tipOf = [&](Quaternion &rotation)
        {
            rotation.makeFromAngles(p.tilt, p.heading, 0);
            Vector3 tip(0, p.height, 0);
            rotation.rotateVector(tip);
            return tip + Vector3(p.position.x, bottom, p.position.z);
        };
        Quaternion rotation;
        Vector3 tip = tipOf(rotation);
        bool landed = false;
        // Turned back until the tip is out of the ground; a quarter turn
        // past upright at most, so a tip under a cliff cannot loop forever.
        for (int guard = 0; groundAt(tip.x, tip.z) > tip.y && guard < 10000; ++guard)
        {
            landed = true;
            p.tilt += dt > 0 ? dt : 0.001f;
            tip = tipOf(rotation);
        }
        p.object->setPosition(Vector3(p.position.x, bottom, p.position.z));
        p.object->setRotation(rotation);
        if (std::fabs(p.velocity.x) + std::fabs(p.velocity.z) < 0.01f && landed)
            it = fallingPieces.erase(it);
        else
            ++it;
    }
}

void Terrain::update(int milliseconds)
{
    data->updateFallingPieces(milliseconds);
    float x = 0, y = 0, z = 0;
    if (data->scene != nullptr && data->scene->getCamera() != nullptr)
        data->scene->getCamera()->getPosition(x, y, z);
    data->fogManager.update(y, float(milliseconds) / 1000.0f);
}

} // namespace game
