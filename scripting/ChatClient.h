// The game's end of the chat: lines go to the chat proxy program, what it
// prints comes back as generated chat scripts that the script manager loads.
#pragma once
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

    // Starts the proxy program on the first call (a given proxy instead,
    // for tests).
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
    Game *game;
    ChatProxy *proxy = nullptr;
    int counter = 100;
};

} // namespace game
