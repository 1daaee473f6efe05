// The light commands, lights half: the pending light that the property
// commands fill and "addLight" places, the lights addressed by unified
// handle, and the spot type definitions.
#include "game/UnifiedHandleResolver.h"
#include "script/ScriptManager.h"
#include "scripting/LightScriptingFrame.h"
#include "scripting/PositionTexts.h"
#include "terrain/GameMap.h"
#include "visual/lights/LightManager.h"
#include "visual/lights/Spotlight.h"

#include <cstring>

namespace game::lights
{

namespace
{
// One pending light for every script process of the program; a description
// left unfinished is carried on by the next script.
LightProperties pending;
// Kept apart from pending and handed to addScriptLight as a separate argument, which is why
// resetting pending doesn't touch it. It holds until the next 1143.
float pendingAngleY = 0;
// Counts only for lights of the shadow caster type: it decides whether they also get a point
// light. Each placing sets it back to true, so a script that wants it off must say so for every
// light.
bool pendingPointLight = true;

// The tail brings its own punctuation and leading space, as nothing is put between it and the
// command name.
std::string message(const LightFrame &f, const char *tail)
{
    return std::string("LightScripting::process - ") + f.name() + tail;
}

// [SECTION] Pending light

void placeLight(const LightFrame &f, bool building)
{
    placePendingLight(f.lightManager(), f.game != nullptr ? f.game->getGameMap() : nullptr, f.gsd->position,
                      building);
}

// Returns true even when the text is missing, because the result tells processLights that the id
// was recognised. The field then keeps its former text.
bool pendingText(const LightFrame &f, std::string &field, const char *missingText)
{
    if (f.stringData == nullptr)
        f.error(std::string("LightScripting::process - ") + missingText);
    else
        field = f.stringData;
    return true;
}

// Most cases only store a value for the next 1114 or 1235; the group switches 1121 and 1122 act at
// once. False passes the id on to lightByHandle.
bool pendingLight(const LightFrame &f)
{
    // The same 32 bits are read in two ways, and each case must pick the one its command was
    // written with: 1.0 as a float is 1065353216 as an int.
    const float x = f.floatData();
    const int n = f.intData;
    LightProperties &p = pending;
    switch (f.command)
    {
    case 1114: placeLight(f, false); break;
    case 1115: f.warning("LightScripting::process - setLightAnimationType obsolete."); break;
    case 1116: p.colour.r = x; break;
    case 1117: p.colour.g = x; break;
    case 1118: p.colour.b = x; break;
    case 1119: p.shadows = n != 0; break;
    case 1120: p.group = n; break;
    case 1121:
    case 1122:
        if (LightManager *manager = f.lightManager())
            manager->setLightGroupEnabled(n, f.command == 1121);
        break;
    // An unknown or missing text reports an error and leaves the type as it was.
    case 1125:
        if (f.stringData == nullptr)
            f.error("LightScripting::process - setLightType parameter missing.");
        else if (std::strcmp(f.stringData, "lighting") == 0)
            p.type = LightProperties::Lighting;
        else if (std::strcmp(f.stringData, "shadow_caster") == 0)
            p.type = LightProperties::ShadowCaster;
        else
            f.error("LightScripting::process - setLightType parameter invalid.");
        break;
    case 1126:
        // Only a warning: the number is stored all the same.
        if (n < 1)
            f.warning("LightScripting::process - setLightPriority parameter bad.");
        p.priority = n;
        break;
    case 1143: pendingAngleY = x; break;
    case 1144: p.angleX = x; break;
    case 1145: p.range = x; break;
    case 1146: p.fov = x; break;
    // The script gives an absolute height, stored relative to the position register as it stands
    // now. With x = 12 and a position y of 5 the light keeps 7. The position should therefore be
    // set before this command; moving it afterwards carries the height along.
    case 1147: p.height = x - f.gsd->position.y; break;
    case 1148: p.blink = n != 0; break;
    case 1149: p.blinkTime = n; break;
    case 1150: p.rotate = n != 0; break;
    case 1151: p.rotateTime = n; break;
    case 1152: p.fade = n != 0; break;
    case 1153: p.fadeTime = n; break;
    case 1154: p.cone = x; break;
    case 1155: break; // setLightReserved1
    case 1156: return pendingText(f, p.texture, "setLightTexture parameter missing.");
    case 1157: return pendingText(f, p.coneTexture, "setLightConeTexture parameter missing.");
    case 1158: return pendingText(f, p.model, "setLightModel parameter missing.");
    case 1159: p.minPlaneX = x; break;
    case 1160: p.minPlaneY = x; break;
    case 1161: p.maxPlaneX = x; break;
    case 1162: p.maxPlaneY = x; break;
    case 1163: p.strength = x; break;
    case 1164: p.disableObjectRendering = n != 0; break;
    case 1165: p.sourceHeight = x; break;
    case 1200: pendingPointLight = n != 0; break;
    case 1235: placeLight(f, true); break;
    case 1280: p.lightingModelType = n; break;
    case 1281: p.lightingModelFade = n != 0; break;
    case 1282: p.rotateRange = x; break;
    default:
        // 1240..1248: kept in the table, they do nothing.
        return f.command >= 1240 && f.command <= 1248;
    }
    return true;
}

// [SECTION] Lights by handle

// Valid, of light type, existing; false with the command's message.
bool checkLightHandle(const LightFrame &f)
{
    // The order counts: the type is read only from a valid handle, and the resolver is asked only
    // about a handle known to be a light. The first failing test reports its error and the later
    // ones are skipped.
    const UnifiedHandle handle = f.gsd->unifiedHandle;
    if (!isValidUnifiedHandle(handle))
        f.error(message(f, ", invalid unified handle."));
    else if (!isUnifiedHandleLight(handle))
        f.error(message(f, ", given unified handle is not of light type."));
    else if (!UnifiedHandleResolver(f.game).doesObjectExist(handle))
        f.error(f.command == 1285
                    ? std::string("LightScripting::process - attachLightToValueHandle, given unified handle light "
                                  "does not exist.")
                    : message(f, ", light with given unified handle does not exist."));
    else
        return true;
    return false;
}

// Handle 0 means that no light was found. The value register tells the script so, which lets it
// walk the lights with 1255 and then 1256 until the value is 0.
void foundHandle(const LightFrame &f, UnifiedHandle handle)
{
    f.gsd->unifiedHandle = handle;
    *f.value = handle != 0 ? 1 : 0;
}

bool lightByHandle(const LightFrame &f)
{
    LightManager *manager = f.lightManager();
    const int c = f.command;
    // These commands need an existing light in the handle register and share one check. The
    // remaining ids below either need no handle or, as with 1256, test it themselves.
    if ((c >= 1249 && c <= 1253) || c == 1285)
    {
        // The handle is checked before the manager, so a bad one is reported even without a light
        // manager. True is returned in both cases because the id belongs here.
        if (!checkLightHandle(f) || manager == nullptr)
            return true;
        // The point light calls take an index, while moving and attaching take the whole handle.
        const int index = LightManager::getLightIndexFromHandle(f.gsd->unifiedHandle);
        switch (c)
        {
        case 1249: manager->setLightPosition(f.gsd->unifiedHandle, f.gsd->position); break;
        case 1250: manager->setPointLightRange(index, float(f.valueRegister())); break;
        case 1251: manager->setPointLightRange(index, f.gsd->floatValue); break;
        case 1252:
        {
            // The colour is applied only after the text has parsed completely; on an error the
            // light keeps its colour.
            Vector3 colour(0, 0, 0);
            if (f.stringData == nullptr)
                f.error("LightScripting::process - changeLightColor parameter missing.");
            else if (!parseVector3(f.stringData, &colour))
                f.error("LightScripting::process - changeLightColor, invalid parameter (light r,g,b value expected).");
            else
                manager->setPointLightColor(index, LightColor(colour.x, colour.y, colour.z));
            break;
        }
        case 1253: manager->removePointLight(index); break;
        case 1285:
        {
            // Two handles are in play: the light comes from the handle register and the object to
            // attach it to from the value register. The object has to be valid and existing, but
            // may be of any type.
            const UnifiedHandle object = f.valueRegister();
            if (!isValidUnifiedHandle(object))
                f.error("LightScripting::process - attachLightToValueHandle, value register specifies invalid unified "
                        "handle.");
            else if (!UnifiedHandleResolver(f.game).doesObjectExist(object))
                f.error("LightScripting::process - attachLightToValueHandle, value register specifies object that "
                        "does not exist.");
            else
                manager->attachLightToObject(f.gsd->unifiedHandle, object);
            break;
        }
        default: break;
        }
        return true;
    }
    switch (c)
    {
    case 1254:
        if (manager != nullptr)
            manager->removeAllPointLights();
        return true;
    case 1255: foundHandle(f, manager != nullptr ? manager->getFirstLightHandle() : 0); return true;
    case 1256:
    {
        // A bad handle also clears the register and sets the value to 0, so that a script looping
        // over the lights stops instead of repeating the error.
        const UnifiedHandle handle = f.gsd->unifiedHandle;
        if (!isValidUnifiedHandle(handle))
        {
            f.error("LightScripting::process - getNextLightUnifiedHandle, invalid unified handle.");
            foundHandle(f, 0);
        }
        else if (!isUnifiedHandleLight(handle))
        {
            f.error("LightScripting::process - getNextLightUnifiedHandle, given unified handle is not of light type.");
            foundHandle(f, 0);
        }
        else
            foundHandle(f, manager != nullptr ? manager->getNextLightHandle(handle) : 0);
        return true;
    }
    case 1283: foundHandle(f, manager != nullptr ? manager->findClosestLight(f.gsd->position) : 0); return true;
    case 1284:
        foundHandle(f, manager != nullptr ? manager->findClosestDetachedLight(f.gsd->position) : 0);
        return true;
    default: return false;
    }
}

// [SECTION] Spot types

bool readVector(const LightFrame &f, const char *missingText, const char *badText, Vector3 &out)
{
    if (f.stringData == nullptr)
    {
        f.error(std::string("LightScripting::process - ") + missingText);
        return false;
    }
    // Parsed into a local first, so out changes only when the whole text was good. Callers may
    // pass a field of the spot type directly and rely on it keeping its old value.
    Vector3 read(0, 0, 0);
    if (!parseVector3(f.stringData, &read))
    {
        f.error(std::string("LightScripting::process - ") + badText);
        return false;
    }
    out = read;
    return true;
}

// A spot type is defined in three stages: 1258 opens it, 1259 to 1278 fill in its properties, and
// 1279 closes it. The open definition is held by Spotlight, not here, so it carries over from one
// command to the next.
bool spotType(const LightFrame &f)
{
    const int c = f.command;
    if (c == 1258)
    {
        Spotlight::addNewType(f.stringData != nullptr ? f.stringData : "");
        return true;
    }
    if (c == 1279)
    {
        Spotlight::addNewTypeDone();
        return true;
    }
    if (c < 1259 || c > 1278)
        return false;
    // Texts that are missing are reported before the open definition.
    static const struct
    {
        int command;
        const char *text;
    } missingTexts[] = {
        {1259, "spotTypeSetTexture, parameter missing (filename expected)."},
        {1260, "spotTypeSetConeTexture, parameter missing (filename expected)."},
        {1264, "spotTypeSetType, parameter missing (spotlight light model type expected)."},
        {1266, "spotTypeSetModel, parameter missing (filename expected)."},
        {1273, "spotTypeSetDirection, parameter missing (direction vector expected)."},
        {1274, "spotTypeSetColorMultiplier, parameter missing (color expected)."},
        {1275, "spotTypeSetFakelightColor, parameter missing (color expected)."},
        {1276, "spotTypeSetFlashType, parameter missing (spotlight flash type expected)."},
        {1277, "spotTypeSetLowDetailVersion, parameter missing (spotlight type expected)."},
        {1278, "spotTypeSetPositionOffset, parameter missing (direction vector expected)."},
    };
    // This loop is what allows the switch below to use s without a null test. A new command that
    // reads the text needs an entry in the table as well.
    for (const auto &entry : missingTexts)
        if (entry.command == c && f.stringData == nullptr)
        {
            f.error(std::string("LightScripting::process - ") + entry.text);
            return true;
        }
    // Null means that no definition is open, so the property has nowhere to go.
    SpotType *type = Spotlight::getAddingSpotTypeProperties();
    if (type == nullptr)
    {
        f.error("LightScripting::process - spotType..., not currently adding a spot type (use spotTypeAdd first).");
        return true;
    }
    const float x = f.floatData();
    const int n = f.intData;
    const char *s = f.stringData;
    switch (c)
    {
    case 1259: type->texture = s; break;
    case 1260: type->coneTexture = s; break;
    case 1261: type->fov = x; break;
    case 1262: type->coneFov = x; break;
    case 1263: type->range = x; break;
    case 1264:
    {
        // The place in this list is the stored number, so "point" gives 2. Reordering the names
        // would change the meaning of the type. An unknown name leaves the type alone.
        static const char *const names[] = {"none", "flat", "point", "directional"};
        int found = -1;
        for (int i = 0; i < 4; ++i)
            if (std::strcmp(s, names[i]) == 0)
                found = i;
        if (found < 0)
            f.error("LightScripting::process - spotTypeSetType, bad parameter (expected directional, point or flat).");
        else
            type->type = found;
        break;
    }
    case 1265: type->coneMultiplier = x; break;
    case 1266: type->model = s; break;
    case 1267: type->shadows = n != 0; break;
    case 1268: type->fade = n != 0; break;
    case 1269: type->noShadowFromOrigin = n != 0; break;
    case 1270: type->fakelight = n != 0; break;
    case 1271: type->fadeRange = x; break;
    case 1272: type->scissor = n != 0; break;
    case 1273:
        // Normalised only after a good read, so the length of the vector in the script doesn't
        // matter: 0,0,5 becomes 0,0,1. A text that can't be parsed leaves the earlier direction in
        // place.
        if (readVector(f, "", "spotTypeSetDirection parameter bad.", type->direction))
            type->direction.normalize();
        break;
    case 1274:
    {
        Vector3 v;
        if (readVector(f, "", "spotTypeSetColor parameter bad (should be r,g,b in range 0.0 - 1.0).", v))
            type->colorMultiplier = LightColor(v.x, v.y, v.z);
        break;
    }
    case 1275:
    {
        Vector3 v;
        if (readVector(f, "", "spotTypeSetFakelightColor parameter bad (should be r,g,b in range 0.0 - 1.0).", v))
            type->fakelightColor = LightColor(v.x, v.y, v.z);
        break;
    }
    case 1276:
    {
        // Here too the index is the stored number, 0 to 5. These names are tried before the
        // scripts, so a script called "muzzle" could not be selected.
        static const char *const names[] = {"none", "explosion", "electric_flow", "flamethrower", "muzzle",
                                            "flamer_muzzle"};
        int found = -1;
        for (int i = 0; i < 6; ++i)
            if (std::strcmp(s, names[i]) == 0)
                found = i;
        // Scripts are looked up by name at this moment, so a flash script has to be loaded before
        // the spot type that names it is defined.
        ScriptManager *scripts = ScriptManager::getExistingInstance();
        if (found >= 0)
            type->flashType = found;
        else if (scripts != nullptr && scripts->getScript(s) != nullptr)
        {
            // 6 is the first number after the six names and marks a flash run by the script in
            // flashScript. Adding a name to the list would collide with it.
            type->flashType = 6;
            type->flashScript = s;
        }
        else
            f.error("LightScripting::process - spotTypeSetType, bad parameter (expected predefined spotlight flash "
                    "type or name of loaded script).");
        break;
    }
    case 1277: type->lowDetailVersion = s; break;
    // The result can be ignored: on failure readVector has already reported the error and left the
    // offset unchanged.
    case 1278: readVector(f, "", "spotTypeSetPositionOffset parameter bad.", type->positionOffset); break;
    default: break;
    }
    return true;
}
} // namespace

// Clamps a copy of the position, adds whatever the pending type asks for, then resets the pending
// light. The reset stands outside the manager test, so a description is used up even when nothing
// could be placed.
void placePendingLight(LightManager *manager, const GameMap *map, const Vector3 &position, bool building)
{
    Vector3 p = position;
    if (map != nullptr)
        map->clampToInnerBounds(p.x, p.z);
    if (manager != nullptr)
    {
        const bool caster = pending.type == LightProperties::ShadowCaster;
        // A building light takes only the colour and range; type, shadows and the point light flag
        // play no part.
        if (building)
            manager->addBuildingLight(p, pending.colour, pending.range);
        else
        {
            // A light of type Lighting is added here and nowhere else. A shadow caster is added
            // here only with shadows on, and gets a point light below if its flag is set. With
            // shadows off and the flag off, a caster places nothing.
            if (!caster || pending.shadows)
                manager->addScriptLight(p, pendingAngleY, pending);
            if (caster && pendingPointLight)
            {
                PointLight light;
                light.position = Vector3(p.x, p.y + pending.sourceHeight, p.z);
                light.range = pending.range;
                light.colour = pending.colour;
                // The planes are fractions of the range, measured outwards from the light. With
                // p.x = 50, a range of 10, minPlaneX 0.5 and maxPlaneX 1, the light reaches from
                // 45 to 60. The Y planes bound the z axis, not the height.
                light.minX = p.x - pending.range * pending.minPlaneX;
                light.maxX = p.x + pending.range * pending.maxPlaneX;
                light.minZ = p.z - pending.range * pending.minPlaneY;
                light.maxZ = p.z + pending.range * pending.maxPlaneY;
                manager->addPointLight(light);
            }
        }
    }
    // Assigned in place, so references handed out by pendingLightProperties() stay valid and see
    // the defaults.
    pending = LightProperties();
    pendingPointLight = true;
}

// Gives access to the live object, not a copy: a change made through it goes into the next light
// placed, whichever script places it.
LightProperties &pendingLightProperties()
{
    return pending;
}

bool &pendingPointLightFlag()
{
    return pendingPointLight;
}

// The three groups share no id, so at most one acts on a command. Evaluation stops at the first
// that returns true, which is why each must return true for its own ids even after an error.
bool processLights(const LightFrame &f)
{
    return pendingLight(f) || lightByHandle(f) || spotType(f);
}

} // namespace game::lights
