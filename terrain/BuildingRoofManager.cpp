/*
 * Keeps three lists: the registered models, those marked occupied, and the hidden roofs with their
 * countdowns. The roof itself is a no-render flag on matching objects of the model. Marking fills
 * the occupied list, and update turns it into hidden roofs without emptying it, so clearOccupied
 * must run before countdowns can run out.
 */
#include "terrain/BuildingRoofManager.h"

#include "platform/engine/IVrell3D_Model.h"

#include <algorithm>
#include <cstring>

namespace game
{

namespace
{
void setObjectsHidden(IVrell3D_Model *model, const char *nameFragment, bool hidden)
{
    for (int i = 0; i < model->getObjectCount(); ++i)
    {
        IVrell3D_Object *object = model->getObject(i);
        if (object != nullptr && std::strstr(object->getName(), nameFragment) != nullptr)
            object->setNoRender(hidden);
    }
}

template <typename List, typename Match> void eraseIf(List &list, Match match)
{
    list.erase(std::remove_if(list.begin(), list.end(), match), list.end());
}
} // namespace

void BuildingRoofManager::addBuildingModel(IVrell3D_Model *model)
{
    if (model == nullptr)
        return;
    models.push_back(model);
    setObjectsHidden(model, "_WindowShootThrough", true);
}

// The lists hold bare pointers that update dereferences, so a model has to leave all three before
// it is destroyed. Its roof keeps its present look.
void BuildingRoofManager::removeBuildingModel(IVrell3D_Model *model)
{
    eraseIf(models, [model](IVrell3D_Model *m) { return m == model; });
    eraseIf(occupied, [model](IVrell3D_Model *m) { return m == model; });
    eraseIf(hidden, [model](const Hidden &h) { return h.model == model; });
}

void BuildingRoofManager::setRoofVisible(IVrell3D_Model *model, bool visible)
{
    if (model != nullptr)
        setObjectsHidden(model, "BuildingRoof", !visible);
}

void BuildingRoofManager::hideAllRoofs()
{
    for (IVrell3D_Model *model : models)
        setRoofVisible(model, false);
}

void BuildingRoofManager::showAllRoofs()
{
    for (IVrell3D_Model *model : models)
        setRoofVisible(model, true);
}

// Switching off freezes things as they are: hidden roofs stay hidden, since update returns early
// and no countdown moves.
void BuildingRoofManager::setRoofHiding(bool on)
{
    if (!on)
    {
        enabled = false;
        return;
    }
    if (enabled)
        return;
    hidden.clear();
    occupied.clear();
    showAllRoofs();
    enabled = true;
}

void BuildingRoofManager::setModelsInCollision(bool on)
{
    for (IVrell3D_Model *model : models)
        model->setNoCollision(!on);
}

void BuildingRoofManager::clearOccupied()
{
    if (enabled)
        occupied.clear();
}

void BuildingRoofManager::markAllOccupied()
{
    if (!enabled)
        return;
    for (IVrell3D_Model *model : models)
        if (std::find(occupied.begin(), occupied.end(), model) == occupied.end())
            occupied.push_back(model);
}

void BuildingRoofManager::update(bool force)
{
    if (!enabled)
        return;
    // New entries wait here until the countdown pass is over, so they start with the full 50 and a
    // forced update does not show them in the round that hid them.
    std::vector<IVrell3D_Model *> newlyHidden;
    for (IVrell3D_Model *model : occupied)
    {
        auto it = std::find_if(hidden.begin(), hidden.end(), [model](const Hidden &h) { return h.model == model; });
        if (it != hidden.end())
            it->countdown = hideRounds;
        else
        {
            setRoofVisible(model, false);
            newlyHidden.push_back(model);
        }
    }
    for (auto it = hidden.begin(); it != hidden.end();)
    {
        // An entry refreshed above drops to 49 in the same round. One at 0 is still hidden and is
        // shown on the next pass.
        if (it->countdown > 0 && !force)
        {
            --it->countdown;
            ++it;
            continue;
        }
        setRoofVisible(it->model, true);
        it = hidden.erase(it);
    }
    for (IVrell3D_Model *model : newlyHidden)
        hidden.push_back({model, hideRounds});
}

void BuildingRoofManager::reset()
{
    models.clear();
    hidden.clear();
    occupied.clear();
}

int BuildingRoofManager::getCountdown(IVrell3D_Model *model) const
{
    for (const Hidden &h : hidden)
        if (h.model == model)
            return h.countdown;
    // Zero cannot serve here, as it is a valid countdown of a roof still hidden.
    return -1;
}

} // namespace game
