// Small text helpers shared by the whole program: replacing, trimming and
// splitting, searching outside quoted stretches, UTF-8 and wide text, numbers
// with a fallback, an editable text file with a selection, a forward searcher.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A copy of source with up to count occurrences of search replaced, from the
// left (count -1: all). The search goes on behind each inserted replacement,
// so a replacement holding the search text is not replaced again. An empty
// search text replaces nothing.
std::string replaceString(const std::string &search, const std::string &replacement,
                          const std::string &source, int count = -1);
// A copy without leading and trailing spaces and tabs.
std::string trimString(const std::string &text);
// The non-empty pieces between occurrences of separator, left to right.
std::vector<std::string> splitString(const std::string &text, const std::string &separator);
// Offset of the first needle at or after start that lies outside every
// stretch from an opening marker to the next closing marker, or -1. A needle
// at the position of an opening marker counts as outside; an unclosed
// opening marker makes the rest of the haystack a stretch.
int findOutsideMarkers(const std::string &needle, const std::string &haystack, int start,
                       const std::string &openMarker, const std::string &closeMarker);

// 3 when the bytes begin with a UTF-8 byte order mark (EF BB BF), else 0.
// Every text reader skips it: editors write it, and it belongs to no line.
size_t utf8BomLength(const char *bytes, size_t size);

// The game's 8-bit texts (locale files among them) are in the Windows-1252
// code page, the one its bitmap fonts draw: one byte of it as Unicode (the
// five unassigned bytes stay as they are), and a whole text as UTF-8 for
// the libraries that take UTF-8 (the launcher's GTK dialogs).
char16_t windows1252Character(unsigned char byte);
std::string windows1252ToUtf8(std::string_view text);

// The text with every control byte (line ends and escape codes among them,
// not the tab) and DEL written as "\xNN": a read value quoted in a log line
// stays one line and carries no terminal codes.
std::string printableText(std::string_view text);

// UTF-8 to wide text (one wchar_t per code point) and back. Bytes that are no
// valid UTF-8 become U+FFFD; so do lone surrogates written out.
void stringToWide(const std::string &text, std::wstring &result);
void wideToString(const std::wstring &text, std::string &result);

// The whole text read as one value, or the default: no blanks around it,
// nothing after the number, and for bool the number 0 or 1.
float stringToFloatOrDefault(const std::string &text, float defaultValue);
int stringToIntOrDefault(const std::string &text, int defaultValue);
bool stringToBoolOrDefault(const std::string &text, bool defaultValue);

// An editable copy of a text file with a selection from selectionStart up to
// (not including) selectionEnd. Save games are written through it and
// recorded animation scripts edited in place.
class TextFileBuffer
{
  public:
    TextFileBuffer();
    ~TextFileBuffer();
    TextFileBuffer(const TextFileBuffer &) = delete;
    TextFileBuffer &operator=(const TextFileBuffer &) = delete;

    // Reads a plain file from the disk (not through the packages). False, with
    // an empty buffer, when it cannot be read.
    bool loadFile(const char *fileName);
    // Writes the contents over the file named at load: into a temporary file
    // beside it that is renamed over the old one. False without a name or text.
    bool saveFile();
    void clear();
    // Empties the buffer as clear() does but keeps an empty text to insert into.
    void resetText();

    void setStartSelectionToBeginning();
    void setEndSelectionToEnd();
    void setSelectionToEnd();
    void setStartSelection(int offset);
    void setEndSelection(int offset);
    // The selection start goes to the beginning of the line that holds the
    // first occurrence; false and nothing changed when there is none.
    bool setStartSelectionToLineOf(const char *search);
    // The selection end goes just past the line feed of the line that holds
    // the first occurrence (or to the end); false when there is none.
    bool setEndSelectionToLineEndOf(const char *search);

    void deleteSelection();
    // A new zero-terminated copy of the selected bytes, owned by the caller.
    char *getSelectedText() const;
    // Inserts at the selection end; the selection stays where it is.
    void insertTextAtEndSelection(const char *insert);
    // Inserts at the selection start; start and end move past the insert.
    void insertTextAtStartSelection(const char *insert);

    // The contents (zero-terminated), or null when there are none.
    const char *getText() const { return text.empty() ? nullptr : text.data(); }
    int getLength() const { return length; }
    int getSelectionStart() const { return selectionStart; }
    int getSelectionEnd() const { return selectionEnd; }

  private:
    void insertAt(int offset, const char *insert, int insertLength);
    // Offset of the first occurrence in the contents, or npos.
    size_t findFirst(const char *search) const;

    std::string fileName;
    bool hasFileName = false;
    // The contents followed by a zero byte; sized to the capacity.
    std::vector<char> text;
    int selectionStart = 0;
    int selectionEnd = 0;
    int length = 0;
};

// Searches forward through its own copy of a text. With skipComments an
// occurrence behind "//" on its own line is passed over.
class TextFinder
{
  public:
    TextFinder(const char *text, bool skipComments);

    // Offset of the next occurrence, starting one byte after the last one
    // found (so offset 0 is never found), or -1. A failed search moves the
    // position to the end: later searches fail until a reset.
    int findNext(const char *search);
    // findNext up to n times, stopping at the first failure; the last result.
    int findNth(const char *search, int n);
    // The occurrences from the current position on; the position is restored.
    int countOccurrences(const char *search);
    void resetPosition() { position = 0; }
    void setPosition(int offset);
    int getPosition() const { return position; }

  private:
    bool isCommentedOut(size_t offset) const;

    std::string text;
    int position = 0;
    int length = 0;
    bool skipComments;
};
