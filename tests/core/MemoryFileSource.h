// Whole files held in memory, by the exact name asked for: a file source for
// tests of the engine, the GUI driver and the script loader.
#pragma once
#include "core/FileSource.h"

#include <map>
#include <string>
#include <vector>

struct MemoryFiles final : IFileSource
{
    std::map<std::string, std::vector<unsigned char>> files;

    bool readFile(const std::string &name, std::vector<unsigned char> &data) override
    {
        auto found = files.find(name);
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
