#include "core/Logger.h"

#include "TestHelpers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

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
