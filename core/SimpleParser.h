// The light line reader for flat text files (lists of names, key = value
// tables): the whole file in one buffer, stepped line by line, with getters
// that point into the buffer so that no line costs an allocation.
#pragma once
#include <string>
#include <vector>

class SimpleParser
{
  public:
    SimpleParser() = default;
    SimpleParser(const SimpleParser &) = delete;
    SimpleParser &operator=(const SimpleParser &) = delete;

    // Reads the whole file through the packages; false (with an error line
    // naming the file) when it cannot be read or is larger than 64 MiB. A
    // leading UTF-8 byte order mark is skipped, here and in memory texts.
    bool loadFile(const char *fileName);
    // The same for bytes in memory, which are copied; the name (when given)
    // is the file the error lines name.
    void loadMemoryFile(const char *bytes, int byteCount, const std::string &name = std::string());

    // Steps to the next line; false at the end. Normal mode skips empty lines
    // and lines whose first non-blank characters are "//" or "#"; raw mode
    // returns every line.
    bool next(bool rawLines = false);
    // The current line, its key (before the first "=") and its value (after
    // it), trimmed of spaces and tabs; null when there is none. The pointers
    // stay valid until the next load.
    const char *getLine();
    const char *getKey();
    const char *getValue();

    // Logs the message with " (file NAME, line N)" appended.
    void error(const char *message) const;
    void error(const std::string &message) const { error(message.c_str()); }

    int getLineNumber() const { return lineNumber; }

  private:
    void reset();
    void take(const char *bytes, int byteCount);
    // Drops a leading byte order mark, ends the text and makes splitBuffer.
    void finishBuffer();
    // Trims trailing blanks by writing zeros; returns the first non-blank.
    static const char *trim(std::vector<char> &text, int start);

    std::vector<char> buffer;
    // A copy of buffer in which the first "=" of each stepped line is a zero.
    std::vector<char> splitBuffer;
    int position = 0;
    int lineStart = -1;
    int keyStart = -1;
    int valueStart = -1;
    std::string fileName;
    int lineNumber = 0;
    int length = -1;
};
