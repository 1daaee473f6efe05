// "modelp": every particle is a piece of a model (debris, shells, chunks)
// launched from another model's vertices, tumbling about two random axes,
// bouncing on the ground and buildings through the collider, fading out and
// perhaps handed to the physics as a rigid box. Pieces are objects of one
// container model in the scene, which draws them.
#pragma once
#include "particles/ArrayParticleSystem.h"
#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemParameters.h"

#include <memory>
#include <vector>

class IVrell3D_Mesh;
class IVrell3D_Object;

namespace particle
{

class ModelParticleSystemParameters final : public ParticleSystemParameters
{
  public:
    std::string model;
    Vector3 scale{1, 1, 1};
    Vector3 rotation; // radians
    bool directionFromNormals = false;
    std::string particleModel;
    float spinStart1 = 0, spinSpeed1 = 0; // speeds in radians per tick
    float spinStart2 = 0, spinSpeed2 = 0;
    bool collision = true;
    float slowFactor = 0.5f, ySlowFactor = 0.5f, xzSlowFactor = 0.5f;
    bool unitCollision = true;
    int soundMaterial = 0;
};

struct ModelParticlePiece
{
    Vector3 offset;
    Quaternion orientation;
    IVrell3D_Mesh *mesh = nullptr; // kept alive by the particle model
};

struct ModelParticle
{
    IVrell3D_Object *object = nullptr;
    Vector3 position; // relative to the emitter
    Vector3 velocity; // per tick
    bool alive = false;
    float alpha = 0;
    float age = 0, life = 0;
    bool moving = false;
    Vector3 pieceOffset;
    Quaternion pieceOrientation;
    Vector3 spinAxis1;
    float spinAngle1 = 0;
    Vector3 spinAxis2;
    float spinAngle2 = 0;
    float spinSpeed1 = 0, spinSpeed2 = 0;
    std::shared_ptr<ParticleBoxShape> collisionShape;
    std::shared_ptr<HardwareRigidParticle> body;
};

class ModelParticleSystem final : public ParticleSystem
{
  public:
    // Model particles live at most this long; a constant alpha then fades
    // over the last tenth of the life.
    static constexpr float maxLife = 10.0f;
    // Each pool entry is an engine object of the container, drawn and
    // possibly a physics body: far fewer than a sprite pool may hold.
    static constexpr int maxModelParticles = 8192;

    ModelParticleSystem();
    ~ModelParticleSystem() override;
    std::shared_ptr<ParticleSystem> clone() override;
    void createResources(IVrell3D *engine, IVrell3D_Scene *scene) override;
    void tick(IVrell3D_Scene *scene) override;
    void render(IVrell3D_Scene *) override {}
    void parse(const norquell::editor::ParserGroup &group, const sfx::SoundMaterialParser *soundMaterials) override;
    void resetParticles(IVrell3D *engine, IVrell3D_Scene *scene) override;
    void setPosition(const Vector3 &value) override;
    void setVelocity(const Vector3 &value) override;
    void setLighting(const Vector3 &color, const int16_t *lightIds) override;
    void setClassObject(const std::shared_ptr<ParticleCollider> &object) override { collisionObject = object; }
    void setPhysicsBridge(const std::shared_ptr<ParticlePhysicsBridge> &bridge) override { modelBridge = bridge; }
    void setRotation(const Quaternion &rotation) override { modelRotation.createRotationMatrix(rotation); }
    void releasePhysics() override;
    void getEmitPosition(Vector3 &) override {}
    void getLaunchVelocity(Vector3 &, const Vector3 &, float, const ParticleSystemParameters &) override {}
    const void *getClassToken() const override { return modelToken(); }

    const ModelParticleSystemParameters &getParameters() const { return *parameters; }
    // Holds "max_particles" to maxModelParticles; true when it was above.
    bool holdToModelParticleBound();
    const std::vector<ModelParticle> &getModelParticles() const { return modelParticles; }
    const std::vector<ModelParticlePiece> &getPieces() const { return pieces; }
    IVrell3D_Model *getContainer() const { return container; }
    const ModelVertexData *getVertexData() const { return vertexData.get(); }
    float getEmissionRemainder() const { return emissionRemainder; }

  private:
    void emit();
    void updateParticles();
    void applyToObject(ModelParticle &entry);
    Vector3 randomAngularVelocity(const Vector3 &velocity) const;

    std::shared_ptr<ParticlePhysicsBridge> modelBridge;
    std::shared_ptr<ModelParticleSystemParameters> parameters;
    std::unique_ptr<ModelVertexData> vertexData;
    std::shared_ptr<IVrell3D_Model> particleModel;
    std::vector<ModelParticlePiece> pieces;
    std::vector<std::shared_ptr<ParticleBoxShape>> pieceShapes;
    std::vector<ModelParticle> modelParticles;
    IVrell3D_Model *container = nullptr;
    Vector3 emitterPosition;
    Vector3 emitterVelocity;
    float elapsedTime = 0;
    float emissionRemainder = 0;
    std::shared_ptr<ParticleCollider> collisionObject;
    Matrix modelRotation;
};

} // namespace particle
