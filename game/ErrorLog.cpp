// Copies the error and warning lines of "log.txt" into "log_errors.txt",
// turning script references "(file a.krps, line 12)" into "a.krs:12: ".
#include "game/Shell.h"

#include "core/AtomicFile.h"
#include "core/RegularFile.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

namespace shell
{
namespace
{
bool startsWith(std::string_view line, std::string_view prefix)
{
    return line.substr(0, prefix.size()) == prefix;
}

// Writes one copied line: "file:line: message" where the message names its
// script position, else the message alone, without its level prefix.
void writeErrorLine(FILE *out, std::string_view line)
{
    std::string message(line);
    for (std::string_view prefix : {"ERROR: ", "WARNING: "})
    {
        if (startsWith(message, prefix))
        {
            message.erase(0, prefix.size());
            break;
        }
    }
    size_t reference = message.find("(file ");
    if (reference != std::string::npos)
    {
        size_t nameStart = reference + 6;
        size_t nameEnd = message.find_first_of(",)", nameStart);
        if (nameEnd != std::string::npos)
        {
            std::string file = message.substr(nameStart, nameEnd - nameStart);
            size_t krps = file.find(".krps");
            if (krps != std::string::npos)
                file.replace(krps, 5, ".krs");
            std::string rest = message.substr(nameEnd);
            message.resize(reference);
            fprintf(out, "%s:", file.c_str());
            size_t lineWord = rest.find("line ");
            if (lineWord != std::string::npos)
            {
                size_t numberStart = lineWord + 5;
                size_t numberEnd = rest.find_first_of(",)", numberStart);
                if (numberEnd != std::string::npos)
                {
                    std::string number = rest.substr(numberStart, numberEnd - numberStart);
                    fprintf(out, "%s: ", atoi(number.c_str()) == 0 ? "1" : number.c_str());
                }
            }
        }
    }
    fprintf(out, "%s\r\n", message.c_str());
}
} // namespace

bool extractErrorLog(const char *logFile, const char *errorFile)
{
    // log.txt may be a pipe in a mod's folder: the read must not wait on it.
    FILE *in = logFile != nullptr ? norquell::filesystem::openRegularFile(logFile, "extractErrorLog") : nullptr;
    if (in == nullptr)
        return false;
    std::string text;
    char chunk[65536];
    size_t got;
    while ((got = fread(chunk, 1, sizeof(chunk), in)) > 0)
        text.append(chunk, got);
    fclose(in);
    if (text.empty())
        return false;

    // Written whole or not at all, like every file the game writes.
    std::unique_ptr<AtomicFileWriter> writer;
    FILE *out = nullptr;
    bool continuation = false;
    bool found = false;
    // The first line is the log's date head; every line after a line end is
    // looked at.
    size_t position = text.find_first_of(std::string_view("\n\0", 2));
    while (position != std::string::npos && position + 1 < text.size())
    {
        size_t start = position + 1;
        size_t end = text.find_first_of(std::string_view("\n\0", 2), start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (char &c : line)
        {
            if (c == '\r')
                c = ' ';
        }
        position = end;

        if (startsWith(line, "INFO: ") || startsWith(line, "DEBUG: "))
        {
            continuation = false;
            continue;
        }
        if (!(startsWith(line, "ERROR: ") || startsWith(line, "WARNING: ") || continuation))
            continue;
        if (out == nullptr)
        {
            writer = std::make_unique<AtomicFileWriter>(errorFile);
            out = writer->stream();
            if (out == nullptr)
                return false;
            fprintf(out, "\r\n*** Errors/warnings found - See \"log.txt\" for details. ***\r\n\r\n");
        }
        writeErrorLine(out, line);
        continuation = true;
        found = true;
    }
    if (writer == nullptr)
        return found;
    if (ferror(out))
        writer->markFailed();
    return writer->commit() && found;
}

} // namespace shell
