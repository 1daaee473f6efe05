// Hides the roofs of every building while a player's unit is inside one, and
// shows them again some fifty rounds after the last one has left. The
// models belong to the buildings' visual objects; a building that goes
// takes its model out with removeBuildingModel.
#pragma once
#include <vector>

class IVrell3D_Model;

namespace game
{

class BuildingRoofManager
{
  public:
    // Rounds a hidden roof stays hidden after its last occupied round.
    static constexpr int hideRounds = 50;

    // Also hides the model's window markers ("_WindowShootThrough").
    void addBuildingModel(IVrell3D_Model *model);
    void removeBuildingModel(IVrell3D_Model *model);
    // Objects whose name holds "BuildingRoof".
    static void setRoofVisible(IVrell3D_Model *model, bool visible);
    void hideAllRoofs();
    void showAllRoofs();
    // Switching back on starts over with every roof shown.
    void setRoofHiding(bool enabled);
    bool isRoofHidingEnabled() const { return enabled; }
    void setModelsInCollision(bool on);
    void clearOccupied();
    void markAllOccupied();
    // force shows every hidden roof at once.
    void update(bool force);
    // Forgets every model; roofs keep how they look.
    void reset();

    const std::vector<IVrell3D_Model *> &getBuildingModels() const { return models; }
    // The rounds left before the model's roofs show; -1 when they are not
    // hidden by the rounds.
    int getCountdown(IVrell3D_Model *model) const;

  private:
    struct Hidden
    {
        IVrell3D_Model *model;
        int countdown;
    };
    std::vector<IVrell3D_Model *> models;
    std::vector<Hidden> hidden;
    std::vector<IVrell3D_Model *> occupied;
    bool enabled = true;
};

} // namespace game
