// The demo's sound data with sound off: its crate, ground and Varn tail
// materials name sounds it has, and its outdoor ambience is the wind, loaded and run
// without an error line.
#include "../core/LogCapture.h"
#include "../core/TestHelpers.h"

#include "core/DirectoryCache.h"
#include "core/FilePackageManager.h"
#include "core/StandardPackage.h"
#include "sound/AmbientAreaManager.h"
#include "sound/SoundMaterialParser.h"
#include "sound/WaveFileReader.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
namespace fs = std::filesystem;

// Plays the sound data's parsers and ambience against a private copy of the demo's Data. SetUp
// makes the copy the working directory, so relative names such as "Data/Ambient/demo_areas.txt"
// resolve inside it, and TearDown goes back to the old one. The directory cache is cleared at both
// moves, since it is shared by the whole process. The captured log starts empty after the setup
// and is judged at the end of the test.
class DemoSound : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        static bool added = false;
        // The package manager is a singleton that outlives each fixture, so the static flag keeps
        // a later SetUp from adding the package a second time.
        if (!added)
            norquell::filesystem::FilePackageManager::getInstance().addPackage(
                std::make_shared<norquell::filesystem::StandardPackage>(), 999);
        added = true;
        const fs::path demo = fs::path(VARN_SOURCE_DIR) / "demo";
        ASSERT_TRUE(fs::exists(demo / "Data/Sounds/Ambient/wind.wav")) << "build the varn_demo_data target";
        old = fs::current_path();
        fs::current_path(dir.path());
        fs::copy(demo / "Data", dir.path() / "Data", fs::copy_options::recursive);
        norquell::filesystem::DirectoryCache::getInstance().clear();
        log.clear();
    }
    void TearDown() override
    {
        fs::current_path(old);
        norquell::filesystem::DirectoryCache::getInstance().clear();
    }
    bool exists(const std::string &name)
    {
        // Asks the package manager, not the disk, so a name counts only when the game's own lookup
        // finds it.
        return !norquell::filesystem::FilePackageManager::getInstance().getFile(name).isEof();
    }
    int errors() { return log.count("", 1); }

    TempDir dir;
    fs::path old;
    LogCapture log;
};
} // namespace

TEST_F(DemoSound, MaterialsAndOutdoorWindWithSoundOff)
{
    sfx::SoundMaterialParser materials;
    for (const char *name : {"Crate", "Ground", "varn", "varn_body"})
    {
        const int index = materials.getMaterialIndexByName(name);
        // Index 0 fails too, and the test must stop here because the index is a subscript below.
        ASSERT_GT(index, 0) << name;
        ASSERT_FALSE(materials.materials[size_t(index)].sounds.empty()) << name;
        for (const std::string &sound : materials.materials[size_t(index)].sounds)
            EXPECT_TRUE(exists(sound)) << sound;
    }
    // The loop above has already proved both indices usable.
    EXPECT_LT(materials.materials[size_t(materials.getMaterialIndexByName("Crate"))].requiredForce,
              materials.materials[size_t(materials.getMaterialIndexByName("Ground"))].requiredForce);

    sfx::AmbientAreaManager ambience(nullptr);
    ambience.loadAreaFile("Data/Ambient/demo_areas.txt");
    const sfx::AmbientAreaDefinition &outdoor =
        ambience.getGroup(sfx::AmbientAreaTypeOutdoor).areas.at("Default");
    EXPECT_EQ(outdoor.file, "Data/Sounds/Ambient/wind.wav");
    EXPECT_TRUE(exists(outdoor.file));
    ambience.playAreaSounds();
    // Going indoors and back makes the outdoor area start again before the updates, 20 of 100
    // each.
    ambience.setAreaType(sfx::AmbientAreaTypeIndoor);
    ambience.setAreaType(sfx::AmbientAreaTypeOutdoor);
    for (int i = 0; i < 20; ++i)
        ambience.update(100);
    // The wind is a WAV the speech reader reads as well.
    sfx::WaveFileReader wave(outdoor.file);
    sfx::AmplitudeArray loudness;
    wave.readAmplitudeArray(40, loudness);
    // 6000 / 40 + 1 gives 151 entries.
    EXPECT_EQ(loudness.getSize(), 6000 / 40 + 1);
    EXPECT_EQ(errors(), 0);
    EXPECT_FALSE(log.contains("Unable to find default ambient group"));
}
