#include "core/Logger.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <sys/stat.h>
#include <thread>

namespace
{
struct RecordingListener : ILoggerListener
{
    std::vector<LoggerEntry> lines;
    void logMessage(const char *text, int level) override { lines.push_back({level, text}); }
};

// The log file without its date head line.
std::string body(const std::string &path)
{
    std::string text = readWholeFile(path);
    size_t end = text.find("\r\n");
    return end == std::string::npos ? "" : text.substr(end + 2);
}
} // namespace

TEST(Logger, LevelZeroWritesAndQueuesNothing)
{
    TempDir dir;
    Logger log(dir.file("log.txt").c_str());
    RecordingListener listener;
    log.error("one");
    log.debug("two");
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt")));
    log.setListener(&listener);
    EXPECT_TRUE(listener.lines.empty());
}

TEST(Logger, FirstLineWritesDateHeadThenPrefixedLines)
{
    TempDir dir;
    Logger log(dir.file("log.txt").c_str());
    log.setLogLevel(4);
    log.error("bad");
    log.warning(nullptr);
    log.info("note");
    log.debug("detail");
    std::string text = readWholeFile(dir.file("log.txt"));
    std::smatch head;
    ASSERT_TRUE(
        std::regex_search(text, head, std::regex("^\\d{1,2}\\.\\d{1,2}\\.\\d{4} \\[\\d{1,2}:\\d\\d\\]\r\n")));
    EXPECT_EQ(body(dir.file("log.txt")), "ERROR: bad\r\nWARNING: (null)\r\nINFO: note\r\nDEBUG: detail\r\n");
}

TEST(Logger, ThresholdsDecideWhatIsWrittenAndQueued)
{
    struct Case
    {
        int fileLevel, listenerLevel, lineLevel;
        bool written, queued;
    };
    const Case cases[] = {
        {2, 4, 3, false, false}, // info above the file threshold: dropped entirely
        {2, 4, 2, true, true},
        {4, 1, 4, true, false}, // debug written but not for the console
        {4, 4, 1, true, true},
    };
    for (const Case &c : cases)
    {
        TempDir dir;
        Logger log(dir.file("log.txt").c_str());
        RecordingListener listener;
        log.setListener(&listener);
        log.setLogLevel(c.fileLevel);
        log.setListenerLogLevel(c.listenerLevel);
        const char *names[] = {"", "error", "warning", "info", "debug"};
        std::string line = std::string("line at ") + names[c.lineLevel];
        switch (c.lineLevel)
        {
        case 1:
            log.error(line.c_str());
            break;
        case 2:
            log.warning(line.c_str());
            break;
        case 3:
            log.info(line.c_str());
            break;
        default:
            log.debug(line.c_str());
            break;
        }
        EXPECT_TRUE(listener.lines.empty()) << "the listener is only fed by syncListener";
        log.syncListener();
        EXPECT_EQ(body(dir.file("log.txt")).find(line) != std::string::npos, c.written) << line;
        EXPECT_EQ(listener.lines.size(), c.queued ? 1u : 0u) << line;
    }
}

TEST(Logger, BacklogReplayFiltersByFileThreshold)
{
    TempDir dir;
    Logger log(dir.file("log.txt").c_str());
    log.setLogLevel(4);
    log.warning("kept");
    log.info("dropped");
    log.setLogLevel(2);
    RecordingListener listener;
    log.setListener(&listener);
    ASSERT_EQ(listener.lines.size(), 1u);
    EXPECT_EQ(listener.lines[0].text, "kept");
    EXPECT_EQ(listener.lines[0].level, 2);
    // The rest of the backlog is gone: detaching and attaching again replays nothing.
    log.setListener(nullptr);
    RecordingListener second;
    log.setListener(&second);
    EXPECT_TRUE(second.lines.empty());
}

TEST(Logger, UnwritableFileKeepsQueueingAndRetries)
{
    TempDir dir;
    std::string path = dir.file("missing/log.txt");
    Logger log(path.c_str());
    log.setLogLevel(4);
    log.error("lost");
    RecordingListener listener;
    log.setListener(&listener);
    EXPECT_EQ(listener.lines.size(), 1u);
    std::filesystem::create_directories(dir.file("missing"));
    log.error("found");
    EXPECT_EQ(body(path), "ERROR: found\r\n");
}

// A named pipe where the log should be (a mod folder may hold one) would hold
// the first line until something read it: the log goes nowhere instead, and
// a locale bank's missing-key list is refused with a line.
TEST(Logger, APipeWhereTheLogShouldBeHoldsNothingUp)
{
    TempDir dir;
    const std::string path = dir.file("log.txt");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    Logger log(path.c_str());
    log.setLogLevel(4);
    log.error("dropped");
    RecordingListener listener;
    log.setListener(&listener);
    EXPECT_EQ(listener.lines.size(), 1u);
    EXPECT_TRUE(std::filesystem::is_fifo(path));
}

TEST(Logger, NewInstanceAfterCleanTruncatesTheFile)
{
    TempDir dir;
    auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    Logger::getInstance()->setLogLevel(1);
    Logger::getInstance()->error("first run");
    Logger::cleanInstance();
    Logger::getInstance()->setLogLevel(1);
    Logger::getInstance()->error("second run");
    Logger::cleanInstance();
    EXPECT_EQ(body(dir.file("log.txt")), "ERROR: second run\r\n");
    std::filesystem::current_path(old);
}

// The console window logs from its own code: a line logged while the
// listener is being fed must neither wait for the logger's lock for ever
// nor be lost.
TEST(Logger, ListenerThatLogsIsFedAgainNextTime)
{
    TempDir dir;
    Logger log(dir.file("log.txt").c_str());
    log.setLogLevel(4);
    log.setListenerLogLevel(4);
    struct Echo : ILoggerListener
    {
        Logger *log = nullptr;
        std::vector<std::string> seen;
        void logMessage(const char *text, int) override
        {
            seen.push_back(text);
            if (seen.size() == 1)
                log->info("echo of " + std::string(text));
        }
    } echo;
    echo.log = &log;
    log.setListener(&echo);
    log.warning("first");
    // A feeder stuck on the lock never ends: report it instead of hanging.
    std::promise<void> ended;
    std::future<void> done = ended.get_future();
    std::thread feeder(
        [&]
        {
            log.syncListener();
            ended.set_value();
        });
    if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        fprintf(stderr, "syncListener deadlocked on a listener that logs\n");
        std::_Exit(1);
    }
    feeder.join();
    ASSERT_EQ(echo.seen, std::vector<std::string>{"first"});
    log.syncListener();
    EXPECT_EQ(echo.seen, (std::vector<std::string>{"first", "echo of first"}));
    EXPECT_NE(body(dir.file("log.txt")).find("INFO: echo of first\r\n"), std::string::npos);
}

// Start-up reports lines before it has read the log options: they are kept
// and written, as far as the thresholds accept them, once those are set.
TEST(Logger, EarlyLinesAreWrittenOnceThresholdsAreSet)
{
    TempDir dir;
    Logger log(dir.file("log.txt").c_str());
    log.warning("damaged member");
    log.debug("detail");
    log.error(nullptr);
    EXPECT_FALSE(std::filesystem::exists(dir.file("log.txt"))) << "nothing written before";
    RecordingListener listener;
    log.setListener(&listener);
    log.setLogLevel(2);
    log.setListenerLogLevel(1);
    log.releaseEarlyLines();
    log.info("late info");
    log.warning("after");
    EXPECT_EQ(body(dir.file("log.txt")), "WARNING: damaged member\r\nERROR: (null)\r\nWARNING: after\r\n");
    log.syncListener();
    ASSERT_EQ(listener.lines.size(), 1u) << "the console threshold still applies";
    EXPECT_EQ(listener.lines[0].text, "(null)");
    // Kept once only: a second release and a later threshold change add nothing.
    log.setLogLevel(4);
    log.releaseEarlyLines();
    EXPECT_EQ(body(dir.file("log.txt")), "WARNING: damaged member\r\nERROR: (null)\r\nWARNING: after\r\n");
}

TEST(Logger, EarlyLinesAreBounded)
{
    TempDir dir;
    Logger log(dir.file("log.txt").c_str());
    for (size_t i = 0; i < Logger::earlyLineLimit + 5; ++i)
        log.error(('x' + std::to_string(i)).c_str());
    log.setLogLevel(2);
    log.releaseEarlyLines();
    std::string text = body(dir.file("log.txt"));
    size_t lines = 0;
    for (size_t at = text.find("ERROR: x"); at != std::string::npos; at = text.find("ERROR: x", at + 1))
        ++lines;
    EXPECT_EQ(lines, Logger::earlyLineLimit);
    EXPECT_NE(text.find("WARNING: Logger::releaseEarlyLines - 5 start-up lines were not kept."), std::string::npos);
}

// A line repeated at once is written once and counted; control bytes other
// than line ends and tabs are escaped; lines kept for a listener yet to come
// are bounded.
// The listener gets the lines as the file has them, a line that came again
// at once counted; it takes them a share at a time, and what it would be
// handed past its limit is counted in one line.
TEST(Logger, ListenerGetsRepeatsFoldedInSharesAndBounded)
{
    TempDir dir;
    Logger log(dir.file("log.txt").c_str());
    log.setLogLevel(4);
    log.setListenerLogLevel(4);
    log.releaseEarlyLines();
    RecordingListener listener;
    log.setListener(&listener);
    for (int i = 0; i < 4000; ++i)
        log.error("ScriptProcess - same again");
    log.warning("other");
    log.warning("other");
    log.syncListener();
    auto texts = [&]
    {
        std::vector<std::string> seen;
        for (const LoggerEntry &entry : listener.lines)
            seen.push_back(std::to_string(entry.level) + " " + entry.text);
        return seen;
    };
    EXPECT_EQ(texts(), (std::vector<std::string>{"1 ScriptProcess - same again",
                                                 "1 (the line above came 3999 more times)", "2 other",
                                                 "2 (the line above came 1 more time)"}));

    listener.lines.clear();
    for (int i = 0; i < 150; ++i)
        log.info("line " + std::to_string(i));
    log.syncListener(64);
    ASSERT_EQ(listener.lines.size(), 64u);
    log.syncListener(64);
    ASSERT_EQ(listener.lines.size(), 128u);
    log.syncListener(64);
    ASSERT_EQ(listener.lines.size(), 150u);
    EXPECT_EQ(listener.lines[0].text, "line 0");
    EXPECT_EQ(listener.lines[149].text, "line 149");

    listener.lines.clear();
    for (size_t i = 0; i < Logger::pendingLimit + 5; ++i)
        log.debug("many " + std::to_string(i));
    log.syncListener();
    ASSERT_EQ(listener.lines.size(), Logger::pendingLimit + 1);
    EXPECT_EQ(listener.lines.back().text,
              "5 more lines came than the console takes; " + dir.file("log.txt") + " has them.");
    log.setListener(nullptr);
}

// The repeat count is our own text.
TEST(Logger, RepeatsAreCountedAndControlBytesEscaped)
{
    TempDir dir;
    {
        Logger log(dir.file("log.txt").c_str());
        log.setLogLevel(4);
        log.releaseEarlyLines();
        for (int i = 0; i < 3; ++i)
            log.error("Could not open x.");
        log.warning("Could not open x.");
        log.warning("Could not open x.");
        log.info("bell\x07 escape\x1b[2J tab\t");
        for (size_t i = 0; i < Logger::backlogLimit + 10; ++i)
            log.debug("many");
        struct Counter : ILoggerListener
        {
            size_t lines = 0;
            void logMessage(const char *, int) override { ++lines; }
        } counter;
        log.setListener(&counter);
        EXPECT_EQ(counter.lines, Logger::backlogLimit);
        log.setListener(nullptr);
    }
    EXPECT_EQ(body(dir.file("log.txt")), "ERROR: Could not open x.\r\n(the line above came 2 more times)\r\n"
                                         "WARNING: Could not open x.\r\n(the line above came 1 more time)\r\n"
                                         "INFO: bell\\x07 escape\\x1b[2J tab\t\r\n"
                                         "DEBUG: many\r\n(the line above came " +
                                             std::to_string(Logger::backlogLimit + 9) + " more times)\r\n");
}
