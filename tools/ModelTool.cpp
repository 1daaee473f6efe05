// The model tool: writes the engine's ".v3d" models and ".v3a" bone
// animations, procedurally (boxes, cylinders, the rigged figure and its arm
// swing) for demo data and test fixtures.
//   varn_model_tool box OUT.v3d SX SY SZ
//   varn_model_tool crate OUT.v3d SX SY SZ   (a box standing on its base)
//   varn_model_tool cylinder OUT.v3d RADIUS HEIGHT SEGMENTS
//   varn_model_tool hut OUT.v3d WIDTH DEPTH HEIGHT DOOR   (a building: walls,
//     a door gap in the front wall with its door helper, a window, a roof)
//   varn_model_tool fence OUT.v3d WIDTH HEIGHT   (two posts, rails and pickets
//     of blue-grey metal along x, standing on the ground)
//   varn_model_tool woodfence OUT.v3d WIDTH HEIGHT   (posts, rails and
//     planks of wood along x) and woodfence_broken (its posts and stumps)
//   varn_model_tool drum OUT.v3d RADIUS HEIGHT R G B   (a cylinder painted in
//     a colour, 0 to 1 each)
//   varn_model_tool debris OUT.v3d SIZE COUNT R G B   (COUNT shards about
//     SIZE across, each an object of its own: the pieces a break throws)
//   varn_model_tool figure OUT.v3d
//   varn_model_tool swing OUT.v3a LENGTH_MS ANGLE_DEGREES
//   varn_model_tool fall OUT.v3a LENGTH_MS
//   varn_model_tool dds OUT.dds SIZE rgba|dxt1|dxt3|dxt5 MIPS   (a checker)
//   varn_model_tool import IN.obj|IN.gltf|... OUT.v3d
//   varn_model_tool info IN.v3d
#include "core/AtomicFile.h"
#include "platform/engine/DdsFile.h"
#include "platform/engine/ModelFile.h"
#include "tools/ModelImport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
int usage()
{
    fprintf(stderr, "usage: varn_model_tool box OUT.v3d SX SY SZ\n"
                    "       varn_model_tool crate OUT.v3d SX SY SZ\n"
                    "       varn_model_tool cylinder OUT.v3d RADIUS HEIGHT SEGMENTS\n"
                    "       varn_model_tool hut OUT.v3d WIDTH DEPTH HEIGHT DOOR\n"
                    "       varn_model_tool fence OUT.v3d WIDTH HEIGHT\n"
                    "       varn_model_tool woodfence OUT.v3d WIDTH HEIGHT\n"
                    "       varn_model_tool woodfence_broken OUT.v3d WIDTH HEIGHT\n"
                    "       varn_model_tool drum OUT.v3d RADIUS HEIGHT R G B\n"
                    "       varn_model_tool slab OUT.v3d SX SY SZ R G B\n"
                    "       varn_model_tool debris OUT.v3d SIZE COUNT R G B\n"
                    "       varn_model_tool figure OUT.v3d\n"
                    "       varn_model_tool varnfigure OUT.v3d\n"
                    "       varn_model_tool head OUT.v3d\n"
                    "       varn_model_tool jaw OUT.v3a ANGLE_DEGREES\n"
                    "       varn_model_tool swing OUT.v3a LENGTH_MS ANGLE_DEGREES\n"
                    "       varn_model_tool fall OUT.v3a LENGTH_MS\n"
                    "       varn_model_tool dds OUT.dds SIZE rgba|dxt1|dxt3|dxt5 MIPS\n"
                    "       varn_model_tool import IN OUT.v3d\n"
                    "       varn_model_tool info IN.v3d\n");
    return 2;
}

bool writeBytes(const std::string &path, const std::vector<uint8_t> &bytes)
{
    AtomicFileWriter writer(path);
    if (!writer.isOpen())
        return false;
    writer.write(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    return writer.commit();
}

float number(const char *text)
{
    return static_cast<float>(atof(text));
}

bool writeChecker(int size, const std::string &format, int mips, std::vector<uint8_t> &bytes)
{
    if (size < 1 || size > 4096)
        return false;
    vrell::Image image;
    image.width = image.height = size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
        {
            bool dark = ((x / 8) + (y / 8)) % 2 == 0;
            image.rgba.insert(image.rgba.end(),
                              {uint8_t(dark ? 40 : 220), uint8_t(dark ? 40 : 200), 180, 255});
        }
    vrell::DdsFormat kind = format == "dxt1"   ? vrell::DdsFormat::Dxt1
                            : format == "dxt3" ? vrell::DdsFormat::Dxt3
                            : format == "dxt5" ? vrell::DdsFormat::Dxt5
                                               : vrell::DdsFormat::Rgba32;
    return vrell::encodeDds(image, kind, mips, bytes);
}

// Prints what a model file holds.
int info(const std::string &path)
{
    FILE *file = fopen(path.c_str(), "rb");
    if (file == nullptr)
    {
        fprintf(stderr, "varn_model_tool: cannot read %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    for (int c; (c = fgetc(file)) != EOF;)
        bytes.push_back(static_cast<uint8_t>(c));
    fclose(file);
    vrell::ModelFile model;
    std::string error;
    if (!vrell::readModelFile(bytes, model, error))
    {
        fprintf(stderr, "varn_model_tool: %s: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    size_t triangles = 0;
    for (const vrell::ModelFileObject &object : model.objects)
        triangles += object.indices.size() / 3;
    printf("materials %zu\nbones %zu\nobjects %zu\nhelpers %zu\ntriangles %zu\n", model.materials.size(),
           model.bones.size(), model.objects.size(), model.helpers.size(), triangles);
    return 0;
}

vrell::ModelFile singleObject(const vrell::ModelFileObject &object)
{
    vrell::ModelFile model;
    vrell::ModelFileMaterial material;
    material.name = object.name;
    model.materials.push_back(material);
    model.objects.push_back(object);
    return model;
}
// Walls 0.25 thick standing on the ground round WIDTH x DEPTH, a gap DOOR
// wide in the front (-z) wall with the entrance helper in it, a window
// marker the roofs hide in the back wall, and a roof over it all that hides
// while a player's unit is inside.
vrell::ModelFile makeHut(float width, float depth, float height, float door)
{
    vrell::ModelFile model;
    vrell::ModelFileMaterial wall, roof;
    wall.name = "hut_wall";
    wall.color[0] = 0.72f, wall.color[1] = 0.64f, wall.color[2] = 0.52f;
    roof.name = "hut_roof";
    roof.color[0] = 0.45f, roof.color[1] = 0.22f, roof.color[2] = 0.16f;
    model.materials = {wall, roof};
    const float t = 0.25f, x = width / 2, z = depth / 2;
    const auto add = [&model](const char *name, const Vector3 &size, const Vector3 &at, int material)
    {
        vrell::ModelFileObject box = vrell::makeBoxObject(name, size, material);
        box.position = at;
        model.objects.push_back(box);
    };
    add("WallBack", Vector3(width, height, t), Vector3(0, height / 2, z - t / 2), 0);
    add("WallLeft", Vector3(t, height, depth), Vector3(-x + t / 2, height / 2, 0), 0);
    add("WallRight", Vector3(t, height, depth), Vector3(x - t / 2, height / 2, 0), 0);
    const float side = (width - door) / 2;
    add("WallFrontLeft", Vector3(side, height, t), Vector3(-x + side / 2, height / 2, -z + t / 2), 0);
    add("WallFrontRight", Vector3(side, height, t), Vector3(x - side / 2, height / 2, -z + t / 2), 0);
    add("Back_WindowShootThrough", Vector3(1, 0.6f, 0.05f), Vector3(0, height * 0.6f, z - t / 2), 0);
    add("BuildingRoof", Vector3(width + 0.4f, 0.15f, depth + 0.4f), Vector3(0, height + 0.075f, 0), 1);
    vrell::ModelFileHelper entrance;
    entrance.name = "HELPER_MODEL_BuildingEntrance";
    entrance.transform.m[14] = -z + t / 2;
    model.helpers.push_back(entrance);
    return model;
}

// A fence panel along x: a post at each end, a rail at the foot and one at
// the top, pickets between them every 0.25 units, and a wire net over it all
// that shows as a haze.
vrell::ModelFile makeFence(float width, float height)
{
    vrell::ModelFile model;
    vrell::ModelFileMaterial metal;
    metal.name = "fence_metal";
    metal.color[0] = 0.55f, metal.color[1] = 0.65f, metal.color[2] = 1.0f;
    metal.selfIllumination[0] = 0.25f, metal.selfIllumination[1] = 0.3f, metal.selfIllumination[2] = 0.5f;
    vrell::ModelFileMaterial net = metal;
    net.name = "fence_net";
    net.transparency = 0.7f;
    model.materials = {metal, net};
    const auto add = [&model](const std::string &name, const Vector3 &size, const Vector3 &at, int material = 0)
    {
        vrell::ModelFileObject box = vrell::makeBoxObject(name, size, material);
        box.position = at;
        model.objects.push_back(box);
    };
    const float x = width / 2;
    add("PostLeft", Vector3(0.12f, height, 0.12f), Vector3(-x, height / 2, 0));
    add("PostRight", Vector3(0.12f, height, 0.12f), Vector3(x, height / 2, 0));
    add("RailLow", Vector3(width, 0.08f, 0.05f), Vector3(0, 0.2f, 0));
    add("RailHigh", Vector3(width, 0.08f, 0.12f), Vector3(0, height - 0.1f, 0));
    const int pickets = std::max(int(width / 0.25f) - 1, 0);
    for (int k = 1; k <= pickets; ++k)
        add("Picket" + std::to_string(k), Vector3(0.04f, height - 0.1f, 0.03f),
            Vector3(-x + width * float(k) / float(pickets + 1), (height - 0.1f) / 2, 0));
    add("Net", Vector3(width, height - 0.2f, 0.01f), Vector3(0, height / 2, 0), 1);
    return model;
}
// A wooden fence panel along x: two posts, two rails and upright planks;
// broken, only the posts and the planks' stumps stand.
vrell::ModelFile makeWoodFence(float width, float height, bool broken)
{
    vrell::ModelFile model;
    vrell::ModelFileMaterial wood;
    wood.name = "fence_wood";
    wood.color[0] = 0.62f, wood.color[1] = 0.42f, wood.color[2] = 0.22f;
    model.materials = {wood};
    const auto add = [&model](const std::string &name, const Vector3 &size, const Vector3 &at)
    {
        vrell::ModelFileObject box = vrell::makeBoxObject(name, size, 0);
        box.position = at;
        model.objects.push_back(box);
    };
    const float x = width / 2;
    add("PostLeft", Vector3(0.16f, height, 0.16f), Vector3(-x, height / 2, 0));
    add("PostRight", Vector3(0.16f, height, 0.16f), Vector3(x, height / 2, 0));
    const int planks = std::max(int(width / 0.3f) - 1, 1);
    for (int k = 1; k <= planks; ++k)
    {
        // The stumps of a broken fence stand at uneven heights.
        const float h = broken ? height * (0.15f + 0.1f * float(k % 3)) : height * 0.9f;
        add("Plank" + std::to_string(k), Vector3(0.2f, h, 0.04f),
            Vector3(-x + width * float(k) / float(planks + 1), h / 2, 0));
    }
    if (!broken)
    {
        add("RailLow", Vector3(width, 0.1f, 0.06f), Vector3(0, 0.3f, 0.05f));
        add("RailHigh", Vector3(width, 0.1f, 0.06f), Vector3(0, height * 0.75f, 0.05f));
    }
    return model;
}

// A helmeted talking head for the conversation portraits, facing -z with
// its middle where the portrait camera looks (y 1.8): helmet, visor and
// shoulders on "Bone_Head", and a jaw on "Bone_Jaw", hinged at the back of
// the mouth, that drops to show the dark mouth behind it.
// Its parts are laid out a unit wide and drawn at headScale, which fills
// the portrait.
constexpr float headScale = 1.7f;
constexpr float jawHingeY = -0.35f * headScale, jawHingeZ = -0.1f * headScale;

vrell::ModelFile makeHead()
{
    vrell::ModelFile model;
    const auto material = [&model](const char *name, float r, float g, float b)
    {
        vrell::ModelFileMaterial m;
        m.name = name;
        m.color[0] = r, m.color[1] = g, m.color[2] = b;
        model.materials.push_back(m);
        return int(model.materials.size()) - 1;
    };
    const int helmet = material("head_helmet", 0.62f, 0.66f, 0.62f), visor = material("head_visor", 1.0f, 0.65f, 0.2f),
              mouth = material("head_mouth", 0.35f, 0.05f, 0.05f), suit = material("head_suit", 0.45f, 0.5f, 0.45f);
    model.bones.push_back({"Bone_Head", -1, Vector3(0, 1.65f, 0), Quaternion()});
    model.bones.push_back({"Bone_Jaw", 0, Vector3(0, jawHingeY, jawHingeZ), Quaternion()});
    const auto add = [&model](const char *name, int bone, const Vector3 &size, const Vector3 &at, int paint)
    {
        vrell::ModelFileObject box = vrell::makeBoxObject(name, size * headScale, paint);
        box.parentBone = bone;
        box.position = at * headScale;
        model.objects.push_back(box);
    };
    add("Helmet", 0, Vector3(1.3f, 1.2f, 1.2f), Vector3(0, 0.25f, 0), helmet);
    add("Visor", 0, Vector3(1.1f, 0.32f, 0.1f), Vector3(0, 0.35f, -0.62f), visor);
    add("Mouth", 0, Vector3(0.8f, 0.4f, 0.1f), Vector3(0, -0.45f, -0.5f), mouth);
    add("Shoulders", 0, Vector3(2.6f, 0.9f, 1.0f), Vector3(0, -1.35f, 0.2f), suit);
    add("Jaw", 1, Vector3(1.0f, 0.3f, 1.0f), Vector3(0, -0.15f, -0.35f), helmet);
    return model;
}

// The jaw held dropped by the angle in degrees: a mouth shape for the
// lip-sync.
vrell::AnimationFile makeJawPose(float angle)
{
    vrell::AnimationFile animation;
    animation.length = 100;
    Quaternion dropped;
    dropped.makeFromAxisRotation(Vector3(1, 0, 0), angle * 3.14159265f / 180.0f);
    vrell::AnimationTrack track;
    track.bone = "Bone_Jaw";
    track.keys.push_back({0, Vector3(0, jawHingeY, jawHingeZ), dropped});
    track.keys.push_back({animation.length, Vector3(0, jawHingeY, jawHingeZ), dropped});
    animation.tracks.push_back(track);
    return animation;
}

vrell::ModelFile painted(vrell::ModelFile model, float r, float g, float b)
{
    for (vrell::ModelFileMaterial &material : model.materials)
        material.color[0] = r, material.color[1] = g, material.color[2] = b;
    return model;
}

// Shards of one colour about `size` across, each its own object laid out
// round the middle, of three shapes in turn: a flat plate, a rod, a chunk.
vrell::ModelFile makeDebris(float size, int count, float r, float g, float b)
{
    vrell::ModelFile model;
    vrell::ModelFileMaterial material;
    material.name = "debris";
    material.color[0] = r, material.color[1] = g, material.color[2] = b;
    model.materials = {material};
    const Vector3 shapes[3] = {Vector3(size, size * 0.15f, size * 0.7f), Vector3(size * 0.2f, size * 0.2f, size),
                               Vector3(size * 0.5f, size * 0.4f, size * 0.45f)};
    for (int k = 0; k < count; ++k)
    {
        vrell::ModelFileObject piece = vrell::makeBoxObject("Piece" + std::to_string(k + 1), shapes[k % 3], 0);
        const float angle = 6.2831853f * float(k) / float(std::max(count, 1));
        piece.position = Vector3(std::cos(angle) * size, size * 0.5f, std::sin(angle) * size);
        model.objects.push_back(piece);
    }
    return model;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    std::string kind = argv[1], out = argv[2];
    std::vector<uint8_t> bytes;
    bool ok = false;
    if ((kind == "box" || kind == "crate") && argc == 6)
    {
        vrell::ModelFileObject box =
            vrell::makeBoxObject("Box", Vector3(number(argv[3]), number(argv[4]), number(argv[5])), 0);
        // Box bodies stand on their base; so does a crate's model.
        if (kind == "crate")
            box.position = Vector3(0, number(argv[4]) / 2, 0);
        ok = vrell::writeModelFile(singleObject(box), bytes);
    }
    else if (kind == "cylinder" && argc == 6)
        ok = vrell::writeModelFile(singleObject(vrell::makeCylinderObject("Cylinder", number(argv[3]),
                                                                          number(argv[4]), atoi(argv[5]), 0)),
                                   bytes);
    else if (kind == "hut" && argc == 7)
        ok = vrell::writeModelFile(makeHut(number(argv[3]), number(argv[4]), number(argv[5]), number(argv[6])), bytes);
    else if (kind == "fence" && argc == 5)
        ok = vrell::writeModelFile(makeFence(number(argv[3]), number(argv[4])), bytes);
    else if ((kind == "woodfence" || kind == "woodfence_broken") && argc == 5)
        ok = vrell::writeModelFile(makeWoodFence(number(argv[3]), number(argv[4]), kind == "woodfence_broken"),
                                   bytes);
    else if (kind == "drum" && argc == 8)
        ok = vrell::writeModelFile(
            painted(singleObject(vrell::makeCylinderObject("Drum", number(argv[3]), number(argv[4]), 12, 0)),
                    number(argv[5]), number(argv[6]), number(argv[7])),
            bytes);
    // A flat painted box about its centre: a water surface.
    else if (kind == "slab" && argc == 9)
        ok = vrell::writeModelFile(
            painted(singleObject(vrell::makeBoxObject("Slab", Vector3(number(argv[3]), number(argv[4]), number(argv[5])), 0)),
                    number(argv[6]), number(argv[7]), number(argv[8])),
            bytes);
    else if (kind == "debris" && argc == 8 && atoi(argv[4]) >= 1 && atoi(argv[4]) <= 64)
        ok = vrell::writeModelFile(
            makeDebris(number(argv[3]), atoi(argv[4]), number(argv[5]), number(argv[6]), number(argv[7])), bytes);
    else if (kind == "figure" && argc == 3)
        ok = vrell::writeModelFile(vrell::makeRiggedFigure(), bytes);
    else if (kind == "varnfigure" && argc == 3)
        ok = vrell::writeModelFile(vrell::makeVarnFigure(), bytes);
    else if (kind == "head" && argc == 3)
        ok = vrell::writeModelFile(makeHead(), bytes);
    else if (kind == "jaw" && argc == 4)
        ok = vrell::writeAnimationFile(makeJawPose(number(argv[3])), bytes);
    else if (kind == "swing" && argc == 5)
        ok = vrell::writeAnimationFile(vrell::makeArmSwingAnimation(atoi(argv[3]), number(argv[4])), bytes);
    else if (kind == "fall" && argc == 4)
        ok = vrell::writeAnimationFile(vrell::makeFallAnimation(atoi(argv[3])), bytes);
    else if (kind == "info" && argc == 3)
        return info(out);
    else if (kind == "import" && argc == 4)
    {
        vrell::ModelFile model;
        std::string error;
        if (!importModel(argv[2], model, error))
        {
            fprintf(stderr, "varn_model_tool: cannot import %s: %s\n", argv[2], error.c_str());
            return 1;
        }
        out = argv[3];
        ok = vrell::writeModelFile(model, bytes);
    }
    else if (kind == "dds" && argc == 6)
        ok = writeChecker(atoi(argv[3]), argv[4], atoi(argv[5]), bytes);
    else
        return usage();
    if (!ok || !writeBytes(out, bytes))
    {
        fprintf(stderr, "varn_model_tool: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
