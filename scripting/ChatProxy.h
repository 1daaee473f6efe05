// The chat proxy program, started on demand and spoken to over its standard
// input and output: lines the game sends go to its input; what it prints is
// read on a reader thread, one read at a time, so the main thread never
// waits on the pipe.
#pragma once
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace game
{

class ChatClient;

class ChatProxy
{
  public:
    // Made and started on the first call, kept to the end of the program.
    static ChatProxy *getInstance();
    // The program the game starts, in the game folder.
    static std::vector<std::string> defaultProgram();

    // Starts the given program with pipes to its standard input and output.
    explicit ChatProxy(const std::vector<std::string> &program);
    ~ChatProxy();
    ChatProxy(const ChatProxy &) = delete;
    ChatProxy &operator=(const ChatProxy &) = delete;

    // 1 when the program started, 0 when a pipe or the program failed.
    int getResult() const { return result; }

    // Writes the text and a newline to the program's input. A line that does
    // not fit the send buffer, or does not fit the pipe now, is dropped with
    // a log line: the game never blocks on a proxy that does not read.
    void send(const std::string &text);
    // Starts a read when none runs, or takes the text of a finished one;
    // empty while a read is still waiting.
    std::string poll();
    // A polled text, with a newline added, goes to the client.
    void receive(ChatClient *client);

    static constexpr size_t bufferSize = 8192;

  private:
    void read();

    int result = 0;
    int inputWrite = -1;  // the game writes chat lines here
    int outputRead = -1;  // the game reads what the program prints
    int wakeRead = -1;    // ends a waiting read when the proxy object goes
    int wakeWrite = -1;
    std::thread reader;
    bool readerRunning = false;
    std::atomic<bool> resultReady{false};
    std::string readerResult;
};

} // namespace game
