// Imports a model from a common format (Wavefront OBJ, glTF and the others
// assimp reads) into the engine's model form: one object a mesh, with the
// node transforms baked into the vertices, and one material each.
#pragma once
#include "platform/engine/ModelFile.h"

#include <string>

// False with the reason when the file cannot be read or holds no mesh.
bool importModel(const std::string &path, vrell::ModelFile &model, std::string &error);
