// The game's end of the chat: lines go to the chat proxy program, what it
// prints comes back as generated chat scripts that the script manager loads.
#pragma once
#include <memory>
#include <string>

namespace game
{

class Game;
class ChatProxy;

class ChatClient
{
  public:
    // Made on the first call (removing the first generated script an earlier
    // run left behind), kept to the end of the program.
    static ChatClient *getInstance(Game *game);
    // Deletes it (with a proxy given to it), so that the next call makes a
    // fresh one: for tests, which must not meet an earlier test's client.
    static void cleanInstance();

    // Starts the proxy program on the first call (a given proxy instead,
    // for tests: the client then owns it).
    void connect(ChatProxy *given = nullptr);
    bool isConnected() const { return proxy != nullptr; }
    // Nothing while not connected.
    void send(const char *text);
    void receive();
    // The proxy's text: the plain messages in it become the next generated
    // script, written whole and loaded. False when nothing was written.
    bool onReceive(const std::string &text);
    int getCounter() const { return counter; }

  private:
    explicit ChatClient(Game *game);
    ~ChatClient();
    static ChatClient *&instance();
    Game *game;
    ChatProxy *proxy = nullptr;
    std::unique_ptr<ChatProxy> givenProxy;
    int counter = 100;
};

} // namespace game
