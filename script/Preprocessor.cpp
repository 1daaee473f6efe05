// Running the external preprocessor and taking over its output.
#include "script/Preprocessor.h"

#include "core/DirectoryCache.h"
#include "core/Logger.h"
#include "script/HiddenCommand.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace
{
bool fileExists(const char *name)
{
    std::error_code error;
    return std::filesystem::is_regular_file(name, error);
}

void removeFile(const char *name)
{
    std::error_code ignored;
    std::filesystem::remove(name, ignored);
}

// A file name with blanks is quoted, so that it stays one argument.
std::string quoted(const std::string &name)
{
    return name.find_first_of(" \t") == std::string::npos ? name : "\"" + name + "\"";
}
} // namespace

bool Preprocessor::takeErrors()
{
    if (!fileExists(errorFile))
        return false;
    // A program gone wrong may write without end: the log takes the start.
    std::error_code error;
    uintmax_t size = std::filesystem::file_size(errorFile, error);
    if (error)
        size = 0;
    std::ifstream in(errorFile, std::ios::binary);
    std::string text(errorTextLimit, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    bool cut = text.size() == errorTextLimit && in.peek() != std::char_traits<char>::eof();
    in.close();
    removeFile(errorFile);
    if (text.empty())
        return false;
    Logger *log = Logger::getInstance();
    log->error("Preprocess error, output follows...");
    log->error(text);
    if (cut)
        log->error(std::string("Preprocess error output cut after ") + std::to_string(errorTextLimit) +
                   " bytes of " + std::to_string(size) + " (" + errorFile + ").");
    return true;
}

bool Preprocessor::preprocess(const char *checkFile, const char *command, const char *inputFile,
                              const char *outputFile)
{
    Logger *log = Logger::getInstance();
    if (!checkFile || !*checkFile)
    {
        log->warning(
            "Preprocessor::preprocess - Preprocessing without checking not allowed (check option not "
            "specified).");
        return false;
    }
    if (!std::ifstream(checkFile))
    {
        log->warning(
            "Preprocessor::preprocess - Preprocessor check failed, preprocessor not will not be executed.");
        return false;
    }
    if (!command || !*command || !inputFile || !outputFile)
        return false;

    // Leftovers of an earlier run must not pass for this run's output.
    removeFile(outputTemporary);
    removeFile(errorFile);

    std::string commandLine = std::string(command) + " " + outputTemporary + " " + quoted(inputFile);
    log->debug("About to execute preprocessor...");
    log->debug(commandLine);
    int exitCode = 0;
    HiddenCommandResult result = runHiddenCommand(commandLine.c_str(), true, &exitCode);
    if (result == HiddenCommandResult::NotStarted)
        return false;
    if (result == HiddenCommandResult::TimedOut)
    {
        // Still running: what it has written so far is not a preprocessed file.
        log->error(
            "Preprocessor::preprocess - Preprocessor did not finish in time, the old preprocessed file is "
            "kept.");
        log->debug(outputFile);
        return false;
    }

    bool ok = !takeErrors();
    if (ok && exitCode != 0)
    {
        log->error("Preprocessor::preprocess - Preprocessor failed with exit code " +
                   std::to_string(exitCode) + ".");
        ok = false;
    }
    if (ok && !fileExists(outputTemporary))
    {
        log->error(
            "Preprocessor::preprocess - Preprocessor wrote no krps.tmp, the old preprocessed file is kept.");
        ok = false;
    }
    if (!ok)
    {
        // A failed run keeps the old file, so that the next load tries again
        // instead of taking broken output as up to date.
        removeFile(outputTemporary);
        return false;
    }

    std::string target = norquell::filesystem::DirectoryCache::getInstance().resolveForWrite(outputFile);
    std::error_code error;
    std::filesystem::rename(outputTemporary, target, error);
    if (error)
    {
        log->error("Preprocessor::preprocess - Failed to replace the preprocessed file: " + target);
        removeFile(outputTemporary);
        return false;
    }
    norquell::filesystem::DirectoryCache::getInstance().forget(target);
    return true;
}
