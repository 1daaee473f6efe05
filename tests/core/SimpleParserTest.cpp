/*
 * Runs the line parser over texts from memory and from the in-memory package, and compares the
 * line, key and value it holds after each step. next() must succeed before these are read; once it
 * returns false the line is null. stepAll() gathers the steps of a whole text so that a test can
 * check the number of lines as well as their contents.
 */
#include "core/SimpleParser.h"

#include "LogCapture.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// One step's result. The "(null)" defaults keep a missing key or value apart from an empty one:
// "=x" has the key "", a line without "=" has "(null)".
struct Stepped
{
    std::string line;
    std::string key = "(null)";
    std::string value = "(null)";
};

std::vector<Stepped> stepAll(SimpleParser &parser, bool raw)
{
    std::vector<Stepped> lines;
    while (parser.next(raw))
    {
        Stepped s;
        s.line = parser.getLine();
        if (parser.getKey())
            s.key = parser.getKey();
        if (parser.getValue())
            s.value = parser.getValue();
        lines.push_back(s);
    }
    return lines;
}

// Passes the length explicitly, so zero bytes inside the text reach the parser.
void load(SimpleParser &parser, const std::string &text)
{
    parser.loadMemoryFile(text.data(), int(text.size()));
}
} // namespace

TEST(SimpleParser, StepsLinesKeysAndValues)
{
    for (const char *end : {"\n", "\r\n"})
    {
        std::string e = end;
        SimpleParser parser;
        // Nine lines go in and six come out: the empty line and the two comments are skipped. An
        // indented "#" still starts a comment, while "//" after other text belongs to the line.
        load(parser, "  key  =  some value \t" + e + e + "// comment" + e + "  # hash" + e + "a=b=c" + e +
                         "=x" + e + "plain line // kept" + e + "   " + e + "last=1");
        std::vector<Stepped> lines = stepAll(parser, false);
        ASSERT_EQ(lines.size(), 6u) << "line end " << int(e.size());
        EXPECT_EQ(lines[0].line, "key  =  some value");
        EXPECT_EQ(lines[0].key, "key");
        EXPECT_EQ(lines[0].value, "some value");
        // The first "=" splits the line, and later ones stay in the value.
        EXPECT_EQ(lines[1].key, "a");
        EXPECT_EQ(lines[1].value, "b=c");
        EXPECT_EQ(lines[2].key, "");
        EXPECT_EQ(lines[2].value, "x");
        EXPECT_EQ(lines[3].line, "plain line // kept");
        EXPECT_EQ(lines[3].key, "(null)");
        EXPECT_EQ(lines[3].value, "(null)");
        // A line of blanks is returned, empty once trimmed.
        EXPECT_EQ(lines[4].line, "");
        // The last line has no line end and is still returned.
        EXPECT_EQ(lines[5].key, "last");
        EXPECT_EQ(parser.getLine(), nullptr);
        EXPECT_FALSE(parser.next());
    }
}

TEST(SimpleParser, RawModeReturnsEveryLine)
{
    SimpleParser parser;
    load(parser, "a\n\n// c\n#d\ne");
    std::vector<Stepped> lines = stepAll(parser, true);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].line, "");
    EXPECT_EQ(lines[2].line, "// c");
    EXPECT_EQ(lines[4].line, "e");
}

TEST(SimpleParser, ErrorsNameFileAndLine)
{
    LogCapture log;
    // The same line number for LF and CR LF text.
    for (const char *text : {"one\ntwo\nthree\nfour\n", "one\r\ntwo\r\nthree\r\nfour\r\n"})
    {
        testFiles().files["Data/list.txt"] = text;
        SimpleParser parser;
        ASSERT_TRUE(parser.loadFile("Data/list.txt"));
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(parser.next());
        EXPECT_STREQ(parser.getLine(), "three");
        parser.error("Unknown entry.");
    }
    EXPECT_EQ(log.count("Unknown entry. (file Data/list.txt, line 3)", 1), 2);

    SimpleParser missing;
    EXPECT_FALSE(missing.loadFile("Data/none.txt"));
    EXPECT_TRUE(
        log.contains("SimpleParser::loadFile - Could not open file. (file Data/none.txt, line 0)", 1));
    // A failed load leaves a parser that can still be asked and has no lines.
    EXPECT_FALSE(missing.next());
    EXPECT_EQ(missing.getKey(), nullptr);
}

TEST(SimpleParser, EmptyAndBinaryTexts)
{
    SimpleParser empty;
    EXPECT_FALSE(empty.next());
    load(empty, "");
    EXPECT_FALSE(empty.next());
    // In raw mode an empty text may give one empty line, but not two.
    EXPECT_FALSE(empty.next(true) && empty.next(true));

    // A zero byte and a lone CR both end a line, so the ten bytes give "a", "b=\xff", "c" and "=";
    // the empty line between the two zeros is skipped.
    std::string binary("a\0b=\xff\rc\0\0=", 10);
    SimpleParser parser;
    load(parser, binary);
    std::vector<Stepped> lines = stepAll(parser, false);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].line, "a");
    EXPECT_EQ(lines[1].key, "b");
    EXPECT_EQ(lines[1].value, "\xff");
    EXPECT_EQ(lines[3].key, "");
}

TEST(SimpleParser, SkipsAByteOrderMark)
{
    // The literal is split because the "f" of "first" is a hex digit and would be read as part of
    // \xBF.
    testFiles().files["bom_list.txt"] = "\xEF\xBB\xBF" "first = 1\nsecond\n";
    SimpleParser fromFile;
    ASSERT_TRUE(fromFile.loadFile("bom_list.txt"));
    ASSERT_TRUE(fromFile.next());
    EXPECT_STREQ(fromFile.getKey(), "first");
    SimpleParser inMemory;
    // If the mark stayed in the text, "#" would not come first and the comment would be returned
    // as a line.
    const char *text = "\xEF\xBB\xBF#comment\nline\n";
    inMemory.loadMemoryFile(text, int(strlen(text)));
    ASSERT_TRUE(inMemory.next());
    EXPECT_STREQ(inMemory.getLine(), "line");
}
