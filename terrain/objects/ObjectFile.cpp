/*
 * Turns the bytes of a mission's terrain object file into an ObjectFile and back, with the version
 * number choosing which fields exist. Reading goes from readObjectFile through readModel to
 * readInstance, and writing takes the mirrored path through writeModel and writeInstance, so a
 * field changed on one side needs the same change on the other. instanceBytes has to follow the
 * instance layout too, because it bounds the allocation of instances. The remaining functions work
 * on values already read: they expand an effect name and check or correct numbers.
 */
#include "terrain/objects/ObjectFile.h"

#include "terrain/objects/Bytes.h"
#include "terrain/objects/SceneFile.h"

#include <cmath>

namespace game
{

namespace
{

// Floats of an instance that are stored but not kept: version 15 gives 6, version 16 gives 7,
// version 19 gives 14. The reader skips this many and the writer puts as many zeros.
int obsoleteFloats(int v)
{
    if (v < 4 || v > 19)
        return 0;
    return 6 + (v >= 16 ? 1 : 0) + (v >= 17 ? 7 : 0);
}

// Instances have a fixed size in each version.
size_t instanceBytes(int v)
{
    // The sum has to equal what readInstance consumes: version 1 takes 8 + 4 = 12 bytes, version
    // 22 takes 8 + 12 + 12 + 4 + 4 + 17 + 1 + 8 = 66. Too small a sum would pass counts the file
    // cannot hold, too large a one would refuse good files.
    size_t n = 8 + (v >= 13 ? 12 : 4);
    n += v >= 2 ? 12 : 0;
    n += v >= 4 ? 4 : 0;
    n += v >= 8 ? 4 : 0;
    n += size_t(obsoleteFloats(v)) * 4;
    n += v >= 11 ? 17 : 0;
    n += v >= 14 ? 1 : 0;
    n += v >= 22 ? 8 : 0;
    return n;
}

void readStrings(ByteReader &in, std::vector<std::string> &list)
{
    const int count = in.i32();
    // A string takes at least its 2 length bytes. A count that does not fit marks the reader short
    // without moving it, and readModel notices that before it allocates instances.
    if (!in.fits(count, 2))
        return;
    for (int i = 0; i < count && !in.isShort(); ++i)
        list.push_back(in.str());
}

void writeStrings(ByteWriter &out, const std::vector<std::string> &list)
{
    out.i32(int(list.size()));
    for (const std::string &s : list)
        out.str(s);
}

void readInstance(ByteReader &in, int v, ObjectFileInstance &o)
{
    o.x = in.f32();
    o.z = in.f32();
    if (v >= 13)
        for (float &a : o.angles)
            a = in.f32();
    else
        o.angles[1] = in.f32();
    // The single = is an assignment: the flag records whether this version has the field, so a
    // stored zero can be told from an absent value.
    if ((o.hasColor = v >= 2))
        for (float &c : o.color)
            c = in.f32();
    if ((o.hasHeightOffset = v >= 4))
        o.heightOffset = in.f32();
    if ((o.hasGroundHeight = v >= 8))
        o.groundHeight = in.f32();
    in.skip(size_t(obsoleteFloats(v)) * 4);
    if ((o.hasExtras = v >= 11))
    {
        for (float &c : o.extraColor)
            c = in.f32();
        o.extraColorFactor = in.f32();
        o.firstEngineFlag = in.boolean();
        if (v >= 14)
            o.secondEngineFlag = in.boolean();
    }
    if (v >= 22)
    {
        // Separate initialisers run in order, so the low half is read first. Within one expression
        // the order of the two calls would not be fixed.
        const uint32_t low = uint32_t(in.i32()), high = uint32_t(in.i32());
        o.uniqueId = uint64_t(low) | (uint64_t(high) << 32);
    }
}

bool readModel(ByteReader &in, int v, ObjectFileModel &m)
{
    m.fileName = in.str();
    m.obstacleValue = in.i32();
    m.toppleMode = in.i32();
    m.height = in.f32();
    m.lightingExtraRange = in.f32();
    m.fireThrough = in.boolean();
    if (v >= 3)
    {
        m.breakModel = in.str();
        m.explosionEffect = in.str();
    }
    if (v >= 5)
    {
        m.explosionScript = in.str();
        m.explosionProjectile = in.str();
        // These two versions store one sound, and an empty text means none. Versions 5 and 6 store
        // no sound.
        if (v == 7 || v == 8)
        {
            std::string sound = in.str();
            if (!sound.empty())
                m.explosionSounds.push_back(std::move(sound));
        }
        else if (v >= 9)
            readStrings(in, m.explosionSounds);
        if (v >= 6)
            m.materialName = in.str();
        if (v >= 10)
        {
            m.environmentAnimationNames[0] = in.str();
            m.environmentAnimationNames[1] = in.str();
            readStrings(in, m.environmentAnimations);
        }
        m.hitPoints = in.i32();
        if (v >= 15)
            m.damageTextureMode = in.i32();
        if (v >= 18)
        {
            m.physicsType = in.i32();
            m.mass = in.f32();
            m.soundMaterialName = in.str();
            for (float &s : m.physicsSize)
                s = in.f32();
            in.skip(12);
        }
        if (v >= 19)
            m.durabilityTypeName = in.str();
        if (v >= 21)
        {
            const int count = in.i32();
            // Two empty strings, key and value, take 4 bytes.
            if (!in.fits(count, 4))
                return false;
            for (int i = 0; i < count && !in.isShort(); ++i)
            {
                std::string key = in.str();
                std::string value = in.str();
                m.meta.emplace_back(std::move(key), std::move(value));
            }
        }
    }
    const int instances = in.i32();
    // Bounds the resize below: with 660 bytes left in version 22, at most 660 / 66 = 10 instances
    // pass.
    if (in.isShort() || !in.fits(instances, instanceBytes(v)))
        return false;
    m.instances.resize(size_t(instances));
    for (ObjectFileInstance &o : m.instances)
        readInstance(in, v, o);
    return !in.isShort();
}

// The version alone decides what is written. The has flags are not looked at, so a field the
// source lacked goes out with its default.
void writeInstance(ByteWriter &out, int v, const ObjectFileInstance &o)
{
    out.f32(o.x);
    out.f32(o.z);
    if (v >= 13)
        for (float a : o.angles)
            out.f32(a);
    else
        out.f32(o.angles[1]);
    if (v >= 2)
        for (float c : o.color)
            out.f32(c);
    if (v >= 4)
        out.f32(o.heightOffset);
    if (v >= 8)
        out.f32(o.groundHeight);
    for (int k = 0; k < obsoleteFloats(v); ++k)
        out.f32(0);
    if (v >= 11)
    {
        for (float c : o.extraColor)
            out.f32(c);
        out.f32(o.extraColorFactor);
        out.boolean(o.firstEngineFlag);
        if (v >= 14)
            out.boolean(o.secondEngineFlag);
    }
    if (v >= 22)
    {
        out.i32(int32_t(uint32_t(o.uniqueId)));
        out.i32(int32_t(uint32_t(o.uniqueId >> 32)));
    }
}

void writeModel(ByteWriter &out, int v, const ObjectFileModel &m)
{
    out.str(m.fileName);
    out.i32(m.obstacleValue);
    out.i32(m.toppleMode);
    out.f32(m.height);
    out.f32(m.lightingExtraRange);
    out.boolean(m.fireThrough);
    if (v >= 3)
    {
        out.str(m.breakModel);
        out.str(m.explosionEffect);
    }
    if (v >= 5)
    {
        out.str(m.explosionScript);
        out.str(m.explosionProjectile);
        // There is room for one sound here, so those after the first are lost.
        if (v == 7 || v == 8)
            out.str(m.explosionSounds.empty() ? std::string() : m.explosionSounds.front());
        else if (v >= 9)
            writeStrings(out, m.explosionSounds);
        if (v >= 6)
            out.str(m.materialName);
        if (v >= 10)
        {
            out.str(m.environmentAnimationNames[0]);
            out.str(m.environmentAnimationNames[1]);
            writeStrings(out, m.environmentAnimations);
        }
        out.i32(m.hitPoints);
        if (v >= 15)
            out.i32(m.damageTextureMode);
        if (v >= 18)
        {
            out.i32(m.physicsType);
            out.f32(m.mass);
            out.str(m.soundMaterialName);
            for (float s : m.physicsSize)
                out.f32(s);
            // Zeros fill the 12 bytes that readModel skips.
            for (int k = 0; k < 3; ++k)
                out.f32(0);
        }
        if (v >= 19)
            out.str(m.durabilityTypeName);
        if (v >= 21)
        {
            out.i32(int(m.meta.size()));
            for (const auto &[key, value] : m.meta)
            {
                out.str(key);
                out.str(value);
            }
        }
    }
    out.i32(int(m.instances.size()));
    for (const ObjectFileInstance &o : m.instances)
        writeInstance(out, v, o);
}

} // namespace

bool readObjectFile(std::span<const uint8_t> bytes, ObjectFile &file)
{
    // Clears the caller's file, so a failed read leaves nothing of an earlier one behind.
    file = ObjectFile();
    if (bytes.empty())
        return true;
    ByteReader in(bytes);
    // Not checked against a range: the comparisons read a number above 22 like version 22 and one
    // below 1 like version 1.
    file.version = in.i32();
    in.skip(12);
    const int count = in.i32();
    // The least a model takes: an empty name, five values, a flag and its
    // instance count.
    if (in.isShort() || !in.fits(count, 23))
        return false;
    file.models.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
    {
        ObjectFileModel model;
        if (!readModel(in, file.version, model))
            return false;
        file.models.push_back(std::move(model));
    }
    return true;
}

// The parameter sets both the layout and the number in the header; file.version is not used.
std::vector<uint8_t> writeObjectFile(const ObjectFile &file, int v)
{
    ByteWriter out;
    out.i32(v);
    for (int k = 0; k < 3; ++k)
        out.f32(0);
    out.i32(int(file.models.size()));
    for (const ObjectFileModel &m : file.models)
        writeModel(out, v, m);
    return out.bytes;
}

std::string expandFilenameEffect(const std::string &effect, const std::string &modelFile)
{
    static const std::string tag = "<filename>";
    if (effect.size() < 10 || effect.compare(0, tag.size(), tag) != 0)
        return effect;
    const size_t separator = modelFile.find_last_of("/\\");
    if (separator == std::string::npos)
        return effect;
    const std::string name = modelFile.substr(separator + 1);
    if (name.size() < 4)
        return effect;
    // With "models/tree.abc" the effect "<filename>_boom" becomes "tree_boom". The cut goes by
    // count and not by the dot, so "models/tree.jpeg" gives "tree._boom".
    return name.substr(0, name.size() - 4) + effect.substr(tag.size());
}

bool isInstancePlaceSound(const ObjectFileInstance &o)
{
    // isfinite refuses NaN and infinity. The same inclusive bound serves distances and angles.
    const auto near = [](float v) { return std::isfinite(v) && std::fabs(v) <= maxSceneRealSize; };
    return near(o.x) && near(o.z) && near(o.angles[0]) && near(o.angles[1]) && near(o.angles[2]) &&
           near(o.heightOffset) && near(o.groundHeight);
}

std::vector<std::string> refuseUnsoundModelValues(ObjectFileModel &m)
{
    std::vector<std::string> refused;
    // Mass has no upper limit, so isfinite is what keeps an infinite one out.
    bool sizeSound = std::isfinite(m.mass) && m.mass >= 0;
    for (float size : m.physicsSize)
        sizeSound = sizeSound && std::isfinite(size) && size >= 0 && size <= maxPhysicsSize;
    // Only the type is changed, and the refused mass and sizes stay in the model as read. A type
    // that is already 0 is not reported.
    if (!sizeSound && m.physicsType != 0)
    {
        m.physicsType = 0;
        refused.push_back("Physics size or mass not a number or out of range, the model gets no physics");
    }
    if (m.hitPoints < -maxHitPoints || m.hitPoints > maxHitPoints)
    {
        // Below zero already means the object never breaks.
        m.hitPoints = m.hitPoints < 0 ? -1 : maxHitPoints;
        // The text names the corrected value: 2000000000 is reported as 1000000000, and
        // -2000000000 as -1.
        refused.push_back("Hit points out of range, taken as " + std::to_string(m.hitPoints));
    }
    return refused;
}

} // namespace game
