// "parray": sprite particles that start on a model's vertices, between two
// neighbouring vertices or inside the triangle of three, optionally along
// the vertex normals; or, on a spawn model, at its spawn helpers and
// between paired helpers. The vertex range ends before "last_vertex".
#pragma once
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemParameters.h"

#include <memory>
#include <vector>

namespace particle
{

// A model's vertices in a system's frame; position i and normal i belong to
// vertex i.
struct ModelVertexData
{
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
};

class ArrayParticleSystemParameters final : public ParticleSystemParameters
{
  public:
    std::string model;
    int firstVertex = 0;
    int lastVertex = 0; // exclusive
    Vector3 scale;
    Vector3 rotation; // radians
    bool directionFromNormals = false;
    bool directionFromBinormals = false;
    bool positionsBetweenVertices = false;
    bool planePositions = false;
};

class ArrayParticleSystem final : public ParticleSystem
{
  public:
    ArrayParticleSystem();
    std::shared_ptr<ParticleSystem> clone() override;
    // The batch and texture, then the model's vertices; the vertex range of
    // the shared block is clamped to them.
    void createResources(IVrell3D *engine, IVrell3D_Scene *scene) override;
    void tick(IVrell3D_Scene *scene) override;
    void render(IVrell3D_Scene *scene) override;
    void parse(const norquell::editor::ParserGroup &group, const sfx::SoundMaterialParser *soundMaterials) override;
    void resetParticles(IVrell3D *engine, IVrell3D_Scene *scene) override;
    void setClassObject(const std::shared_ptr<ParticleCollider> &) override {}
    void setRotation(const Quaternion &) override {}
    // A range that holds no vertex (no pair between vertices) writes
    // nothing, so the particle starts at the emitter; logged once.
    void getEmitPosition(Vector3 &position) override;
    void getLaunchVelocity(Vector3 &velocity, const Vector3 &direction, float speed,
                           const ParticleSystemParameters &parameters) override;
    const void *getClassToken() const override { return arrayToken(); }

    const ArrayParticleSystemParameters &getParameters() const { return *parameters; }
    const ModelVertexData *getVertexData() const { return vertexData.get(); }
    // For tests: vertex data as a model would give it, with the clamp.
    void setVertexData(std::shared_ptr<ModelVertexData> data);
    const Vector3 &getSpawnModelDrift() const { return spawnModelDrift; }
    int getChosenVertex() const { return chosenVertex; }

    // The in-between draws of all array systems, from one sequence seeded 0.
    static void resetBetweenRandom();

  private:
    void clampRange();

    std::shared_ptr<ArrayParticleSystemParameters> parameters;
    std::shared_ptr<ModelVertexData> vertexData;
    int chosenVertex = 0;
    bool rangeReported = false;
};

} // namespace particle
