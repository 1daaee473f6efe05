// RawBulletScene: Bullet without the stand-in (RawBulletScene.h).
#include "platform/physics/RawBulletScene.h"

#include <btBulletDynamicsCommon.h>

namespace psdk
{

// Member order matters. Destruction runs backwards, so the bodies go before their shapes, the
// shapes before the mesh arrays, and the world before the solver, broadphase and dispatcher it
// points to.
struct RawBulletScene::Data
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    MeshData ground;
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btRigidBody> groundBody;
    btBoxShape box{btVector3(0.5f, 0.5f, 0.5f)};
    std::vector<std::unique_ptr<btRigidBody>> boxes;

    explicit Data(const Vector3 &half) : box(btVector3(half.x, half.y, half.z)) {}
};

RawBulletScene::RawBulletScene(const MeshData &ground, const std::vector<Vector3> &boxes, const Vector3 &half,
                               float density)
    : data(std::make_unique<Data>(half))
{
    data->world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet's mesh interface points into these arrays without copying them, so the scene keeps
    // its own copy and must not resize it afterwards.
    data->ground = ground;
    btIndexedMesh part;
    part.m_numTriangles = int(data->ground.triangles.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char *>(data->ground.triangles.data());
    // Both strides are three packed 4-byte values: three indices per triangle here, three floats
    // per point below.
    part.m_triangleIndexStride = 12;
    part.m_numVertices = int(data->ground.points.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char *>(data->ground.points.data());
    part.m_vertexStride = 12;
    data->array.addIndexedMesh(part, PHY_INTEGER);
    // The shape builds its tree in the constructor, so the mesh has to be added to the array
    // first.
    data->groundShape = std::make_unique<btBvhTriangleMeshShape>(&data->array, true);
    // Zero mass makes the body static.
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, data->groundShape.get());
    groundInfo.m_friction = 0.8f;
    groundInfo.m_restitution = 0.3f;
    data->groundBody = std::make_unique<btRigidBody>(groundInfo);
    data->world.addRigidBody(data->groundBody.get());

    // The sizes are half extents, hence the factor 8: halves of 0.5 and a density of 10 give a
    // mass of 10.
    const float mass = density * 8 * half.x * half.y * half.z;
    btVector3 inertia;
    data->box.calculateLocalInertia(mass, inertia);
    for (const Vector3 &p : boxes)
    {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &data->box, inertia);
        // Each given point is the centre of the box's underside: y 2 with a half height of 0.5
        // puts the body at 2.5.
        info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y + half.y, p.z));
        info.m_friction = 0.8f;
        info.m_restitution = 0.3f;
        info.m_linearDamping = bulletDamping(0.2f);
        info.m_angularDamping = bulletDamping(BodyDesc().angularDamping);
        data->boxes.push_back(std::make_unique<btRigidBody>(info));
        data->world.addRigidBody(data->boxes.back().get());
    }
}

RawBulletScene::~RawBulletScene()
{
    // The world holds plain pointers, so the bodies are taken out while they still exist.
    for (auto &body : data->boxes)
        data->world.removeRigidBody(body.get());
    data->world.removeRigidBody(data->groundBody.get());
}

void RawBulletScene::step(float elapsed)
{
    // Runs whole steps of 1/60 s and carries the remainder over: 0.04 s gives two steps. At most
    // eight run per call, so time beyond about 0.133 s is lost.
    data->world.stepSimulation(elapsed, 8, 1.0f / 60.0f);
}

Vector3 RawBulletScene::getBoxCentre(int box) const
{
    // The index is not checked. The position is that of the last whole step, without
    // interpolation.
    const btVector3 &p = data->boxes[size_t(box)]->getWorldTransform().getOrigin();
    return Vector3(p.x(), p.y(), p.z());
}

} // namespace psdk
