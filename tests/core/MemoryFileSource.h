// Whole files held in memory, by name in any letter case (as the package
// layer resolves them): a file source for tests of the engine, the GUI
// driver and the script loader. An exact match wins.
#pragma once
#include "core/FileSource.h"

#include <algorithm>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

struct MemoryFiles final : IFileSource
{
    std::map<std::string, std::vector<unsigned char>> files;

    bool readFile(const std::string &name, std::vector<unsigned char> &data) override
    {
        auto found = files.find(name);
        if (found == files.end())
            found = std::find_if(files.begin(), files.end(),
                                 [&](const auto &entry)
                                 { return strcasecmp(entry.first.c_str(), name.c_str()) == 0; });
        if (found == files.end())
            return false;
        data = found->second;
        return true;
    }
    void put(const std::string &name, const std::string &text)
    {
        files[name].assign(text.begin(), text.end());
    }
};
