// The process-wide log: "log.txt" plus one listener (the console window).
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ILoggerListener
{
  public:
    virtual ~ILoggerListener() = default;
    virtual void logMessage(const char *text, int level) = 0;
};

struct LoggerEntry
{
    int level;
    std::string text;
};

// Levels: 1 error, 2 warning, 3 info, 4 debug. A line is accepted when its
// level is not above the file threshold; both thresholds start at 0.
class Logger
{
  public:
    static Logger *getInstance();
    static void cleanInstance();
    // The launcher's log: the instance is replaced by one writing fileName.
    static void createInstance(const char *fileName);

    explicit Logger(const char *fileName);
    ~Logger();
    Logger(const Logger &) = delete;
    Logger &operator=(const Logger &) = delete;

    void error(const char *message);
    void warning(const char *message);
    void info(const char *message);
    void debug(const char *message);
    // The line at a numbered level; above 4 counts as debug.
    void logAtLevel(int level, const char *message);
    void error(const std::string &message) { error(message.c_str()); }
    void warning(const std::string &message) { warning(message.c_str()); }
    void info(const std::string &message) { info(message.c_str()); }
    void debug(const std::string &message) { debug(message.c_str()); }

    // Whether a line of that level would be kept at all: callers skip
    // building costly texts that nothing would keep.
    bool accepts(int lineLevel) const { return lineLevel <= level || keepingEarlyLines; }
    // The caller clamps to 0..4.
    void setLogLevel(int level) { this->level = level; }
    void setListenerLogLevel(int level) { listenerLevel = level; }
    int getLogLevel() const { return level; }
    int getListenerLogLevel() const { return listenerLevel; }

    // Attaches (null detaches) the listener and replays the backlog to it,
    // filtered by the file threshold. Main thread only; takes no lock.
    void setListener(ILoggerListener *listener);
    // Hands the lines queued since the last call to the listener, at most
    // maxLines of them (the rest wait for the next call). The listener is
    // called without the lock held, so it may log: such a line is queued for
    // the next call. As in the file, a line that comes again at once is
    // counted and handed over once, followed by the count; past
    // pendingLimit waiting lines, further ones are only counted.
    void syncListener(size_t maxLines = SIZE_MAX);
    static constexpr size_t pendingLimit = 10000;

    // Lines logged while start-up has not yet applied the thresholds are
    // kept (at most earlyLineLimit of them) whatever their level. Once the
    // thresholds are set, this writes and queues those they accept, in
    // their order, and stops keeping; later calls do nothing.
    void releaseEarlyLines();
    static constexpr size_t earlyLineLimit = 10000;
    // Lines kept for a listener yet to come (the launcher never has one).
    static constexpr size_t backlogLimit = 10000;

    void writeText(const char *text, bool lineEnd);

  private:
    void log(int lineLevel, const char *prefix, const char *message);
    // Writes and queues an accepted line; the caller holds the lock.
    void accept(int lineLevel, const char *prefix, const char *message);

    int level = 0;
    int listenerLevel = 0;
    ILoggerListener *listener = nullptr;
    std::string fileName;
    FILE *file = nullptr;
    std::vector<LoggerEntry> backlog; // at most backlogLimit, the oldest kept
    std::vector<LoggerEntry> pending;
    // The listener's share of the repeats, and the lines past pendingLimit.
    size_t listenerRepeats = 0;
    size_t pendingDropped = 0;
    void queueForListener(int lineLevel, const char *text);
    void queueListenerRepeats();
    // The file's last line and how often it came again since: a line
    // repeated at once is counted, and the count written before the next
    // other line (or at the end).
    int lastLevel = 0;
    std::string lastText;
    size_t repeats = 0;
    void writeRepeats();
    std::atomic<bool> keepingEarlyLines{true};
    std::vector<LoggerEntry> early;
    size_t earlyDropped = 0;
};
