// Bullet fluids: particles integrated against the world's ray test.
#include "platform/physics/bullet/BulletSdkInternal.h"

namespace psdk
{
namespace bulletsdk
{

// --- fluids

void BulletFluid::step(float dt)
{
    // The factor stops at zero, so strong damping over a long step halts a particle instead of
    // reversing it: damping 0.5 over 0.1 s gives 0.95, while a product of 1.5 gives 0.
    const float damping = std::max(0.0f, 1.0f - desc.damping * dt);
    const Vector3 gravity = desc.disableGravity ? Vector3() : vec(scene.world.getGravity());
    const float restitution = desc.staticCollisionRestitution;
    // Survivors are written back into the same array. kept never passes the particle being read,
    // so nothing unread is overwritten and the order holds.
    size_t kept = 0;
    for (FluidParticle &particle : particles)
    {
        // A particle whose life is zero or less on entry is not aged and does not expire here.
        if (particle.life > 0)
        {
            particle.life -= dt;
            if (particle.life <= 0)
                continue; // lived out
        }
        Vector3 velocity =
            particle.velocity + Vector3((acceleration.x + gravity.x) * dt, (acceleration.y + gravity.y) * dt,
                                        (acceleration.z + gravity.z) * dt);
        velocity.scale(damping);
        const Vector3 move(velocity.x * dt, velocity.y * dt, velocity.z * dt);
        const float length = move.getLength();
        Vector3 next = particle.position + move;
        // The length floor keeps the division below away from zero for a particle at rest.
        if (length > 1e-6f && (desc.collideStatic || desc.collideDynamic))
        {
            RayHit hit;
            const Vector3 direction = move.getDivided(length);
            if (scene.raycastClosest(particle.position, direction, length, hit))
            {
                // Reflect the normal part with the restitution, keep the rest.
                const float along = velocity.getDotWith(hit.normal);
                // With an upward normal, a velocity y of -10 and restitution 0.3, along is -10 and
                // y becomes -10 + 13 = 3.
                velocity -= Vector3(hit.normal.x * along * (1 + restitution),
                                    hit.normal.y * along * (1 + restitution),
                                    hit.normal.z * along * (1 + restitution));
                // The small lift keeps the next ray from starting on the surface just hit; the
                // rest of this step's move is dropped.
                const float lift = 0.01f;
                next = hit.impact + Vector3(hit.normal.x * lift, hit.normal.y * lift, hit.normal.z * lift);
            }
        }
        particle.position = next;
        particle.velocity = velocity;
        particles[kept++] = particle;
    }
    particles.resize(kept);
    if (desc.writeBuffer != nullptr && desc.writeCount != nullptr)
    {
        // A negative capacity counts as zero, and particles beyond the capacity stay in the fluid
        // without being reported.
        const size_t count = std::min(particles.size(), size_t(std::max(0, desc.writeCapacity)));
        std::copy(particles.begin(), particles.begin() + long(count), desc.writeBuffer);
        *desc.writeCount = uint32_t(count);
    }
}

} // namespace bulletsdk
} // namespace psdk
