// Loose locale files in a working directory of the test's own: the languages
// named in "Data/Locales/locales.txt" and one Gui bank of texts. The locale,
// option and configuration singletons start and end clean.
#pragma once
#include "core/GameConfigs.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "tests/core/TestHelpers.h"

#include <string>

class LocaleFiles
{
  public:
    LocaleFiles(const std::string &bank, const std::string &texts, const std::string &ids = "0 = en\n")
    {
        game::KRLocaleManager::cleanInstance();
        writeWholeFile("Data/Locales/locales.txt", "Ids\n{\n" + ids + "}\n");
        writeWholeFile("Data/Locales/configuration.txt", "Gui\n{\n" + bank + "\n}\n");
        writeWholeFile(bank, texts);
    }
    ~LocaleFiles()
    {
        game::KRLocaleManager::cleanInstance();
        game::GameOptionManager::cleanInstance();
        game::GameConfigs::cleanInstance();
    }
    LocaleFiles(const LocaleFiles &) = delete;
    LocaleFiles &operator=(const LocaleFiles &) = delete;

  private:
    WorkingDir dir; // made before the files are written, left after they are cleaned
};
