// Direct opens of game, mod and developer files take regular files only: a
// named pipe where a file should be would block the open for good, and a
// device such as the zero device never ends.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace norquell
{
namespace filesystem
{

// True for an existing regular file (links followed). A path that exists but
// is something else (pipe, device, socket) is refused with
// "<who> - <path> is not a regular file, not read."; a missing path or a
// directory is refused quietly, as a missing file always was.
bool isRegularFileToRead(const std::string &path, const char *who);

// fopen(path, "rb") of a regular file only, checked on the opened file
// itself: the open does not wait for a pipe's writer. Null as above.
FILE *openRegularFile(const std::string &path, const char *who);

// fopen(path, mode) for writing ("wb" or "ab") of a regular file only: a
// named pipe by that name (a mod folder may hold one) would hold the open
// until something reads it. Null, and with who a line naming the file,
// when the name is taken by something else.
FILE *openRegularFileForWriting(const std::string &path, const char *mode, const char *who);

enum class ReadResult
{
    ok,
    missing,    // no such file (or a directory): no log line
    refused,    // not a regular file, or larger than the limit: logged
    readFailed, // logged
};

// The whole regular file into text when it holds at most limit bytes; a
// larger one is refused with "<who> - <path> is larger than <limit> bytes,
// not read." before anything is read. text is empty unless the result is ok.
ReadResult readRegularFile(const std::string &path, std::string &text, size_t limit, const char *who);

} // namespace filesystem
} // namespace norquell
