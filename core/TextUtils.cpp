// Text helpers: replace, trim, split, marker-aware search, UTF-8 and wide
// text, strict number readings, TextFileBuffer and TextFinder.
#include "core/TextUtils.h"

#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

// [SECTION] Free functions

std::string replaceString(const std::string &search, const std::string &replacement,
                          const std::string &source, int count)
{
    // An empty search text would be found at each position without moving on. A negative count
    // replaces all matches.
    if (search.empty() || count == 0)
        return source;
    std::string result;
    result.reserve(source.size());
    size_t from = 0;
    int replaced = 0;
    while (count < 0 || replaced < count)
    {
        size_t found = source.find(search, from);
        if (found == std::string::npos)
            break;
        result.append(source, from, found - from);
        result += replacement;
        // The search goes on behind the match in source, so the replacement is never searched
        // itself: "a" to "aa" in "aba" gives "aabaa" and ends.
        from = found + search.size();
        ++replaced;
    }
    result.append(source, from, std::string::npos);
    return result;
}

// Takes off spaces and tabs only; a carriage return or line feed at the end stays and also shields
// blanks before it.
std::string trimString(const std::string &text)
{
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return std::string();
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Empty pieces are dropped, so "a,,b," split at "," gives "a" and "b". An empty separator gives
// the whole text as one piece, or none for an empty text.
std::vector<std::string> splitString(const std::string &text, const std::string &separator)
{
    std::vector<std::string> pieces;
    if (separator.empty())
    {
        if (!text.empty())
            pieces.push_back(text);
        return pieces;
    }
    size_t from = 0;
    while (from <= text.size())
    {
        size_t found = text.find(separator, from);
        size_t end = found == std::string::npos ? text.size() : found;
        if (end > from)
            pieces.push_back(text.substr(from, end - from));
        if (found == std::string::npos)
            break;
        from = found + separator.size();
    }
    return pieces;
}

// Returns the offset of the first needle that does not lie between an open and a close marker, or
// -1. With markers "<" and ">", "x" in "<x>x" is found at 3: the match at 1 lies in the stretch
// from 0 to 2, and the search resumes at 3. Markers before start are not seen, so a start within a
// stretch counts as outside.
int findOutsideMarkers(const std::string &needle, const std::string &haystack, int start,
                       const std::string &openMarker, const std::string &closeMarker)
{
    size_t position = start < 0 ? 0 : static_cast<size_t>(start);
    while (position <= haystack.size())
    {
        size_t found = haystack.find(needle, position);
        if (found == std::string::npos)
            return -1;
        size_t open = openMarker.empty() ? std::string::npos : haystack.find(openMarker, position);
        // A match at the open marker itself still counts as outside; so does one that begins on
        // the close marker, tested below.
        if (open == std::string::npos || found <= open)
            return static_cast<int>(found);
        size_t close =
            closeMarker.empty() ? std::string::npos : haystack.find(closeMarker, open + openMarker.size());
        // A stretch that is never closed reaches to the end of the text, and the needle found lies
        // within it.
        if (close == std::string::npos)
            return -1;
        size_t after = close + closeMarker.size();
        if (found >= close && found < after)
            return static_cast<int>(found);
        // Inside the stretch, or behind it: go on after the stretch.
        position = after;
    }
    return -1;
}

size_t utf8BomLength(const char *bytes, size_t size)
{
    if (bytes != nullptr && size >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        return 3;
    return 0;
}

// Decodes UTF-8 into one wide character per code point. The bytes E2 82 AC give 2, then 0x82, then
// 0x20AC, as each following byte adds six bits. Malformed input does not stop the conversion.
void stringToWide(const std::string &text, std::wstring &result)
{
    constexpr wchar_t replacementChar = 0xFFFD;
    result.clear();
    result.reserve(text.size());
    const auto *bytes = reinterpret_cast<const unsigned char *>(text.data());
    size_t size = text.size();
    size_t i = 0;
    while (i < size)
    {
        unsigned char lead = bytes[i];
        if (lead < 0x80)
        {
            result.push_back(lead);
            ++i;
            continue;
        }
        int extra;
        char32_t code;
        char32_t minimum;
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            code = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            code = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            code = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            // A following byte without a lead, or a lead of 0xF8 and above, costs one byte and
            // gives one replacement character.
            result.push_back(replacementChar);
            ++i;
            continue;
        }
        int taken = 0;
        // Stops at the first byte that is not a following byte, so that byte is decoded afresh: E2
        // 82 41 gives a replacement character and then "A".
        while (taken < extra && i + 1 + taken < size && (bytes[i + 1 + taken] & 0xC0) == 0x80)
        {
            code = (code << 6) | (bytes[i + 1 + taken] & 0x3F);
            ++taken;
        }
        // The minimum refuses overlong forms: C0 80 would decode to 0, below 0x80. Surrogate
        // values are refused as well, since they are not characters of their own.
        if (taken < extra || code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            // The malformed sequence becomes one replacement character.
            result.push_back(replacementChar);
            i += 1 + taken;
            continue;
        }
        result.push_back(static_cast<wchar_t>(code));
        i += 1 + extra;
    }
}

// Takes each wide character as a whole code point, so surrogate halves are not joined but each
// replaced. 0xE9 is written as C3 A9: its top bits give 3 and its low six bits 0x29.
void wideToString(const std::wstring &text, std::string &result)
{
    result.clear();
    result.reserve(text.size());
    for (wchar_t wide : text)
    {
        auto code = static_cast<char32_t>(wide);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            code = 0xFFFD;
        if (code < 0x80)
        {
            result.push_back(static_cast<char>(code));
        }
        else if (code < 0x800)
        {
            result.push_back(static_cast<char>(0xC0 | (code >> 6)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else if (code < 0x10000)
        {
            result.push_back(static_cast<char>(0xE0 | (code >> 12)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
        else
        {
            result.push_back(static_cast<char>(0xF0 | (code >> 18)));
            result.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
            result.push_back(static_cast<char>(0x80 | (code & 0x3F)));
        }
    }
}

namespace
{
// Succeeds only if the number fills the text from end to end. from_chars skips no blanks and takes
// no plus sign, so " 5", "+5" and "5x" all fail, as does a value too large for T. On failure value
// may be unset and must not be read.
template <typename T> bool readWhole(const std::string &text, T &value)
{
    if (text.empty())
        return false;
    const char *end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end;
}
} // namespace

float stringToFloatOrDefault(const std::string &text, float defaultValue)
{
    float value;
    return readWhole(text, value) ? value : defaultValue;
}

int stringToIntOrDefault(const std::string &text, int defaultValue)
{
    int value;
    return readWhole(text, value) ? value : defaultValue;
}

bool stringToBoolOrDefault(const std::string &text, bool defaultValue)
{
    int value;
    // Words such as "true" and numbers other than 0 and 1 give the default.
    if (!readWhole(text, value) || (value != 0 && value != 1))
        return defaultValue;
    return value == 1;
}

// [SECTION] TextFileBuffer

namespace
{
// Room kept free behind the contents, so small inserts do not reallocate.
constexpr int spareRoom = 256;
} // namespace

TextFileBuffer::TextFileBuffer() = default;
TextFileBuffer::~TextFileBuffer() = default;

// Also drops the file name, so saveFile returns false for a cleared buffer.
void TextFileBuffer::clear()
{
    fileName.clear();
    hasFileName = false;
    text.clear();
    text.shrink_to_fit();
    selectionStart = 0;
    selectionEnd = 0;
    length = 0;
}

void TextFileBuffer::resetText()
{
    clear();
    // The vector is filled with zeros while length stays 0: length, not the vector's size, tells
    // how much is text.
    text.assign(spareRoom + 1, '\0');
}

// The old contents and name are gone even when loading fails, so a later saveFile cannot write the
// old text over the file that failed to load.
bool TextFileBuffer::loadFile(const char *name)
{
    clear();
    if (name == nullptr)
        return false;
    FILE *file = norquell::filesystem::openRegularFile(name, "TextFileBuffer::loadFile");
    if (file == nullptr)
        return false;
    // Stays -1 when the seek fails, and is then refused below along with a failed ftell.
    long size = -1;
    if (fseek(file, 0, SEEK_END) == 0)
        size = ftell(file);
    if (size > long(norquell::filesystem::maxTextFileBytes))
        Logger::getInstance()->error(std::string("TextFileBuffer::loadFile - ") + name + " is larger than " +
                                     std::to_string(norquell::filesystem::maxTextFileBytes) +
                                     " bytes, not read");
    if (size < 0 || size > long(norquell::filesystem::maxTextFileBytes) || fseek(file, 0, SEEK_SET) != 0)
    {
        fclose(file);
        return false;
    }
    text.assign(static_cast<size_t>(size) + spareRoom, '\0');
    // length follows what was really read, not the size asked for. The room behind it is already
    // zero.
    length = static_cast<int>(fread(text.data(), 1, static_cast<size_t>(size), file));
    fclose(file);
    // A byte order mark is no part of the text (and is not written back).
    size_t bom = utf8BomLength(text.data(), static_cast<size_t>(length));
    if (bom > 0)
    {
        text.erase(text.begin(), text.begin() + std::ptrdiff_t(bom));
        length -= static_cast<int>(bom);
    }
    text[length] = '\0';
    fileName = name;
    hasFileName = true;
    return true;
}

bool TextFileBuffer::saveFile()
{
    // A loaded empty file still has its spare room in text, so it passes this test and can be
    // saved as an empty file.
    if (!hasFileName || text.empty())
        return false;
    return writeFileAtomically(fileName, std::string_view(text.data(), static_cast<size_t>(length)));
}

void TextFileBuffer::setStartSelectionToBeginning()
{
    selectionStart = 0;
}
void TextFileBuffer::setEndSelectionToEnd()
{
    selectionEnd = length;
}

void TextFileBuffer::setSelectionToEnd()
{
    selectionStart = length;
    selectionEnd = length;
}

// The setters hold 0 <= selectionStart <= selectionEnd <= length: offsets are clamped, and the
// other end is dragged along when the two would cross. The copy, delete and insert methods use the
// offsets unchecked and rely on this.
void TextFileBuffer::setStartSelection(int offset)
{
    selectionStart = offset < 0 ? 0 : (offset > length ? length : offset);
    if (selectionEnd < selectionStart)
        selectionEnd = selectionStart;
}

void TextFileBuffer::setEndSelection(int offset)
{
    selectionEnd = offset < 0 ? 0 : (offset > length ? length : offset);
    if (selectionStart > selectionEnd)
        selectionStart = selectionEnd;
}

size_t TextFileBuffer::findFirst(const char *search) const
{
    if (search == nullptr || text.empty())
        return std::string_view::npos;
    // The view stops at length, so the zeros of the spare room are not searched.
    return std::string_view(text.data(), static_cast<size_t>(length)).find(search);
}

// Moves the start to the beginning of the line that holds the first match. In "ab\ncd\n", "d" is
// found at 4 and the line feed before it at 2, so the start becomes 3. Without a match the
// selection stays as it was.
bool TextFileBuffer::setStartSelectionToLineOf(const char *search)
{
    size_t found = findFirst(search);
    if (found == std::string_view::npos)
        return false;
    std::string_view contents(text.data(), static_cast<size_t>(length));
    // Looks only before the match, so a search text that itself begins with a line feed does not
    // find its own. At offset 0 there is nothing before it, and found - 1 would wrap round.
    size_t lineFeed = found == 0 ? std::string_view::npos : contents.rfind('\n', found - 1);
    setStartSelection(lineFeed == std::string_view::npos ? 0 : static_cast<int>(lineFeed + 1));
    return true;
}

// The end goes behind the line feed. After the example above, "d" sets it to 6, so deleteSelection
// removes "cd" with its line end and leaves no empty line. Both line methods search from the start
// of the text, not from the selection.
bool TextFileBuffer::setEndSelectionToLineEndOf(const char *search)
{
    size_t found = findFirst(search);
    if (found == std::string_view::npos)
        return false;
    std::string_view contents(text.data(), static_cast<size_t>(length));
    size_t lineFeed = contents.find('\n', found);
    setEndSelection(lineFeed == std::string_view::npos ? length : static_cast<int>(lineFeed + 1));
    return true;
}

void TextFileBuffer::deleteSelection()
{
    if (text.empty() || selectionEnd <= selectionStart)
    {
        selectionEnd = selectionStart;
        return;
    }
    int removed = selectionEnd - selectionStart;
    // The two ranges can overlap, which memmove allows and memcpy does not.
    memmove(text.data() + selectionStart, text.data() + selectionEnd,
            static_cast<size_t>(length - selectionEnd));
    length -= removed;
    text[length] = '\0';
    selectionEnd = selectionStart;
}

// Returns a new zero-terminated array that the caller must free with delete[]. An empty selection
// gives an empty string, not null.
char *TextFileBuffer::getSelectedText() const
{
    int size = selectionEnd > selectionStart ? selectionEnd - selectionStart : 0;
    char *copy = new char[size + 1];
    if (size > 0)
        memcpy(copy, text.data() + selectionStart, static_cast<size_t>(size));
    copy[size] = '\0';
    return copy;
}

// Needs an offset from 0 to length, and insert must not point into this buffer, since the resize
// can move it and the memmove shifts its bytes. The selection is left to the callers.
void TextFileBuffer::insertAt(int offset, const char *insert, int insertLength)
{
    // A file of 10 bytes has a vector of 266: an insert of 254 bytes still fits, while one of 255
    // makes it grow to 522, with spare room again.
    if (length + insertLength + 1 >= static_cast<int>(text.size()))
        text.resize(static_cast<size_t>(length + insertLength + spareRoom + 1), '\0');
    memmove(text.data() + offset + insertLength, text.data() + offset, static_cast<size_t>(length - offset));
    memcpy(text.data() + offset, insert, static_cast<size_t>(insertLength));
    length += insertLength;
    text[length] = '\0';
}

void TextFileBuffer::insertTextAtEndSelection(const char *insert)
{
    if (insert == nullptr)
        return;
    // The selection keeps its offsets, so the new text lies just behind it. A second insert goes
    // before the first one unless the end is moved in between.
    insertAt(selectionEnd, insert, static_cast<int>(strlen(insert)));
}

void TextFileBuffer::insertTextAtStartSelection(const char *insert)
{
    if (insert == nullptr)
        return;
    int insertLength = static_cast<int>(strlen(insert));
    insertAt(selectionStart, insert, insertLength);
    // Both ends move by the inserted length, so the same text stays selected and the new text lies
    // before it.
    selectionStart += insertLength;
    selectionEnd += insertLength;
}

// [SECTION] TextFinder

TextFinder::TextFinder(const char *source, bool skipComments)
    : text(source ? source : ""), length(static_cast<int>(text.size())), skipComments(skipComments)
{
}

// True when a "//" stands complete before offset on the same line. In "a // b" the "b" at 5 is
// commented out, as the slashes end at 4; the slashes at 2 are not, so they can be searched for
// themselves.
bool TextFinder::isCommentedOut(size_t offset) const
{
    size_t lineStart = offset == 0 ? 0 : text.rfind('\n', offset - 1);
    lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
    size_t slashes = text.find("//", lineStart);
    return slashes != std::string::npos && slashes + 2 <= offset;
}

int TextFinder::findNext(const char *search)
{
    if (position >= length || search == nullptr)
        return -1;
    // Begins one behind the last match, so repeated calls move on and overlapping matches are all
    // found: from position 0, "aa" in "xaaa" is found at 1 and then at 2.
    size_t from = static_cast<size_t>(position) + 1;
    for (;;)
    {
        size_t found = text.find(search, from);
        if (found == std::string::npos)
        {
            // Having run out, the finder stays at the end: further calls return -1 until
            // setPosition moves it back.
            position = length;
            return -1;
        }
        if (skipComments && isCommentedOut(found))
        {
            from = found + 1;
            continue;
        }
        position = static_cast<int>(found);
        return position;
    }
}

// Counts from the current position, not from the start of the text. With n of 0 or less it returns
// -1 and moves nothing.
int TextFinder::findNth(const char *search, int n)
{
    int result = -1;
    for (int i = 0; i < n; ++i)
    {
        result = findNext(search);
        if (result < 0)
            break;
    }
    return result;
}

int TextFinder::countOccurrences(const char *search)
{
    // findNext moves the position, so it is put back afterwards; the count covers only matches
    // behind it.
    int saved = position;
    int count = 0;
    while (findNext(search) >= 0)
        ++count;
    position = saved;
    return count;
}

void TextFinder::setPosition(int offset)
{
    // findNext starts one character behind this offset, so a match exactly on it is not reported.
    position = offset < 0 ? 0 : (offset > length ? length : offset);
}

std::string printableText(std::string_view text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        unsigned char byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text readable. Control characters
        // other than the tab become hex: a line feed is written as \x0a.
        if ((byte >= 0x20 && byte != 0x7f) || byte == '\t')
        {
            out += c;
            continue;
        }
        out += "\\x";
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

char16_t windows1252Character(unsigned char byte)
{
    // Only 0x80 to 0x9f need a table; the other bytes equal their Unicode number. The five bytes
    // without a character, such as 0x81, keep their own number.
    static const char16_t high[32] = {0x20ac, 0x81,   0x201a, 0x192,  0x201e, 0x2026, 0x2020, 0x2021,
                                      0x2c6,  0x2030, 0x160,  0x2039, 0x152,  0x8d,   0x17d,  0x8f,
                                      0x90,   0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                      0x2dc,  0x2122, 0x161,  0x203a, 0x153,  0x9d,   0x17e,  0x178};
    return byte >= 0x80 && byte < 0xa0 ? high[byte - 0x80] : char16_t(byte);
}

std::string windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
    {
        // The table's largest value is below 0x10000, so three bytes are enough: 0x80 becomes
        // 0x20ac and is written as E2 82 AC.
        char16_t code = windows1252Character(static_cast<unsigned char>(c));
        if (code < 0x80)
            out += char(code);
        else if (code < 0x800)
        {
            out += char(0xc0 | (code >> 6));
            out += char(0x80 | (code & 0x3f));
        }
        else
        {
            out += char(0xe0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3f));
            out += char(0x80 | (code & 0x3f));
        }
    }
    return out;
}
