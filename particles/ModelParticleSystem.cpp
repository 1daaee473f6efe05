// Model particle systems: pieces of a model as particles.
#include "particles/ModelParticleSystem.h"

#include "core/Parser.h"
#include "core/TextUtils.h"
#include "particles/ParticleAreaTester.h"
#include "particles/ParticleForce.h"
#include "platform/engine/IVrell3D.h"
#include "sound/SoundMaterialParser.h"

#include <algorithm>
#include <cmath>

namespace particle
{

namespace
{
using norquell::editor::ParserGroup;

// Maps a draw to a value around zero: 0 gives about -0.5, 16383 gives 0 and 32767 gives about 0.5.
float centred()
{
    return float(particleRand() - 16383) / 32767.0f;
}

// The three draws are separate statements because C++ leaves the order of evaluating arguments
// open; this way x, y and z always take the numbers in the same order.
Vector3 randomAxis()
{
    const float x = float(particleRand()) / 32767.0f - 0.5f;
    const float y = float(particleRand()) / 32767.0f - 0.5f;
    const float z = float(particleRand()) / 32767.0f - 0.5f;
    return Vector3(x, y, z).getNormalized();
}

// Builds the half-angle quaternion, with w last. The axis must have length 1, and the angle is in
// radians; angle 0 gives (0, 0, 0, 1), which is no turn.
Quaternion spin(const Vector3 &axis, float angle)
{
    const float s = std::sin(angle / 2.0f);
    return Quaternion(axis.x * s, axis.y * s, axis.z * s, std::cos(angle / 2.0f));
}

// Returns the result by value so that turns can be nested, as in applyToObject. The order of the
// factors matters.
Quaternion product(const Quaternion &a, const Quaternion &b)
{
    Quaternion result;
    a.multiply(b, result);
    return result;
}

// Turns v in place by the nine rotation elements, without any offset, so it suits positions,
// normals and velocities alike.
void turn(const Matrix &m, Vector3 &v)
{
    const float a = v.x, b = v.y, c = v.z;
    v = Vector3(a * m.m[0] + b * m.m[4] + c * m.m[8], a * m.m[1] + b * m.m[5] + c * m.m[9],
                a * m.m[2] + b * m.m[6] + c * m.m[10]);
}

// The third argument is the answer for a key that gives no number; any number other than 0 is
// true.
bool boolOf(const ParserGroup &group, const char *key, bool missing)
{
    return stringToIntOrDefault(group.getValue(key), missing ? 1 : 0) != 0;
}

// Takes over the caller's reference and releases it when the last holder goes. The null check in
// the deleter is needed because a shared_ptr built from a null pointer with a deleter still runs
// it.
std::shared_ptr<IVrell3D_Model> holdModel(IVrell3D_Model *model)
{
    return std::shared_ptr<IVrell3D_Model>(model,
                                           [](IVrell3D_Model *held)
                                           {
                                               if (held)
                                                   held->release();
                                           });
}
} // namespace

ModelParticleSystem::ModelParticleSystem() : parameters(std::make_shared<ModelParticleSystemParameters>()) {}

// The entries refer to objects created by the container and may hold physics bodies, so they go
// before the container does.
ModelParticleSystem::~ModelParticleSystem()
{
    modelParticles.clear();
    if (container != nullptr)
        container->release();
}

// The pieces hold mesh pointers taken from particleModel, so the copy must hold that model too.
// The vertex data has a single owner and is duplicated. The copy needs its own resetParticles call
// to get a container and a pool.
std::shared_ptr<ParticleSystem> ModelParticleSystem::clone()
{
    auto made = std::make_shared<ModelParticleSystem>();
    copyBaseTo(*made);
    made->parameters = parameters;
    made->particleModel = particleModel;
    made->pieces = pieces;
    made->pieceShapes = pieceShapes;
    if (vertexData)
        made->vertexData = std::make_unique<ModelVertexData>(*vertexData);
    return made;
}

void ModelParticleSystem::parse(const ParserGroup &group, const sfx::SoundMaterialParser *soundMaterials)
{
    parseParameters(group, *parameters, *this);
    ModelParticleSystemParameters &p = *parameters;
    p.model = group.getValue("model");
    p.scale = parseParticleVector(group.getValueWithDefault("scale", "1,1,1"));
    p.rotation = parseParticleVector(group.getValueWithDefault("rotation", "0,0,0"));
    p.directionFromNormals = boolOf(group, "direction_from_normals", false);
    p.particleModel = group.getValue("particle_model");
    p.spinStart1 = stringToFloatOrDefault(group.getValue("particle1_angle_start"), 0.0f);
    // The spin speed is added to the angle once per tick, so a file value of 5 turns the piece by
    // 0.5 radians each tick.
    p.spinSpeed1 = stringToFloatOrDefault(group.getValue("particle1_angle_speed"), 0.0f) / 10.0f;
    p.spinStart2 = stringToFloatOrDefault(group.getValue("particle2_angle_start"), 0.0f);
    p.spinSpeed2 = stringToFloatOrDefault(group.getValue("particle2_angle_speed"), 0.0f) / 10.0f;
    p.collision = boolOf(group, "collision", true);
    p.slowFactor = stringToFloatOrDefault(group.getValue("slow_factor"), 0.95f);
    p.ySlowFactor = stringToFloatOrDefault(group.getValue("y_slow_factor"), 0.3f);
    p.xzSlowFactor = stringToFloatOrDefault(group.getValue("xz_slow_factor"), 0.4f);
    p.unitCollision = boolOf(group, "unit_collision", true);
    const std::string material = group.getValueWithDefault("sound_material", "NoSound");
    // Index 0 also stands for the case without a material parser; emit treats it as having no
    // sound material.
    p.soundMaterial = soundMaterials ? soundMaterials->getMaterialIndexByName(material) : 0;
    // The life rule.
    if (p.particleLife > maxLife)
    {
        if (p.alphaTrack.getNumKeys() == 1)
        {
            p.alphaTrack.appendKey({0.9f, 1.0f});
            p.alphaTrack.appendKey({1.0f, 0.0f});
        }
        p.particleLife = maxLife;
    }
}

// Returns true only if the limit was lowered. The parameter block is shared with clones, and
// resetParticles sizes the pool from it, so a call after that has no effect on the existing pool.
bool ModelParticleSystem::holdToModelParticleBound()
{
    if (parameters->maxParticles <= maxModelParticles)
        return false;
    parameters->maxParticles = maxModelParticles;
    return true;
}

// Loads two separate models: one gives the points where particles start, the other the pieces that
// fly. Without the first, emit does nothing; without the second, entries have no mesh. A model
// that fails to load leaves the start points unchanged but the piece lists empty.
void ModelParticleSystem::createResources(IVrell3D *engine, IVrell3D_Scene *)
{
    if (engine == nullptr)
        return;
    const ModelParticleSystemParameters &p = *parameters;
    if (!p.model.empty())
    {
        Quaternion q;
        q.makeFromAngles(p.rotation.x, p.rotation.y, p.rotation.z);
        Matrix r;
        r.createRotationMatrix(q);
        std::shared_ptr<IVrell3D_Model> model = holdModel(engine->createModel());
        if (model && model->loadFile(p.model.c_str()) && model->getObjectCount() > 0)
        {
            // Only the first object gives start points, and its own position is not added.
            IVrell3D_Object *object = model->getObject(0);
            if (IVrell3D_Mesh *mesh = object ? object->getMesh() : nullptr)
            {
                auto data = std::make_unique<ModelVertexData>();
                const Vector3 *positions = mesh->getPositions();
                const Vector3 *normals = mesh->getNormals();
                for (int v = 0; v < mesh->getVertexCount(); ++v)
                {
                    Vector3 placed(positions[v].x * p.scale.x, positions[v].y * p.scale.y,
                                   positions[v].z * p.scale.z);
                    turn(r, placed);
                    Vector3 normal = normals ? normals[v] : Vector3();
                    turn(r, normal);
                    data->positions.push_back(placed);
                    data->normals.push_back(normal);
                }
                vertexData = std::move(data);
            }
        }
    }
    if (!p.particleModel.empty())
    {
        // Kept as a member, unlike the model above, because the pieces go on using its meshes.
        particleModel = holdModel(engine->createModel());
        pieces.clear();
        pieceShapes.clear();
        if (particleModel && particleModel->loadFile(p.particleModel.c_str()))
        {
            // The bridge must be set before this call. Without shapes no rigid bodies are added
            // later, and the pieces move by the code in updateParticles alone.
            const bool shapes = p.collision && modelBridge && p.particleModel.size() > 4;
            for (int i = 0; i < particleModel->getObjectCount(); ++i)
            {
                IVrell3D_Object *object = particleModel->getObject(i);
                if (object == nullptr || object->isParticleSkipped())
                    continue;
                pieces.push_back({object->getPosition(), object->getRotation(), object->getMesh()});
                // Pushed in step with the piece, after the skipped objects are sorted out, so that
                // shape b belongs to piece b.
                if (shapes)
                    pieceShapes.push_back(ParticlePhysicsBridge::makeBoxShape(object));
            }
        }
    }
}

// Builds a new container and pool and restarts the emission clock. The old entries are dropped
// before the container whose objects they refer to. All objects are made here and hidden; emit
// later only shows free ones.
void ModelParticleSystem::resetParticles(IVrell3D *engine, IVrell3D_Scene *scene)
{
    modelParticles.clear();
    if (container != nullptr)
        container->release();
    container = engine ? engine->createModel() : nullptr;
    if (container != nullptr)
    {
        if (scene != nullptr)
            scene->addModel(container);
        container->setNoShadow(true);
        container->setNoCollision(true);
        // The container carries the emitter's place, so the positions of the entries are relative
        // to the emitter.
        container->setPosition(emitterPosition);
    }
    const int size = parameters->maxParticles;
    modelParticles.assign(size_t(std::max(size, 0)), ModelParticle());
    for (int i = 0; i < size && container != nullptr; ++i)
    {
        ModelParticle &entry = modelParticles[size_t(i)];
        entry.object = container->createObject("...");
        entry.object->setNoRender(true);
        entry.object->setParticleValue(0.25f);
        if (pieces.empty())
            continue;
        // Pieces are dealt out in turn: with 4 pieces, entry 5 gets piece 1. An entry keeps its
        // piece for as long as the pool exists, however often it is emitted.
        const size_t b = size_t(i) % pieces.size();
        entry.object->setMesh(pieces[b].mesh);
        entry.pieceOffset = pieces[b].offset;
        entry.pieceOrientation = pieces[b].orientation;
        // The shape list may be empty, either because no shapes were made or because
        // releasePhysics cleared it.
        if (b < pieceShapes.size())
            entry.collisionShape = pieceShapes[b];
    }
    elapsedTime = 0;
    emissionRemainder = 0;
    liveCount = 0;
    alive = true;
    emissionStopped = false;
}

// Moves the container, so pieces already in flight are carried along, except those placed by an
// active body.
void ModelParticleSystem::setPosition(const Vector3 &value)
{
    emitterPosition = value;
    if (container != nullptr)
        container->setPosition(value);
}

// Both fields are used by emit: emitterVelocity as the launch direction, velocity for the share
// that a particle inherits.
void ModelParticleSystem::setVelocity(const Vector3 &value)
{
    emitterVelocity = value;
    velocity = value;
}

void ModelParticleSystem::setLighting(const Vector3 &, const int16_t *lightIds)
{
    // The pieces are lit by the effect's lights, not darkened by a colour.
    if (container == nullptr || lightIds == nullptr)
        return;
    // Reads exactly five ids, so the array must hold at least that many.
    for (int i = 0; i < 5; ++i)
        container->setLight(i, lightIds[i]);
}

// Live pieces go on without their bodies, moved by updateParticles. As the shapes are gone as
// well, neither emit nor a later resetParticles brings bodies back until createResources makes new
// shapes.
void ModelParticleSystem::releasePhysics()
{
    for (ModelParticle &entry : modelParticles)
    {
        entry.collisionShape.reset();
        entry.body.reset();
    }
    pieceShapes.clear();
}

void ModelParticleSystem::tick(IVrell3D_Scene *)
{
    if (container == nullptr)
        return;
    elapsedTime += tickSeconds;
    // Emission runs only after emitStart and up to emitStop. The system ends once emitStop has
    // passed and no piece lives; as this is tested before the update, the end shows one tick after
    // the last piece dies.
    if (elapsedTime > parameters->emitStop)
    {
        emissionStopped = true;
        if (liveCount == 0)
            alive = false;
    }
    else if (elapsedTime > parameters->emitStart && !emissionStopped)
        emit();
    updateParticles();
}

// For a moving piece the axis comes from the vector part of the turn returned by rotationFromUp,
// shaken in x and z by up to about 0.25. A nearly still piece gets a fully random axis. The result
// has length 2, unless the axis was too short to normalise.
Vector3 ModelParticleSystem::randomAngularVelocity(const Vector3 &v) const
{
    Vector3 a;
    if (v.getLengthSquared() > 0.001f)
    {
        const Quaternion q = rotationFromUp(v.getNormalized());
        a = Vector3(q.x + centred() * 0.5f, q.y, q.z + centred() * 0.5f);
    }
    else
    {
        const float x = centred() * 0.5f, y = centred() * 0.5f, z = centred() * 0.5f;
        a = Vector3(x, y, z);
    }
    if (a.getLengthSquared() > 0.001f)
        a.normalize();
    return a * 2.0f;
}

void ModelParticleSystem::emit()
{
    const ModelParticleSystemParameters &p = *parameters;
    if (!vertexData || vertexData->positions.empty())
        return;
    Vector3 base;
    if (p.launchDirection == LaunchVelocity)
        base = emitterVelocity;
    else if (p.launchDirection == LaunchNegativeVelocity)
        base = emitterVelocity * -1.0f;
    else
        base = p.defaultDirection;
    const bool explosion = p.launchDirection == LaunchExplosion || p.launchDirection == LaunchNegativeExplosion;
    // The fraction is carried over: 0.4 per tick gives 0.4, 0.8, then 1.2, which emits one
    // particle and keeps 0.2.
    float count = p.emitRate * emitFactor + emissionRemainder;
    // The search goes on from the last entry found, so the pool is walked once per tick at most,
    // not once per particle.
    size_t scan = 0;
    while (count >= 1)
    {
        while (scan < modelParticles.size() && modelParticles[scan].alive)
            ++scan;
        if (scan >= modelParticles.size())
            break;
        ModelParticle &entry = modelParticles[scan];
        const size_t k = size_t(particleRand()) % vertexData->positions.size();
        entry.position = vertexData->positions[k];
        Vector3 d = base;
        if (explosion)
        {
            // An explosion pushes each piece away from the explosion point according to its place
            // in the model, not the chosen vertex. Closer than 0.1 there is no usable direction,
            // so the piece gets no launch speed.
            d = entry.pieceOffset - explosionPoint;
            if (d.getLengthSquared() > 0.01f)
            {
                d.normalize();
                if (p.launchDirection == LaunchNegativeExplosion)
                    d = d * -1.0f;
            }
            else
                d = Vector3();
        }
        // As in the array system, explosions with explosionFlag off also follow the normals; the
        // direction worked out above is then not used.
        if (p.directionFromNormals || (explosion && !explosionFlag))
        {
            Vector3 launched = vertexData->normals[k] * p.launchSpeed;
            turn(modelRotation, launched);
            turn(rotationMatrix, launched);
            entry.velocity = launched;
        }
        else
            entry.velocity = d * p.launchSpeed;
        // All offsets are added before the turn below, so that the whole arrangement rotates about
        // the emitter. The inherited velocity is added after the launch velocity was turned, and
        // so is not turned itself.
        entry.position += entry.pieceOffset + p.emitterPosition;
        entry.alpha = 1.0f;
        p.alphaTrack.evaluate(entry.alpha, 0);
        entry.velocity += velocity * p.velocityInheritanceFactor;
        turn(rotationMatrix, entry.position);
        if (entry.object != nullptr)
            entry.object->setNoRender(false);
        entry.alive = true;
        entry.age = 0;
        entry.moving = true;
        // The variation is spread around the base life: life 2 with variation 1 gives about 1.5 to
        // 2.5.
        entry.life = float(particleRand() - 16383) * p.particleLifeVar / 32767.0f + p.particleLife;
        entry.spinAxis1 = randomAxis();
        entry.spinAxis2 = randomAxis();
        entry.spinAngle1 = p.spinStart1;
        entry.spinAngle2 = p.spinStart2;
        entry.spinSpeed1 = p.spinSpeed1;
        entry.spinSpeed2 = p.spinSpeed2;
        // Places the object at once, so that it does not show at the spot where its last particle
        // ended.
        applyToObject(entry);
        if (p.collision && modelBridge && entry.collisionShape)
        {
            // 1 and 2 are used with a sound material, 3 and 4 without one; the even numbers have
            // unit collision. Material 0 with unit collision gives 4.
            const int kind = p.soundMaterial != 0 ? (p.unitCollision ? 2 : 1) : (p.unitCollision ? 4 : 3);
            // The body works in world coordinates, hence the added emitter position. The entry's
            // velocity is a step per tick and is scaled by 66 for the body.
            entry.body = modelBridge->addRigidParticle(entry.collisionShape, emitterPosition + entry.position,
                                                       rotation, entry.velocity * 66.0f,
                                                       randomAngularVelocity(entry.velocity), 0.1f, kind,
                                                       p.soundMaterial);
        }
        ++liveCount;
        count -= 1;
    }
    // Owed emission waits for free entries, up to one pool.
    emissionRemainder = std::min(count, float(modelParticles.size()));
}

// Applies all forces first, then ages, moves and places each live piece. A force sees the
// velocities already changed by the forces before it in the list, so their order matters.
void ModelParticleSystem::updateParticles()
{
    const ModelParticleSystemParameters &p = *parameters;
    for (const std::shared_ptr<ParticleForce> &force : forces)
    {
        const int kind = force->getKind();
        if (kind < ParticleForce::KindDrag || kind > ParticleForce::KindGravityPoint)
            continue;
        // Done once per force and tick, before any particle is computed with it.
        force->prepare(systemTime);
        for (ModelParticle &entry : modelParticles)
        {
            if (!entry.alive)
                continue;
            Vector3 change;
            force->compute(change, entry.position, entry.velocity);
            entry.velocity += change;
        }
    }
    for (ModelParticle &entry : modelParticles)
    {
        if (!entry.alive)
            continue;
        entry.age += tickSeconds;
        if (entry.age >= entry.life)
        {
            // Keeps liveCount in step with the alive flags, which tick needs to end the system.
            // The object is only hidden, and the body is dropped, so the entry is free for the
            // next emit.
            --liveCount;
            entry.alive = false;
            if (entry.object != nullptr)
                entry.object->setNoRender(true);
            entry.body.reset();
            continue;
        }
        if (entry.moving)
        {
            Vector3 previous = entry.position;
            entry.position += entry.velocity;
            // A piece with an active body skips this test, since the body decides where it is
            // shown.
            if (collisionObject && !(entry.body && entry.body->isActive()))
            {
                previous += emitterPosition;
                // Collision works in world coordinates, so both ends of the step are shifted by
                // the emitter position and the result is shifted back afterwards.
                Vector3 world = entry.position + emitterPosition;
                if (p.collision &&
                    collisionObject->collide(previous, world, entry.velocity, p.slowFactor, p.ySlowFactor,
                                             p.xzSlowFactor))
                {
                    // Each hit takes 15 percent of the spin: 0.5 becomes 0.425, then about 0.36.
                    // This lets the piece come to rest by the test below.
                    entry.spinSpeed1 *= 0.85f;
                    entry.spinSpeed2 *= 0.85f;
                }
                entry.position = world - emitterPosition;
            }
            entry.spinAngle1 += entry.spinSpeed1;
            entry.spinAngle2 += entry.spinSpeed2;
            // A piece can rest only where there is something to collide with. Once at rest it
            // neither moves nor spins until it is emitted again, but it still ages and fades.
            if (collisionObject && entry.velocity.getLengthSquared() < 0.00001f && entry.spinSpeed1 < 0.01f &&
                entry.spinSpeed2 < 0.01f)
                entry.moving = false;
        }
        // The track is read by the share of life used: age 0.5 of life 2 reads it at 0.25.
        p.alphaTrack.evaluate(entry.alpha, entry.life > 0 ? entry.age / entry.life : 1.0f);
        applyToObject(entry);
    }
}

void ModelParticleSystem::applyToObject(ModelParticle &entry)
{
    if (entry.object == nullptr)
        return;
    Vector3 at = entry.position;
    // Combines the system's rotation, the piece's own orientation in the model and the two spins,
    // in this order; changing the order would change the axes the piece tumbles about.
    Quaternion turned = product(product(product(rotationMatrix.getRotation(), entry.pieceOrientation),
                                        spin(entry.spinAxis1, entry.spinAngle1)),
                                spin(entry.spinAxis2, entry.spinAngle2));
    if (entry.body && entry.body->isActive())
    {
        // The body reports a world position, while the object sits inside the container, which
        // already has the emitter position; without the subtraction it would count twice.
        at = entry.body->getPosition() - emitterPosition;
        turned = entry.body->getRotation();
    }
    entry.object->setPosition(at);
    entry.object->setRotation(turned);
    // Alpha is held at 0.011 or more, so a fully faded piece gets transparency 0.989 and not 1;
    // hiding is left to setNoRender.
    entry.object->setTransparency(1.0f - std::max(entry.alpha, 0.011f));
}

} // namespace particle
