// Decorations: scenery models mission scripts place and animate (debris,
// machinery, flags, water surfaces), each with a position, a rotation in
// degrees, a speed and any of a fixed set of motions the manager advances
// once a game tick. Scripts find them by name or by id (100000 + their
// place in the manager's list).
#pragma once
#include "core/Vector.h"
#include "terrain/WaterArea.h"

#include <memory>
#include <string>
#include <vector>

class VisualObject;
class VisualObjectModel;

namespace game
{

class ColorMap;

// The motions by number; 0 is no motion.
enum DecorationEffect
{
    DecorInvalid = 0,
    DecorWaveX,
    DecorWaveY,
    DecorWaveZ,
    DecorShakeX,
    DecorShakeY,
    DecorShakeZ,
    DecorMoveAndWarpXPositive,
    DecorMoveAndWarpXNegative,
    DecorMoveAndWarpZPositive,
    DecorMoveAndWarpZNegative,
    DecorRotateX,
    DecorRotateY,
    DecorRotateZ,
    DecorSwingX,
    DecorSwingZ,
    DecorGear1Y,
    DecorGear2Y,
    DecorGear3Y,
    DecorEffectCount
};

// The number of the motion of exactly that name; 0 for none.
int getDecorationEffectNumber(const char *name);

// A decoration also shows a water area's surface (its size sets the area's
// bounds).
class Decoration final : public WaterDecoration
{
  public:
    Decoration();
    ~Decoration() override;
    Decoration(const Decoration &) = delete;
    Decoration &operator=(const Decoration &) = delete;

    void setName(const char *text);
    const char *getName() const { return hasName ? name.c_str() : nullptr; }
    // A new model and instance of the file, out of ray tests, in the scene.
    void loadModel(const char *fileName);
    // x and z; the height stays.
    void setPosition(const Vector3 &value);
    void setHeight(float y);
    void setRotation(const Vector3 &degrees);
    void setSpeed(float value);
    void setEndPosition(const Vector3 &value);
    // For good: the model no longer follows the decoration.
    void setStretched() { stretched = true; }
    bool isStretched() const { return stretched; }
    void setEffectEnabled(int number, bool on);
    bool isEffectEnabled(int number) const;
    void setNoShadow();
    VisualObject *getVisualObject() const { return visualObject.get(); }
    const Vector3 &getPosition() const { return position; }
    const Vector3 &getRotation() const { return rotation; }
    float getSpeed() const { return speed; }
    void getHalfSize(float &x, float &z) const
    {
        x = halfSizeX;
        z = halfSizeZ;
    }
    // One tick of the enabled motions.
    void run();

    float getWaterSizeX() const override { return halfSizeX * 2.0f; }
    float getWaterSizeZ() const override { return halfSizeZ * 2.0f; }
    void setWaterPosition(const Vector3 &value) override { setPosition(value); }
    void setWaterHeight(float value) override { setHeight(value); }

  private:
    void updateModel();

    std::string name;
    bool hasName = false;
    Vector3 position;
    float endPosition[2] = {0, 0};
    bool stretched = false;
    Vector3 initialRotation;
    Vector3 rotation;
    std::unique_ptr<VisualObjectModel> visualModel;
    std::unique_ptr<VisualObject> visualObject; // goes before its model
    bool effectEnabled[DecorEffectCount] = {};
    float effectPhase[DecorEffectCount] = {};
    int tickCounter = 0;
    float halfSizeX = 0, halfSizeZ = 0;
    float speed = 1.0f;
};

class DecorationManager
{
  public:
    static constexpr int firstId = 100000;

    ~DecorationManager();
    DecorationManager(const DecorationManager &) = delete;
    DecorationManager &operator=(const DecorationManager &) = delete;

    // The water areas forget every decoration as the manager goes.
    explicit DecorationManager(WaterAreaManager *waterAreas = nullptr) : waterAreas(waterAreas) {}
    Decoration *createDecoration();
    // Unnamed decorations are skipped; null for none.
    Decoration *findDecorationByName(const char *name) const;
    // 0 when it is not in the list.
    int getIdOfDecoration(const Decoration *decoration) const;
    Decoration *getDecorationById(int id) const;
    int getDecorationCount() const { return int(decorations.size()); }
    void runAll();
    // Every decoration's model glows with the map's colour under it.
    void applyColorMap(const game::ColorMap *colorMap);

  private:
    std::vector<std::unique_ptr<Decoration>> decorations;
    WaterAreaManager *waterAreas;
};

} // namespace game
