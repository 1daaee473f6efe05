// Installed mods under "Mods" beside the programs, the active one named in
// "Mods/active.txt", and moving the working directory into it and back. The
// launcher and the game each hold one. Names are matched ignoring letter
// case, as on the file system the data was made on: the file list reports
// mod folders in lower case, and "active.txt" and "Active.txt" are one file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace norquell
{

class ModManager
{
  public:
    // Takes the working directory as the start directory, lists the mods and
    // reads the active one. reportUnreferenced: the game's parser reports.
    explicit ModManager(bool reportUnreferenced = false);
    ~ModManager();
    ModManager(const ModManager &) = delete;
    ModManager &operator=(const ModManager &) = delete;

    // -1 when no listed mod is active. Only a listed mod folder can be
    // active: any other name in the active-mod file (a path that climbs out
    // of "Mods" among them) leaves the game without a mod.
    int getActiveModIndex() const { return activeModIndex; }
    const std::string &getActiveModName() const { return activeModName; }
    int getModCount() const { return int(modList.size()); }
    // Display name and directory name; the empty text outside 0..count-1.
    std::string getModName(int index) const;
    std::string getModDirectory(int index) const;
    const std::string &getStartDirectory() const { return startDirectory; }

    // Writes the directory of the mod at index (empty for a negative one) to
    // the active-mod file, whole or not at all. This object's own active mod
    // does not change: the launcher restarts after it.
    void setActiveMod(int index);
    // Nothing without an active mod; a directory that cannot be entered
    // clears the active mod. An active-mod file naming no listed mod folder
    // is reported here, once the caller's log is set up.
    void enterActiveModDirectory();
    void returnToStartDirectory();

  private:
    void scanMods();
    void readActiveMod();

    bool reportUnreferenced;
    std::string startDirectory;
    std::string activeModName;
    std::string refusedModName; // named by the active-mod file, not listed
    int activeModIndex = -1;
    std::vector<std::string> modList;
    std::map<std::string, std::string> modDirectories;
};

} // namespace norquell
