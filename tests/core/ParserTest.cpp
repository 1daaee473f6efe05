/*
 * Feeds short texts to Parser and checks the tree that comes out: values by key, free lines,
 * subgroups in braces and groups that inherit another with a colon. The rest covers writing a tree
 * back, reading through streams and the limits on nesting and inherited bytes. Where messages
 * matter, a LogCapture is declared before the parser, since it must already listen while the text
 * is read and still listen when the parser is destroyed. Two tests also put files into the shared
 * testFiles() set and fetch them through the package manager.
 */
#include "core/Parser.h"

#include "core/InputStream.h"

#include "LogCapture.h"
#include "TestFiles.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <sstream>

using norquell::editor::Parser;
using norquell::editor::ParserGroup;

namespace
{
// Expects bare "\n" ends: "a\n" becomes "a\r\n", but text that already has "\r\n" would get a
// second "\r".
std::string toCrLf(const std::string &text)
{
    std::string result;
    for (char c : text)
    {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// Renders the whole tree as text, so two parsers can be compared with one string comparison.
std::string written(const Parser &parser)
{
    std::ostringstream out;
    parser.writeStream(out);
    return out.str();
}

// Nearly every line here is a case that ParserLineEnds checks by exact value or count, and other
// tests write it out and read it back. A line added or moved at root level can shift the expected
// free lines and subgroup indexes.
const char *const unitFile = "name = Soldier  // the default unit\n"
                             "url = http://example\n"
                             "  spaced key  =  a = b  \n"
                             "\t\n"
                             "// only a remark\n"
                             "=starts with equals\n"
                             "no equals here\n"
                             "<tag a=b>\n"
                             "speed = 1\n"
                             "speed = 2\n"
                             "base\n"
                             "{\n"
                             "hp = 10\n"
                             "armor = 3\n"
                             "line one\n"
                             "weapon\n"
                             "{\n"
                             "ammo = 5\n"
                             "}\n"
                             "}\n"
                             "heavy : base\n"
                             "{\n"
                             "hp = 20\n"
                             "line two\n"
                             "}\n"
                             "lonely:nothing\n"
                             "{\n"
                             "x = 1\n"
                             "}\n"
                             "empty\n"
                             "{\n"
                             "}\n";
} // namespace

// The parameter chooses the line ends: true reads unitFile with "\r\n", false with "\n". Both runs
// share one set of expectations, so a "\r" left on a value, a header or a free line fails the
// test.
class ParserLineEnds : public testing::TestWithParam<bool>
{
};

TEST_P(ParserLineEnds, ValuesGroupsInheritanceAndFreeLines)
{
    // With both flags false the parser reports neither missing lookups nor unread keys;
    // ReportsMissingLookupsAndUnreadKeys covers both settings.
    Parser parser(false, false);
    parser.readText(GetParam() ? toCrLf(unitFile) : std::string(unitFile));
    const ParserGroup &root = parser.getRootGroup();

    EXPECT_EQ(root.getValue("name"), "Soldier");
    EXPECT_EQ(root.getValue("url"), "http:");
    // The line splits at its first "=", and the blanks around key and value go; the second "="
    // stays in the value.
    EXPECT_EQ(root.getValue("spaced key"), "a = b");
    EXPECT_EQ(root.getValue("speed"), "2");
    // Keys are matched by exact case, and a missing key gives an empty string.
    EXPECT_EQ(root.getValue("Name"), "");
    // The blank line and the remark are not counted. A line starting with "=" or "<" is kept whole
    // although it contains "=", and an index equal to the count gives "".
    ASSERT_EQ(root.getLineCount(), 3);
    EXPECT_EQ(root.getLine(0), "=starts with equals");
    EXPECT_EQ(root.getLine(1), "no equals here");
    EXPECT_EQ(root.getLine(2), "<tag a=b>");
    EXPECT_EQ(root.getLine(3), "");

    // The four are base, heavy, lonely and empty; weapon belongs to base. Indexes follow the
    // sorted names, so "empty" is at 1 although it comes last in the text.
    ASSERT_EQ(root.getSubGroupCount(), 4);
    EXPECT_EQ(root.getSubGroupName(0), "base");
    EXPECT_EQ(root.getSubGroupName(1), "empty");
    EXPECT_EQ(root.getSubGroupName(9), "");
    const ParserGroup &heavy = root.getSubGroup("heavy");
    // The base is copied first and the group's own body is applied on top: hp 10 becomes 20, armor
    // stays 3, and "line two" is added after the inherited "line one".
    EXPECT_EQ(heavy.getValue("hp"), "20");
    EXPECT_EQ(heavy.getValue("armor"), "3");
    EXPECT_EQ(heavy.getSubGroup("weapon").getValue("ammo"), "5");
    ASSERT_EQ(heavy.getLineCount(), 2);
    EXPECT_EQ(heavy.getLine(0), "line one");
    EXPECT_EQ(heavy.getLine(1), "line two");
    // The copy is deep: the base keeps its own values.
    EXPECT_EQ(root.getSubGroup("base").getValue("hp"), "10");
    // A missing base does not cost the group its own body: x is still there.
    EXPECT_EQ(root.getSubGroup("lonely").getValueCount(), 1);
    EXPECT_TRUE(root.hasSubGroup("empty"));
    EXPECT_EQ(root.getSubGroup("empty").getValueCount(), 0);
    EXPECT_FALSE(root.hasSubGroup("missing"));
    // A missing subgroup reads as an empty group, so lookups can be chained without a check.
    EXPECT_EQ(root.getSubGroup("missing").getSubGroupCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(LfAndCrLf, ParserLineEnds, testing::Bool());

TEST(Parser, BraceEdgeCases)
{
    struct Case
    {
        const char *text;
        const char *group;
        const char *key;
        const char *value;
        // The number of values expected in the root itself. It shows that nothing from a group's
        // body leaked out; just the first case has a root value, "a = 1".
        int rootValues;
    } cases[] = {
        // A header and "{" as the last two lines give an empty group.
        {"a = 1\ngroup\n{\n", "group", "x", "", 1},
        // An opening line right after a closed group opens a group without name.
        {"g\n{\n}\n{\nx = 1\n}\n", "", "x", "1", 0},
        // An unclosed group ends with the file.
        {"g\n{\nx = 1\n", "g", "x", "1", 0},
        // A later group of the same name replaces the earlier one whole.
        {"g\n{\nx = 1\ny = 1\n}\ng\n{\nx = 2\n}\n", "g", "y", "", 0},
        // A group inheriting from itself copies its earlier namesake.
        {"g\n{\nx = 1\n}\ng:g\n{\ny = 2\n}\n", "g", "x", "1", 0},
        // Blanks only before a colon: the whole header is the name.
        {" :base\n{\nx = 1\n}\n", ":base", "x", "1", 0},
    };
    for (const Case &c : cases)
    {
        Parser parser(false, false);
        parser.readText(c.text);
        const ParserGroup &root = parser.getRootGroup();
        // This check is needed besides the next one: getSubGroup gives an empty group for a
        // missing name, so the cases that expect "" would pass even if the group were never made.
        EXPECT_TRUE(root.hasSubGroup(c.group)) << c.text;
        EXPECT_EQ(root.getSubGroup(c.group).getValue(c.key), c.value) << c.text;
        EXPECT_EQ(root.getValueCount(), c.rootValues) << c.text;
        EXPECT_EQ(root.getLineCount(), 0) << c.text;
    }
}

// An empty line is never a free line, so an empty text has none; a body
// that holds only blank and comment lines up to the end of the text keeps
// the blanks of its last line as its one free line, as the reader always has.
TEST(Parser, ABodyOfBlanksAtTheEndOfTheTextKeepsThemAsAFreeLine)
{
    for (const char *text : {"", "\n\n", "   \n\n", "g\n{\n}\n"})
    {
        Parser parser(false, false);
        parser.readText(text);
        EXPECT_EQ(parser.getRootGroup().getLineCount(), 0) << '"' << text << '"';
        EXPECT_EQ(parser.getRootGroup().getSubGroup("g").getLineCount(), 0) << '"' << text << '"';
    }
    Parser parser(false, false);
    parser.readText("g\n{\n  // nothing yet\n");
    const ParserGroup &group = parser.getRootGroup().getSubGroup("g");
    ASSERT_EQ(group.getLineCount(), 1);
    // Only the remark is removed, so the two blanks before it remain, untrimmed.
    EXPECT_EQ(group.getLine(0), "  ");
    EXPECT_EQ(group.getValueCount(), 0);
}

TEST(Parser, ClosingBraceAtTopLevelEndsTheFile)
{
    Parser parser(false, false);
    // The stray brace stops the reading, so "a" is kept while "b" and the group "g" after it are
    // not seen.
    parser.readText("a = 1\n}\nb = 2\ng\n{\nx = 1\n}\n");
    EXPECT_EQ(parser.getRootGroup().getValue("a"), "1");
    EXPECT_EQ(parser.getRootGroup().getValueCount(), 1);
    EXPECT_EQ(parser.getRootGroup().getSubGroupCount(), 0);
}

// Lines of our own: the reader used to pass bad structure over silently.
TEST(Parser, BadStructureIsLoggedWithFileAndLine)
{
    LogCapture log;
    Parser parser(false, false);
    parser.readText("a = 1\nchild:nobody\n{\nempty =\n}\n}\nb = 2\nopen\n{\nc = 3\n", "Data/Units/bad.txt");
    EXPECT_TRUE(log.contains("Parser::readStream - Group \"child\" inherits from missing group \"nobody\" "
                             "(file Data/Units/bad.txt, line 2)",
                             2));
    EXPECT_TRUE(log.contains("Key \"empty\" has no value (file Data/Units/bad.txt, line 4)", 4));
    EXPECT_TRUE(log.contains("Closing brace outside any group, the rest of the file is ignored "
                             "(file Data/Units/bad.txt, line 6)",
                             2));
    EXPECT_EQ(parser.getRootGroup().getValue("b"), "");
    EXPECT_TRUE(parser.getRootGroup().hasSubGroup("child"));

    Parser open(false, false);
    open.readText("open\n{\nc = 3\n", "x.txt");
    EXPECT_TRUE(log.contains("Group \"open\" is not closed at the end of the file (file x.txt)", 2));
    EXPECT_EQ(open.getRootGroup().getSubGroup("open").getValue("c"), "3");
}

TEST(Parser, DeepNestingAndInheritanceBlowUpAreBounded)
{
    LogCapture log;
    std::string deep;
    for (int i = 0; i < 5000; ++i)
        deep += "g\n{\n";
    deep += "x = 1\n";
    for (int i = 0; i < 5000; ++i)
        deep += "}\n";
    deep += "after = 1\n";
    {
        Parser parser(false, false);
        parser.readText(deep);
        EXPECT_TRUE(log.contains("Groups nested deeper than 256 levels are skipped", 1));
        const ParserGroup *group = &parser.getRootGroup();
        int depth = 0;
        // The loop must ask hasSubGroup first, as getSubGroup also answers for a missing name and
        // could not end the walk. It counts the levels kept of the 5000 written.
        while (group->hasSubGroup("g"))
        {
            group = &group->getSubGroup("g");
            ++depth;
        }
        EXPECT_EQ(depth, Parser::maxDepth);
    }

    // Each level holds two copies of the next: doubling per line pair.
    std::string doubling = "k = 1\n";
    for (int i = 0; i < 40; ++i)
        doubling = "a\n{\n" + doubling + "}\nb:a\n{\n}\n";
    // Each pass adds 14 bytes of text but doubles the copies of "k": two passes give 4, and 40
    // would give 2^40 from a text of 566 bytes. Nesting stays at about 40 levels, so it is the
    // copy budget that has to stop this, not the depth limit.
    Parser parser(false, false);
    parser.readText(doubling);
    EXPECT_TRUE(log.contains("Inheritance copies too much", 1));
}

// The missing-key line ends with " (file NAME)", our own addition.
TEST(Parser, ReportsMissingLookupsAndUnreadKeys)
{
    // The log outlives the inner block on purpose: unread keys are reported by the parser's
    // destructor, at the closing brace.
    LogCapture log;
    {
        Parser parser(true, true);
        parser.readText("read = 1\nlisted = 2\nunread = 3\ng\n{\ninner = 4\n}\n", "Data/test.txt");
        const ParserGroup &root = parser.getRootGroup();
        EXPECT_EQ(root.getValue("read"), "1");
        // Asking for a key's name does not count as reading its value, so "listed" is still
        // reported below.
        EXPECT_EQ(root.getValueKey(0), "listed");
        EXPECT_EQ(root.getValueWithDefault("missing", "fallback"), "fallback");
        root.getValue("missing");
        // Two lines are expected, one from getValueWithDefault and one from getValue.
        EXPECT_EQ(
            log.count("ParserGroupData::getValue - Given key \"missing\" does not exist, returning default "
                      "value. (file Data/test.txt)",
                      2),
            2);
        // Lookups in the shared empty group never log.
        root.getSubGroup("nothing").getValue("x");
        EXPECT_EQ(log.count("Given key \"x\""), 0);
    }
    // The three are "listed", "unread" and "inner"; the check also goes down into subgroups.
    EXPECT_EQ(log.count("parser_unreferenced_check_walk - Unreferenced parser group key", 2), 3);
    EXPECT_TRUE(
        log.contains("parser_unreferenced_check_walk - Unreferenced parser group key \"listed\".", 2));
    EXPECT_TRUE(log.contains("parser_unreferenced_check_walk - Unreferenced parser group key \"inner\".", 2));
    EXPECT_FALSE(log.contains("key \"read\""));
    EXPECT_TRUE(log.contains("Parser::~Parser - Keys that nobody read in Data/test.txt:", 2));

    log.clear();
    {
        Parser quiet(false, false);
        quiet.readText("unread = 1\n");
        quiet.getRootGroup().getValue("missing");
    }
    EXPECT_EQ(log.count("Unreferenced"), 0);
    EXPECT_EQ(log.count("does not exist"), 0);
}

TEST(Parser, WritesSortedTreeThatReadsBack)
{
    Parser parser(false, false);
    ParserGroup &root = parser.getRootGroup();
    root.getOrCreateSubGroup("B").setValue("x", "1");
    ParserGroup &a = root.getOrCreateSubGroup("A");
    a.setValue("b", "2");
    a.setValue("a", "3");
    // The groups were made as B, A and the values set as b, a, yet both come out sorted by name.
    EXPECT_EQ(written(parser), "A\n{\n   a = 3\n   b = 2\n}\n\nB\n{\n   x = 1\n}\n\n");

    Parser full(false, false);
    full.readText(unitFile);
    Parser back(false, false);
    back.readText(written(full));
    // The source text itself cannot be compared, since reading drops remarks and keeps one "speed"
    // of two. What must hold is that a second round of writing and reading changes nothing more.
    EXPECT_EQ(written(back), written(full));
    EXPECT_EQ(back.getRootGroup().getSubGroup("heavy").getSubGroup("weapon").getValue("ammo"), "5");
    EXPECT_EQ(back.getRootGroup().getLine(2), "<tag a=b>");
}

TEST(Parser, CopiedGroupsAreIndependent)
{
    Parser parser(false, false);
    parser.readText("g\n{\nx = 1\ns\n{\ny = 2\n}\n}\n");
    // This must be a copy by value; a reference would change the parser's own tree. The nested "s"
    // is changed too, to show that subgroups are not shared.
    ParserGroup copy = parser.getRootGroup().getSubGroup("g");
    copy.setValue("x", "changed");
    copy.getOrCreateSubGroup("s").setValue("y", "changed");
    EXPECT_EQ(parser.getRootGroup().getSubGroup("g").getValue("x"), "1");
    EXPECT_EQ(parser.getRootGroup().getSubGroup("g").getSubGroup("s").getValue("y"), "2");
    EXPECT_EQ(copy.getSubGroup("s").getValue("y"), "changed");
}

TEST(Parser, ReadsStreamsFromPackagesAndFiles)
{
    testFiles().files["Data/Units/unit.txt"] = toCrLf(unitFile);
    // The file is stored with "/" and asked for with "\", so the lookup has to treat the two
    // separators alike.
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile("Data\\Units\\unit.txt");
    Parser packaged(false, false);
    packaged.readStream(stream, "Data/Units/unit.txt");
    EXPECT_TRUE(stream.isEof());

    TempDir dir;
    writeWholeFile(dir.file("unit.txt"), unitFile);
    norquell::filesystem::InputStream file =
        norquell::filesystem::createInputFileStream(dir.file("unit.txt"));
    Parser plain(false, false);
    plain.readStream(file);
    // One source had "\r\n" and came from a package, the other had "\n" and came from disk; the
    // trees must be equal.
    EXPECT_EQ(written(plain), written(packaged));
    EXPECT_EQ(plain.getRootGroup().getSubGroup("heavy").getValue("armor"), "3");

    Parser empty(false, false);
    norquell::filesystem::InputStream none =
        norquell::filesystem::FilePackageManager::getInstance().getFile("none");
    // A file that is not found gives a stream with nothing to read, which leaves an empty tree,
    // written as a single newline.
    empty.readStream(none);
    EXPECT_EQ(written(empty), "\n");
}

TEST(Parser, IndexWalksStayCorrectAcrossInserts)
{
    Parser parser(false, false);
    ParserGroup &root = parser.getRootGroup();
    for (const char *key : {"b", "d", "f"})
        root.setValue(key, "1");
    EXPECT_EQ(root.getValueKey(1), "d");
    EXPECT_EQ(root.getValueKey(2), "f");
    // "a" sorts before all the others, so index 2 moves from "f" to "d". A position remembered
    // from the walk above would now be wrong, and the indexes are asked out of order to expose
    // that.
    root.setValue("a", "1");
    EXPECT_EQ(root.getValueKey(2), "d");
    EXPECT_EQ(root.getValueKey(0), "a");
    EXPECT_EQ(root.getValueKey(3), "f");
    EXPECT_EQ(root.getValueKey(4), "");
    root.getOrCreateSubGroup("y");
    EXPECT_EQ(root.getSubGroupName(0), "y");
    root.getOrCreateSubGroup("x");
    EXPECT_EQ(root.getSubGroupName(1), "y");
    EXPECT_EQ(root.getSubGroupName(0), "x");
}

TEST(Parser, InheritanceIsBudgetedInBytes)
{
    LogCapture log;
    // One group with a 100 KB value inherited 400 times: 40 MB of copies from
    // a file of about 105 KB, past the 16 MiB budget.
    std::string text = "big\n{\nvalue = " + std::string(100000, 'v') + "\n}\n";
    for (int i = 0; i < 400; ++i)
        text += 'g' + std::to_string(i) + ":big\n{\n}\n";
    Parser parser(false, false);
    parser.readText(text, "Data/Units/big.kru");
    // A copy costs 100005 bytes, key and value, so about 167 fit into 16 MiB. The more than 200
    // refusals that follow share one log line.
    EXPECT_EQ(log.count("Inheritance copies too much", 1), 1);
    EXPECT_TRUE(log.contains("(file Data/Units/big.kru, line", 1));
    const ParserGroup &root = parser.getRootGroup();
    int inherited = 0;
    for (int i = 0; i < 400; ++i)
        inherited += !root.getSubGroup('g' + std::to_string(i)).getValue("value").empty();
    EXPECT_GT(inherited, 100) << "up to the budget inheritance works";
    EXPECT_LT(inherited, 200);
}

// A parser given a budget of its own stops there; another keeps the default.
TEST(Parser, ASmallerInheritanceBudgetIsThatParsersOwn)
{
    std::string text = "base\n{\n";
    for (int i = 0; i < 10; ++i)
        text.append("v").append(std::to_string(i)).append(" = x\n");
    text += "}\n";
    for (int i = 0; i < 20; ++i)
        text += 'g' + std::to_string(i) + ":base\n{\n}\n";
    auto inheriting = [&](Parser &parser)
    {
        parser.readText(text);
        int count = 0;
        for (int i = 0; i < 20; ++i)
            count += parser.getRootGroup().getSubGroup('g' + std::to_string(i)).getValue("v9") == "x";
        return count;
    };
    LogCapture log;
    Parser small(false, false);
    // The budget must be set before the text is read, because copying happens during the read.
    // Each copy takes ten values, so 100 is used up by g0 to g9, and g10 is the first refused.
    small.setInheritanceBudget(100, 0);
    EXPECT_EQ(inheriting(small), 10);
    EXPECT_TRUE(log.contains("group \"g10\" does not inherit \"base\"", 1));
    Parser usual(false, false);
    EXPECT_EQ(inheriting(usual), 20);
}

// What a base holds when it is inherited is what counts against the budget:
// the values its own body added after it inherited, and what a caller set
// after an earlier read of the same parser.
TEST(Parser, InheritanceBudgetCountsWhatTheBaseHoldsWhenInherited)
{
    LogCapture log;
    const std::string value(1 << 20, 'v');
    // a holds 1 MiB; b inherits it and adds another; then b is inherited
    // until the budget (16 bytes per byte of the file) runs out.
    std::string text = "a\n{\nv = " + value + "\n}\nb:a\n{\nw = " + value + "\n}\n";
    for (int i = 0; i < 60; ++i)
        text += 'c' + std::to_string(i) + ":b\n{\n}\n";
    Parser parser(false, false);
    parser.readText(text);
    const long long aBytes = 1 + static_cast<long long>(value.size());
    const long long budget = 16 * static_cast<long long>(text.size());
    // Copying a into b costs aBytes once, then each c group costs twice that, for v and w. With a
    // text of slightly over 2 MiB the budget is about 32 MiB: (32 - 1) / 2 gives 15, so c0 to c14
    // inherit and c15 is named in the log. Counting just what b inherited would let 31 through.
    const long long expected = (budget - aBytes) / (2 * aBytes);
    int inherited = 0;
    for (int i = 0; i < 60; ++i)
        inherited += parser.getRootGroup().getSubGroup('c' + std::to_string(i)).getValue("w").size() == value.size();
    EXPECT_EQ(inherited, expected);
    EXPECT_TRUE(log.contains("group \"c" + std::to_string(expected) + "\" does not inherit \"b\"", 1));

    // Inherited once (so its size was worked out), then grown past the
    // budget by the caller: a second read into the same parser sees that.
    Parser grown(false, false);
    grown.readText("big\n{\nx = 1\n}\nsmall:big\n{\n}\n");
    // The value alone is as long as the minimum budget, so with its key and x the group is just
    // too big to copy.
    grown.getRootGroup().getOrCreateSubGroup("big").setValue("y", std::string(Parser::minInheritedBytes, 'y'));
    log.clear();
    // A second read adds to the existing tree, so "big" from the first one can still be named as a
    // base.
    grown.readText("again:big\n{\n}\n");
    EXPECT_TRUE(log.contains("group \"again\" does not inherit \"big\"", 1));
    EXPECT_TRUE(grown.getRootGroup().getSubGroup("again").getValue("y").empty());
    EXPECT_EQ(grown.getRootGroup().getSubGroup("small").getValue("x"), "1");
}

TEST(Parser, SkipsAByteOrderMark)
{
    Parser parser(false, false);
    // If the three mark bytes were kept, they would become part of the first header and "Graphics"
    // would not be found. The escape ends at "G" because that is no hex digit; a name starting
    // with a to f would be swallowed into it.
    parser.readText("\xEF\xBB\xBFGraphics\n{\nscreen_width = 800\n}\n");
    EXPECT_EQ(parser.getRootGroup().getSubGroup("Graphics").getValue("screen_width"), "800");
    EXPECT_EQ(parser.getRootGroup().getLineCount(), 0);
    testFiles().files["bom_options.txt"] = "\xEF\xBB\xBFkey = value\n";
    Parser fromStream(false, false);
    norquell::filesystem::InputStream stream =
        norquell::filesystem::FilePackageManager::getInstance().getFile("bom_options.txt");
    fromStream.readStream(stream);
    EXPECT_EQ(fromStream.getRootGroup().getValue("key"), "value");
}
