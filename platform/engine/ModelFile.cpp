// Reading and writing ".v3d" models and ".v3a" animations (layouts in the
// header), and the procedural shapes the model tool writes.
#include "platform/engine/ModelFile.h"

#include <cmath>
#include <cstring>

namespace vrell
{
namespace
{

// [SECTION] Byte cursor

class Reader
{
  public:
    // The reader keeps a reference to the caller's bytes, not a copy, so that vector must outlive
    // it and keep its size while reading goes on.
    explicit Reader(const std::vector<uint8_t> &bytes) : bytes(bytes) {}
    // The subtraction is unsigned, so it is only meaningful while position stays at or below
    // bytes.size(). Each read checks left() before it moves position, which keeps that true.
    size_t left() const { return bytes.size() - position; }
    bool u32(uint32_t &value)
    {
        if (left() < 4)
            return fail();
        // The value is assembled byte by byte, so the result does not depend on the host's byte
        // order. Each byte is widened first because a byte of 0x80 or more shifted left by 24
        // would not fit in an int. Bytes 01 02 00 00 give 0x0201, which is 513.
        value = static_cast<uint32_t>(bytes[position]) | static_cast<uint32_t>(bytes[position + 1]) << 8 |
                static_cast<uint32_t>(bytes[position + 2]) << 16 |
                static_cast<uint32_t>(bytes[position + 3]) << 24;
        position += 4;
        return true;
    }
    bool i32(int &value)
    {
        uint32_t raw = 0;
        if (!u32(raw))
            return false;
        // Reinterprets the 32 bits as two's complement, so FF FF FF FF comes back as -1, the mark
        // for "no parent" and "no material".
        value = static_cast<int32_t>(raw);
        return true;
    }
    bool f32(float &value)
    {
        uint32_t raw = 0;
        if (!u32(raw))
            return false;
        // Copies the bit pattern rather than converting the number; a plain cast would turn the
        // raw integer into a float of that magnitude.
        memcpy(&value, &raw, 4);
        // Non-finite numbers would poison every query that touches them.
        if (!std::isfinite(value))
            return fail();
        return true;
    }
    // The && chain reads x, y and z in file order and stops at the first failure, leaving the
    // later components untouched.
    bool vec3(Vector3 &v) { return f32(v.x) && f32(v.y) && f32(v.z); }
    bool quat(Quaternion &q)
    {
        if (!(f32(q.x) && f32(q.y) && f32(q.z) && f32(q.w)))
            return false;
        // The length is tested before normalizing because a rotation of nearly zero length has no
        // direction to scale up. Such a value becomes a default Quaternion instead of failing the
        // file; other values are rescaled, so a stored rotation need not be exactly unit length.
        float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        if (length < 1e-6f)
            q = Quaternion();
        else
            q.normalize();
        return true;
    }
    bool str(std::string &text)
    {
        if (left() < 2)
            return fail();
        // The length is two bytes, low byte first, but more than 255 is refused below, so the high
        // byte has to be 0. Bytes 05 00 announce five characters.
        size_t length = bytes[position] | bytes[position + 1] << 8;
        position += 2;
        if (length > 255 || left() < length)
            return fail();
        text.assign(reinterpret_cast<const char *>(&bytes[position]), length);
        position += length;
        return true;
    }
    // Compares exactly four bytes, so magic must point to at least four characters. The position
    // moves only on a match.
    bool tag(const char *magic)
    {
        if (left() < 4 || memcmp(&bytes[position], magic, 4) != 0)
            return fail();
        position += 4;
        return true;
    }
    // A count of records of at least minimum bytes each that the rest of the
    // file can hold.
    bool count(uint32_t &value, size_t minimum)
    {
        if (!u32(value))
            return false;
        // Dividing the bytes left avoids the overflow that value * minimum could cause. With 100
        // bytes left and 32-byte records, 100 / 32 is 3, so a count of 4 is refused before the
        // caller resizes anything.
        if (minimum > 0 && value > left() / minimum)
            return fail();
        return true;
    }
    // Gives every refusal the same exit but records nothing. The reader does not remember an
    // earlier failure, so callers must stop at the first false.
    bool fail() { return false; }

  private:
    const std::vector<uint8_t> &bytes;
    size_t position = 0;
};

// Appends fields to the caller's vector in the byte layout Reader expects. It never clears the
// vector, so the write functions do that before they start.
class Writer
{
  public:
    explicit Writer(std::vector<uint8_t> &bytes) : bytes(bytes) {}
    void u32(uint32_t value)
    {
        // Emits the lowest byte first by shifting, the mirror of Reader::u32, whatever the host's
        // byte order.
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
    // The cast to unsigned wraps modulo 2^32, so -1 is written as FF FF FF FF and Reader::i32
    // restores it.
    void i32(int value) { u32(static_cast<uint32_t>(value)); }
    void f32(float value)
    {
        uint32_t raw = 0;
        memcpy(&raw, &value, 4);
        u32(raw);
    }
    void vec3(const Vector3 &v)
    {
        f32(v.x);
        f32(v.y);
        f32(v.z);
    }
    void quat(const Quaternion &q)
    {
        f32(q.x);
        f32(q.y);
        f32(q.z);
        f32(q.w);
    }
    bool str(const std::string &text)
    {
        // Refuses before appending anything. A length of at most 255 fits in the low byte, which
        // is why the high byte pushed below is a constant 0.
        if (text.size() > 255)
            return false;
        bytes.push_back(static_cast<uint8_t>(text.size()));
        bytes.push_back(0);
        bytes.insert(bytes.end(), text.begin(), text.end());
        return true;
    }
    void tag(const char *magic)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(magic[i]));
    }

  private:
    std::vector<uint8_t> &bytes;
};

// The smallest size of each record on disk: an empty string still costs its 2-byte length, and the
// fixed fields follow. A material comes to 40 bytes, a bone 34, an object without vertices or
// indices 58, and a helper 70. Adding a field to a record means updating its sum here along with
// the reader and writer.
constexpr size_t minMaterial = 2 + 2 + 12 + 12 + 4 + 4 + 4;
constexpr size_t minBone = 2 + 4 + 12 + 16;
constexpr size_t minObject = 2 + 4 + 12 + 16 + 12 + 4 + 4 + 4;
constexpr size_t minHelper = 2 + 4 + 64;
// Three floats of position, three of normal and two of texture coordinates: 12 + 12 + 8 bytes.
constexpr size_t vertexBytes = 32;
// A 4-byte time, 12 bytes of position and 16 of rotation.
constexpr size_t keyBytes = 32;

} // namespace

// [SECTION] Models

bool readModelFile(const std::vector<uint8_t> &bytes, ModelFile &model, std::string &error)
{
    // Clears whatever the caller passed in, so nothing from an earlier load mixes with this one.
    // Parsing then follows the file order, and each count or cross reference is checked before
    // anything depends on it.
    model = ModelFile();
    Reader in(bytes);
    uint32_t version = 0, materials = 0, bones = 0, objects = 0, helpers = 0;
    // The single way out on failure: it stores the reason and throws away the partly filled model.
    // On success error is not touched, so callers should go by the return value.
    auto bad = [&](const char *why)
    {
        error = why;
        model = ModelFile();
        return false;
    };
    if (!in.tag("V3D1"))
        return bad("not a V3D1 model");
    if (!in.u32(version) || version != 1)
        return bad("unknown version");
    if (!in.u32(materials) || !in.u32(bones) || !in.u32(objects) || !in.u32(helpers))
        return bad("header cut short");
    // The four counts together must fit the bytes left.
    uint64_t least = uint64_t(materials) * minMaterial + uint64_t(bones) * minBone +
                     uint64_t(objects) * minObject + uint64_t(helpers) * minHelper;
    // The sum is 64-bit, so four large 32-bit counts cannot wrap round to a small total. One
    // material, three bones, three objects and two helpers need at least 40 + 102 + 174 + 140 =
    // 456 bytes. This bounds the resizes of the four lists below.
    if (least > in.left())
        return bad("counts larger than the file");
    model.materials.resize(materials);
    for (ModelFileMaterial &m : model.materials)
    {
        if (!(in.str(m.name) && in.str(m.texture) && in.f32(m.color[0]) && in.f32(m.color[1]) &&
              in.f32(m.color[2]) && in.f32(m.selfIllumination[0]) && in.f32(m.selfIllumination[1]) &&
              in.f32(m.selfIllumination[2]) && in.i32(m.alphaType) && in.f32(m.transparency) &&
              in.f32(m.glow)))
            return bad("material cut short");
        // The type is stored as a plain int, so this range test is what keeps it to the five known
        // values.
        if (m.alphaType < 0 || m.alphaType > 4)
            return bad("unknown alpha type");
    }
    model.bones.resize(bones);
    for (size_t i = 0; i < model.bones.size(); ++i)
    {
        ModelFileBone &b = model.bones[i];
        if (!(in.str(b.name) && in.i32(b.parent) && in.vec3(b.position) && in.quat(b.rotation)))
            return bad("bone cut short");
        // Requiring an earlier parent rules out cycles and lets a single forward pass place each
        // bone after its parent. Bone 0 can therefore only have -1, and bone 2 may have -1, 0 or
        // 1.
        if (b.parent < -1 || b.parent >= static_cast<int>(i))
            return bad("bone parent is not an earlier bone");
    }
    model.objects.resize(objects);
    for (ModelFileObject &o : model.objects)
    {
        uint32_t vertices = 0, indices = 0;
        if (!(in.str(o.name) && in.i32(o.parentBone) && in.vec3(o.position) && in.quat(o.rotation) &&
              in.vec3(o.scale) && in.i32(o.material) && in.u32(vertices) && in.u32(indices)))
            return bad("object cut short");
        // Unlike a bone's parent, this may be any bone, because the whole bone list has already
        // been read.
        if (o.parentBone < -1 || o.parentBone >= static_cast<int>(bones))
            return bad("object parent bone out of range");
        if (o.material < -1 || o.material >= static_cast<int>(materials))
            return bad("object material out of range");
        if (indices % 3 != 0)
            return bad("index count is not whole triangles");
        // The header check covered only the fixed part of each object, so the vertex and index
        // arrays need their own test before they are resized. The 64-bit products cannot overflow:
        // 24 vertices and 36 indices take 768 + 144 = 912 bytes.
        if (uint64_t(vertices) * vertexBytes + uint64_t(indices) * 4 > in.left())
            return bad("vertices larger than the file");
        o.vertices.resize(vertices);
        for (ModelFileVertex &v : o.vertices)
            if (!(in.vec3(v.position) && in.vec3(v.normal) && in.f32(v.u) && in.f32(v.v)))
                return bad("vertex cut short");
        o.indices.resize(indices);
        for (uint32_t &index : o.indices)
        {
            if (!in.u32(index))
                return bad("index cut short");
            // Later code can index the vertex list directly because of this test. With no
            // vertices, no index can pass, so such an object must also have no indices.
            if (index >= vertices)
                return bad("index past the vertices");
        }
    }
    model.helpers.resize(helpers);
    for (ModelFileHelper &h : model.helpers)
    {
        if (!(in.str(h.name) && in.i32(h.parentBone)))
            return bad("helper cut short");
        for (float &value : h.transform.m)
            if (!in.f32(value))
                return bad("helper cut short");
        if (h.parentBone < -1 || h.parentBone >= static_cast<int>(bones))
            return bad("helper parent bone out of range");
    }
    // Leftover bytes mean the counts and the content disagree, so the file is refused rather than
    // partly accepted.
    if (in.left() != 0)
        return bad("bytes after the last helper");
    return true;
}

// Writes and validates in one pass. The flag ok only ever goes from true to false, and the output
// is thrown away at the end if it did.
bool writeModelFile(const ModelFile &model, std::vector<uint8_t> &bytes)
{
    bytes.clear();
    Writer out(bytes);
    out.tag("V3D1");
    out.u32(1);
    out.u32(static_cast<uint32_t>(model.materials.size()));
    out.u32(static_cast<uint32_t>(model.bones.size()));
    out.u32(static_cast<uint32_t>(model.objects.size()));
    out.u32(static_cast<uint32_t>(model.helpers.size()));
    bool ok = true;
    for (const ModelFileMaterial &m : model.materials)
    {
        // Once ok is false, && skips str, so later strings are missing and the bytes no longer
        // line up. That does no harm because the buffer is cleared before returning.
        ok = ok && out.str(m.name) && out.str(m.texture) && m.alphaType >= 0 && m.alphaType <= 4;
        for (float c : m.color)
            out.f32(c);
        for (float c : m.selfIllumination)
            out.f32(c);
        out.i32(m.alphaType);
        out.f32(m.transparency);
        out.f32(m.glow);
    }
    for (size_t i = 0; i < model.bones.size(); ++i)
    {
        const ModelFileBone &b = model.bones[i];
        // Applies the reader's rule that a parent comes earlier in the list, so a caller must sort
        // its bones parents first.
        ok = ok && out.str(b.name) && b.parent >= -1 && b.parent < static_cast<int>(i);
        out.i32(b.parent);
        out.vec3(b.position);
        out.quat(b.rotation);
    }
    for (const ModelFileObject &o : model.objects)
    {
        ok = ok && out.str(o.name) && o.parentBone >= -1 &&
             o.parentBone < static_cast<int>(model.bones.size()) && o.material >= -1 &&
             o.material < static_cast<int>(model.materials.size()) && o.indices.size() % 3 == 0;
        out.i32(o.parentBone);
        out.vec3(o.position);
        out.quat(o.rotation);
        out.vec3(o.scale);
        out.i32(o.material);
        out.u32(static_cast<uint32_t>(o.vertices.size()));
        out.u32(static_cast<uint32_t>(o.indices.size()));
        for (const ModelFileVertex &v : o.vertices)
        {
            out.vec3(v.position);
            out.vec3(v.normal);
            out.f32(v.u);
            out.f32(v.v);
        }
        for (uint32_t index : o.indices)
        {
            // Tests the index against this object's own vertices; indices are local to an object,
            // not shared across the model.
            ok = ok && index < o.vertices.size();
            out.u32(index);
        }
    }
    for (const ModelFileHelper &h : model.helpers)
    {
        ok = ok && out.str(h.name) && h.parentBone >= -1 &&
             h.parentBone < static_cast<int>(model.bones.size());
        out.i32(h.parentBone);
        for (float value : h.transform.m)
            out.f32(value);
    }
    if (!ok)
        bytes.clear();
    return ok;
}

// [SECTION] Animations

bool readAnimationFile(const std::vector<uint8_t> &bytes, AnimationFile &animation, std::string &error)
{
    // Works like readModelFile: clear the output, check the header, then read the tracks in order,
    // with the lambda below undoing everything on failure.
    animation = AnimationFile();
    Reader in(bytes);
    uint32_t version = 0, tracks = 0;
    auto bad = [&](const char *why)
    {
        error = why;
        animation = AnimationFile();
        return false;
    };
    if (!in.tag("V3A1"))
        return bad("not a V3A1 animation");
    if (!in.u32(version) || version != 1)
        return bad("unknown version");
    if (!in.i32(animation.length) || animation.length < 1)
        return bad("length below 1 ms");
    // Six bytes is the smallest track, a 2-byte empty name and a 4-byte key count.
    if (!in.count(tracks, 6))
        return bad("track count larger than the file");
    animation.tracks.resize(tracks);
    for (AnimationTrack &track : animation.tracks)
    {
        uint32_t keys = 0;
        if (!in.str(track.bone) || !in.count(keys, keyBytes))
            return bad("track cut short");
        track.keys.resize(keys);
        // Starting at -1 lets the first key sit at time 0 while refusing negative times.
        int previous = -1;
        for (AnimationKey &key : track.keys)
        {
            if (!(in.i32(key.time) && in.vec3(key.position) && in.quat(key.rotation)))
                return bad("key cut short");
            // Times must rise strictly, so no two neighbouring keys are zero milliseconds apart.
            // With a length of 1000, the times 0, 250, 1000 pass, while 0, 250, 250 and 0, 1001 do
            // not.
            if (key.time <= previous || key.time > animation.length)
                return bad("key times must rise within the length");
            previous = key.time;
        }
    }
    if (in.left() != 0)
        return bad("bytes after the last track");
    return true;
}

// Uses the same scheme as writeModelFile: ok collects every check, writing carries on regardless,
// and the bytes are dropped at the end if a check failed.
bool writeAnimationFile(const AnimationFile &animation, std::vector<uint8_t> &bytes)
{
    bytes.clear();
    Writer out(bytes);
    out.tag("V3A1");
    out.u32(1);
    out.i32(animation.length);
    out.u32(static_cast<uint32_t>(animation.tracks.size()));
    bool ok = animation.length >= 1;
    for (const AnimationTrack &track : animation.tracks)
    {
        ok = ok && out.str(track.bone);
        out.u32(static_cast<uint32_t>(track.keys.size()));
        int previous = -1;
        for (const AnimationKey &key : track.keys)
        {
            ok = ok && key.time > previous && key.time <= animation.length;
            previous = key.time;
            out.i32(key.time);
            out.vec3(key.position);
            out.quat(key.rotation);
        }
    }
    if (!ok)
        bytes.clear();
    return ok;
}

// [SECTION] Procedural shapes

namespace
{
// Appends four vertices of its own and two triangles, 0-1-2 and 0-2-3. The corners must run around
// the edge in order, counter-clockwise seen from the side the normal points to. Vertices are not
// shared between quads, so each face keeps a flat normal.
void addQuad(ModelFileObject &object, const Vector3 corners[4], const Vector3 &normal)
{
    // Taken before the vertices are added, so the indices are offset past whatever the object
    // already holds. For the second face of a box first is 4, and the indices are 4, 5, 6, 4, 6,
    // 7.
    uint32_t first = static_cast<uint32_t>(object.vertices.size());
    const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i)
        object.vertices.push_back({corners[i], normal, uv[i][0], uv[i][1]});
    object.indices.insert(object.indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
}
} // namespace

ModelFileObject makeBoxObject(const std::string &name, const Vector3 &size, int material)
{
    ModelFileObject box;
    box.name = name;
    box.material = material;
    // Half sizes, so the box reaches equally far either side of its origin. The finished box has
    // 24 vertices and 36 indices.
    float x = size.x / 2, y = size.y / 2, z = size.z / 2;
    // Each face wound counter-clockwise seen from outside.
    const Vector3 faces[6][4] = {{{x, -y, -z}, {x, y, -z}, {x, y, z}, {x, -y, z}},
                                 {{-x, -y, z}, {-x, y, z}, {-x, y, -z}, {-x, -y, -z}},
                                 {{-x, y, -z}, {-x, y, z}, {x, y, z}, {x, y, -z}},
                                 {{-x, -y, z}, {-x, -y, -z}, {x, -y, -z}, {x, -y, z}},
                                 {{x, -y, z}, {x, y, z}, {-x, y, z}, {-x, -y, z}},
                                 {{-x, -y, -z}, {-x, y, -z}, {x, y, -z}, {x, -y, -z}}};
    const Vector3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
        addQuad(box, faces[f], normals[f]);
    return box;
}

ModelFileObject makeCylinderObject(const std::string &name, float radius, float height, int segments,
                                   int material)
{
    ModelFileObject cylinder;
    cylinder.name = name;
    cylinder.material = material;
    // Fewer than three sides would enclose no volume; this also keeps the division below away from
    // zero.
    if (segments < 3)
        segments = 3;
    const float step = 6.2831853f / static_cast<float>(segments);
    for (int i = 0; i < segments; ++i)
    {
        // Both edges are computed afresh for each segment, so neighbours share positions but not
        // vertices. Each pass adds 10 vertices and 12 indices; 8 segments make 80 and 96.
        float a0 = step * static_cast<float>(i), a1 = step * static_cast<float>(i + 1);
        Vector3 p0(radius * std::cos(a0), 0, radius * std::sin(a0));
        Vector3 p1(radius * std::cos(a1), 0, radius * std::sin(a1));
        // The angle grows from +x towards +z, so starting at p1 rather than p0 is what makes the
        // side face outwards.
        Vector3 side[4] = {p1, p0, Vector3(p0.x, height, p0.z), Vector3(p1.x, height, p1.z)};
        // One normal at the middle angle gives each side a flat look. With 4 segments the first
        // spans 0 to 90 degrees, so its normal points at 45 degrees, about (0.707, 0, 0.707).
        Vector3 normal = Vector3(std::cos((a0 + a1) / 2), 0, std::sin((a0 + a1) / 2));
        addQuad(cylinder, side, normal);
        // Caps as fans from the centre.
        uint32_t first = static_cast<uint32_t>(cylinder.vertices.size());
        // The caps get their own vertices because their normals point up and down, not sideways.
        // The top runs centre, p1, p0 and the bottom centre, p0, p1, since each is seen from the
        // opposite side.
        cylinder.vertices.push_back({Vector3(0, height, 0), Vector3(0, 1, 0), 0.5f, 0.5f});
        cylinder.vertices.push_back({Vector3(p1.x, height, p1.z), Vector3(0, 1, 0), 0, 0});
        cylinder.vertices.push_back({Vector3(p0.x, height, p0.z), Vector3(0, 1, 0), 1, 0});
        cylinder.vertices.push_back({Vector3(0, 0, 0), Vector3(0, -1, 0), 0.5f, 0.5f});
        cylinder.vertices.push_back({p0, Vector3(0, -1, 0), 0, 0});
        cylinder.vertices.push_back({p1, Vector3(0, -1, 0), 1, 0});
        cylinder.indices.insert(cylinder.indices.end(),
                                {first, first + 1, first + 2, first + 3, first + 4, first + 5});
    }
    return cylinder;
}

ModelFile makeRiggedFigure()
{
    ModelFile figure;
    ModelFileMaterial body;
    body.name = "figure_body";
    body.color[0] = 0.8f, body.color[1] = 0.6f, body.color[2] = 0.3f;
    figure.materials.push_back(body);
    // The order matters: objects, helpers and child bones refer to these by index, 0 for the root,
    // 1 for the left arm and 2 for the right. Arm positions are relative to the root, so the
    // shoulders rest at y = 1.4.
    figure.bones.push_back({"Bone_Root", -1, Vector3(0, 1, 0), Quaternion()});
    figure.bones.push_back({"Bone_ArmLeft", 0, Vector3(-0.5f, 0.4f, 0), Quaternion()});
    figure.bones.push_back({"Bone_ArmRight", 0, Vector3(0.5f, 0.4f, 0), Quaternion()});
    // The body: 0.6 wide, 2 tall, 0.4 deep, standing on y = 0 (the root bone
    // sits at y = 1).
    ModelFileObject torso = makeBoxObject("Body", Vector3(0.6f, 2.0f, 0.4f), 0);
    torso.parentBone = 0;
    figure.objects.push_back(torso);
    // Arms hang 1 unit down from their shoulder bones.
    for (int side = 0; side < 2; ++side)
    {
        ModelFileObject arm = makeBoxObject(side == 0 ? "ArmLeft" : "ArmRight", Vector3(0.2f, 1.0f, 0.2f), 0);
        arm.parentBone = 1 + side;
        // The half-height offset puts the top of the arm at the bone, so turning the bone swings
        // the arm from the shoulder. The 0.1 sideways is half the arm's width and keeps its inner
        // face level with the bone.
        arm.position = Vector3(side == 0 ? -0.1f : 0.1f, -0.5f, 0);
        figure.objects.push_back(arm);
    }
    ModelFileHelper barrel;
    barrel.name = "HELPER_BONE_WeaponBarrel";
    barrel.parentBone = 2;
    // Elements 12 and 13 are the x and y translation. This is the middle of the right arm's lower
    // end, at (0.6, 0.4, 0) in the model at rest.
    barrel.transform.m[12] = 0.1f;
    barrel.transform.m[13] = -1.0f;
    figure.helpers.push_back(barrel);
    ModelFileHelper head;
    head.name = "HELPER_MODEL_Head";
    head.parentBone = 0;
    // One unit above the root bone is y = 2, the top of the body.
    head.transform.m[13] = 1.0f;
    figure.helpers.push_back(head);
    return figure;
}

ModelFile makeVarnFigure()
{
    // Everything here is appended to the rigged figure, so its bone indices 0 to 2 and their
    // references stay valid.
    ModelFile figure = makeRiggedFigure();
    ModelFileHelper tail;
    tail.name = "HELPER_BONE_Tail";
    tail.parentBone = 0;
    tail.transform.m[13] = 0.3f;
    tail.transform.m[14] = -0.25f;
    figure.helpers.push_back(tail);
    // The walker's lamp, on its shoulder: a lamp on the ground would light
    // nothing but the grass at its feet.
    ModelFileHelper lamp;
    lamp.name = "HELPER_BONE_ShoulderLamp";
    lamp.parentBone = 0;
    lamp.transform.m[13] = 0.8f;
    lamp.transform.m[14] = 0.2f;
    figure.helpers.push_back(lamp);
    // At rest the tail hangs straight back; the Varn poses every bone.
    for (int i = 2; i <= 17; ++i)
    {
        const std::string name = i <= 16 ? "tail" + std::to_string(i) : "varn";
        // With parent -1 each position is in model space, not relative to the bone before. The
        // step of 0.375 equals a tail piece's depth, so the pieces meet end to end: tail2 rests at
        // z = -0.625 and tail3 at -1.0.
        figure.bones.push_back({name, -1, Vector3(0, 1.3f, -0.25f - 0.375f * float(i - 1)), Quaternion()});
        ModelFileObject piece =
            makeBoxObject(i <= 16 ? "Tail" + std::to_string(i) : "Claw",
                          i <= 16 ? Vector3(0.16f, 0.16f, 0.375f) : Vector3(0.3f, 0.2f, 0.3f), 0);
        // The bone just added is the last one, so the first piece gets index 3.
        piece.parentBone = int(figure.bones.size()) - 1;
        // Half a piece forward, so each tail box reaches from its bone towards the body. The first
        // spans z = -0.625 to -0.25, ending level with the tail helper.
        piece.position = Vector3(0, -0.16f, 0.1875f);
        figure.objects.push_back(piece);
    }
    return figure;
}

AnimationFile makeArmSwingAnimation(int length, float angle)
{
    AnimationFile animation;
    animation.length = length < 2 ? 2 : length;
    const float radians = angle * 3.14159265f / 180.0f;
    for (int side = 0; side < 2; ++side)
    {
        AnimationTrack track;
        track.bone = side == 0 ? "Bone_ArmLeft" : "Bone_ArmRight";
        // Each key carries a position as well as a rotation, so the rest offset from
        // makeRiggedFigure is repeated in every key to hold the shoulder still. Change both
        // together.
        Vector3 shoulder(side == 0 ? -0.5f : 0.5f, 0.4f, 0);
        // Opposite signs make the arms swing against each other.
        float sign = side == 0 ? 1.0f : -1.0f;
        Quaternion forward, back;
        forward.makeFromAxisRotation(Vector3(1, 0, 0), sign * radians);
        back.makeFromAxisRotation(Vector3(1, 0, 0), -sign * radians);
        // The swing starts and ends in the rest pose, so it can repeat without a jump. For a
        // length of 1000 the keys fall at 0, 250, 750 and 1000.
        track.keys.push_back({0, shoulder, Quaternion()});
        track.keys.push_back({animation.length / 4, shoulder, forward});
        track.keys.push_back({animation.length * 3 / 4, shoulder, back});
        track.keys.push_back({animation.length, shoulder, Quaternion()});
        animation.tracks.push_back(track);
    }
    return animation;
}

AnimationFile makeFallAnimation(int length)
{
    AnimationFile animation;
    // At least 2 ms, so the middle key at length / 2 falls strictly between the first and last;
    // for 2 the times are 0, 1 and 2.
    animation.length = length < 2 ? 2 : length;
    // The root drops from its standing height to half the body's depth as
    // the body tips onto its back; the last key holds.
    AnimationTrack track;
    // Only the root is keyed; the arms are its children and are carried along with it.
    track.bone = "Bone_Root";
    Quaternion halfway, lying;
    // An eighth of a turn, then a quarter turn, both in radians about x: -45 and -90 degrees.
    halfway.makeFromAxisRotation(Vector3(1, 0, 0), -0.7853982f);
    lying.makeFromAxisRotation(Vector3(1, 0, 0), -1.5707964f);
    track.keys.push_back({0, Vector3(0, 1, 0), Quaternion()});
    track.keys.push_back({animation.length / 2, Vector3(0, 0.75f, 0), halfway});
    track.keys.push_back({animation.length, Vector3(0, 0.2f, 0), lying});
    animation.tracks.push_back(track);
    return animation;
}

} // namespace vrell
