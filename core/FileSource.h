// Whole-file reads for the services below the game (the engine stand-in):
// the file package manager answers them; DiskFileSource reads plain files.
#pragma once
#include <string>
#include <vector>

class IFileSource
{
  public:
    virtual ~IFileSource() = default;
    // False, with data left empty, when no file of that name can be read.
    virtual bool readFile(const std::string &name, std::vector<unsigned char> &data) = 0;
};

class DiskFileSource final : public IFileSource
{
  public:
    bool readFile(const std::string &name, std::vector<unsigned char> &data) override;
};
