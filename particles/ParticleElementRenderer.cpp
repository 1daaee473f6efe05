// The three drawing element kinds and the one that draws nothing.
#include "particles/ParticleElementRenderer.h"

#include "particles/ParticleSystem.h"
#include "particles/ParticleSystemParameters.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace particle
{

namespace
{
// What a particle looks like at its relative age; an empty track gives 0.
struct Look
{
    // The kinds read size differently: x is the drawn size, y widens the quad's visibility test or
    // sets a line length, and z stretches a motion line with speed.
    Vector3 size, color;
    float alpha = 0;
};

Look lookAt(const ParticleSystemParameters &parameters, const Particle &p)
{
    // The tracks run over relative age: age 3 of life 12 samples them at 0.25. A life of zero or
    // less takes the end of the tracks and avoids a division by zero.
    const float t = p.life > 0 ? p.age / p.life : 1.0f;
    Look look;
    parameters.sizeTrack.evaluate(look.size, t);
    parameters.colorTrack.evaluate(look.color, t);
    parameters.alphaTrack.evaluate(look.alpha, t);
    return look;
}

float faded(float alpha, const Particle &p)
{
    // The fade is subtracted, not multiplied: 0.8 with a fade of 0.3 gives 0.5, while 0.2 gives 0
    // instead of a negative alpha.
    return std::max(alpha - p.outsideFade, 0.0f);
}

class NullElementRenderer final : public ParticleElementRenderer
{
  public:
    // Clones of every kind start fresh and copy no vertices or capacity, so a clone of a drawing
    // kind draws nothing until it is resized.
    std::shared_ptr<ParticleElementRenderer> clone() const override { return std::make_shared<NullElementRenderer>(); }
    void resize(int) override {}
    int draw(IVrell3D_Scene *, IVrell3D_ParticleBatch *, const ParticleSystemParameters &, std::span<Particle>,
             const Vector3 &, bool, bool) override
    {
        return 0;
    }
    const std::vector<float> &getVertices() const override { return vertices; }
    int getVertexCount() const override { return 0; }

  private:
    std::vector<float> vertices;
};

// The quad and line kinds: a vertex array sized once, filled each frame.
class VertexElementRenderer : public ParticleElementRenderer
{
  public:
    explicit VertexElementRenderer(int floats) : floats(floats) {}
    // Negative capacities count as 0. Everything is zeroed and the written count reset, so
    // getVertexCount never refers to wiped vertices.
    void resize(int capacity) override
    {
        this->capacity = std::max(capacity, 0);
        vertices.assign(size_t(this->capacity) * size_t(floats), 0.0f);
        written = 0;
    }
    int draw(IVrell3D_Scene *scene, IVrell3D_ParticleBatch *batch, const ParticleSystemParameters &parameters,
             std::span<Particle> particles, const Vector3 &darkening, bool distortion, bool faceUpward) override
    {
        // Reset before the scene check, so a call without a scene also reports no vertices.
        written = 0;
        if (scene == nullptr)
            return 0;
        grid[0] = parameters.animationFrameCount;
        grid[1] = parameters.textureSubDivU;
        grid[2] = parameters.textureSubDivV;
        for (Particle &p : particles)
        {
            // The capacity test keeps the index below inside the array, also when capacity is 0.
            // Living particles beyond it are skipped for this frame, and their remembered look
            // doesn't advance.
            if (!p.alive || written >= capacity)
                continue;
            const Look look = lookAt(parameters, p);
            // A refused particle leaves its slot to the next one, which keeps the array packed: if
            // the second of three is out of view, the third goes into slot 1 and two are
            // submitted.
            if (fill(scene, parameters, p, look, &vertices[size_t(written) * size_t(floats)]))
                ++written;
        }
        if (written == 0)
            return 0;
        const Vrell3D_Color dark{darkening.x, darkening.y, darkening.z};
        return submit(scene, batch, dark, distortion, faceUpward);
    }
    const std::vector<float> &getVertices() const override { return vertices; }
    int getVertexCount() const override { return written; }

  protected:
    // Writes one vertex; false when the particle is not drawn.
    virtual bool fill(IVrell3D_Scene *scene, const ParticleSystemParameters &parameters, Particle &p, const Look &look,
                      float *out) = 0;
    virtual int submit(IVrell3D_Scene *scene, IVrell3D_ParticleBatch *batch, const Vrell3D_Color &darkening,
                       bool distortion, bool faceUpward) = 0;

    // Floats per vertex, the stride between slots; fill must not write more than this.
    int floats;
    int capacity = 0;
    // Only this many slots at the front belong to the current frame; those behind may hold data of
    // earlier frames.
    int written = 0;
    int grid[3] = {0, 1, 1};
    std::vector<float> vertices;
};

class QuadElementRenderer final : public VertexElementRenderer
{
  public:
    QuadElementRenderer() : VertexElementRenderer(quadFloats) {}
    std::shared_ptr<ParticleElementRenderer> clone() const override { return std::make_shared<QuadElementRenderer>(); }

  protected:
    bool fill(IVrell3D_Scene *scene, const ParticleSystemParameters &, Particle &p, const Look &look,
              float *out) override
    {
        // The test sphere takes the larger of the two sizes, though only size.x goes into the
        // vertex.
        if (!scene->isSphereVisible(p.position, std::max(look.size.x, look.size.y)))
            return false;
        // Written as a negation so that a NaN alpha is refused too. The test uses the track's
        // alpha before the outside fade, so a particle faded out by that alone is still submitted,
        // with alpha 0.
        if (!(look.alpha > 0.001f))
            return false;
        const float vertex[quadFloats] = {p.position.x, p.position.y, p.position.z, look.color.x, look.color.y,
                                          look.color.z, faded(look.alpha, p), look.size.x, p.frame, p.angle};
        std::copy(vertex, vertex + quadFloats, out);
        return true;
    }
    int submit(IVrell3D_Scene *scene, IVrell3D_ParticleBatch *batch, const Vrell3D_Color &darkening, bool distortion,
               bool faceUpward) override
    {
        return scene->renderParticleQuads(batch, vertices.data(), written, grid, darkening, distortion, faceUpward);
    }
};

class LineElementRenderer : public VertexElementRenderer
{
  public:
    LineElementRenderer() : VertexElementRenderer(lineFloats) {}

  protected:
    int submit(IVrell3D_Scene *scene, IVrell3D_ParticleBatch *batch, const Vrell3D_Color &darkening, bool distortion,
               bool) override
    {
        return scene->renderParticleLines(batch, vertices.data(), written, grid, darkening, distortion);
    }
    // Start and end values alternate by group: positions, colours, alphas, then sizes. The order
    // is what renderParticleLines reads, so both line kinds go through here.
    static void write(float *out, const Vector3 &start, const Vector3 &end, const Vector3 &startColor,
                      const Vector3 &endColor, float startAlpha, float endAlpha, float startSize, float endSize)
    {
        const float vertex[lineFloats] = {start.x,      start.y,      start.z,      end.x,      end.y,
                                          end.z,        startColor.x, startColor.y, startColor.z, endColor.x,
                                          endColor.y,   endColor.z,   startAlpha,   endAlpha,   startSize,
                                          endSize,      0.0f};
        std::copy(vertex, vertex + lineFloats, out);
    }
};

// From the emitter (the particle's origin) to the particle.
class OriginLineElementRenderer final : public LineElementRenderer
{
  public:
    std::shared_ptr<ParticleElementRenderer> clone() const override
    {
        return std::make_shared<OriginLineElementRenderer>();
    }

  protected:
    bool fill(IVrell3D_Scene *scene, const ParticleSystemParameters &, Particle &p, const Look &look,
              float *out) override
    {
        float radius = std::max({std::fabs(look.size.y), look.size.x, p.size});
        // The sphere is centred on the particle, so it must reach back to the origin: 5 units away
        // with size 1 gives a radius of 5. Otherwise a long line would vanish when its particle
        // leaves the view.
        radius = std::max(radius, (p.position - p.origin).getLength());
        if (!scene->isSphereVisible(p.position, radius))
            return false;
        // The start end uses the particle's own colour and size with the alpha of the last drawn
        // frame; the far end uses the current look.
        write(out, p.origin, p.position, p.color, look.color, faded(p.previousAlpha, p), faded(look.alpha, p), p.size,
              look.size.x);
        p.previousAlpha = look.alpha;
        return true;
    }
};

// Along the motion: size.y a fixed length, size.z a length per unit of
// speed; each segment fades from last frame's look to this frame's.
class MotionLineElementRenderer final : public LineElementRenderer
{
  public:
    std::shared_ptr<ParticleElementRenderer> clone() const override
    {
        return std::make_shared<MotionLineElementRenderer>();
    }

  protected:
    bool fill(IVrell3D_Scene *scene, const ParticleSystemParameters &, Particle &p, const Look &look,
              float *out) override
    {
        // The length may be negative, which lays the line behind the particle, hence the absolute
        // value.
        const float radius = std::max({std::fabs(look.size.y), look.size.x, p.previousSize});
        if (!scene->isSphereVisible(p.position, radius))
            return false;
        const float speed = p.velocity.getLength();
        // Near standstill the velocity is used as it is, which avoids dividing by zero; the line
        // then shrinks to almost a point.
        const Vector3 d = speed > 0.0001f ? p.velocity * (1.0f / speed) : p.velocity;
        // With velocity (0, 4, 0), size.y 2 and size.z 0.5, the direction is (0, 1, 0) and the end
        // lies 2 + 4 * 0.5 = 4 units ahead.
        const Vector3 end = p.position + d * look.size.y + (d * speed) * look.size.z;
        write(out, p.position, end, p.previousColor, look.color, faded(p.previousAlpha, p), faded(look.alpha, p),
              p.previousSize, look.size.x);
        // Stored only after write has used the old values. A particle out of view returns earlier,
        // so it resumes from the look it had when last drawn.
        p.previousColor = look.color;
        p.previousAlpha = look.alpha;
        p.previousSize = look.size.x;
        return true;
    }
};
} // namespace

// Never returns null: an unknown or empty name gets the kind that draws nothing, so callers need
// no check. A new drawing kind has capacity 0 until resize is called.
std::shared_ptr<ParticleElementRenderer> ParticleElementRenderer::create(const std::string &elementType)
{
    if (elementType == "quad")
        return std::make_shared<QuadElementRenderer>();
    if (elementType == "line_from_origin")
        return std::make_shared<OriginLineElementRenderer>();
    if (elementType == "line")
        return std::make_shared<MotionLineElementRenderer>();
    return std::make_shared<NullElementRenderer>();
}

} // namespace particle
