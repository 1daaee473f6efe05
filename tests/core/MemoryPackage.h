// An in-memory file package for tests of code that reads through the
// package manager.
#pragma once
#include "core/FilePackageManager.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>

class MemoryBuffer final : public norquell::filesystem::IInputStreamBuffer
{
  public:
    // A claimed size of -1 is the true one; others stand for an archive
    // member that claims more than it holds.
    explicit MemoryBuffer(std::string bytes, int claimedSize = -1)
        : bytes(std::move(bytes)), claimedSize(claimedSize)
    {
    }
    unsigned char readByte() override
    {
        if (position >= bytes.size())
        {
            eof = true;
            return 0;
        }
        return static_cast<unsigned char>(bytes[position++]);
    }
    bool isEof() const override { return eof || (position >= bytes.size() && !bytes.empty()); }
    int getSize() const override { return claimedSize >= 0 ? claimedSize : int(bytes.size()); }
    int read(char *buffer, int count) override
    {
        int got = int(std::min<size_t>(size_t(std::max(count, 0)), bytes.size() - position));
        memcpy(buffer, bytes.data() + position, size_t(got));
        memset(buffer + got, 0, size_t(count - got));
        position += size_t(got);
        if (got < count)
            eof = true;
        return got;
    }

  private:
    std::string bytes;
    int claimedSize;
    size_t position = 0;
    bool eof = false;
};

// Files by exact name ("/" separators); every name is listed by findFiles
// when it starts with the directory and ends with the text after "*".
class MemoryPackage final : public norquell::filesystem::IFilePackage
{
  public:
    std::map<std::string, std::string> files;
    std::map<std::string, int> claimedSizes;

    void findFiles(const std::string &directory, const std::string &pattern,
                   norquell::filesystem::IFileList &list) override
    {
        std::string suffix =
            pattern.substr(pattern.find('*') == std::string::npos ? 0 : pattern.find('*') + 1);
        for (auto &file : files)
            if (file.first.rfind(directory + "/", 0) == 0 && file.first.size() >= suffix.size() &&
                file.first.compare(file.first.size() - suffix.size(), suffix.size(), suffix) == 0)
                list.addFile(file.first);
    }
    norquell::filesystem::InputStream getFile(const std::string &path) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return norquell::filesystem::InputStream();
        auto claim = claimedSizes.find(path);
        return norquell::filesystem::InputStream(
            std::make_shared<MemoryBuffer>(it->second, claim == claimedSizes.end() ? -1 : claim->second));
    }
};
