// The recording backend: an SDK that simulates nothing but writes every call
// it gets as one line of text, keeps what was set so that it reads back, and
// lets a test queue what a step should report (contacts, an error state).
#pragma once
#include "platform/physics/PhysicsSdk.h"

#include <memory>
#include <string>
#include <vector>

namespace psdk
{

class RecordingScene;

// Lines look like "Scene.setActorGroupPairFlags 3 5 0x8a"; numbers as %g.
class RecordingLog
{
  public:
    std::vector<std::string> lines;
    void add(const std::string &line) { lines.push_back(line); }
    // Lines that begin with the prefix.
    std::vector<std::string> starting(const std::string &prefix) const;
    int count(const std::string &prefix) const { return int(starting(prefix).size()); }
    bool has(const std::string &line) const;
    void clear() { lines.clear(); }
};

class RecordingSdk final : public Sdk
{
  public:
    RecordingSdk(std::shared_ptr<RecordingLog> log, HwVersion hardware);
    ~RecordingSdk() override;

    HwVersion getHWVersion() const override;
    void setParameter(int parameter, float value) override;
    float getParameter(int parameter) const override;
    Scene *createScene(const SceneDesc &desc) override;
    void releaseScene(Scene &scene) override;
    std::shared_ptr<TriangleMesh> createTriangleMesh(Stream &stream) override;
    std::shared_ptr<ConvexMesh> createConvexMesh(Stream &stream) override;
    std::shared_ptr<CcdSkeleton> createCcdSkeleton(const MeshData &mesh) override;
    bool connectRemoteDebugger(const std::string &host, uint16_t port, uint32_t eventMask) override;

    // The last scene created, null after its release.
    RecordingScene *getScene() { return scene.get(); }
    const SceneDesc &getSceneDesc() const { return sceneDesc; }

    std::shared_ptr<RecordingLog> log;

  private:
    HwVersion hardware;
    float params[ParamCount] = {};
    SceneDesc sceneDesc;
    std::unique_ptr<RecordingScene> scene;
};

// Makes recording SDKs into one shared log, and remembers the last one.
class RecordingSdkFactory final : public SdkFactory
{
  public:
    explicit RecordingSdkFactory(HwVersion hardware = HwVersion::None) : hardware(hardware) {}
    std::unique_ptr<Sdk> createSdk(const SdkDesc &desc, OutputStream *output) override;

    std::shared_ptr<RecordingLog> log = std::make_shared<RecordingLog>();
    RecordingSdk *last = nullptr;
    SdkDesc lastDesc;

  private:
    HwVersion hardware;
};

// What a test reaches of the recording scene beyond Scene.
class RecordingScene : public Scene
{
  public:
    // Delivered to the contact report inside the next fetchResults.
    virtual void queueContact(const ContactPair &pair, uint32_t events) = 0;
    virtual void queueErrorState(uint32_t errorState) = 0;
    // The actors the next fetch reports as moved.
    virtual void queueActiveActors(const std::vector<Actor *> &actors) = 0;
    virtual void setStats(const SceneStats &stats) = 0;
    virtual const ActorDesc &getActorDesc(const Actor &actor) const = 0;
    virtual const JointDesc &getJointDesc(const Joint &joint) const = 0;
    virtual void breakJoint(Joint &joint) = 0;
    // What getDebugRenderable hands out from now on.
    virtual void setDebugRenderable(const DebugRenderable &renderable) = 0;
    virtual int getJointCount() const = 0;
    virtual const std::vector<FluidParticle> &getFluidParticles(const Fluid &fluid) const = 0;
    bool refuse = false;
};

} // namespace psdk
