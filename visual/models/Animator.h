// The process-wide registry of bone animation files by id (1..511, from
// "Data/Animations/animation_files.txt" and added at run time), and the one
// place animations are started, blended and stopped on models. Files load
// through the engine on first use and are shared by every model.
#pragma once

class IAnimatable;
class IVrell3D;
class IVrell3D_Animation;

class Animator
{
  public:
    static constexpr int maxAnimations = 512;

    static void init(IVrell3D *engine);
    static void uninit();
    static bool isInitialized();

    // -1 when no id has that exact name.
    static int getAnimationIdByFilename(const char *fileName);
    // The id of a new name under the first free id, or of a known one
    // (warned); -1 when all 511 are taken.
    static int addAnimationFilename(const char *fileName);
    static const char *getAnimationFilename(int id);
    static void preloadAnimation(const char *fileName);

    static void setAnimation(IAnimatable *object, int transitionId, int animationId, bool blend,
                             int blendTime, bool loop, bool noInterpolate);
    static void setBlendAnimation(IAnimatable *object, int slot, int transitionId, int animationId,
                                  bool blend, int blendTime, bool loop, bool noInterpolate);
    static void endBlendAnimation(IAnimatable *object, int slot, bool blendOut);
    static void setAnimationSpeedFactor(IAnimatable *object, int animationId, float factor);
    static void changeAnimationSpeedFactor(IAnimatable *object, float factor);
    // The engine's playing time of the loaded animation on the object's
    // model (-1 when it does not play); 0 for no object or a bad id.
    static int queryAnimation(IAnimatable *object, int animationId);

    // The loaded engine animation of an id, or null.
    static IVrell3D_Animation *getLoadedAnimation(int id);
};
