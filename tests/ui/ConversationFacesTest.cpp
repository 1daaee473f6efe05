// Character messages in a mission: the speaker's face beside the text, a
// lip-synced speaker's talking head from its portrait's render target, and
// the portraits drawn into those targets while a conversation shows.
#include "tests/support/ScriptLines.h"
#include "CombatTestSupport.h"

#include "game/Character.h"
#include "script/Script.h"
#include "script/ScriptManager.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "sound/LipsyncManager.h"
#include "terrain/objects/SceneFile.h"
#include "ui/CombatMessageWindow.h"
#include "ui/CombatWindow.h"
#include "ui/SmallWindows.h"
#include "units/Unit.h"

#include "gui/WexelButton.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
class ConversationFaces : public CombatTest
{
  protected:
    void SetUp() override
    {
        CombatTest::SetUp();
        setLocale("gui_message_face1_position_x = 20\ngui_message_face1_position_y = 20\n"
                  "gui_message_face1_size_x = 96\ngui_message_face1_size_y = 112\n");
        // Messages show their own text: a subtitle bank without entries.
        engine->files.put("Data/Locales/configuration.txt",
                          "Gui\n{\nData/Locales/hud.txt\n}\nSubtitles\n{\n}\n");
        engine->files.put(
            "Data/Animations/lipsync.txt",
            "sample_rate = 40\nCharacters\n{\n  pilot\n  {\n  picture = Data/red.png\n  }\n}\n");
        engine->files.put("Data/Characters/pilot.txt",
                          "name=\"Pilot\"\nlipsyncid=\"pilot\"\nmessageimage=\"Data/red.png\"\n");
        engine->files.put("Data/Characters/grunt.txt", "name=\"Grunt\"\nmessageimage=\"Data/red.png\"\n"
                                                       "image=\"Data/red.png\"\niconimage=\"Data/red.png\"\n");
        game::SceneFile scene = flatGround();
        const std::vector<uint8_t> bytes = game::writeSceneFile(scene, 8);
        engine->files.put("m/scene.bin", std::string(bytes.begin(), bytes.end()));
        gameUI->loadTerrain(game->getGameMap(), "m");
        ui::GUIImageHolder::setGUI(wexel.get());
        gameUI->openCombatWindow(0, false);
        window = gameUI->getCombatWindow(0);
        log.clear();
    }
    void TearDown() override
    {
        unit.setCharacter(nullptr);
        ScriptManager::cleanInstance();
        Script::deleteAllGlobalVariables();
        // The shared faces go with the GUI they were made in.
        ui::GUIImageHolder::setGUI(nullptr);
        CombatTest::TearDown();
    }
    // Runs the statements with the unit as the current one.
    void run(const std::string &body) { runScriptLinesFor(*game, &unit, body); }
    void speak(const char *characterFile)
    {
        // The unit lets go of the old character before it is freed.
        unit.setCharacter(nullptr);
        character = characterFile != nullptr ? std::make_unique<game::Character>(characterFile) : nullptr;
        unit.setCharacter(character.get());
    }
    IWexelImage *faceShown(ui::CombatMessageWindow *side)
    {
        return side->getFaceButton() != nullptr ? side->getFaceButton()->GetDisabledImage() : nullptr;
    }

    ui::CombatWindow *window = nullptr;
    game::Unit unit;
    std::unique_ptr<game::Character> character;
};
} // namespace

TEST_F(ConversationFaces, TheSpeakersFaceGoesWithItsText)
{
    ASSERT_NE(window, nullptr);
    ASSERT_NE(gameUI->getLipsyncManager(), nullptr);
    const std::string inactive =
        "GameScripting::process - Attempt to characterMessage when lipsync manager is inactive.";
    enum Face
    {
        None,
        MessageImage,
        LeftHead,
        RightHead
    };
    struct Case
    {
        const char *character;
        const char *before; // script lines run first
        bool rightSide;
        Face face;
        bool warned;
    } cases[] = {
        {nullptr, "", false, None, false},
        {"Data/Characters/grunt.txt", "", false, MessageImage, false},
        // Lip-synced: the talking head, with a warning while no
        // conversation shows.
        {"Data/Characters/pilot.txt", "", false, LeftHead, true},
        {"Data/Characters/pilot.txt", "startConversation\nsetConversationUnitLeft", false, LeftHead, false},
        {"Data/Characters/pilot.txt", "startConversation\nsetConversationUnitRight", true, RightHead, false},
    };
    for (const Case &c : cases)
    {
        const std::string what = std::string(c.character ? c.character : "no character") + " / " + c.before;
        run("endConversation");
        window->clearConverseMessages();
        speak(c.character);
        log.clear();
        run(std::string(c.before) + "\ncharacterMessage hello");
        ui::CombatMessageWindow *side = c.rightSide ? window->getFace2Window() : window->getFace1Window();
        ASSERT_NE(side->getLabel(), nullptr) << what;
        IWexelImage *expected = nullptr;
        if (c.face == MessageImage)
            expected = character->getMessageImage()->getImage();
        else if (c.face == LeftHead || c.face == RightHead)
            expected = ui::GUIImageHolder::getSharedFace(c.face == RightHead ? 1 : 0)->getImage();
        EXPECT_EQ(faceShown(side), expected) << what;
        if (c.face != None) {
            EXPECT_NE(expected, nullptr) << what;
        }
        EXPECT_EQ(log.contains(inactive), c.warned) << what;
    }
    EXPECT_NE(ui::GUIImageHolder::getSharedFace(0)->getImage(), nullptr) << "render target 0 as an image";
    EXPECT_EQ(ui::GUIImageHolder::getSharedFace(0), ui::GUIImageHolder::getSharedFace(0)) << "made once";
    EXPECT_EQ(ui::GUIImageHolder::getSharedFace(2), nullptr);
}

// A character's portrait and icon load from their files at first use and
// stay; a character without them has none.
TEST_F(ConversationFaces, PortraitAndIconImagesLoadFromTheirFiles)
{
    game::Character grunt("Data/Characters/grunt.txt");
    ASSERT_NE(grunt.getImage(), nullptr);
    EXPECT_NE(grunt.getImage()->getImage(), nullptr);
    ASSERT_NE(grunt.getIconImage(), nullptr);
    EXPECT_NE(grunt.getIconImage()->getImage(), nullptr);
    EXPECT_EQ(grunt.getIconImage(), grunt.getIconImage()) << "loaded once";
    game::Character pilot("Data/Characters/pilot.txt");
    EXPECT_EQ(pilot.getImage(), nullptr);
    EXPECT_EQ(pilot.getIconImage(), nullptr);
}

TEST_F(ConversationFaces, ThePortraitIsDrawnIntoItsTargetAndShownBesideTheText)
{
    ASSERT_NE(window, nullptr);
    speak("Data/Characters/pilot.txt");
    run("startConversation\nsetConversationUnitLeft\ncharacterMessage hello");
    gameUI->runUI(16);
    // The pilot's picture over the whole of render target 0.
    const sfx::LipsyncFaceSlot &left = gameUI->getLipsyncManager()->getFaceSlot(0);
    ASSERT_EQ(left.scene->getLastFrameDrawCalls().size(), 1u);
    EXPECT_EQ(left.scene->getLastFrameDrawCalls()[0].name, "lipsync");
    EXPECT_EQ(left.renderTarget, engine->engine->getRenderTargetTexture(0));
    // The window's frame shows that target where the face goes.
    engine->render();
    bool shown = false;
    for (const Vrell3D_DrawCall &call : engine->calls())
        if (call.name == "user_defined" && call.x == 20 && call.y == 20 && call.width == 96 &&
            call.height == 112)
            shown = true;
    EXPECT_TRUE(shown) << "the face image of render target 0";

    // Once the conversation ends, the portraits stand still and empty.
    run("endConversation");
    EXPECT_TRUE(gameUI->getLipsyncManager()->getCharacterId(0).empty());
    EXPECT_FALSE(gameUI->getLipsyncManager()->isActive());
}
