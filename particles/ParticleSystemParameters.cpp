// Reading the keys every particle system class shares.
#include "particles/ParticleSystemParameters.h"

#include "core/Parser.h"
#include "core/TextUtils.h"
#include "particles/ParticleElementRenderer.h"
#include "particles/ParticleForce.h"
#include "particles/ParticleSystem.h"

#include <algorithm>

namespace particle
{

namespace
{
using norquell::editor::ParserGroup;

// Bounds the force loop of parseParameters: a "num_forces" of 1000 reads "force0" to "force63" and
// ignores the rest.
constexpr int maxForces = 64;

// Absent or unconvertible values keep what the field holds.
void readFloat(const ParserGroup &group, const char *key, float &field, float scale = 1.0f)
{
    // The text is converted twice with different fallbacks to tell a bad text from a real number.
    // "abc" gives 0 and then 1, which differ, so the field stays; "33" gives 33 both times and
    // with a scale of 1/66 stores 0.5. An explicit "0" also passes, so a file can set a field back
    // to zero.
    const std::string &text = group.getValue(key);
    const float value = stringToFloatOrDefault(text, 0.0f);
    if (!text.empty() && stringToFloatOrDefault(text, 1.0f) == value)
        field = value * scale;
}

void readInt(const ParserGroup &group, const char *key, int &field)
{
    // The field is its own fallback, so one conversion is enough here.
    field = stringToIntOrDefault(group.getValue(key), field);
}

// Flags are true for any non-zero integer.
void readFlag(const ParserGroup &group, const char *key, bool &field, int missing)
{
    // Unlike readFloat and readInt, the field's old value plays no part: a missing key or a bad
    // text stores the flag that the missing argument stands for.
    field = stringToIntOrDefault(group.getValue(key), missing) != 0;
}

// The index in the list is the LaunchDirection value, so the texts must stay in the order of that
// enum: "explosion" is found at 3, which is LaunchExplosion. A new mode needs its text, its enum
// value and a higher loop bound.
int launchModeOf(const std::string &text)
{
    static const char *const modes[] = {"default", "velocity", "negative_velocity", "explosion",
                                        "negative_explosion"};
    for (int i = 0; i < 5; ++i)
        if (text == modes[i])
            return i;
    // The whole text must match, case included; "Velocity" ends up here.
    return LaunchDefault;
}

// The texts are the exact, case-sensitive values of "physics_type". Whatever matches none of them,
// the "default" used for a missing key included, means no physics.
int physicsTypeOf(const std::string &text)
{
    if (text == "Physics")
        return PhysicsRigid;
    if (text == "Fluid without interaction")
        return PhysicsFluid;
    if (text == "Fluid with interaction")
        return PhysicsFluidInteraction;
    return PhysicsNone;
}
} // namespace

int ParticleSystemParameters::getFluidMaxParticles() const
{
    // fluidMaxEmitterAmount is not bounded when it is read, so negatives count as 0 here and the
    // product is formed in 64 bits. With 40 emitters, 1000 particles give 40000, while 65536 would
    // give 2621440 and are cut to 4 * 65536 = 262144, which fits the int result.
    const long long product = (long long)std::max(fluidMaxEmitterAmount, 0) * std::max(maxParticles, 0);
    return int(std::min<long long>(product, 4LL * maxParticlesLimit));
}

void parseParameters(const ParserGroup &group, ParticleSystemParameters &p, ParticleSystem &system)
{
    // One second is 66 ticks. An "emit_rate" of 132 becomes 2 particles per tick; times such as
    // "emit_start" are not scaled and stay in seconds.
    const float perTick = 1.0f / 66.0f;
    // 1. Emission and launch.
    readFloat(group, "emit_rate", p.emitRate, perTick);
    readFloat(group, "emit_start", p.emitStart);
    readFloat(group, "emit_stop", p.emitStop);
    // The vectors do not keep their old value when the key is missing: the default text is parsed
    // and stored over it.
    p.emitterPosition = parseParticleVector(group.getValueWithDefault("emitter_position", "0,0,0"));
    p.emitterVariation = parseParticleVector(group.getValueWithDefault("emitter_variation", "0,0,0"));
    readInt(group, "max_particles", p.maxParticles);
    // Done right after reading, so code that uses the block later, getFluidMaxParticles among it,
    // sees a count from 0 to 65536.
    p.maxParticles = std::clamp(p.maxParticles, 0, ParticleSystemParameters::maxParticlesLimit);
    {
        // The bool goes through an int so that readInt can hand it back for a missing or bad
        // value; readFlag would replace it with a fixed default.
        int flag = p.dieAfterEmission ? 1 : 0;
        readInt(group, "die_after_emission", flag);
        p.dieAfterEmission = flag != 0;
    }
    readFloat(group, "velocity_inheritance_factor", p.velocityInheritanceFactor);
    readFloat(group, "launch_speed", p.launchSpeed, perTick);
    readFloat(group, "launch_speed_var", p.launchSpeedVar, perTick);
    readFloat(group, "emit_darkening", p.emitDarkening);
    // 2. The tracks.
    p.colorTrack = VectorParticleTrack();
    // A missing sub-group count reads as 0 keys, so a track the file leaves out ends up empty, and
    // evaluating it leaves the caller's value untouched.
    p.sizeTrack = VectorParticleTrack();
    p.alphaTrack = FloatParticleTrack();
    readParticleTrack(group.getSubGroup("particle_color"), p.colorTrack);
    readParticleTrack(group.getSubGroup("particle_size"), p.sizeTrack);
    readParticleTrack(group.getSubGroup("particle_alpha"), p.alphaTrack);
    // 3. Life, angle, texture, animation and the spawn flags.
    readFloat(group, "particle_life", p.particleLife);
    readFloat(group, "particle_life_var", p.particleLifeVar);
    readFloat(group, "particle_start_angle", p.particleStartAngle);
    // Set to 0 when missing, where the start angle and the spin around it keep what they held.
    p.particleStartAngleVar = stringToFloatOrDefault(group.getValue("particle_start_angle_var"), 0.0f);
    readFloat(group, "particle_spin", p.particleSpin, perTick);
    readFloat(group, "particle_spin_var", p.particleSpinVar, perTick);
    // An empty text counts as missing, so a file cannot clear a texture name that is already set.
    if (const std::string &texture = group.getValue("texture"); !texture.empty())
        p.texture = texture;
    p.textureSubDivU = stringToIntOrDefault(group.getValueWithDefault("texture_sub_div_u", "1"), 1);
    p.textureSubDivV = stringToIntOrDefault(group.getValueWithDefault("texture_sub_div_v", "1"), 1);
    readInt(group, "texture_alpha_type", p.textureAlphaType);
    readInt(group, "animation_frame_count", p.animationFrameCount);
    readFloat(group, "animation_start_frame", p.animationStartFrame);
    readFloat(group, "animation_start_frame_var", p.animationStartFrameVar);
    readFloat(group, "animation_fps", p.animationFps, perTick);
    readFlag(group, "distortion", p.distortion, 0);
    readFlag(group, "face_upward", p.faceUpward, 0);
    readFlag(group, "outside_only", p.outsideOnly, 0);
    readFlag(group, "obstacle_spawn", p.obstacleSpawn, 0);
    readFlag(group, "heightmap_spawn", p.heightmapSpawn, 0);
    readFlag(group, "outside_fade", p.outsideFade, 0);
    // 4.
    p.emitDarkening = std::clamp(p.emitDarkening, 0.0f, 1.0f);
    // 5. Animation type and launch direction.
    p.animationLoop = group.getValueWithDefault("animation_type", "loop") == "loop";
    // The stored number is a LaunchDirection value, held as an int.
    p.launchDirection = launchModeOf(group.getValueWithDefault("launch_direction", "default"));
    p.defaultDirection = parseParticleVector(group.getValueWithDefault("default_direction", "0,1,0"));
    // 6. The element renderer.
    const std::string &element = group.getValue("element_type");
    // The length is read for line elements alone; for other element types lineLength stays as it
    // was. The key's spelling is part of the file format.
    if (element == "line")
        p.lineLength = stringToFloatOrDefault(group.getValue("line_lenght"), 0.0f);
    system.setElementRenderer(ParticleElementRenderer::create(element));
    // 7. Physics and the fluid settings.
    p.useLenControl = stringToIntOrDefault(group.getValue("use_len_control"), 0) == 1;
    p.physicsType = physicsTypeOf(group.getValueWithDefault("physics_type", "default"));
    // The fluid values are overwritten on each parse, a missing or bad text giving the number
    // passed here. These numbers repeat the initial values in the class, so change both together.
    auto fluidFloat = [&group](const char *key, float missing)
    { return stringToFloatOrDefault(group.getValue(key), missing); };
    auto fluidInt = [&group](const char *key, int missing)
    { return stringToIntOrDefault(group.getValue(key), missing); };
    p.fluidStaticRestitution = fluidFloat("fluid_static_restitution", 0.5f);
    p.fluidStaticAdhesion = fluidFloat("fluid_static_adhesion", 0.05f);
    p.fluidDynamicRestitution = fluidFloat("fluid_dynamic_restitution", 0.5f);
    p.fluidDynamicAdhesion = fluidFloat("fluid_dynamic_adhesion", 0.5f);
    p.fluidDamping = fluidFloat("fluid_damping", 0.0f);
    p.fluidMotionLimit = fluidFloat("fluid_motion_limit", 0.5f);
    p.fluidPacketSizeMultiplier = fluidInt("fluid_packet_size_multiplier", 8);
    p.fluidMaxEmitterAmount = fluidInt("fluid_max_emitter_amount", 40);
    p.fluidDetailCollisionGroup = fluidInt("fluid_detail_collision_group", 0) != 0;
    p.fluidStiffness = fluidFloat("fluid_stiffness", 200.0f);
    p.fluidViscosity = fluidFloat("fluid_viscosity", 22.0f);
    p.fluidKernelRadiusMultiplier = fluidFloat("fluid_kernel_radius_multiplier", 2.3f);
    p.fluidRestParticlesPerMeter = fluidFloat("fluid_rest_particles_per_meter", 10.0f);
    p.fluidRestDensity = fluidFloat("fluid_rest_density", 1000.0f);
    // 8. Forces, each from its own sub-group.
    const int forceCount =
        std::clamp(stringToIntOrDefault(group.getValueWithDefault("num_forces", "0"), 0), 0, maxForces);
    // Forces are numbered from 0: a "num_forces" of 2 reads "force0" and "force1".
    for (int i = 0; i < forceCount; ++i)
    {
        const ParserGroup &forceGroup = group.getSubGroup("force" + std::to_string(i));
        const std::string &className = forceGroup.getValue("class");
        // A gap in the numbering is skipped and does not end the loop, so later forces still load.
        if (className.empty())
            continue;
        // The system makes the force from its class name and may return none, in which case the
        // sub-group is ignored. Otherwise the force reads its own keys.
        if (std::shared_ptr<ParticleForce> force = system.addForce(className))
            force->parse(forceGroup);
    }
}

} // namespace particle
