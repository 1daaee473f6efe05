// The chat proxy against small stand-in programs: lines reach its input,
// its output comes back through the reader, and a proxy that is missing,
// silent or gone never blocks or ends the game.
#include "tests/support/ScriptTestSupport.h"

#include "script/ScriptManager.h"
#include "scripting/ChatClient.h"
#include "scripting/ChatProxy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

class ChatProxyTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() / ("varn_chat_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        log.clear();
    }
    void TearDown() override { fs::remove_all(dir); }

    // A shell program standing in for the proxy.
    std::vector<std::string> program(const std::string &body)
    {
        const fs::path path = dir / "proxy.sh";
        std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
        fs::permissions(path, fs::perms::owner_all);
        return {path.string()};
    }

    // Polls as the script command does, once a frame, until a text comes.
    static std::string pollFor(game::ChatProxy &proxy, int frames = 500)
    {
        for (int i = 0; i < frames; ++i)
        {
            std::string text = proxy.poll();
            if (!text.empty())
                return text;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    fs::path dir;
    LogCapture log;
};

TEST_F(ChatProxyTest, SentLinesReachTheProgramAndItsOutputComesBack)
{
    game::ChatProxy proxy(program("IFS= read -r line\nprintf '{KXC_S}message %s{KXC_E}' \"$line\"\nsleep 5"));
    ASSERT_EQ(proxy.getResult(), 1);
    // Nothing printed yet: the first poll starts a read and returns at once.
    EXPECT_EQ(proxy.poll(), "");
    proxy.send("hello");
    EXPECT_EQ(pollFor(proxy), "{KXC_S}message hello{KXC_E}");
}

TEST_F(ChatProxyTest, OutputStopsAtAZeroByte)
{
    game::ChatProxy proxy(program("printf 'ab\\000cd'\nsleep 5"));
    EXPECT_EQ(pollFor(proxy), "ab");
}

TEST_F(ChatProxyTest, AReadTakesAtMostOneBufferWithoutATerminator)
{
    game::ChatProxy proxy(program("head -c 9000 /dev/zero | tr '\\000' z\nsleep 5"));
    const std::string text = pollFor(proxy);
    EXPECT_GT(text.size(), 0u);
    EXPECT_LE(text.size(), game::ChatProxy::bufferSize);
    EXPECT_EQ(text.find_first_not_of('z'), std::string::npos);
}

TEST_F(ChatProxyTest, ALineBeyondTheSendBufferIsNotSent)
{
    // The program echoes its first line: the long one must not be it.
    game::ChatProxy proxy(program("IFS= read -r line\nprintf '%s' \"$line\"\nsleep 5"));
    proxy.send(std::string(game::ChatProxy::bufferSize - 1, 'x')); // with its newline: 8192 bytes
    proxy.send("short");
    EXPECT_EQ(pollFor(proxy), "short");
    EXPECT_TRUE(log.contains("W: ChatProxy::send - a chat line of 8192 bytes does not fit the send buffer; not sent."));
}

TEST_F(ChatProxyTest, AMissingProgramIsLoggedAndSendsAndReadsStayHarmless)
{
    game::ChatProxy proxy({(dir / "none_such").string()});
    EXPECT_EQ(proxy.getResult(), 0);
    EXPECT_TRUE(log.contains("E: CreateProcess failed"));
    EXPECT_TRUE(log.contains("E: Create process failed"));
    // After a failed start no pipe is used.
    proxy.send("anyone there");
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(proxy.poll(), "");
}

TEST_F(ChatProxyTest, AProxyThatNeverReadsOrPrintsBlocksNothing)
{
    game::ChatProxy proxy(program("sleep 30"));
    // Far more than a pipe holds: the extra lines are dropped, not waited on.
    const std::string line(4000, 'y');
    for (int i = 0; i < 40; ++i)
        proxy.send(line);
    EXPECT_EQ(proxy.poll(), "");
    bool dropped = false;
    for (const std::string &line : log.lines())
        dropped = dropped || line.rfind("W: ChatProxy::send - the chat proxy did not take the line", 0) == 0;
    EXPECT_TRUE(dropped);
    // Its destructor ends the waiting read.
}

TEST_F(ChatProxyTest, ReceivedChatBecomesAGeneratedScript)
{
    ScriptManager::cleanInstance();
    const fs::path oldDir = fs::current_path();
    fs::current_path(dir);
    fs::create_directories("Net");
    {
        // A fresh client (an earlier test may have connected the shared one),
        // which owns the proxy given to it.
        game::ChatClient::cleanInstance();
        auto *proxy = new game::ChatProxy(program("IFS= read -r line\nprintf '%s' \"$line\"\nsleep 5"));
        game::ChatClient *client = game::ChatClient::getInstance(nullptr);
        client->connect(proxy);
        ASSERT_TRUE(client->isConnected());
        const int number = client->getCounter();
        client->send("{KXC_S}message hi{KXC_E}");
        for (int i = 0; i < 500 && client->getCounter() == number; ++i)
        {
            client->receive();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_EQ(client->getCounter(), number + 1);
        EXPECT_TRUE(fs::exists("Net/tmp_" + std::to_string(number) + ".krs"));
        EXPECT_NE(ScriptManager::getInstance()->getScript("chat_recv_" + std::to_string(number)), nullptr);
    }
    game::ChatClient::cleanInstance();
    fs::current_path(oldDir);
    ScriptManager::cleanInstance();
}

} // namespace
