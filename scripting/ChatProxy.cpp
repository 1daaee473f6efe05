/*
 * Runs a child program with its standard input and output on pipes and passes chat text both ways.
 * send() writes one line to the input pipe. receive() calls poll(), which starts read() on a
 * thread for a single blocking read and joins it once resultReady is set. The release store and
 * acquire load of that flag hand readerResult from the reader to the caller. The destructor wakes
 * and joins a waiting reader before it closes the pipe ends.
 */
#include "scripting/ChatProxy.h"

#include "core/Logger.h"
#include "platform/win/Process.h"
#include "scripting/ChatClient.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <unistd.h>

namespace game
{

namespace
{
void closeEnd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    // The -1 marks the end as closed, so a second call does nothing.
    fd = -1;
}

// A write to a proxy that has gone must not end the game by SIGPIPE: the
// signal is held for this thread while writing and a pending one taken.
ssize_t writeWithoutSigpipe(int fd, const char *data, size_t length)
{
    sigset_t pipeSet, old;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &old);
    ssize_t written;
    do
        written = ::write(fd, data, length);
    while (written < 0 && errno == EINTR);
    // sigtimedwait below may change errno, which send() needs for its log text.
    const int error = errno;
    if (written < 0 && error == EPIPE)
    {
        // With a zero timeout the pending SIGPIPE is taken without waiting. Left pending, it would
        // be delivered as soon as the old mask is back.
        const timespec zero{};
        sigtimedwait(&pipeSet, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return written;
}
} // namespace

ChatProxy *ChatProxy::getInstance()
{
    static ChatProxy *instance = new ChatProxy(defaultProgram());
    return instance;
}

std::vector<std::string> ChatProxy::defaultProgram()
{
    // The program's Windows name is tried too.
    if (::access("chat/kxchatproxy", X_OK) != 0 && ::access("chat/kxchatproxy.exe", X_OK) == 0)
        return {"chat/kxchatproxy.exe"};
    return {"chat/kxchatproxy"};
}

ChatProxy::ChatProxy(const std::vector<std::string> &program)
{
    Logger *log = Logger::getInstance();
    int output[2], input[2], wake[2];
    if (::pipe2(wake, O_CLOEXEC) == 0)
    {
        wakeRead = wake[0];
        wakeWrite = wake[1];
    }
    if (::pipe2(output, O_CLOEXEC) != 0)
    {
        log->error("Stdout pipe creation failed");
        return;
    }
    // Stored at once, so that the destructor closes it after a failure further down. On those
    // returns result stays 0, which makes send() and poll() do nothing.
    outputRead = output[0];
    if (::pipe2(input, O_CLOEXEC) != 0)
    {
        log->error("Stdin pipe creation failed");
        ::close(output[1]);
        return;
    }
    inputWrite = input[1];
    ::fcntl(inputWrite, F_SETFL, ::fcntl(inputWrite, F_GETFL) | O_NONBLOCK);

    win::ProcessOptions options;
    options.inputFd = input[0];
    options.outputFd = output[1];
    win::Process process;
    const bool started = process.start(program, options);
    // The program's ends are its own now: with ours closed, its exit reads
    // as the end of its output and a write to it fails instead of waiting.
    ::close(input[0]);
    ::close(output[1]);
    if (!started)
    {
        log->error("CreateProcess failed");
        log->error("Create process failed");
        return;
    }
    // The game neither waits for the proxy nor ends it.
    process.detach();
    result = 1;
}

ChatProxy::~ChatProxy()
{
    // A reader stays joinable after read() has returned, until poll() joins it, and destroying a
    // joinable std::thread ends the program. The ends are closed after the join because the reader
    // still uses them.
    if (reader.joinable())
    {
        if (wakeWrite >= 0)
            writeWithoutSigpipe(wakeWrite, "x", 1);
        reader.join();
    }
    closeEnd(inputWrite);
    closeEnd(outputRead);
    closeEnd(wakeRead);
    closeEnd(wakeWrite);
}

void ChatProxy::send(const std::string &text)
{
    const std::string line = text + "\n";
    // The newline counts: a text of 8190 bytes makes a line of 8191 and passes, one of 8191 makes
    // 8192 and is dropped.
    if (line.size() >= bufferSize)
    {
        Logger::getInstance()->warning("ChatProxy::send - a chat line of " + std::to_string(line.size()) +
                                       " bytes does not fit the send buffer; not sent.");
        return;
    }
    // After a failed start no pipe is used.
    if (result == 0 || inputWrite < 0)
        return;
    const ssize_t written = writeWithoutSigpipe(inputWrite, line.data(), line.size());
    // A full pipe gives -1 with EAGAIN. A line longer than PIPE_BUF may also be taken in part, and
    // the rest is not sent again.
    if (written != static_cast<ssize_t>(line.size()))
        Logger::getInstance()->warning("ChatProxy::send - the chat proxy did not take the line (" +
                                       std::string(written < 0 ? std::strerror(errno) : "partly written") +
                                       ").");
}

void ChatProxy::read()
{
    std::string text;
    if (outputRead >= 0)
    {
        pollfd waits[2] = {{outputRead, POLLIN, 0}, {wakeRead, POLLIN, 0}};
        int ready;
        do
            ready = ::poll(waits, wakeRead >= 0 ? 2 : 1, -1);
        while (ready < 0 && errno == EINTR);
        // The wake byte wins when both ends are ready, leaving the text empty. POLLHUP is accepted
        // too, so that output left by an exited program is still read.
        if (ready > 0 && (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) && !(waits[1].revents & POLLIN))
        {
            char buffer[bufferSize];
            ssize_t got;
            do
                got = ::read(outputRead, buffer, sizeof buffer);
            while (got < 0 && errno == EINTR);
            // The text stops at the first zero byte. End of output or a read error leaves it
            // empty.
            if (got >= 1)
                text.assign(buffer, strnlen(buffer, static_cast<size_t>(got)));
        }
    }
    readerResult = std::move(text);
    resultReady.store(true, std::memory_order_release);
}

std::string ChatProxy::poll()
{
    if (result == 0)
        return {};
    Logger *log = Logger::getInstance();
    if (!readerRunning)
    {
        log->debug("win_pipe_read - Starting a new thread...");
        readerRunning = true;
        // Cleared before the thread starts, as clearing it later could wipe out the flag of a
        // reader that has already finished.
        resultReady.store(false, std::memory_order_relaxed);
        reader = std::thread(&ChatProxy::read, this);
        log->debug("win_pipe_read - New thread was started.");
    }
    if (!resultReady.load(std::memory_order_acquire))
        return {};
    log->debug("win_pipe_read - Thread should be ready...");
    reader.join();
    readerRunning = false;
    resultReady.store(false, std::memory_order_relaxed);
    log->debug("win_pipe_read - Got result from thread.");
    return std::move(readerResult);
}

void ChatProxy::receive(ChatClient *client)
{
    std::string text = poll();
    if (!text.empty() && client != nullptr)
        client->onReceive(text + "\n");
}

} // namespace game
