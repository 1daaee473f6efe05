// Writes every accepted line at once and queues it for the console.
#include "core/Logger.h"

#include "core/RegularFile.h"
#include "core/TextUtils.h"

#include <cstdio>
#include <ctime>
#include <iterator>
#include <mutex>

namespace
{
// One lock for all loggers: file writes and both queues.
std::mutex &logLock()
{
    // Built on the first call, so a logger used while other globals are still being constructed
    // finds it ready. The mutex is not recursive: code that holds it must go to accept, since log
    // would lock again.
    static std::mutex lock;
    return lock;
}
Logger *instance = nullptr;
} // namespace

Logger *Logger::getInstance()
{
    if (instance == nullptr)
        instance = new Logger("log.txt");
    return instance;
}

// Pointers handed out by getInstance dangle after this. The next getInstance builds a new logger
// with thresholds at 0, no listener and early lines kept again.
void Logger::cleanInstance()
{
    delete instance;
    instance = nullptr;
}

void Logger::createInstance(const char *fileName)
{
    cleanInstance();
    instance = new Logger(fileName);
}

// Nothing is opened here: the file is created by the first writeText.
Logger::Logger(const char *fileName) : fileName(fileName ? fileName : "log.txt") {}

Logger::~Logger()
{
    // A run of repeats at the very end has no later line to trigger its count, so it is written
    // before the file closes.
    writeRepeats();
    if (file != nullptr)
        fclose(file);
}

void Logger::error(const char *message)
{
    log(1, "ERROR: ", message);
}
void Logger::warning(const char *message)
{
    log(2, "WARNING: ", message);
}
void Logger::info(const char *message)
{
    log(3, "INFO: ", message);
}
void Logger::debug(const char *message)
{
    log(4, "DEBUG: ", message);
}

void Logger::logAtLevel(int level, const char *message)
{
    switch (level)
    {
    case 1:
        error(message);
        break;
    case 2:
        warning(message);
        break;
    case 3:
        info(message);
        break;
    // Levels below 1 land here too: 0 is logged as debug, not as an error.
    default:
        debug(message);
        break;
    }
}

void Logger::log(int lineLevel, const char *prefix, const char *message)
{
    if (level < lineLevel)
    {
        // A first look without the lock, so that once start-up is over a rejected line costs no
        // locking.
        if (!keepingEarlyLines)
            return;
        std::lock_guard<std::mutex> guard(logLock());
        // Asked again under the lock: releaseEarlyLines may have finished in between, and a line
        // added to early after that would never be written.
        if (!keepingEarlyLines)
            return;
        if (early.size() < earlyLineLimit)
            early.push_back({lineLevel, message ? message : "(null)"});
        else
            ++earlyDropped;
        return;
    }
    std::lock_guard<std::mutex> guard(logLock());
    accept(lineLevel, prefix, message);
}

void Logger::accept(int lineLevel, const char *prefix, const char *message)
{
    if (message == nullptr)
        message = "(null)";
    // A quoted file value may hold terminal codes or binary bytes: they are
    // escaped. Line ends stay, for the listings some lines carry; readers
    // quoting outside text escape those themselves (printableText).
    std::string escaped;
    for (const char *c = message; *c != '\0'; ++c)
    {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control codes
        // without the cast.
        auto byte = static_cast<unsigned char>(*c);
        if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7f)
        {
            escaped.clear();
            for (const char *d = message; *d != '\0'; ++d)
                escaped += *d == '\r' || *d == '\n' ? std::string(1, *d) : printableText(std::string_view(d, 1));
            // message now points into escaped, which is declared outside the loop to outlive it.
            // The scan must stop here, as c still walks the old text.
            message = escaped.c_str();
            break;
        }
    }
    // lastLevel starts at 0, a level no line has, so an empty first message is not taken for a
    // repeat.
    const bool repeated = lineLevel == lastLevel && lastText == message;
    if (listener != nullptr && listenerLevel >= lineLevel)
    {
        // Folded within the lines waiting for the listener: what the next
        // call of syncListener hands over starts with the line itself.
        if (!pending.empty() && pending.back().level == lineLevel && pending.back().text == message)
            ++listenerRepeats;
        else
        {
            // The count goes in ahead of the new line: A, A, A, B queues A, "2 more times", B.
            queueListenerRepeats();
            queueForListener(lineLevel, message);
        }
    }
    if (repeated)
        ++repeats;
    else
    {
        writeRepeats();
        writeText(prefix, false);
        writeText(message, true);
        lastLevel = lineLevel;
        lastText = message;
    }
    // Unlike the file and pending, the backlog does not fold repeats: the same line three times
    // takes three entries.
    if (listener == nullptr && backlog.size() < backlogLimit)
    {
        backlog.push_back({lineLevel, message});
    }
}

void Logger::queueForListener(int lineLevel, const char *text)
{
    if (pending.size() < pendingLimit)
        pending.push_back({lineLevel, text});
    else
        ++pendingDropped;
}

void Logger::queueListenerRepeats()
{
    if (listenerRepeats == 0)
        return;
    // The count takes the level of the line it belongs to. Both places that empty pending call
    // this first, so 2 is only a fallback.
    queueForListener(pending.empty() ? 2 : pending.back().level,
                     ("(the line above came " + std::to_string(listenerRepeats) + " more " +
                      (listenerRepeats == 1 ? "time" : "times") + ")")
                         .c_str());
    listenerRepeats = 0;
}

void Logger::writeRepeats()
{
    if (repeats == 0)
        return;
    writeText(("(the line above came " + std::to_string(repeats) + " more " +
               (repeats == 1 ? "time" : "times") + ")")
                  .c_str(),
              true);
    repeats = 0;
}

void Logger::writeText(const char *text, bool lineEnd)
{
    // While opening fails, file stays null and the next write tries again.
    if (file == nullptr)
    {
        // Not through the log's own lines: this is the log.
        file = norquell::filesystem::openRegularFileForWriting(fileName, "wb", nullptr);
        if (file != nullptr)
        {
            // The heading line: tm_mon counts from 0 and tm_year from 1900, and only the minutes
            // are padded, so seven past nine gives [9:07].
            time_t now = time(nullptr);
            struct tm local;
            localtime_r(&now, &local);
            char minutes[8];
            snprintf(minutes, sizeof(minutes), "%02d", local.tm_min);
            fprintf(file, "%d.%d.%d [%d:%s]%s", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900,
                    local.tm_hour, minutes, "\r\n");
        }
    }
    if (file == nullptr)
        return;
    if (lineEnd)
        fprintf(file, "%s\r\n", text);
    else
        fprintf(file, "%s", text);
    // Flushed at each write, so that the lines before a crash of the process are in the file.
    fflush(file);
}

namespace
{
// Early entries store the level without the prefix, so these texts must match those in error,
// warning, info and debug.
const char *prefixOf(int level)
{
    switch (level)
    {
    case 1:
        return "ERROR: ";
    case 2:
        return "WARNING: ";
    case 3:
        return "INFO: ";
    default:
        return "DEBUG: ";
    }
}
} // namespace

void Logger::releaseEarlyLines()
{
    std::lock_guard<std::mutex> guard(logLock());
    if (!keepingEarlyLines)
        return;
    keepingEarlyLines = false;
    for (const LoggerEntry &entry : early)
    {
        // accept does no filtering by the file threshold, so the check log would have made is made
        // here.
        if (entry.level <= level)
            accept(entry.level, prefixOf(entry.level), entry.text.c_str());
    }
    if (earlyDropped > 0 && level >= 2)
        accept(2, prefixOf(2),
               ("Logger::releaseEarlyLines - " + std::to_string(earlyDropped) +
                " start-up lines were not kept.")
                   .c_str());
    early.clear();
    early.shrink_to_fit();
    earlyDropped = 0;
}

void Logger::setListener(ILoggerListener *newListener)
{
    std::vector<LoggerEntry> replay;
    {
        std::lock_guard<std::mutex> guard(logLock());
        listener = newListener;
        // Swapped out under the lock and replayed without it, so the listener may log. What it
        // logs goes to pending, as it is already set.
        replay.swap(backlog);
        // Lines a listener that leaves was not handed wait, as the backlog,
        // for the next one, so that they cannot pile up past the limit.
        if (newListener == nullptr)
        {
            queueListenerRepeats();
            for (LoggerEntry &entry : pending)
                if (backlog.size() < backlogLimit)
                    backlog.push_back(std::move(entry));
            pending.clear();
            pendingDropped = 0;
        }
    }
    if (newListener == nullptr)
        return;
    for (const LoggerEntry &entry : replay)
    {
        if (entry.level <= level)
            newListener->logMessage(entry.text.c_str(), entry.level);
    }
}

void Logger::syncListener(size_t maxLines)
{
    // Taken out under the lock and handed over without it: a listener that
    // logs would otherwise wait for itself.
    std::vector<LoggerEntry> lines;
    ILoggerListener *target;
    {
        std::lock_guard<std::mutex> guard(logLock());
        queueListenerRepeats();
        if (pendingDropped > 0)
        {
            // Pushed directly: queueForListener would refuse the note while the queue is full and
            // count it as one more dropped line.
            pending.push_back({2, std::to_string(pendingDropped) +
                                      " more lines came than the console takes; " + fileName + " has them."});
            pendingDropped = 0;
        }
        if (pending.size() <= maxLines)
            lines.swap(pending);
        else
        {
            // With 25 lines waiting and maxLines 10, the first 10 are moved out and then erased,
            // and 15 stay in order.
            lines.assign(std::make_move_iterator(pending.begin()),
                         std::make_move_iterator(pending.begin() + std::ptrdiff_t(maxLines)));
            pending.erase(pending.begin(), pending.begin() + std::ptrdiff_t(maxLines));
        }
        target = listener;
    }
    // No lines are lost by returning: pending fills only while a listener is set, and detaching
    // empties it.
    if (target == nullptr)
        return;
    for (const LoggerEntry &entry : lines)
        target->logMessage(entry.text.c_str(), entry.level);
}
