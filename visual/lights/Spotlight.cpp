// Spotlights: the built-in types, the fake light on the ground, the flash
// curves and the script-registered spot type records.
#include "visual/lights/Spotlight.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/Matrix.h"
#include "platform/engine/IVrell3D.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace game
{

namespace
{
using SharedTexture = std::shared_ptr<IVrell3D_Texture>;

// Wraps the engine's texture so that the last holder of the shared pointer calls release() on it
// instead of deleting it. A null engine or a failed load gives an empty pointer, which the
// constructor tests before it builds anything.
SharedTexture loadTexture(IVrell3D *engine, const char *name)
{
    IVrell3D_Texture *texture = engine != nullptr ? engine->loadTexture(name) : nullptr;
    if (texture == nullptr)
        return nullptr;
    return SharedTexture(texture, [](IVrell3D_Texture *t) { t->release(); });
}

constexpr const char *defaultVision = "Data\\Textures\\Lights\\PlayerDefaultVision.dds";
constexpr const char *muzzleTexture = "Data\\Textures\\Projective_Lights\\muzzleflash_light.tga";

// One built-in kind of light: an engine spot, or a fake light only.
struct Recipe
{
    bool spot = false;
    const char *texture = nullptr;
    float fov = 0, range = 0, secondDistance = 0;
    int type = 1; // 1 flat, 2 point
    bool shadows = false, fade = false;
    // The colour below is sent to the engine spot when this is true; otherwise the constructor
    // leaves the new spot's colour alone.
    bool spotColour = false;
    LightColor colour{1, 1, 1};
    bool fakeOn = false;
    float fakeRange = 0;
    LightColor fakeColour;
    int flash = 0;
};

// Leaves spot false, so the constructor keeps the texture for the ground quad and does not read
// the cone fields. A range of 0 suits the flash types whose curve in updateFlash supplies the
// range itself.
Recipe fake(const char *texture, float range, LightColor colour, int flash = 0)
{
    Recipe r;
    r.texture = texture;
    r.fakeOn = true;
    r.fakeRange = range;
    r.fakeColour = colour;
    r.flash = flash;
    return r;
}

// Leaves fakeOn false and type at 1. The fake range is still stored and reported by
// getFakelightRange, but updateFakelight draws nothing for such a light.
Recipe spot(const char *texture, float fov, float range, float secondDistance, bool shadows, float fakeRange,
            int flash)
{
    Recipe r;
    r.spot = true;
    r.texture = texture;
    r.fov = fov;
    r.range = range;
    r.secondDistance = secondDistance;
    r.shadows = shadows;
    r.fade = true;
    r.fakeRange = fakeRange;
    r.flash = flash;
    return r;
}

// False for names that are no built-in type.
bool findRecipe(const std::string &name, bool low, Recipe &r)
{
    // r is written only when a name matches. The low flag matters just for the flash names further
    // down, which turn from an engine spot into a fake light; the glows and halos are the same at
    // either level.
    if (name == "explosion")
        r = fake("Data\\Textures\\Lights\\explosionlight.dds", 0, LightColor(), Spotlight::FlashExplosion);
    else if (name == "electric_flow")
        r = fake("Data\\Textures\\Lights\\electriclight.tga", 0, LightColor(), Spotlight::FlashElectricFlow);
    else if (name == "flamethrower")
        r = fake("Data\\Textures\\Lights\\flamethrowerlight.tga", 0, LightColor(), Spotlight::FlashFlamethrower);
    else if (name == "playerhalo")
        r = fake(defaultVision, 8, LightColor(0.1f, 0.1f, 0.1f));
    else if (name == "crystalhalo")
        r = fake(defaultVision, 12, LightColor(0.2f, 0.25f, 0.3f));
    else if (name == "weaponhalo")
        r = fake("Data\\Textures\\Lights\\ItemHalo.tga", 3, LightColor(0.5f, 0.7f, 0.7f));
    else if (name == "healthhalo")
        r = fake("Data\\Textures\\Lights\\ItemHalo.tga", 3, LightColor(0.7f, 0.5f, 0.5f));
    else if (name == "streetlight")
        r = fake(defaultVision, 20, LightColor(0.7f, 0.7f, 0.7f));
    else if (name == "muzzleflash" || name == "muzzleflash_low")
    {
        if (low)
            r = fake(defaultVision, 15, LightColor(0.3f, 0.3f, 0.2f), Spotlight::FlashMuzzle);
        else
        {
            r = spot(muzzleTexture, 145, 8, 3, true, 10, Spotlight::FlashMuzzle);
            if (name == "muzzleflash_low")
            {
                r.spotColour = true;
                r.colour = LightColor(0.5f, 0.5f, 0.5f);
            }
        }
    }
    else if (name == "electricflash")
        r = low ? fake(defaultVision, 10, LightColor(0.2f, 0.25f, 0.4f), Spotlight::FlashMuzzle)
                : spot("Data\\Textures\\Projective_Lights\\electricflash_light.tga", 145, 6, 2.5f, true, 7,
                       Spotlight::FlashMuzzle);
    else if (name == "flamerflash")
        r = low ? fake(defaultVision, 10, LightColor(0.3f, 0.3f, 0.2f), Spotlight::FlashFlamerMuzzle)
                : spot("Data\\Textures\\Projective_Lights\\flamerflash_light.tga", 145, 6, 2.5f, true, 7,
                       Spotlight::FlashFlamerMuzzle);
    else if (name == "muzzleflash_noshadow")
        r = low ? fake(defaultVision, 10, LightColor(0.3f, 0.3f, 0.2f), Spotlight::FlashMuzzle)
                : spot(muzzleTexture, 125, 8, 3, false, 10, Spotlight::FlashMuzzle);
    else
        return false;
    return true;
}

// Shared by all Spotlight objects and only ever appended to, so an index stays valid once given
// out. A pointer to an element does not: the next push_back may move the records.
std::vector<SpotType> spotTypes;
// Index of the record being filled in, or -1 when none is open. An index, unlike a pointer,
// survives a reallocation of the vector.
int addingSpotType = -1;
} // namespace

// State behind one Spotlight. An engine spot and a fake light are told apart by spot being
// non-empty and by fakeOn, and the setters check these before they act, so a light whose texture
// or renderer was not available ignores most calls.
class SpotlightImpl
{
  public:
    IVrell3D_Terrain *engineTerrain = nullptr;
    IVrell3D_Scene *scene = nullptr;
    std::shared_ptr<IVrell3D_Spot> spot;
    Vector3 direction;
    int lightMode = 0;
    float fakeRange = 0;
    // The engine spot and the quad drawing are given raw pointers taken from these, so they must
    // be held as long as the light can be drawn.
    SharedTexture fakeTexture, spotTexture, coneTexture;
    bool fakeOn = false;
    // fakeColour is what gets drawn and changes with the flash; fakeBaseColour is the value from
    // construction that brightness factors are applied to.
    LightColor fakeColour, fakeBaseColour;
    Vector3 position;
    LightColor colorMultiplier{1, 1, 1};
    Vector3 positionOffset;
    int flashTime = 0;
    int flashType = 0;
    IVrell3D_Model *flare = nullptr; // owned

    // Without a terrain or renderer this returns early, with spot empty and lightMode still 0.
    // Callers therefore have to test spot before setting anything further on it.
    void makeSpot(const SharedTexture &texture, float fov, float range, int type)
    {
        IVrell3D_TerrainRenderer *renderer = engineTerrain != nullptr ? engineTerrain->getRenderer() : nullptr;
        if (renderer == nullptr)
            return;
        spot = renderer->createSpot();
        lightMode = 1;
        spotTexture = texture;
        spot->setTexture(texture.get());
        spot->setFov(fov);
        spot->setRange(range);
        spot->setType(type);
        spot->setEnabled(true);
    }
    void setSpotColour(float e) const
    {
        if (spot)
            spot->setColor(e, e, e);
    }
};

Spotlight::Spotlight(IVrell3D *engine, IVrell3D_Terrain *engineTerrain, IVrell3D_Scene *scene,
                     IVrell3D_Model *carrier, const std::string &type)
    : impl(std::make_unique<SpotlightImpl>())
{
    SpotlightImpl &d = *impl;
    d.engineTerrain = engineTerrain;
    d.scene = scene;
    // Read once per light: changing the option later affects newly created lights, not those that
    // already exist.
    const bool low = getOptionInt(OPTION_LIGHTING_LEVEL) <= 50;
    Recipe recipe;
    if (type == "flashlight")
    {
        if (SharedTexture texture = loadTexture(engine, "Data\\Textures\\Projective_Lights\\flashlight.tga"))
        {
            d.makeSpot(texture, 50, 20, 1);
            if (d.spot)
            {
                d.spot->setConeFov(40);
                d.coneTexture = loadTexture(engine, "cone.dds");
                if (d.coneTexture)
                {
                    d.spot->setConeTexture(d.coneTexture.get());
                    d.spot->setConeMultiplier(0.3f);
                }
                d.spot->setType(2);
                d.spot->setFeature(0, true);
                d.spot->setFeature(1, false);
                d.spot->setFeature(2, true);
                d.spot->setModel(carrier);
            }
            if (engine != nullptr && scene != nullptr)
            {
                d.flare = engine->createModel();
                if (d.flare->loadFile("Data\\Models\\Effects\\flashlight_flare.v3d"))
                {
                    d.flare->setNoShadow(true);
                    d.flare->setNoCollision(true);
                    scene->addModel(d.flare);
                }
                else
                {
                    // A flare that failed to load never entered the scene, so it is released here
                    // and set to null; the setters and the destructor take a non-null flare as one
                    // that was added to the scene.
                    d.flare->release();
                    d.flare = nullptr;
                }
            }
            d.fakeRange = 10;
        }
    }
    else if (type == "environmentlightning" || type == "sunlight")
    {
        const bool sun = type == "sunlight";
        if (SharedTexture texture = loadTexture(engine, "Data\\Textures\\Projective_Lights\\lightninglight.tga"))
        {
            d.makeSpot(texture, sun ? 90.0f : 80.0f, sun ? 500.0f : 50.0f, sun ? 2 : 1);
            if (d.spot)
            {
                d.spot->setFeature(0, false);
                d.spot->setFeature(1, false);
                d.spot->setFeature(2, !sun);
                d.spot->setFeature(3, false);
                if (!sun)
                {
                    // This goes straight to the engine spot and d.direction is not updated, so the
                    // pull-back in setPosition does not follow this vector until setDirection is
                    // called.
                    d.spot->setDirection(Vector3(-1, -0.5f, 0).getNormalized());
                    d.spot->setColor(1, 1, 1);
                }
            }
            d.fakeRange = sun ? 0.0f : 50.0f;
        }
    }
    else if (findRecipe(type, low, recipe))
    {
        if (SharedTexture texture = loadTexture(engine, recipe.texture))
        {
            if (recipe.spot)
            {
                d.makeSpot(texture, recipe.fov, recipe.range, recipe.type);
                if (d.spot)
                {
                    d.spot->setSecondDistance(recipe.secondDistance);
                    d.spot->setFeature(0, recipe.fade);
                    d.spot->setFeature(1, false);
                    d.spot->setFeature(2, recipe.shadows);
                    if (recipe.spotColour)
                        d.spot->setColor(recipe.colour.r, recipe.colour.g, recipe.colour.b);
                }
            }
            else
            {
                d.fakeTexture = texture;
                d.fakeOn = true;
                d.fakeColour = recipe.fakeColour;
            }
            d.fakeRange = recipe.fakeRange;
            // Set only once the texture has loaded. After a failed load the type stays 0 and
            // updateFlash does no more than advance the time.
            d.flashType = recipe.flash;
        }
    }
    d.direction = Vector3();
    // Must come after the recipe has been applied, since setFakelightBrightness scales from this
    // copy.
    d.fakeBaseColour = d.fakeColour;
}

Spotlight::~Spotlight()
{
    // Members are destroyed in reverse order of declaration, which would drop the textures before
    // the spot that was given their raw pointers. Resetting the spot first lets go of it while
    // they are still held.
    impl->spot.reset();
    if (impl->flare != nullptr)
    {
        // The flare leaves the scene before this object gives up its own reference, so the scene
        // is not left listing a model that may be gone.
        if (impl->scene != nullptr)
            impl->scene->removeModel(impl->flare);
        impl->flare->release();
    }
}

void Spotlight::setPosition(const Vector3 &position)
{
    SpotlightImpl &d = *impl;
    // Stored for fake lights only, so getPosition does not report where an engine spot is.
    if (d.fakeOn)
        d.position = position;
    if (d.spot)
    {
        // The spot sits slightly behind the given point: with direction (0, 0, 1), a z of 5
        // becomes 4.85 before the offset is added. The direction is used at the length it was
        // passed in, so a longer vector pulls back further. Since the stored direction is read
        // here, call setDirection first when both change in a frame.
        d.spot->setPosition(position - d.direction * 0.15f + d.positionOffset);
        if (d.flare != nullptr)
            d.flare->setPosition(position);
    }
}

void Spotlight::setFakelightPosition(const Vector3 &position)
{
    if (impl->fakeOn)
        impl->position = position;
}

void Spotlight::setDirection(const Vector3 &direction)
{
    SpotlightImpl &d = *impl;
    if (!d.spot)
        return;
    d.direction = direction;
    d.spot->setDirection(direction);
    if (d.flare == nullptr)
        return;
    // The flare's forward axis follows the direction, kept upright.
    Vector3 forward = direction.getNormalized();
    Vector3 side = Vector3(0, 1, 0).getCrossWith(forward);
    // Looking almost straight up or down, the cross product with the vertical axis nearly vanishes
    // and gives no usable side vector. The flare then keeps its previous rotation, while the spot
    // has already turned.
    if (side.getLengthSquared() < 1e-8f)
        return;
    side.normalize();
    const Vector3 up = forward.getCrossWith(side).getNormalized();
    Matrix m;
    const Vector3 rows[3] = {side, up, forward};
    // The three axes become the first three entries of matrix rows 0 to 2, each row starting at
    // index 4 * r; the other entries keep what Matrix set.
    for (int r = 0; r < 3; ++r)
    {
        m.m[4 * r] = rows[r].x;
        m.m[4 * r + 1] = rows[r].y;
        m.m[4 * r + 2] = rows[r].z;
    }
    d.flare->setRotation(m.getRotation());
}

void Spotlight::setColorMultiplier(const LightColor &colour)
{
    SpotlightImpl &d = *impl;
    d.colorMultiplier = colour;
    if (!d.spot)
        return;
    // The muzzle curves in updateFlash write the same spot colour, so whichever call comes last
    // wins.
    d.spot->setColor(colour.r, colour.g, colour.b);
    // The weakest channel decides how visible the flare is: a colour of (1, 0.8, 0.6) gives a
    // transparency of 0.4, and full white gives 0.
    if (d.flare != nullptr)
        for (int i = 0; i < d.flare->getObjectCount(); ++i)
            d.flare->getObject(i)->setTransparency(1 - std::min(colour.r, std::min(colour.g, colour.b)));
}

void Spotlight::setFakelightRangeAndColor(float range, const LightColor &colour)
{
    // The base colour is left as it was, so a later setFakelightBrightness replaces this colour
    // with a scaled copy of the one from construction.
    impl->fakeRange = range;
    impl->fakeColour = colour;
}

void Spotlight::setFakelightBrightness(float factor)
{
    // Scales from the base rather than the current colour, so calling it every frame does not
    // compound: 0.5 twice still gives half.
    impl->fakeColour = impl->fakeBaseColour * factor;
}

void Spotlight::updateFakelight()
{
    SpotlightImpl &d = *impl;
    if (!d.fakeOn || d.scene == nullptr || d.engineTerrain == nullptr)
        return;
    float x = 0, z = 0, distance = 0;
    if (!d.scene->getGroundUnder(d.position, x, z, distance))
        return;
    // Brightness is full between a distance of 5 and this value. Below 5 it falls linearly to 0 at
    // 1.5, so 3.25 gives 0.5. Beyond it, the light fades out at twice this value: with a range of
    // 20, fading starts at 30, is at half at 45 and ends at 60.
    const float far = d.fakeRange * 1.5f;
    float f = 1;
    if (distance < 5)
        f = (distance - 1.5f) / 3.5f;
    else if (distance > far)
        f = 1 - (distance - far) / far;
    // Also protects the division below, since any distance of 1.5 or less ends here.
    if (f <= 0)
        return;
    // Half the side of the quad, which shrinks as the light rises. A range of 8 at distance 2.8
    // gives about 0.71, drawn at a brightness of about 0.37.
    const float h = d.fakeRange * 0.25f / distance;
    d.engineTerrain->getRenderer()->drawFakeLight(d.fakeTexture.get(), x - h, z - h, x + h, z + h,
                                                  d.fakeColour.r * f, d.fakeColour.g * f, d.fakeColour.b * f);
}

void Spotlight::setFlashTime(int milliseconds)
{
    // Moves only the clock. The explosion curve adds to the current range and colour, so resetting
    // the time does not return those to their starting values.
    impl->flashTime = milliseconds;
}

void Spotlight::updateFlash(int t)
{
    SpotlightImpl &d = *impl;
    // The time advances before the curve is read, so the first update after setFlashTime(0)
    // already sees t milliseconds.
    d.flashTime += t;
    const int time = d.flashTime;
    const auto grey = [&d](float v) { d.fakeColour = LightColor(v, v, v); };
    switch (d.flashType)
    {
    case FlashExplosion:
        // Grows for the first 100 ms, holds until 500 ms, then fades. With 20 ms frames, the
        // updates at 20, 40, 60 and 80 each add 3 to the range and 0.1 to the colour, ending at 12
        // and 0.4 above the start. The fade then takes 0.02 of colour and 0.2 of range per frame,
        // stopping at black and at a range of 1.
        if (time < 100)
        {
            d.fakeRange += float(t) * 0.15f;
            const float add = float(t) * 0.01f * 0.5f;
            d.fakeColour = LightColor(d.fakeColour.r + add, d.fakeColour.g + add, d.fakeColour.b + add);
        }
        else if (time >= 500)
        {
            const float sub = float(t) * 0.002f * 0.5f;
            d.fakeColour = LightColor(std::max(d.fakeColour.r - sub, 0.0f), std::max(d.fakeColour.g - sub, 0.0f),
                                      std::max(d.fakeColour.b - sub, 0.0f));
            d.fakeRange = std::max(d.fakeRange - float(t) * 0.01f, 1.0f);
        }
        break;
    case FlashElectricFlow:
        // Brightens steadily with time, reaching 0.16 after one second. The lower bound matters if
        // the flash time was set to a negative value.
        grey(std::max(float(time) * 0.08f * 0.002f, 0.0f));
        d.fakeRange = 5;
        break;
    case FlashFlamethrower:
        // Each update picks a random tenth from 0 to 0.9 of the same ramp, which makes the light
        // flicker: at one second the grey lies between 0 and 0.144.
        grey(std::max(float(std::rand() % 10) * (float(time) * 0.08f * 0.002f) / 10, 0.0f));
        d.fakeRange = 6;
        break;
    case FlashMuzzle:
    {
        // Full for 30 ms, then linearly down to 0 at 70 ms; at 50 ms it is 0.5.
        const float e = time <= 30 ? 1.0f : std::max(1 - float(time - 30) * 0.025f, 0.0f);
        if (d.spot)
            d.setSpotColour(e);
        else
            setFakelightBrightness(e);
        break;
    }
    case FlashFlamerMuzzle:
        if (d.spot)
        {
            // Rises from 0.5 to 1 over 100 ms, holds until 150 ms, then falls by 0.0026 per
            // millisecond. At 250 ms this gives 0.74.
            float e = time < 100 ? float(time) * 0.005f + 0.5f
                                 : (time <= 150 ? 1.0f : 1 - float(time - 150) * 0.0026f);
            // The flicker adds 0 to 0.18 on top, so faint flashes can go on for a while after the
            // curve itself passes zero near 535 ms. The clamp keeps the colour from going negative
            // after that.
            e = std::max(e + float(std::rand() % 10) / 50, 0.0f);
            d.setSpotColour(0.75f * e);
        }
        break;
    default:
        break;
    }
}

int Spotlight::getLightMode() const
{
    return impl->lightMode;
}

bool Spotlight::isFakelightOn() const
{
    return impl->fakeOn;
}

float Spotlight::getFakelightRange() const
{
    return impl->fakeRange;
}

LightColor Spotlight::getFakelightColor() const
{
    return impl->fakeColour;
}

int Spotlight::getFlashType() const
{
    return impl->flashType;
}

int Spotlight::getFlashTime() const
{
    return impl->flashTime;
}

Vector3 Spotlight::getPosition() const
{
    return impl->position;
}

IVrell3D_Spot *Spotlight::getSpot() const
{
    // The light keeps its ownership, so the pointer must not be used after the Spotlight is
    // destroyed.
    return impl->spot.get();
}

IVrell3D_Model *Spotlight::getFlareModel() const
{
    return impl->flare;
}

// [SECTION] Type registry

void Spotlight::addNewType(const std::string &name)
{
    // Registration is a sequence: addNewType, then edits through getAddingSpotTypeProperties, then
    // addNewTypeDone. A second start before the end is logged and dropped, and the open record
    // stays the one being edited.
    if (addingSpotType != -1)
    {
        Logger::getInstance()->error(
            "Spotlight::addNewType - Attempt to add spot type when previous adding has not been finished.");
        return;
    }
    addingSpotType = int(spotTypes.size());
    SpotType type;
    type.name = name;
    // The record joins the list at once with its default values, so getSpotTypeCount and
    // getSpotType already include it while it is being filled in. Names are not checked for
    // duplicates.
    spotTypes.push_back(type);
}

SpotType *Spotlight::getAddingSpotTypeProperties()
{
    if (addingSpotType == -1)
        return nullptr;
    if (addingSpotType >= int(spotTypes.size()))
    {
        Logger::getInstance()->error("Spotlight::getAddingSpotTypeProperties - Internal error, index out of range.");
        return nullptr;
    }
    // Points into the vector, so fetch it again after another type has been added instead of
    // keeping it.
    return &spotTypes[size_t(addingSpotType)];
}

void Spotlight::addNewTypeDone()
{
    if (addingSpotType == -1)
        Logger::getInstance()->error(
            "Spotlight::addNewTypeDone - Called to finish adding spot type when not currently adding one.");
    // Runs after the error message too, where it changes nothing because the index is already -1.
    addingSpotType = -1;
}

int Spotlight::getSpotTypeCount()
{
    return int(spotTypes.size());
}

const SpotType *Spotlight::getSpotType(int index)
{
    // A negative or too large index gives null. The pointer stays good only until the next
    // addNewType, which may move the records.
    return index >= 0 && index < int(spotTypes.size()) ? &spotTypes[size_t(index)] : nullptr;
}

} // namespace game
