// The model tool: writes the engine's ".v3d" models and ".v3a" bone
// animations, procedurally (boxes, cylinders, the rigged figure and its arm
// swing) for demo data and test fixtures.
//   varn_model_tool box OUT.v3d SX SY SZ
//   varn_model_tool cylinder OUT.v3d RADIUS HEIGHT SEGMENTS
//   varn_model_tool figure OUT.v3d
//   varn_model_tool swing OUT.v3a LENGTH_MS ANGLE_DEGREES
//   varn_model_tool dds OUT.dds SIZE rgba|dxt1|dxt3|dxt5 MIPS   (a checker)
#include "core/AtomicFile.h"
#include "platform/engine/DdsFile.h"
#include "platform/engine/ModelFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
int usage()
{
    fprintf(stderr, "usage: varn_model_tool box OUT.v3d SX SY SZ\n"
                    "       varn_model_tool cylinder OUT.v3d RADIUS HEIGHT SEGMENTS\n"
                    "       varn_model_tool figure OUT.v3d\n"
                    "       varn_model_tool swing OUT.v3a LENGTH_MS ANGLE_DEGREES\n"
                    "       varn_model_tool dds OUT.dds SIZE rgba|dxt1|dxt3|dxt5 MIPS\n");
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
            image.rgba.insert(image.rgba.end(), {uint8_t(dark ? 40 : 220), uint8_t(dark ? 40 : 200), 180, 255});
        }
    vrell::DdsFormat kind = format == "dxt1"   ? vrell::DdsFormat::Dxt1
                            : format == "dxt3" ? vrell::DdsFormat::Dxt3
                            : format == "dxt5" ? vrell::DdsFormat::Dxt5
                                               : vrell::DdsFormat::Rgba32;
    return vrell::encodeDds(image, kind, mips, bytes);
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
} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    std::string kind = argv[1], out = argv[2];
    std::vector<uint8_t> bytes;
    bool ok = false;
    if (kind == "box" && argc == 6)
        ok = vrell::writeModelFile(
            singleObject(vrell::makeBoxObject("Box", Vector3(number(argv[3]), number(argv[4]), number(argv[5])), 0)),
            bytes);
    else if (kind == "cylinder" && argc == 6)
        ok = vrell::writeModelFile(
            singleObject(vrell::makeCylinderObject("Cylinder", number(argv[3]), number(argv[4]), atoi(argv[5]), 0)),
            bytes);
    else if (kind == "figure" && argc == 3)
        ok = vrell::writeModelFile(vrell::makeRiggedFigure(), bytes);
    else if (kind == "swing" && argc == 5)
        ok = vrell::writeAnimationFile(vrell::makeArmSwingAnimation(atoi(argv[3]), number(argv[4])), bytes);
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
