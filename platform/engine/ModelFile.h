// The engine's own files: ".v3d" models (and ".b3d" bone files, which are
// ".v3d" files read for their bones only) and ".v3a" bone animations. Both are
// little-endian, read field by field; every count is checked against the bytes
// left before anything is allocated for it.
//
// ".v3d" model, version 1
//   offset size  field
//   0      4     magic "V3D1"
//   4      4     uint32 version, 1
//   8      4     uint32 material count M
//   12     4     uint32 bone count B
//   16     4     uint32 object count O
//   20     4     uint32 helper count H
//   24     ...   M materials, B bones, O objects, H helpers, in that order
// string: uint16 length (at most 255), then that many bytes, no terminator
// material (min 46 bytes):
//   string name; string texture file name ("" for none);
//   float[3] colour; float[3] self-illumination;
//   int32 alpha type (0 opaque, 1 solid, 2 alpha, 3 additive, 4 multiply);
//   float transparency (0 opaque .. 1 invisible); float glow
// bone (min 34 bytes):
//   string name; int32 parent (-1, or the index of an earlier bone);
//   float[3] rest position and float[4] rest rotation (x, y, z, w), both
//   relative to the parent bone (or the model)
// object (min 64 bytes):
//   string name; int32 parent bone (-1 for the model itself);
//   float[3] position; float[4] rotation; float[3] scale;
//   int32 material (-1 for none); uint32 vertex count V; uint32 index count I;
//   V vertices of 32 bytes: float[3] position, float[3] normal, float[2] uv;
//   I uint32 indices, three a triangle, each below V
// helper (min 70 bytes):
//   string name; int32 parent bone (-1 for the model);
//   float[16] transform relative to the bone, rows of four, row vectors
//   (translation in 12, 13, 14)
//
// ".v3a" bone animation, version 1
//   offset size  field
//   0      4     magic "V3A1"
//   4      4     uint32 version, 1
//   8      4     int32 length in milliseconds (at least 1)
//   12     4     uint32 track count T
//   16     ...   T tracks
// track (min 6 bytes): string bone name; uint32 key count K; K keys of 32
//   bytes: int32 time ms (rising, 0..length), float[3] position,
//   float[4] rotation; the pose between keys is interpolated, and the bone
//   keeps its first or last key outside them
#pragma once
#include "core/Matrix.h"
#include "core/Quaternion.h"
#include "core/Vector.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vrell
{

struct ModelFileMaterial
{
    std::string name;
    std::string texture;
    float color[3] = {1, 1, 1};
    float selfIllumination[3] = {0, 0, 0};
    int alphaType = 0;
    float transparency = 0;
    float glow = 0;
};

struct ModelFileBone
{
    std::string name;
    int parent = -1;
    Vector3 position;
    Quaternion rotation;
};

struct ModelFileVertex
{
    Vector3 position;
    Vector3 normal;
    float u = 0, v = 0;
};

struct ModelFileObject
{
    std::string name;
    int parentBone = -1;
    Vector3 position;
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    int material = -1;
    std::vector<ModelFileVertex> vertices;
    std::vector<uint32_t> indices;
};

struct ModelFileHelper
{
    std::string name;
    int parentBone = -1;
    Matrix transform;
};

struct ModelFile
{
    std::vector<ModelFileMaterial> materials;
    std::vector<ModelFileBone> bones;
    std::vector<ModelFileObject> objects;
    std::vector<ModelFileHelper> helpers;
};

struct AnimationKey
{
    int time = 0;
    Vector3 position;
    Quaternion rotation;
};

struct AnimationTrack
{
    std::string bone;
    std::vector<AnimationKey> keys;
};

struct AnimationFile
{
    int length = 1;
    std::vector<AnimationTrack> tracks;
};

// False with the reason in error for anything that is not a whole, sound
// file; the output is then left empty.
bool readModelFile(const std::vector<uint8_t> &bytes, ModelFile &model, std::string &error);
bool readAnimationFile(const std::vector<uint8_t> &bytes, AnimationFile &animation, std::string &error);
// False when the data cannot be written as a sound file (a name past 255
// bytes, a bad index or parent); bytes is then empty.
bool writeModelFile(const ModelFile &model, std::vector<uint8_t> &bytes);
bool writeAnimationFile(const AnimationFile &animation, std::vector<uint8_t> &bytes);

// Procedural shapes for the model tool and test fixtures, centred on the
// origin of their object, with one material each.
ModelFileObject makeBoxObject(const std::string &name, const Vector3 &size, int material);
// Around the y axis from y = 0 up to height.
ModelFileObject makeCylinderObject(const std::string &name, float radius, float height, int segments,
                                   int material);
// A figure of a body and two arms on a three-bone skeleton ("Bone_Root",
// "Bone_ArmLeft", "Bone_ArmRight"), with the helpers
// "HELPER_BONE_WeaponBarrel" on the right arm and "HELPER_MODEL_Head" on the
// root; 2 units tall, standing on y = 0.
ModelFile makeRiggedFigure();
// The rigged figure with the Varn's tail: the helper "HELPER_BONE_Tail" on
// its back, bones "tail2" .. "tail16" and "varn", each with a box.
ModelFile makeVarnFigure();
// The arms of the figure swing about x by +-angle degrees over length ms.
AnimationFile makeArmSwingAnimation(int length, float angle);
// The figure falls onto its back over length ms and lies there.
AnimationFile makeFallAnimation(int length);

} // namespace vrell
