// Small helpers shared by the core tests.
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Plain files of the working directory through the packages (added once a
// process); the directory cache forgets what an earlier test saw.
void usePlainFilePackage();

// A fresh directory under the test binary's directory, removed at the end.
class TempDir
{
  public:
    TempDir();
    ~TempDir();
    const std::filesystem::path &path() const { return dir; }
    std::string file(const std::string &name) const { return (dir / name).string(); }

  private:
    std::filesystem::path dir;
};

inline std::string readWholeFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline void writeWholeFile(const std::string &path, const std::string &text)
{
    std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!parent.empty())
        std::filesystem::create_directories(parent);
    std::ofstream(path, std::ios::binary) << text;
}

// Makes a fresh directory the working directory for the object's lifetime,
// its loose files read through the packages; the old directory is restored
// and the listing cache forgotten at the end.
class WorkingDir
{
  public:
    WorkingDir();
    ~WorkingDir();
    const TempDir &dir() const { return temp; }
    const std::filesystem::path &path() const { return temp.path(); }
    std::string file(const std::string &name) const { return temp.file(name); }

  private:
    TempDir temp;
    std::filesystem::path old;
};

// Makes a fresh directory the working directory for the object's lifetime,
// with the process log ("log.txt" there) at debug level; the log is closed
// and the old directory restored at the end.
class LoggedWorkingDir
{
  public:
    LoggedWorkingDir();
    ~LoggedWorkingDir();
    const TempDir &dir() const { return temp; }
    std::string log() const { return readWholeFile(temp.file("log.txt")); }

  private:
    TempDir temp;
    std::filesystem::path old;
};
