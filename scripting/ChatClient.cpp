/*
 * Carries chat lines between the game and the proxy program, and turns what the proxy prints into
 * numbered script files. receive() asks the proxy for text, and the proxy calls back into
 * onReceive(), which builds a script, writes it and loads it. Until connect() has set a proxy,
 * send() and receive() do nothing.
 */
#include "scripting/ChatClient.h"

#include "core/AtomicFile.h"
#include "core/Logger.h"
#include "game/Game.h"
#include "script/ScriptManager.h"
#include "scripting/ChatProxy.h"
#include "scripting/ChatReception.h"

#include <cstdio>

namespace game
{

// Returned by reference, so that cleanInstance() resets the same pointer that getInstance() fills.
ChatClient *&ChatClient::instance()
{
    static ChatClient *client = nullptr;
    return client;
}

ChatClient *ChatClient::getInstance(Game *game)
{
    if (instance() == nullptr)
        instance() = new ChatClient(game);
    return instance();
}

void ChatClient::cleanInstance()
{
    delete instance();
    instance() = nullptr;
}

ChatClient::ChatClient(Game *game) : game(game)
{
    std::remove("Net/tmp_100.krs");
    std::remove("Net/tmp_100.krps");
}

ChatClient::~ChatClient() = default;

void ChatClient::connect(ChatProxy *given)
{
    if (proxy != nullptr)
    {
        delete given; // the client keeps the proxy it has
        return;
    }
    givenProxy.reset(given);
    // Without a given proxy the shared one is used and givenProxy stays empty, so deleting this
    // client leaves the shared proxy alone.
    proxy = given != nullptr ? given : ChatProxy::getInstance();
}

void ChatClient::send(const char *text)
{
    if (proxy != nullptr && text != nullptr)
        proxy->send(text);
}

void ChatClient::receive()
{
    if (proxy != nullptr)
        proxy->receive(this);
}

bool ChatClient::onReceive(const std::string &text)
{
    Logger *log = Logger::getInstance();
    log->debug("Chat received:");
    log->debug(text);
    const std::string script = chat::scriptForReceived(text, counter);
    if (script.empty())
        return false;
    // At the starting counter of 100 the file is Net/tmp_100.krs.
    const std::string file = "Net/tmp_" + std::to_string(counter) + ".krs";
    ++counter;
    AtomicFileWriter writer(file);
    if (!writer.isOpen() || !writer.write(script.data(), script.size()) || !writer.commit())
    {
        log->error("ChatClient::onReceive - could not write " + file);
        return false;
    }
    // The text just written is compiled as it stands, without a preprocess.
    ScriptManager::getInstance()->loadScripts(file.c_str(), script.c_str(), int(script.size()), true);
    return true;
}

} // namespace game
