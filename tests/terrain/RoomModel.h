// A small building for the building map and game scene tests: a 2 x 2 room
// inside 0.25-thick walls 2 high under a roof at 2.0..2.1. With a door the
// south wall has a 1.5-unit gap and a door helper in it (door cell (0, -4));
// the east wall lets fire through.
#pragma once
#include "platform/engine/ModelFile.h"

inline vrell::ModelFile makeRoomModel(bool door)
{
    vrell::ModelFile file;
    file.materials.push_back(vrell::ModelFileMaterial());
    const auto add = [&file](const char *name, const Vector3 &size, const Vector3 &at)
    {
        file.objects.push_back(vrell::makeBoxObject(name, size, 0));
        file.objects.back().position = at;
    };
    add("WallN", Vector3(2.5f, 2, 0.25f), Vector3(0, 1, 1.125f));
    add("WallE_FireThrough", Vector3(0.25f, 2, 2.5f), Vector3(1.125f, 1, 0));
    add("WallW", Vector3(0.25f, 2, 2.5f), Vector3(-1.125f, 1, 0));
    if (door)
    {
        add("WallS1", Vector3(0.5f, 2, 0.25f), Vector3(-1.0f, 1, -1.125f));
        add("WallS2", Vector3(0.5f, 2, 0.25f), Vector3(1.0f, 1, -1.125f));
        vrell::ModelFileHelper helper;
        helper.name = "HELPER_MODEL_BuildingEntrance";
        helper.transform.m[14] = -1.125f;
        file.helpers.push_back(helper);
    }
    else
        add("WallS", Vector3(2.5f, 2, 0.25f), Vector3(0, 1, -1.125f));
    add("BuildingRoof", Vector3(2.5f, 0.1f, 2.5f), Vector3(0, 2.05f, 0));
    return file;
}
