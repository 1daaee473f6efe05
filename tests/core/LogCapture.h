// Collects the lines the process-wide logger accepts while it lives.
#pragma once
#include "LogRepeats.h"
#include "core/Logger.h"

#include <string>
#include <vector>

// The constructor attaches this object to the shared logger with both thresholds at 4, and
// logMessage then collects what the logger hands over. count and clear call syncListener first, so
// lines still queued are counted or discarded with the rest. The destructor detaches the object
// again but leaves the thresholds at 4.
class LogCapture : public ILoggerListener
{
  public:
    LogCapture()
    {
        Logger *log = Logger::getInstance();
        log->setLogLevel(4);
        log->setListenerLogLevel(4);
        log->setListener(this);
        // setListener replays the logger's backlog into logMessage at once, so clearing before it
        // would leave older lines in the capture.
        entries.clear();
    }
    ~LogCapture() override { Logger::getInstance()->setListener(nullptr); }

    void logMessage(const char *text, int level) override
    {
        // After "a", a count of 2 leaves three equal entries, all with the level of the line
        // above. A count line that arrives while nothing is collected is kept as ordinary text.
        if (size_t repeats = repeatsOfLogLine(text); repeats > 0 && !entries.empty())
            entries.insert(entries.end(), repeats, LoggerEntry(entries.back()));
        else
            entries.push_back({level, text});
    }

    // Lines at the level (0: any) that contain the text.
    int count(const std::string &text, int level = 0)
    {
        Logger::getInstance()->syncListener();
        int found = 0;
        for (const LoggerEntry &entry : entries)
            found += (level == 0 || entry.level == level) && entry.text.find(text) != std::string::npos;
        return found;
    }
    bool contains(const std::string &text, int level = 0) { return count(text, level) > 0; }
    void clear()
    {
        Logger::getInstance()->syncListener();
        entries.clear();
    }

  private:
    std::vector<LoggerEntry> entries;
};
