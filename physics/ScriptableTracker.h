// Trackers defined by scripts: the type's settings come from the script's
// "get_..." subs, and the trackers' behaviour runs its subs ("tick",
// "attached", "signal" and the others) with the tracker as current tracker.
#pragma once
#include "physics/ObjectTracker.h"

#include <string>
#include <vector>

namespace game
{
class GameScripting;
}

namespace physics
{

class ScriptableTrackerObjectType final : public ITrackerObjectType
{
  public:
    static constexpr int typeId = 0x53545254;

    explicit ScriptableTrackerObjectType(const std::string &scriptName) : scriptName(scriptName) {}

    std::string getName() const override { return scriptName; }
    bool deletesTrackers() const override { return true; }
    int getTypeId() const override { return typeId; }
    int getTickInterval() const override { return tickInterval; }
    bool getAllowTickBalancing() const override { return allowTickBalancing; }
    float getAreaOfInterestRadius() const override { return areaOfInterestRadius; }
    int getTypesOfInterest() const override { return typesOfInterest; }
    ITrackerObject *createTracker() override;

    // Runs the script's settings subs and "create_variables", during which
    // this is the type being initialised.
    void doSelfInit();
    void addVariable(const std::string &name) { variableNames.push_back(name); }
    const std::vector<std::string> &getVariableNames() const { return variableNames; }
    const std::string &getScriptName() const { return scriptName; }

    // The type whose "create_variables" runs, null otherwise.
    static ScriptableTrackerObjectType *getTypeBeingInitialised() { return typeBeingInitialised; }

  private:
    int tickInterval = 1000;
    bool allowTickBalancing = true;
    float areaOfInterestRadius = 0;
    std::string scriptName;
    int typesOfInterest = 0;
    std::vector<std::string> variableNames;

    static ScriptableTrackerObjectType *typeBeingInitialised;
};

class ScriptableTrackerObject final : public ITrackerObject
{
  public:
    explicit ScriptableTrackerObject(ScriptableTrackerObjectType *type);

    ITrackerObjectType *getType() const override { return type; }
    void tick() override;
    void lostTracked() override;
    void signal(int value) override;
    void attachedChanged(ITrackableObject *attached) override;
    void release() override {}
    void setPosition(const Vector3 &value) override { position = value; }
    Vector3 getPosition() const override { return position; }
    void followPosition(const Vector3 &value) override { position = value; }
    void followRotation(const Quaternion &) override {}
    void followVelocity(const Vector3 &) override {}
    void iterateTrackables(TrackableObjectIterator *iterator) override;

    // -1 (logged) when the name is unknown or the values no longer match
    // the type's names.
    int getVariableNumberByName(const std::string &name) const;
    int getVariable(int index) const;
    void setVariable(int index, int value);
    void setHandle(game::UnifiedHandle value) { handle = value; }
    game::UnifiedHandle getHandle() const { return handle; }
    bool areVariablesInitialised() const { return variablesInitialised; }
    // Runs "init_variable_values".
    void initVariableValues();

    // The runner of every scriptable tracker's subs.
    static void setGameScripting(game::GameScripting *scripting) { gameScripting = scripting; }
    static game::GameScripting *getGameScripting() { return gameScripting; }
    // The tracker whose sub runs, 0 otherwise; script commands save and
    // restore it around subs they start.
    static game::UnifiedHandle getCurrentTracker() { return currentTracker; }
    static void setCurrentTracker(game::UnifiedHandle tracker) { currentTracker = tracker; }
    // The iterator during "iterate_trackables", null otherwise.
    static TrackableObjectIterator *getCurrentIterator() { return currentIterator; }

  private:
    void runSub(const char *sub, const std::vector<int> *parameters = nullptr);

    Vector3 position;
    ScriptableTrackerObjectType *type;
    std::vector<int> variableValues;
    game::UnifiedHandle handle = 0;
    bool variablesInitialised = false;

    static game::GameScripting *gameScripting;
    static game::UnifiedHandle currentTracker;
    static TrackableObjectIterator *currentIterator;
};

} // namespace physics
