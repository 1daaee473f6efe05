// Animation sets: each maps the game's 224 animation slots ("stand",
// "walk", ...) to an animator file id with playing flags, and may give
// transitions to play first when a slot starts over a given animation. Sets
// are listed in "Data/Animations/animation_list.txt" and read together on
// first use.
#pragma once
#include <memory>
#include <string>
#include <vector>

class IAnimatable;
class SimpleParser;

constexpr int animationSlotCount = 224;

// The slot of that exact name, or -1.
int getAnimNumberByName(const char *name);
// The slot's name; "" outside the table.
const char *getAnimName(int slot);

// One transition of a slot: played on the way into the slot's animation
// while the object plays fromAnimation, blended over blendTime.
struct AnimationTransition
{
    int animation = -1;
    bool immediate = false;
    bool loop = false;
    int blendNumber = 0;
    int blendTime = 200;
    bool speedFactored = false;
    bool noInterpolate = false;
    bool hasStaticFactor = false;
    float staticFactor = 1.0f;
    int fromAnimation = -1;
};

class AnimationSet
{
  public:
    static constexpr int maxTransitions = 16;

    // The first set of that exact name, reading the list on the first call;
    // null (logged) when there is none.
    static AnimationSet *getSetByName(const char *name);
    // Forgets the list so the next lookup reads it again (tests only).
    static void resetForTests();

    AnimationSet(const char *name, const char *fileName);

    // Plays the slot on the object through the animator.
    void animate(IAnimatable *object, int slot) const;

    const std::string &getName() const { return name; }
    int getAnimationFileNumber(int slot) const;
    bool isAnimationInSet(int slot) const { return getAnimationFileNumber(slot) != -1; }
    bool isAnimationLooped(int slot) const;
    bool isAnimationImmediate(int slot) const;
    bool isAnimationSpeedFactored(int slot) const;
    bool isAnimationStaticFactor(int slot) const;
    float getAnimationStaticFactor(int slot) const;
    int getAnimationBlendNumber(int slot) const;
    int getAnimationBlendTime(int slot) const;
    const std::vector<AnimationTransition> &getTransitions(int slot) const;
    // The slot's first transition leaving that animation, or null.
    const AnimationTransition *findTransition(int slot, int fromAnimation) const;

  private:
    struct Slot
    {
        int animation = -1;
        bool loop = false, immediate = false;
        int blendNumber = 0;
        bool speedFactored = false, noInterpolate = false, hasStaticFactor = false;
        float staticFactor = 1.0f;
        int blendTime = 200;
        std::vector<AnimationTransition> transitions;
    };
    static bool valid(int slot) { return slot >= 0 && slot < animationSlotCount; }
    void read(const std::string &fileName);
    // Parses "[flags:]animation" into the fields of a slot or transition.
    static void parseValue(SimpleParser &parser, const char *value, int &animation, bool &loop,
                           bool &immediate, int &blendNumber, bool &speedFactored, bool &noInterpolate,
                           bool &hasStaticFactor, float &staticFactor, int &blendTime);

    std::string name;
    std::vector<Slot> slots;
};
