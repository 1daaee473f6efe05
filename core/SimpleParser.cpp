// SimpleParser: loads a text whole, then cuts its lines in place.
#include "core/SimpleParser.h"

#include "core/Conversion.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/TextUtils.h"

#include <cstring>

void SimpleParser::reset()
{
    buffer.clear();
    splitBuffer.clear();
    position = 0;
    lineStart = keyStart = valueStart = -1;
    fileName.clear();
    lineNumber = 0;
    length = -1;
}

void SimpleParser::take(const char *bytes, int byteCount)
{
    if (byteCount < 0)
        byteCount = 0;
    buffer.assign(bytes, bytes + byteCount);
    finishBuffer();
}

void SimpleParser::finishBuffer()
{
    // A byte order mark, as editors write it, is no part of the first line.
    size_t bom = utf8BomLength(buffer.data(), buffer.size());
    if (bom > 0)
        buffer.erase(buffer.begin(), buffer.begin() + std::ptrdiff_t(bom));
    // Every line, the last one too, ends with a line feed.
    if (buffer.empty() || buffer.back() != '\n')
        buffer.push_back('\n');
    length = static_cast<int>(buffer.size());
    buffer.push_back('\0');
    splitBuffer = buffer;
}

bool SimpleParser::loadFile(const char *name)
{
    reset();
    fileName = name ? name : "";
    NqFile *file = name ? nq_fopen(name, "rb") : nullptr;
    if (file == nullptr)
    {
        error("SimpleParser::loadFile - Could not open file.");
        return false;
    }
    size_t size = nq_fsize(file);
    if (size > size_t(norquell::filesystem::maxTextFileBytes))
    {
        nq_fclose(file);
        error("SimpleParser::loadFile - File larger than " +
              std::to_string(norquell::filesystem::maxTextFileBytes) + " bytes, not read.");
        return false;
    }
    // Read straight into the line buffer: the size is the package's own
    // (bounded) word for it.
    buffer.resize(size);
    size_t got = size == 0 ? 0 : nq_fread(buffer.data(), 1, size, file);
    nq_fclose(file);
    if (got < size)
    {
        buffer.clear();
        error("SimpleParser::loadFile - Error reading file.");
        return false;
    }
    finishBuffer();
    return true;
}

void SimpleParser::loadMemoryFile(const char *bytes, int byteCount, const std::string &name)
{
    reset();
    if (!name.empty())
        fileName = name;
    if (bytes == nullptr)
        byteCount = 0;
    take(bytes, byteCount);
}

// Line: bytes up to a line feed. A carriage return or zero byte also ends a
// line (a CR directly before LF is part of that line end, so CR LF and LF
// text give the same lines and line numbers). Normal mode skips empty lines
// and comment lines ("//" or "#" after leading blanks).
bool SimpleParser::next(bool rawLines)
{
    lineStart = keyStart = valueStart = -1;
    if (length <= 0)
        return false;
    for (int i = position; i <= length; ++i)
    {
        char c = buffer[i];
        if (c == '=' && keyStart == -1)
        {
            keyStart = position;
            valueStart = i + 1;
            splitBuffer[i] = '\0';
            continue;
        }
        if (c == '\r' && i + 1 <= length && buffer[i + 1] == '\n')
        {
            buffer[i] = '\0';
            splitBuffer[i] = '\0';
            continue;
        }
        if (c == '\n')
        {
            ++lineNumber;
            if (rawLines)
            {
                buffer[i] = '\0';
                splitBuffer[i] = '\0';
                lineStart = position;
                position = i + 1;
                return true;
            }
        }
        if (c != '\n' && c != '\r' && c != '\0')
            continue;
        buffer[i] = '\0';
        splitBuffer[i] = '\0';
        if (rawLines)
            continue;
        const char *line = &buffer[position];
        while (*line == ' ' || *line == '\t')
            ++line;
        bool comment = (line[0] == '/' && line[1] == '/') || line[0] == '#';
        if (buffer[position] != '\0' && !comment)
        {
            lineStart = position;
            position = i + 1;
            return true;
        }
        keyStart = valueStart = -1;
        position = i + 1;
    }
    lineStart = keyStart = valueStart = -1;
    position = length + 1;
    return false;
}

const char *SimpleParser::trim(std::vector<char> &text, int start)
{
    int end = start + static_cast<int>(strlen(&text[start]));
    while (end > start && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        text[--end] = '\0';
    while (text[start] == ' ' || text[start] == '\t')
        ++start;
    return &text[start];
}

const char *SimpleParser::getLine()
{
    return lineStart < 0 ? nullptr : trim(buffer, lineStart);
}
const char *SimpleParser::getKey()
{
    return keyStart < 0 ? nullptr : trim(splitBuffer, keyStart);
}
const char *SimpleParser::getValue()
{
    return valueStart < 0 ? nullptr : trim(splitBuffer, valueStart);
}

void SimpleParser::error(const char *message) const
{
    std::string text = message ? message : "(null)";
    text += " (file ";
    text += fileName;
    text += ", line ";
    text += intToString(lineNumber);
    text += ")";
    Logger::getInstance()->error(text);
}
