// A launcher run in a fresh start directory, on the memory dialogs, with the
// programs it starts recorded instead of run.
#pragma once

#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "launcher/LauncherApplication.h"
#include "launcher/ProgramStarter.h"

#include "../core/LooseFilesTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

// Builds a launcher that tests can drive without real dialogs or started programs. A test writes
// its files with putData and putSettings, calls start, and then works on the pages of the
// application's window. What the launcher would have started arrives in the starter, which answers
// true each time, so the launcher goes on as after a success. TearDown takes the launcher down
// before the shared managers, which are dropped so that the next test begins with its own.
struct RecordingStarter : norquell::launcher::IProgramStarter
{
    bool startProgram(const std::vector<std::string> &argv) override
    {
        programs.push_back(argv);
        // Read at the moment of the call, because the current directory may differ later;
        // directories[i] belongs to programs[i].
        directories.push_back(std::filesystem::current_path().string());
        return true;
    }
    bool openDocument(const std::string &path) override
    {
        documents.push_back(path);
        return true;
    }
    bool runHiddenCommand(const std::string &commandLine) override
    {
        commands.push_back(commandLine);
        return true;
    }
    std::vector<std::vector<std::string>> programs;
    std::vector<std::string> directories;
    std::vector<std::string> documents;
    std::vector<std::string> commands;
};

class LauncherTest : public LooseFilesTest
{
  protected:
    void TearDown() override
    {
        // The application goes first, since it was built on the dialog system and the starter; the
        // base class cleans up last.
        application.reset();
        game::KRLocaleManager::cleanInstance();
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
        LooseFilesTest::TearDown();
    }

    // Locale texts (English only) and a settings file; paths are relative to
    // the start directory.
    void putData(const std::string &root = ".")
    {
        // With root "Mod" the files land in Mod/Data/Locales, but the path inside
        // configuration.txt stays Data/Locales/gui_$$.txt, without the root.
        put(root + "/Data/Locales/locales.txt", "Ids\n{\n0 = en\n1 = fi\n}\n");
        put(root + "/Data/Locales/configuration.txt", "Gui\n{\nData/Locales/gui_$$.txt\n}\n");
        put(root + "/Data/Locales/gui_en.txt", "launcher_launch = Launch\nlauncher_no_mod = (no mod)\n"
                                               "res_small = 800 x 600\nres_large = 1024 x 768\n"
                                               "lang_en = English\nlang_fi = Finnish\n"
                                               "detail_low = Low\ndetail_lower = Low detail\n");
    }
    void putSettings(const std::string &text) { put("Config/launcher.txt", text); }

    void start()
    {
        // Made anew before the application exists, so that the application does not meet the
        // manager of an earlier test.
        norquell::launcher::recreateModManager();
        system = dialog::createMemoryDialogSystem();
        application = std::make_unique<norquell::launcher::LauncherApplication>(*system, starter);
    }
    dialog::IDialogWindow &launchPage() { return application->getWindow().getLaunchPage().getDialog(); }
    dialog::IDialogWindow &advancedPage() { return application->getWindow().getAdvancedPage().getDialog(); }

    // Declared before the application, which refers to it and to the dialog system: members are
    // destroyed in reverse order.
    RecordingStarter starter;
    std::unique_ptr<dialog::IDialogSystem> system;
    std::unique_ptr<norquell::launcher::LauncherApplication> application;
};

// Text for putSettings. Names such as res_small are keys that putData gives a text; the Sounds
// choices true and false have none there.
inline const char *const resolutionSettings = "Resolution\n{\n"
                                              "res_small\n{\n_POSITION = 0\nscreen_width = 800\nscreen_height = 600\n}\n"
                                              "res_large\n{\n_POSITION = 1\nscreen_width = 1024\nscreen_height = 768\n}\n"
                                              "}\n"
                                              "Language\n{\n"
                                              "lang_en\n{\n_POSITION = 0\nmenu_language = 0\n}\n"
                                              "lang_fi\n{\n_POSITION = 1\nmenu_language = 1\n}\n"
                                              "}\n"
                                              "Sounds\n{\ntrue\n{\nsounds_enabled = 1\n}\n"
                                              "false\n{\nsounds_enabled = 0\n}\n}\n";
