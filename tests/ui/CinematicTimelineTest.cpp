// The window-free rules of cinematic screens: text queue lines with their
// errors, typing with waits, video bars and fades.
#include "ui/CinematicTimeline.h"

#include "tests/support/GuiTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ui;

namespace
{
// Checks the parts of cinematic screens that need no window: reading queue lines into texts and
// sounds, handing out typed text by time, and the arithmetic of bars and fades. The functions are
// called directly, with times passed in as plain numbers, and compared with tables or worked
// values. The key is given to the parser and comes back in its messages, which place() rebuilds
// word for word.
const std::string key = "cinematic_screen_intro_textarea_0_textqueue";

std::string place(int line)
{
    return " in locale " + key + " line " + std::to_string(line);
}

// Both services leave a trace: brackets round a text that went through the first, speech/ before a
// file that went through the second. An entry without brackets was never looked up.
CinematicTextServices marked()
{
    return {[](const std::string &t) { return "[" + t + "]"; },
            [](const std::string &t) { return "speech/" + t; }};
}
} // namespace

TEST(CinematicTextQueue, LinesAndTheirErrors)
{
    // A bad line does not stop the parser, and what it could read is kept. "100" alone gives an
    // empty entry at time 0, and a repeated or falling time (100, 100, 50) keeps its value beside
    // the message.
    struct Case
    {
        const char *value;
        std::vector<CinematicQueuedText> entries;
        std::vector<std::string> errors;
    } cases[] = {
        {"1500, \"Hello, world\", typingdelay:40", {{"[Hello, world]", 2, 1500, 40}}, {}},
        {"0,first\n100,second", {{"[first]", 2, 0, 0}, {"[second]", 2, 100, 0}}, {}},
        {"100, \"open", {{"[\"open]", 2, 100, 0}}, {"CinematicScreen - Missing terminating quote" + place(1)}},
        {"100\n200,x",
         {{"", 2, 0, 0}, {"[x]", 2, 200, 0}},
         {"CinematicScreen - Expecting 2 or more parameters" + place(1)}},
        {"100,x,typingdelay", {{"[x]", 2, 100, 0}}, {"CinematicScreen - Error parsing parameter 3" + place(1)}},
        {"100,x,a:b:c", {{"[x]", 2, 100, 0}}, {"CinematicScreen - Error parsing parameter 3" + place(1)}},
        {"100,x,typingdelay:5,volume:3",
         {{"[x]", 2, 100, 5}},
         {"CinematicScreen - Unknown parameter 4" + place(1)}},
        {"100,a\n100,b\n50,c\n150,d",
         {{"[a]", 2, 100, 0}, {"[b]", 2, 100, 0}, {"[c]", 2, 50, 0}, {"[d]", 2, 150, 0}},
         {"CinematicScreen - Expecting a time value larger than previous" + place(2),
          "CinematicScreen - Expecting a time value larger than previous" + place(3)}},
        {"\t 20 ms ,\t\" spaced \" \r\n", {{"[ spaced ]", 2, 20, 0}}, {}},
    };
    for (const Case &c : cases)
    {
        // A new capture for each case, so that messages of one do not count for the next.
        LogCapture log;
        std::vector<CinematicQueuedText> entries;
        std::vector<CinematicSound> sounds;
        parseCinematicTextQueue(c.value, 2, key, marked(), entries, sounds);
        ASSERT_EQ(entries.size(), c.entries.size()) << c.value;
        for (size_t i = 0; i < entries.size(); ++i)
        {
            EXPECT_EQ(entries[i].text, c.entries[i].text) << c.value;
            EXPECT_EQ(entries[i].textArea, 2) << c.value;
            EXPECT_EQ(entries[i].time, c.entries[i].time) << c.value;
            EXPECT_EQ(entries[i].typingDelay, c.entries[i].typingDelay) << c.value;
        }
        std::vector<std::string> errors;
        // Finding the word at position 0 is a test for the prefix; other log lines are passed
        // over.
        for (const std::string &line : log.lines())
            if (line.rfind("CinematicScreen", 0) == 0)
                errors.push_back(line);
        EXPECT_EQ(errors, c.errors) << c.value;
        EXPECT_TRUE(sounds.empty()) << c.value;
    }
}

TEST(CinematicTextQueue, SoundParametersAtTheLinesTime)
{
    std::vector<CinematicQueuedText> entries;
    std::vector<CinematicSound> sounds;
    parseCinematicTextQueue("300, hi, speechfile: intro $$ one.wav, audiofilestream:music.ogg\n"
                            "900, ho, audiofile:click.wav",
                            0, key, marked(), entries, sounds);
    ASSERT_EQ(sounds.size(), 3u);
    // The blank after the colon is dropped and the ones inside become underscores; speech/ shows
    // that the second service was asked.
    EXPECT_EQ(sounds[0].file, "speech/intro_$$_one.wav");
    EXPECT_TRUE(sounds[0].speech);
    EXPECT_FALSE(sounds[0].streamed);
    EXPECT_EQ(sounds[0].time, 300);
    EXPECT_TRUE(sounds[1].streamed);
    EXPECT_FALSE(sounds[2].speech || sounds[2].streamed);
    EXPECT_EQ(sounds[2].time, 900);
    // None of the lines gives a volume, so 100 is the default.
    for (const CinematicSound &s : sounds)
        EXPECT_EQ(s.volume, 100);
}

// Five letters, a 500 ms wait, a space and five letters at 50 ms a letter.
TEST(CinematicTyping, WaitHoldsTheTypingAndTagsCostNothing)
{
    CinematicTyping typing;
    typing.begin("abcde<wait:500> fghij", 50, 1000);
    const std::string held = "abcde";
    // No text means there is nothing to set in that step. The rows must stay in rising time, since
    // each step goes on from the state before it. Counted from 1000, the e comes at 1250, the wait
    // holds until 1750, f comes at 1850 and j at 2050.
    struct Step
    {
        int at;
        std::optional<std::string> text;
    } steps[] = {
        {1000, std::nullopt},         {1049, std::nullopt},
        {1050, "a"},                  {1250, "abcde"},
        {1300, std::nullopt},         {1700, std::nullopt},
        {1749, std::nullopt},         {1750, held + "<wait:500> "},
        {1800, held + "<wait:500> "}, {1850, held + "<wait:500> f"},
        {1900, held + "<wait:500> fg"}, {2049, held + "<wait:500> fghi"},
        {2050, held + "<wait:500> fghij"}, {2100, held + "<wait:500> fghij"},
    };
    for (const Step &s : steps)
        EXPECT_EQ(typing.step(s.at), s.text) << s.at;
    EXPECT_FALSE(typing.active);

    typing.begin("a<b>bc</b><br>d", 10, 0);
    // Two letters at 10 ms each; the opening tag comes along with the second and takes no time.
    EXPECT_EQ(typing.step(20), "a<b>b");
    // Four letters need 40 ms, so at 50 the whole text is out, tags included.
    EXPECT_EQ(typing.step(50), "a<b>bc</b><br>d");
    EXPECT_FALSE(typing.active);

    // No rate: the caller shows the whole text at once.
    typing.begin("whole", 0, 0);
    EXPECT_FALSE(typing.active);
    EXPECT_EQ(typing.step(1000), std::nullopt);
}

TEST(CinematicVideoBars, WideVideoInAFourThreeWindow)
{
    // The ratio is 2.35 * 768 / 1024 = 1.7625. The picture is then 768 / 1.7625 = 435.7 high,
    // which leaves 166 above and below, and the lower bar starts at 768 - 166 = 602. offsetV is (1
    // - 1.7625) / 2.
    CinematicVideoBars bars = computeCinematicVideoBars(1024, 768, 1, 1, 2.35f);
    ASSERT_TRUE(bars.needed);
    EXPECT_NEAR(bars.ratio, 1.7625f, 1e-4f);
    EXPECT_EQ(bars.height, 166);
    EXPECT_EQ(bars.lowerY, 602);
    EXPECT_NEAR(bars.spanV, 1.7625f, 1e-4f);
    EXPECT_NEAR(bars.offsetV, -0.38125f, 1e-4f);

    // 1.2 * 768 / 1024 is 0.9, and below 1 no bars are needed.
    EXPECT_FALSE(computeCinematicVideoBars(1024, 768, 1, 1, 1.2f).needed);
    CinematicVideoBars empty = computeCinematicVideoBars(0, 0, 1, 1, 2.0f);
    // A window without size has no proportions to divide by, so the video's own ratio is kept.
    EXPECT_FLOAT_EQ(empty.ratio, 2.0f);
    EXPECT_EQ(empty.height, 0);
    EXPECT_FALSE(std::isnan(computeCinematicVideoBars(0, 0, 1, 1, 1.0f).ratio));
}

TEST(CinematicFades, ZeroLengthsSwitchAtOnce)
{
    // The fade factor falls to 0 while the move share rises to 1. At zero length both stand at
    // their end, where dividing by the length would give no number.
    EXPECT_FLOAT_EQ(cinematicFadeFactor(0, 0), 0);
    EXPECT_FLOAT_EQ(cinematicFadeFactor(250, 1000), 0.75f);
    EXPECT_FLOAT_EQ(cinematicMoveShare(0, 0), 1);
    EXPECT_FLOAT_EQ(cinematicMoveShare(500, 1000), 0.5f);
    EXPECT_FLOAT_EQ(cinematicMoveShare(1500, 1000), 1);
}
