// The external preprocessor of script (and animation set) sources: a program
// named by an option, run hidden with "krps.tmp" and the source file.
#pragma once
#include <cstddef>

class Preprocessor
{
  public:
    // The program must write the preprocessed text to "krps.tmp" in the
    // working directory and its errors to "serr.tmp". On success "krps.tmp"
    // replaces outputFile. False, with a log line, when the check file is not
    // named or missing, the command is empty, the program does not start,
    // outlives the wait, writes no "krps.tmp" or reports errors; outputFile is
    // then left as it was.
    static bool preprocess(const char *checkFile, const char *command, const char *inputFile,
                           const char *outputFile);

    // Logs and removes the error file the program wrote, no more than its
    // first errorTextLimit bytes; true when it held anything.
    static bool takeErrors();

    static constexpr const char *outputTemporary = "krps.tmp";
    static constexpr const char *errorFile = "serr.tmp";
    static constexpr size_t errorTextLimit = 64 << 10;
};
