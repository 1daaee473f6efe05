// The keys every particle system class shares: emission timing and rate,
// launch, life, angle and spin, the colour, alpha and size tracks, texture
// and animation, spawn tests and the hardware fluid settings. Filled once
// from the system's group of an effect file, then shared unchanged by the
// template system and all its clones. Rates and speeds given per second
// are held per tick (divided by 66).
//
// Fields an effect file leaves out keep what the block started with: the
// ones listed with a value below, 0 for the rest, "emit_stop" never and
// "particle_life" 1 second.
#pragma once
#include "core/Vector.h"
#include "particles/ParticleTrack.h"

#include <string>

namespace norquell::editor
{
class ParserGroup;
}

namespace particle
{

enum LaunchDirection
{
    LaunchDefault = 0,
    LaunchVelocity = 1,
    LaunchNegativeVelocity = 2,
    LaunchExplosion = 3,
    LaunchNegativeExplosion = 4
};

enum PhysicsType
{
    PhysicsNone = 0,
    PhysicsRigid = 1,           // "Physics": model pieces become rigid bodies
    PhysicsFluid = 2,           // "Fluid without interaction"
    PhysicsFluidInteraction = 3 // "Fluid with interaction"
};

class ParticleSystemParameters
{
  public:
    // Pools are bounded, so that an effect file cannot ask for more memory
    // than a scene could ever show.
    static constexpr int maxParticlesLimit = 65536;

    virtual ~ParticleSystemParameters() = default;

    bool isFluid() const { return physicsType == PhysicsFluid || physicsType == PhysicsFluidInteraction; }

    float emitRate = 0;   // per tick
    float emitStart = 0;  // seconds
    float emitStop = 1e30f;
    float lineLength = 0; // "line_lenght"
    int maxParticles = 0;
    bool dieAfterEmission = false;
    float velocityInheritanceFactor = 0;
    Vector3 emitterPosition;
    Vector3 emitterVariation;
    float launchSpeed = 0;    // per tick
    float launchSpeedVar = 0; // per tick
    Vector3 defaultDirection{0, 1, 0};
    int launchDirection = LaunchDefault;
    VectorParticleTrack colorTrack;
    FloatParticleTrack alphaTrack;
    VectorParticleTrack sizeTrack;
    float particleLife = 1;
    float particleLifeVar = 0;
    float particleStartAngle = 0;
    float particleStartAngleVar = 0;
    float particleSpin = 0;    // per tick
    float particleSpinVar = 0; // per tick
    std::string texture;
    int textureSubDivU = 1;
    int textureSubDivV = 1;
    int textureAlphaType = 0;
    int animationFrameCount = 0;
    float animationStartFrame = 0;
    float animationStartFrameVar = 0;
    bool animationLoop = true;
    float animationFps = 0; // frames per tick
    bool useLenControl = false;
    float emitDarkening = 0; // 0..1
    bool distortion = false;
    bool faceUpward = false;
    bool outsideOnly = false;
    bool obstacleSpawn = false;
    bool heightmapSpawn = false;
    bool outsideFade = false;
    int physicsType = PhysicsNone;
    float fluidStaticRestitution = 0.5f;
    float fluidStaticAdhesion = 0.05f;
    float fluidDynamicRestitution = 0.5f;
    float fluidDynamicAdhesion = 0.5f;
    float fluidDamping = 0;
    float fluidMotionLimit = 0.5f;
    int fluidPacketSizeMultiplier = 8;
    int fluidMaxEmitterAmount = 40;
    bool fluidDetailCollisionGroup = false;
    float fluidStiffness = 200;
    float fluidViscosity = 22;
    float fluidKernelRadiusMultiplier = 2.3f;
    float fluidRestParticlesPerMeter = 10;
    float fluidRestDensity = 1000;

    // The most particles the system's fluid holds.
    int getFluidMaxParticles() const;
};

class ParticleSystem;

// Fills the block from the system's group and gives the system its element
// renderer ("element_type") and forces ("num_forces", "force<i>").
void parseParameters(const norquell::editor::ParserGroup &group, ParticleSystemParameters &parameters,
                     ParticleSystem &system);

} // namespace particle
