// The model tool: writes the engine's ".v3d" models and ".v3a" bone
// animations, procedurally (boxes, cylinders, the rigged figure and its arm
// swing) for demo data and test fixtures.
//   varn_model_tool box OUT.v3d SX SY SZ
//   varn_model_tool cylinder OUT.v3d RADIUS HEIGHT SEGMENTS
//   varn_model_tool figure OUT.v3d
//   varn_model_tool swing OUT.v3a LENGTH_MS ANGLE_DEGREES
#include "core/AtomicFile.h"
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
                    "       varn_model_tool swing OUT.v3a LENGTH_MS ANGLE_DEGREES\n");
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
    else
        return usage();
    if (!ok || !writeBytes(out, bytes))
    {
        fprintf(stderr, "varn_model_tool: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}
