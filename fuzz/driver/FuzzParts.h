// For fuzz targets whose input holds several files: the input split at lines
// "----" into at most a given number of parts (the last part keeps the
// rest), and each part written whole as a file of the target's temporary
// working directory, its folders made as needed.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

inline std::vector<std::string> fuzzParts(const uint8_t *data, size_t size, size_t most)
{
    std::string input(reinterpret_cast<const char *>(data), size);
    std::vector<std::string> parts;
    size_t start = 0;
    while (parts.size() + 1 < most)
    {
        size_t split = input.find("\n----\n", start);
        if (split == std::string::npos)
            break;
        parts.push_back(input.substr(start, split - start));
        start = split + 6;
    }
    parts.push_back(input.substr(start));
    return parts;
}

// False when the file could not be written whole. Its folders are made
// only when it cannot be opened: inputs after the first find them.
inline bool putFuzzFile(const std::string &name, const std::string &text)
{
    FILE *file = fopen(name.c_str(), "wb");
    if (file == nullptr)
    {
        std::filesystem::path folder = std::filesystem::path(name).parent_path();
        std::error_code error;
        if (!folder.empty())
            std::filesystem::create_directories(folder, error);
        file = fopen(name.c_str(), "wb");
    }
    if (file == nullptr)
        return false;
    bool written = text.empty() || fwrite(text.data(), 1, text.size(), file) == text.size();
    return fclose(file) == 0 && written;
}
