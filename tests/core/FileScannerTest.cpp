/*
 * Runs FileScanner and the file lists over real folders, including what companion .nqem lists and
 * looping links add to or keep out of a result. The scanner's third argument decides whether names
 * keep their case; its paths come back with backslashes.
 */
#include "core/FileScanner.h"
#include "core/FileList.h"

#include "LogCapture.h"
#include "LooseFilesTest.h"

using namespace norquell::filesystem;
using FileScannerTest = LooseFilesTest;

TEST_F(FileScannerTest, ProfilesListDirectoriesAndTheirFilesOnly)
{
    put("Profiles/alpha/options.txt", "a");
    put("Profiles/alpha/Saves/s1.sav", "s");
    put("Profiles/beta/options.txt", "b");
    // Lies directly in the scanned folder, not in a subfolder, and so appears in neither result.
    put("Profiles/current_profile.txt", "alpha");
    FileScanner scanner("Profiles", "*", true);
    EXPECT_EQ(scanner.getAllDirs(), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(scanner.getAllFiles(),
              (std::vector<std::string>{"Profiles\\alpha\\options.txt", "Profiles\\alpha\\Saves\\s1.sav",
                                        "Profiles\\beta\\options.txt"}));
    FileScanner missing("Nowhere", "*", true);
    EXPECT_TRUE(missing.getAllDirs().empty());
    EXPECT_TRUE(missing.getAllFiles().empty());
}

TEST_F(FileScannerTest, ModelCompanionListsAddFiles)
{
    put("Data/Models/Vehicles/tank.v3d", "m");
    // The length is explicit because of the NUL: 7 + 7 + 2 = 16 bytes. Carriage returns must go,
    // and the line holding just a NUL must add no name.
    put("Data/Models/Vehicles/tank.v3d.nqem", std::string("_lod1\r\n_lod2\r\n\0\n", 16));
    put("Data/Models/Vehicles/empty.v3d", "m");
    put("Data/Models/Vehicles/empty.v3d.nqem", "");
    std::vector<std::string> want{"data\\models\\vehicles\\empty.v3d", "data\\models\\vehicles\\tank.v3d",
                                  "data\\models\\vehicles\\tank.v3d_lod1",
                                  "data\\models\\vehicles\\tank.v3d_lod2"};
    EXPECT_EQ(FileScanner("data/models", "*.v3d", false).getAllFiles(), want);
    FileScanner other("data/models", "*.V3D", false);
    EXPECT_EQ(other.getAllFiles().size(), 2u) << "companion lists only for *.v3d";
}

TEST_F(FileScannerTest, LinkLoopsAreListedOnce)
{
    put("Data/Units/soldier.kru", "u");
    put("Data/Units/Aliens/crawler.kru", "u");
    // Both links lead back to Data/Units, and so does Aliens/up below, as its ".." counts from the
    // link's own folder.
    std::filesystem::create_directory_symlink(".", "Data/Units/here");
    std::filesystem::create_directory_symlink(".", "Data/Units/again");
    std::filesystem::create_directory_symlink("..", "Data/Units/Aliens/up");
    LogCapture log;
    std::vector<std::string> names;
    getAllFiles(*FilePackageManager::getInstance().getFileList("Data/Units", "*.kru", false), "Data/Units",
                names, true, false);
    EXPECT_EQ(names, (std::vector<std::string>{"data/units/aliens/crawler.kru", "data/units/soldier.kru"}));
    // Three links loop, yet the warning appears once.
    EXPECT_EQ(log.count("a directory already listed (a link loop)", 2), 1);
}

TEST_F(FileScannerTest, CompanionListMaySaveAByteOrderMark)
{
    put("Data/Models/tank.v3d", "m");
    // Left in place, the mark would end up inside the name, between "tank.v3d" and "_lod1".
    put("Data/Models/tank.v3d.nqem", "\xEF\xBB\xBF_lod1\n");
    EXPECT_EQ(FileScanner("data", "*.v3d", false).getAllFiles(),
              (std::vector<std::string>{"data\\models\\tank.v3d", "data\\models\\tank.v3d_lod1"}));
}
