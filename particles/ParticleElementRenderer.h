// Turns the live particles of one system into the engine's particle
// vertices once a frame: camera-facing quads ("quad"), segments from the
// emitter ("line_from_origin"), segments along the motion ("line"), or
// nothing (any other "element_type"). Each system owns its renderer, as
// the renderer keeps the vertex array it fills.
#pragma once
#include "core/Vector.h"

#include <memory>
#include <span>
#include <vector>

class IVrell3D_Scene;
class IVrell3D_ParticleBatch;

namespace particle
{

struct Particle;
class ParticleSystemParameters;

class ParticleElementRenderer
{
  public:
    static constexpr int quadFloats = 10;
    static constexpr int lineFloats = 17;

    virtual ~ParticleElementRenderer() = default;
    // The same kind with an empty vertex array.
    virtual std::shared_ptr<ParticleElementRenderer> clone() const = 0;
    // Room for that many particles.
    virtual void resize(int capacity) = 0;
    // Returns what the engine call returns (0 when nothing was handed on).
    virtual int draw(IVrell3D_Scene *scene, IVrell3D_ParticleBatch *batch, const ParticleSystemParameters &parameters,
                     std::span<Particle> particles, const Vector3 &darkening, bool distortion, bool faceUpward) = 0;

    // "quad", "line_from_origin", "line", else the one that draws nothing.
    static std::shared_ptr<ParticleElementRenderer> create(const std::string &elementType);
    // The vertices written by the last draw, for tests.
    virtual const std::vector<float> &getVertices() const = 0;
    virtual int getVertexCount() const = 0;
};

} // namespace particle
