// The four local players' profiles: a profile is a folder "Profiles/<name>"
// with "Save" and "Config" (its own "Config/keybinds.txt"); the current ones
// are remembered across runs in "Profiles/current_profile.txt".
#pragma once
#include <memory>
#include <string>
#include <vector>

namespace game
{

class GameProfilesImpl;

// The names of the profile folders, read from the start.
class ProfileList
{
  public:
    explicit ProfileList(std::vector<std::string> names) : names(std::move(names)) {}
    bool hasNext() const { return position < names.size(); }
    // Empty when none is left.
    std::string next() { return hasNext() ? names[position++] : std::string(); }

  private:
    std::vector<std::string> names;
    size_t position = 0;
};

class GameProfiles
{
  public:
    static constexpr const char *currentProfileFile = "Profiles/current_profile.txt";
    static constexpr const char *defaultKeybinds = "Data/Misc/keybinds.txt";

    // Loads the current profiles; player 0 starts on "Default".
    GameProfiles();
    // Writes the current profiles back.
    ~GameProfiles();
    GameProfiles(const GameProfiles &) = delete;
    GameProfiles &operator=(const GameProfiles &) = delete;

    // Null for a player outside 0..3.
    const char *getCurrentProfile(int player) const;
    const char *getCurrentProfileDirectory(int player) const;
    // Not empty; none of / \ : * | ? < > nor a control character; no ".."
    // and neither first nor last a "."; so no valid name leaves "Profiles/".
    static bool isValidProfileName(const char *name);
    bool isCurrentProfileExisting(int player) const;
    // check: refuse names of profiles that do not exist. An invalid name is
    // refused either way (an empty one clears players 1 to 3).
    bool setCurrentProfile(const char *name, int player, bool check);
    // Makes the folders; the key bindings are copied from the defaults only
    // when the profile has none yet.
    bool createNewProfile(const char *name);
    // Removes the profile's files and folders; the current names stay.
    bool deleteProfile(const char *name);
    // The caller owns the list. Names in sorted order.
    std::unique_ptr<ProfileList> getProfileList() const;
    bool profileExists(const char *name) const;

  private:
    std::unique_ptr<GameProfilesImpl> impl;
};

} // namespace game
