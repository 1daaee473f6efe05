// Player profiles: validation, the current-profile file, creating and
// deleting profile folders.
#include "game/GameProfiles.h"

#include "core/AtomicFile.h"
#include "core/DataPath.h"
#include "core/FileCopy.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"
#include "core/SimpleParser.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace game
{

namespace
{
// Keeps a name and a folder path for each of the four players and manages the profile folders on
// disk. Construction reads the remembered names from the current-profile file and destruction
// writes them back, so a change of profile in between lives in memory only. Names given by callers
// or read from the file pass the name check before they become part of a path, and deleting works
// on links themselves instead of their targets. Creating or deleting a profile does not change
// which one is current.
constexpr int playerCount = 4;
// Keys of "Profiles/current_profile.txt", player 0 first.
const char *const profileKeys[playerCount] = {"current_profile", "player2_profile", "player3_profile",
                                              "player4_profile"};
// The file is a few lines; anything larger is not ours.
constexpr std::streamoff maxCurrentProfileBytes = 1 << 16;

// Failures of player 0 are errors; those of the other players go to the debug log only.
void reportForPlayer(int player, const char *message)
{
    if (player == 0)
        Logger::getInstance()->error(message);
    else
        Logger::getInstance()->debug(message);
}
} // namespace

class GameProfilesImpl
{
  public:
    std::string names[playerCount];
    std::string directories[playerCount];

    // The one place that writes both arrays, which keeps name and folder in step: "Anna" gives
    // "Profiles/Anna", an empty name gives "Profiles/". It checks nothing, so callers must have
    // validated the name.
    void setProfile(int player, const std::string &name)
    {
        names[player] = name;
        directories[player] = "Profiles/" + name;
    }
    bool profileExists(const char *name) const;
    void loadCurrentProfile();
    void saveCurrentProfile() const;
    static bool removeDirectory(const std::string &directory);
};

// Compares the name with the entries found in the folder instead of asking for the path, so upper
// and lower case must match even on a file system that ignores case. If "Profiles" cannot be
// opened the loop has no entries and the answer is false.
bool GameProfilesImpl::profileExists(const char *name) const
{
    if (name == nullptr || !GameProfiles::isValidProfileName(name))
        return false;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator("Profiles", error))
        if (entry.is_directory(error) && entry.path().filename().string() == name)
            return true;
    return false;
}

void GameProfilesImpl::loadCurrentProfile()
{
    // Set before anything can fail: each early return below leaves player 0 on "Default" and the
    // other players as they were.
    setProfile(0, "Default");
    std::ifstream in;
    if (norquell::filesystem::isRegularFileToRead(GameProfiles::currentProfileFile,
                                                  "GameProfilesImpl::loadCurrentProfile"))
        in.open(GameProfiles::currentProfileFile, std::ios::binary);
    if (!in.is_open())
        return;
    std::string text;
    char chunk[4096];
    // The last, partial read sets the stream's fail state but still delivers bytes, hence the
    // gcount test. A file of 10000 bytes arrives as 4096, 4096 and 1808.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0)
    {
        text.append(chunk, size_t(in.gcount()));
        // Tested after each chunk, so an oversized file is given up at most one chunk past the
        // limit, and none of it is parsed.
        if (std::streamoff(text.size()) > maxCurrentProfileBytes)
        {
            Logger::getInstance()->warning(
                std::string("GameProfilesImpl::loadCurrentProfile - File too large: ") +
                GameProfiles::currentProfileFile);
            return;
        }
    }
    SimpleParser parser;
    parser.loadMemoryFile(text.data(), int(text.size()));
    while (parser.next())
    {
        const char *key = parser.getKey();
        const char *value = parser.getValue();
        // A player without a profile is saved with an empty value, as "player2_profile="; skipping
        // it leaves that player's name empty.
        if (key == nullptr || value == nullptr || value[0] == '\0')
            continue;
        for (int player = 0; player < playerCount; ++player)
        {
            if (std::strcmp(key, profileKeys[player]) != 0)
                continue;
            // This also applies the name check, so a hand-edited value such as "../x" is refused
            // like a missing folder. A refused value leaves the player's present name alone.
            if (!profileExists(value))
            {
                const char *message =
                    "GameProfilesImpl::loadCurrentProfile - Current profile data does not exist "
                    "(falling back to Default).";
                if (player == 0)
                    Logger::getInstance()->warning(message);
                else
                    Logger::getInstance()->debug(message);
                break;
            }
            setProfile(player, value);
            break;
        }
    }
}

// Writes all four keys, also those with empty names, each followed by a blank line. The folder is
// made first because it may not exist yet.
void GameProfilesImpl::saveCurrentProfile() const
{
    std::string text;
    for (int player = 0; player < playerCount; ++player)
        text += std::string(profileKeys[player]) + "=" + names[player] + "\r\n\r\n";
    std::error_code error;
    fs::create_directories("Profiles", error);
    writeFileAtomically(GameProfiles::currentProfileFile, text);
}

// Every file below the folder (those directly in it too), then the folders
// bottom up; symbolic links are removed, never followed. A folder that is
// itself a link goes as a link: what it points to stays.
bool GameProfilesImpl::removeDirectory(const std::string &directory)
{
    std::error_code error;
    // symlink_status describes the link itself, so a link whose target is gone still counts as
    // existing and is removed below. A path that is not there counts as success, which lets
    // deleteProfile call this again for folders already removed.
    fs::file_status status = fs::symlink_status(directory, error);
    if (!fs::exists(status))
        return true;
    if (fs::is_symlink(status))
    {
        Logger::getInstance()->warning("GameProfilesImpl::removeDirectory() Removing the symbolic link " +
                                       directory + ", not what it points to.");
        if (fs::remove(directory, error))
            return true;
        Logger::getInstance()->error("GameProfilesImpl::removeDirectory() Could not remove link: " + directory);
        return false;
    }
    // Paths are collected first and removed afterwards, because deleting entries during the walk
    // would disturb the iterator.
    std::vector<fs::path> files, folders;
    for (fs::recursive_directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
    {
        // is_directory follows links, so the second test is needed to put a link to a folder among
        // the files, where only the link is removed.
        if (it->is_directory(error) && !it->is_symlink(error))
            folders.push_back(it->path());
        else
            files.push_back(it->path());
    }
    // A file that stays is only logged here; its folder is then not empty, cannot be removed
    // either, and turns the result to false.
    for (const fs::path &file : files)
        if (!fs::remove(file, error))
            Logger::getInstance()->error("GameProfilesImpl::removeDirectory() Could not remove file: " +
                                         file.generic_string());
    // A path is longer than that of any folder containing it, so longest first empties the inner
    // folders before the outer: "Save/a/b", then "Save/a". The top folder is appended after the
    // sort to come last.
    std::sort(folders.begin(), folders.end(),
              [](const fs::path &a, const fs::path &b) { return a.native().size() > b.native().size(); });
    folders.push_back(directory);
    bool removed = true;
    for (const fs::path &folder : folders)
        if (!fs::remove(folder, error))
        {
            Logger::getInstance()->error("GameProfilesImpl::removeDirectory() Could not remove directory: " +
                                         folder.generic_string());
            removed = false;
        }
    return removed;
}

GameProfiles::GameProfiles() : impl(std::make_unique<GameProfilesImpl>())
{
    impl->loadCurrentProfile();
}

GameProfiles::~GameProfiles()
{
    // Must come before the reset of player 0, or an empty name would be written in place of the
    // current one.
    impl->saveCurrentProfile();
    impl->setProfile(0, "");
}

const char *GameProfiles::getCurrentProfile(int player) const
{
    return player >= 0 && player < playerCount ? impl->names[player].c_str() : nullptr;
}

const char *GameProfiles::getCurrentProfileDirectory(int player) const
{
    return player >= 0 && player < playerCount ? impl->directories[player].c_str() : nullptr;
}

bool GameProfiles::isValidProfileName(const char *name)
{
    if (name == nullptr || name[0] == '\0')
        return false;
    size_t length = std::strlen(name);
    // The empty name has been refused already, so length is at least 1 and the last index is
    // valid.
    if (name[0] == '.' || name[length - 1] == '.' || std::strstr(name, "..") != nullptr)
        return false;
    for (const char *c = name; *c != '\0'; ++c)
    {
        // Through unsigned char, bytes above 0x7f do not turn negative and fall under the control
        // character test; names with UTF-8 letters pass.
        unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7f || std::strchr("/\\:*|?<>", byte) != nullptr)
            return false;
    }
    return norquell::filesystem::isDataPathInside(std::string("Profiles/") + name);
}

bool GameProfiles::isCurrentProfileExisting(int player) const
{
    return player >= 0 && player < playerCount && impl->profileExists(impl->names[player].c_str());
}

bool GameProfiles::profileExists(const char *name) const
{
    return impl->profileExists(name);
}

bool GameProfiles::setCurrentProfile(const char *name, int player, bool check)
{
    if (player < 0 || player >= playerCount)
        return false;
    // For players 1 to 3 an empty name means no profile, and is accepted even with check set.
    if (player > 0 && (name == nullptr || name[0] == '\0'))
    {
        impl->setProfile(player, "");
        return true;
    }
    // Unchecked names come from saves too: one that would leave "Profiles/"
    // is refused even then.
    bool empty = name == nullptr || name[0] == '\0';
    // An empty name gets past this only for player 0 with check off; with check on it is refused
    // as invalid.
    if ((check || !empty) && !isValidProfileName(name))
    {
        reportForPlayer(player, "GameProfiles::setCurrentProfile - Attempt to set an invalid profile.");
        return false;
    }
    // With check off, a valid name is taken even though its folder does not exist.
    if (check && !impl->profileExists(name))
    {
        Logger::getInstance()->error(
            "GameProfiles::setCurrentProfile - Attempt to select a non-existing profile.");
        return false;
    }
    // A null name is replaced here, since a std::string must not be built from a null pointer.
    impl->setProfile(player, empty ? "" : name);
    return true;
}

bool GameProfiles::createNewProfile(const char *name)
{
    if (!isValidProfileName(name))
    {
        Logger::getInstance()->error(
            "GameProfiles::createNewProfile - Attempt to create an invalid profile.");
        return false;
    }
    std::string root = std::string("Profiles/") + name;
    if (!norquell::filesystem::checkLinkedPath(root, "GameProfiles::createNewProfile"))
        return false;
    std::error_code error;
    // create_directories also returns false when the folder is already there, so only a set error
    // code counts as failure. Calling this for an existing profile therefore fills in missing
    // folders.
    for (const std::string &folder : {root, root + "/Save", root + "/Config"})
        if (!fs::create_directories(folder, error) && error)
        {
            Logger::getInstance()->error("GameProfiles::createNewProfile - Could not create directory: " +
                                         folder);
            return false;
        }
    // An existing profile keeps the bindings its player made.
    std::string keybinds = root + "/Config/keybinds.txt";
    if (fs::exists(keybinds, error))
        return true;
    // Without the default file no bindings file is made: the controllers
    // keep their built-in bindings.
    if (norquell::filesystem::FilePackageManager::getInstance().getFile(defaultKeybinds).getSize() <= 0)
    {
        Logger::getInstance()->warning(std::string("GameProfiles::createNewProfile - Could not read ") +
                                       defaultKeybinds);
        return true;
    }
    copyFile(defaultKeybinds, keybinds);
    return true;
}

bool GameProfiles::deleteProfile(const char *name)
{
    if (!isValidProfileName(name))
    {
        Logger::getInstance()->error("GameProfiles::deleteProfile - Attempt to delete an invalid profile.");
        return false;
    }
    // Nothing to delete is a success.
    if (!impl->profileExists(name))
        return true;
    std::string root = std::string("Profiles/") + name;
    std::error_code error;
    // Tested on the parent because the link test on the profile folder below looks at the last
    // part of the path only.
    if (fs::is_symlink(fs::symlink_status("Profiles", error)))
    {
        Logger::getInstance()->error("GameProfiles::deleteProfile - \"Profiles\" is a symbolic link; nothing "
                                     "below it is deleted: " + root);
        return false;
    }
    // A profile folder that is a link: only the link goes, and nothing is
    // looked for below it.
    if (fs::is_symlink(fs::symlink_status(root, error)))
        return GameProfilesImpl::removeDirectory(root);
    const std::string folders[] = {root + "/Save", root + "/Config", root};
    bool removed = true;
    // The call stands before the &&, so every folder is tried even after one has failed.
    for (const std::string &folder : folders)
        removed = GameProfilesImpl::removeDirectory(folder) && removed;
    if (!removed)
    {
        // A file still held open elsewhere may be gone a moment later.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        // The second pass decides the result alone; folders removed in the first pass count as
        // success.
        removed = true;
        for (const std::string &folder : folders)
            removed = GameProfilesImpl::removeDirectory(folder) && removed;
    }
    return removed;
}

std::unique_ptr<ProfileList> GameProfiles::getProfileList() const
{
    std::vector<std::string> names;
    std::error_code error;
    for (const fs::directory_entry &entry : fs::directory_iterator("Profiles", error))
        if (entry.is_directory(error))
            names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so the names are sorted, by character value: "Zed" comes
    // before "adam".
    std::sort(names.begin(), names.end());
    return std::make_unique<ProfileList>(std::move(names));
}

} // namespace game
