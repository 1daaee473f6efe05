// The two talking heads of conversations, left (slot 0) and right (slot
// 1): the characters that can be shown, from the "Characters" group of
// "Data/Animations/lipsync.txt", each a head model with bones or a still
// picture,
//
//   Characters
//   {
//     <character id> { model = <file>  bones = <file>  picture = <file> }
//   }
//
// and per slot the small scene, camera values, terrain light and render
// target its face is drawn with. Made per mission on the engine and the
// level's engine terrain (which may be null).
#pragma once
#include "core/Vector.h"

#include <map>
#include <memory>
#include <string>

class IVrell3D;
class IVrell3D_Material;
class IVrell3D_Model;
class IVrell3D_Scene;
class IVrell3D_Terrain;
class IVrell3D_Texture;

namespace sfx
{

class AmplitudeArray;
class LipsyncAnimator;

struct LipsyncCharacter
{
    std::shared_ptr<IVrell3D_Model> model;
    std::shared_ptr<IVrell3D_Texture> pictureTexture;
    std::shared_ptr<IVrell3D_Material> pictureMaterial;
};

struct LipsyncFaceSlot
{
    IVrell3D_Texture *renderTarget = nullptr;
    std::shared_ptr<IVrell3D_Model> model;
    std::shared_ptr<IVrell3D_Material> pictureMaterial;
    std::shared_ptr<IVrell3D_Scene> scene;
    int light = -1;
    Vector3 lightPosition;
    Vector3 lightColour;
    Vector3 modelTint;
    float modelFactor = 10.0f;
    Vector3 cameraPosition;
    Vector3 cameraTarget;
    std::string characterId;
    float aspect = 1.0f;
};

class LipsyncManager
{
  public:
    static constexpr int slotCount = 2;

    LipsyncManager(IVrell3D *engine, IVrell3D_Terrain *terrain);
    ~LipsyncManager();
    LipsyncManager(const LipsyncManager &) = delete;
    LipsyncManager &operator=(const LipsyncManager &) = delete;

    std::shared_ptr<AmplitudeArray> loadAmplitudeArray(const std::string &file);
    void playLipsync(const std::string &characterId, std::shared_ptr<AmplitudeArray> amplitudes,
                     int startTime);
    // An empty id clears the slot.
    void setCharacter(int slot, const std::string &characterId);
    void setIdleAnimation(const std::string &characterId, const std::string &name, int blendTime);
    void setExpressionAnimation(const std::string &characterId, const std::string &name, int blendTime);

    // The conversation: shown or not, with at most 2 faces.
    void setConversation(bool active, int slots);
    bool isActive() const;
    int getActiveSlots() const;
    const std::string &getCharacterId(int slot) const;
    // The per-frame step while a conversation is shown: the animator runs
    // on the Timer's clock.
    void run();

    const LipsyncFaceSlot &getFaceSlot(int slot) const;
    // Null when the id was never named.
    const LipsyncCharacter *findCharacter(const std::string &characterId) const;
    LipsyncAnimator &getAnimator();

    class Data;

  private:
    std::unique_ptr<Data> data;
};

} // namespace sfx
