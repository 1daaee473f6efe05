// Model import through assimp, for the model tool only.
#include "tools/ModelImport.h"

#include <assimp/Importer.hpp>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

namespace
{
// Walks the node tree depth first, parent being the product of the transforms above this node. A
// mesh that several nodes refer to becomes an object for each reference, with its own baked
// vertices.
void addNode(const aiScene &scene, const aiNode &node, const aiMatrix4x4 &parent, vrell::ModelFile &model)
{
    aiMatrix4x4 transform = parent * node.mTransformation;
    // The 3x3 part leaves out the translation, which must not bend a direction; Normalize below
    // then takes out the length that scaling adds.
    aiMatrix3x3 turn(transform);
    for (unsigned int m = 0; m < node.mNumMeshes; ++m)
    {
        const aiMesh &mesh = *scene.mMeshes[node.mMeshes[m]];
        // Skipped here so that the empty check at the end of importModel counts only objects that
        // have vertices.
        if (mesh.mNumVertices == 0)
            continue;
        vrell::ModelFileObject object;
        object.name = mesh.mName.length > 0 ? mesh.mName.C_Str() : node.mName.C_Str();
        if (object.name.size() > 255)
            object.name.resize(255);
        // The index holds unchanged because importModel adds one material for each scene material,
        // in the same order.
        object.material = static_cast<int>(mesh.mMaterialIndex);
        for (unsigned int v = 0; v < mesh.mNumVertices; ++v)
        {
            aiVector3D p = transform * mesh.mVertices[v];
            aiVector3D n = mesh.mNormals ? turn * mesh.mNormals[v] : aiVector3D(0, 1, 0);
            n.Normalize();
            vrell::ModelFileVertex vertex;
            vertex.position = Vector3(p.x, p.y, p.z);
            vertex.normal = Vector3(n.x, n.y, n.z);
            if (mesh.mTextureCoords[0])
            {
                vertex.u = mesh.mTextureCoords[0][v].x;
                // The vertical texture axis is turned over: 0.25 becomes 0.75.
                vertex.v = 1.0f - mesh.mTextureCoords[0][v].y;
            }
            object.vertices.push_back(vertex);
        }
        // Triangulation leaves points and lines alone, so faces of one or two indices are passed
        // over. Indices count from the mesh's own first vertex and need no offset.
        for (unsigned int f = 0; f < mesh.mNumFaces; ++f)
            if (mesh.mFaces[f].mNumIndices == 3)
                for (int i = 0; i < 3; ++i)
                    object.indices.push_back(mesh.mFaces[f].mIndices[i]);
        model.objects.push_back(std::move(object));
    }
    for (unsigned int c = 0; c < node.mNumChildren; ++c)
        addNode(scene, *node.mChildren[c], transform, model);
}
} // namespace

bool importModel(const std::string &path, vrell::ModelFile &model, std::string &error)
{
    model = vrell::ModelFile();
    // The importer owns the scene and frees it on return, so all that the model keeps is copied
    // out.
    Assimp::Importer importer;
    const aiScene *scene =
        importer.ReadFile(path, aiProcess_Triangulate | aiProcess_GenSmoothNormals |
                                    aiProcess_JoinIdenticalVertices | aiProcess_SortByPType);
    if (scene == nullptr || scene->mRootNode == nullptr)
    {
        error = importer.GetErrorString();
        return false;
    }
    for (unsigned int i = 0; i < scene->mNumMaterials; ++i)
    {
        const aiMaterial &source = *scene->mMaterials[i];
        vrell::ModelFileMaterial material;
        aiString name;
        if (source.Get(AI_MATKEY_NAME, name) == AI_SUCCESS)
            material.name = std::string(name.C_Str()).substr(0, 255);
        aiColor3D diffuse(1, 1, 1);
        if (source.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse) == AI_SUCCESS)
            material.color[0] = diffuse.r, material.color[1] = diffuse.g, material.color[2] = diffuse.b;
        aiString texture;
        if (source.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS)
            material.texture = std::string(texture.C_Str()).substr(0, 255);
        model.materials.push_back(material);
    }
    addNode(*scene, *scene->mRootNode, aiMatrix4x4(), model);
    // With two materials, indices 0 and 1 stay and 2 or more becomes -1.
    for (vrell::ModelFileObject &object : model.objects)
        if (object.material >= static_cast<int>(model.materials.size()))
            object.material = -1;
    if (model.objects.empty())
    {
        error = "no mesh in the file";
        return false;
    }
    return true;
}
