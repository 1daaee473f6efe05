/*
 * Checks the string helpers, the editable text buffer and the comment-aware finder by exact
 * results. Most string cases are plain input and output pairs, while the buffer and finder tests
 * are sequences: each step starts from the selection or position the previous one left, so their
 * lines cannot be reordered freely. Files are written to a temporary directory that goes away with
 * the test.
 */
#include "core/TextUtils.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

TEST(TextUtils, ReplaceString)
{
    // The last argument limits the number of replacements, counted from the left; -1 replaces all.
    EXPECT_EQ(replaceString("a", "b", "aXaXa", 1), "bXaXa");
    EXPECT_EQ(replaceString("a", "b", "aXaXa", -1), "bXbXb");
    EXPECT_EQ(replaceString("a", "b", "aXaXa", 2), "bXbXa");
    // A replacement holding the search text terminates and replaces each once.
    EXPECT_EQ(replaceString("unit", "unit_unit", "unit, unit", -1), "unit_unit, unit_unit");
    // An empty search text matches nothing, so the input comes back unchanged.
    EXPECT_EQ(replaceString("", "x", "abc", -1), "abc");
    EXPECT_EQ(replaceString("<br>", "\n", "one<br>two", -1), "one\ntwo");
}

TEST(TextUtils, TrimAndSplit)
{
    EXPECT_EQ(trimString(" \t a b \t"), "a b");
    EXPECT_EQ(trimString(" \t "), "");
    // Empty pieces at the start, in the middle and at the end are dropped.
    EXPECT_EQ(splitString(",a,,b,", ","), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(splitString("one::two::::three", "::"), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(splitString(",,", ",").empty());
    EXPECT_EQ(splitString("whole", ","), (std::vector<std::string>{"whole"}));
}

TEST(TextUtils, FindOutsideMarkers)
{
    const std::string text = "say \"a b\" c d";
    // The blank at 2 lies between the quotes, so the first one outside is at 5.
    EXPECT_EQ(findOutsideMarkers(" ", "\"a b\" c", 0, "\"", "\""), 5);
    EXPECT_EQ(findOutsideMarkers(" ", text, 0, "\"", "\""), 3);
    // The search starts on the opening quote at 4, skips the blank at 6 and finds the one at 9.
    // Offsets count from the start of the text, not from the search position.
    EXPECT_EQ(findOutsideMarkers(" ", text, 4, "\"", "\""), 9);
    // A needle at the opening marker counts as outside.
    EXPECT_EQ(findOutsideMarkers("\"", text, 0, "\"", "\""), 4);
    // An unclosed marker hides the rest.
    EXPECT_EQ(findOutsideMarkers(" ", "\"a b c", 0, "\"", "\""), -1);
    EXPECT_EQ(findOutsideMarkers("x", "abc", 0, "\"", "\""), -1);
}

TEST(TextUtils, WideTextRoundTrip)
{
    // Characters of one, two, three and four UTF-8 bytes. The last one is expected as a single
    // element, which needs a 32-bit wchar_t.
    std::string utf8 = "A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";
    std::wstring wide;
    stringToWide(utf8, wide);
    EXPECT_EQ(wide, (std::wstring{L'A', 0xE4, 0x20AC, static_cast<wchar_t>(0x1F600)}));
    std::string back;
    wideToString(wide, back);
    EXPECT_EQ(back, utf8);
    // Malformed bytes become replacement characters, never a crash.
    stringToWide("a\xC3", wide);
    EXPECT_EQ(wide, (std::wstring{L'a', 0xFFFD}));
    // Neither byte can start a character, so each gets its own replacement, and the valid "z"
    // after them is kept.
    stringToWide("\xFF\x80z", wide);
    EXPECT_EQ(wide, (std::wstring{0xFFFD, 0xFFFD, L'z'}));
}

TEST(TextUtils, NumbersOrDefault)
{
    // The whole text must be a number: blanks on either side, trailing letters, empty text and a
    // value beyond the int range all give the default, 99.
    struct Case
    {
        const char *text;
        int intValue;
    } cases[] = {{"12", 12},  {"-7", -7}, {"12 ", 99},        {" 12", 99},
                 {"12a", 99}, {"", 99},   {"99999999999", 99}};
    for (const Case &c : cases)
        EXPECT_EQ(stringToIntOrDefault(c.text, 99), c.intValue) << c.text;
    EXPECT_FLOAT_EQ(stringToFloatOrDefault("0.5", 2.0f), 0.5f);
    EXPECT_FLOAT_EQ(stringToFloatOrDefault("0.5f", 2.0f), 2.0f);
    EXPECT_TRUE(stringToBoolOrDefault("1", false));
    EXPECT_FALSE(stringToBoolOrDefault("0", true));
    EXPECT_TRUE(stringToBoolOrDefault("2", true));
    // The word is not understood as a value, so the default is returned.
    EXPECT_FALSE(stringToBoolOrDefault("true", false));
}

TEST(TextFileBuffer, SelectionEditsAndSave)
{
    TempDir dir;
    std::string path = dir.file("save.txt");
    writeWholeFile(path, "head\nkeep 1\ndrop 2\ntail\n");
    TextFileBuffer buffer;
    ASSERT_TRUE(buffer.loadFile(path.c_str()));
    EXPECT_EQ(buffer.getLength(), 24);

    // The selection runs from offset 12 to 19 and takes in the line end, so deleting it leaves no
    // empty line.
    ASSERT_TRUE(buffer.setStartSelectionToLineOf("drop"));
    ASSERT_TRUE(buffer.setEndSelectionToLineEndOf("drop"));
    // The selected text is a new array that the caller must release.
    std::unique_ptr<char[]> selected(buffer.getSelectedText());
    EXPECT_STREQ(selected.get(), "drop 2\n");
    buffer.deleteSelection();
    EXPECT_EQ(buffer.getSelectionEnd(), buffer.getSelectionStart());
    // Inserting at the start moves both ends of the selection past the new text, so "new 2"
    // follows "new 1" and "after" follows both.
    buffer.insertTextAtStartSelection("new 1\n");
    buffer.insertTextAtStartSelection("new 2\n");
    buffer.insertTextAtEndSelection("after\n");
    EXPECT_STREQ(buffer.getText(), "head\nkeep 1\nnew 1\nnew 2\nafter\ntail\n");
    EXPECT_FALSE(buffer.setStartSelectionToLineOf("missing"));

    ASSERT_TRUE(buffer.saveFile());
    EXPECT_EQ(readWholeFile(path), "head\nkeep 1\nnew 1\nnew 2\nafter\ntail\n");
    // One entry in the directory means that saving left no second file behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(TextFileBuffer, GrowsAndClamps)
{
    TextFileBuffer buffer;
    EXPECT_FALSE(buffer.saveFile());
    EXPECT_FALSE(buffer.loadFile("no/such/file.txt"));
    EXPECT_EQ(buffer.getText(), nullptr);
    // Gives the buffer an empty text to insert into; before this getText() is null.
    buffer.resetText();
    std::string big(1000, 'x');
    buffer.insertTextAtEndSelection(big.c_str());
    // Inserting at the end does not move the end past the new text, so "ab" lands in front of the
    // 1000 characters.
    buffer.insertTextAtEndSelection("ab");
    EXPECT_EQ(buffer.getLength(), 1002);
    EXPECT_EQ(std::string(buffer.getText()).substr(0, 2), "ab");
    // The start is clamped to the length, 1002, and takes the end with it, so the start never
    // passes the end. Below, -3 clamps the end to 0 and pulls the start back the same way.
    buffer.setStartSelection(5000);
    EXPECT_EQ(buffer.getSelectionStart(), 1002);
    EXPECT_EQ(buffer.getSelectionEnd(), 1002);
    buffer.setEndSelection(-3);
    EXPECT_EQ(buffer.getSelectionStart(), 0);
    // No file name: nothing to save to.
    EXPECT_FALSE(buffer.saveFile());
}

TEST(TextFinder, FindsForwardAndSkipsComments)
{
    TextFinder finder("ab ab\n// ab\nx // ab\nab", true);
    // Offset 0 is never found: the search starts one byte after the position.
    EXPECT_EQ(finder.findNext("ab"), 3);
    // Counts from the current position, 3, without moving it: the matches at 9 and 17 are in
    // comments, which leaves the one at 20.
    EXPECT_EQ(finder.countOccurrences("ab"), 1);
    EXPECT_EQ(finder.findNext("ab"), 20);
    EXPECT_EQ(finder.findNext("ab"), -1);
    // The "x" at 12 lies behind the position, and the search does not wrap around.
    EXPECT_EQ(finder.findNext("x"), -1);
    finder.resetPosition();
    EXPECT_EQ(finder.findNth("ab", 2), 20);
    EXPECT_EQ(finder.findNth("ab", 0), -1);

    TextFinder plain("ab ab\n// ab", false);
    // With comments included, the matches are at 3 and 9; the one at 0 is not counted.
    EXPECT_EQ(plain.countOccurrences("ab"), 2);
}

// The code page's bytes as UTF-8 (the high block's own characters among
// them), and control bytes escaped for log lines.
TEST(TextUtils, CodePageToUtf8AndPrintableText)
{
    // Tab is the control byte that stays as it is in printable text; the others become \x and two
    // hex digits. Bytes from 0x80 up are not escaped, and 0x81, which has no character in the code
    // page, becomes U+0081.
    struct Case
    {
        std::string in, utf8, printable;
    };
    const Case cases[] = {
        {"Tekij\xe4t", "Tekij\xc3\xa4t", "Tekij\xe4t"},
        {"\x80 \x9f \xff", "\xe2\x82\xac \xc5\xb8 \xc3\xbf", "\x80 \x9f \xff"},
        {"\x81", "\xc2\x81", "\x81"},
        {"a\tb", "a\tb", "a\tb"},
        {std::string("x\0y", 3), std::string("x\0y", 3), "x\\x00y"},
        {"\x1b[31mred\r\n\x7f", "\x1b[31mred\r\n\x7f", "\\x1b[31mred\\x0d\\x0a\\x7f"},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(windows1252ToUtf8(c.in), c.utf8) << c.in;
        EXPECT_EQ(printableText(c.in), c.printable) << c.in;
    }
}
