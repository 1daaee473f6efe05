// Process-wide state of the physics library shared by its own sources.
#pragma once

namespace psdk
{
class OutputStream;
class Sdk;
} // namespace psdk

namespace physics
{

// The one SDK message stream, created at first use.
psdk::OutputStream *getPhysicsOutputStream();
// The SDK of the last library made; null after its destruction.
psdk::Sdk *getCurrentSdk();
// The scene's high-friction material, -1 when there is none.
int getHighFrictionMaterialIndex();

} // namespace physics
