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

ChatClient *ChatClient::getInstance(Game *game)
{
    static ChatClient *instance = nullptr;
    if (instance == nullptr)
        instance = new ChatClient(game);
    return instance;
}

ChatClient::ChatClient(Game *game) : game(game)
{
    std::remove("Net/tmp_100.krs");
    std::remove("Net/tmp_100.krps");
}

void ChatClient::connect(ChatProxy *given)
{
    if (proxy == nullptr)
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
