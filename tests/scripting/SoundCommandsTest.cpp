// Sound commands from compiled scripts without an interface: the script
// volume, the parse and parameter reports, and the playlist kind names.
#include "ScriptingTestSupport.h"

#include "scripting/SoundScripting.h"

namespace
{
// Runs one-line scripts through the fixture's run() and compares what they leave: the logged
// problems, the script volume, the value register and a debug line. The rows of the table share
// one fixture, so the log is cleared before each run, while run() compiles script t anew every
// time. The second test needs no script and calls the playlist kind parser directly.
const std::string W = "W: SoundScripting::process - ";
const std::string E = "E: SoundScripting::process - ";
const std::string parseError = E + "Parse error: string value must be in format \"file,loop,volume,range\".";

struct SoundCase
{
    const char *body;
    const char *start; // the string register; null leaves it null
    int volume;        // the script volume after; -1: not looked at
    int value;         // -99: not looked at
    // The whole expected list in order; an empty list means the run must log no problem.
    std::vector<std::string> problems;
    const char *debug; // a debug line wanted, or null
};

// Volumes are clamped to 0..100, so -5 gives 0 and 250 gives 100. A sound text needs exactly four
// fields: "a.wav,0,50" and "a.wav,0,50,40,1" both fail, "a.wav,1,50,40" passes. The getWaveLength
// row sets 7 first, so the 0 found afterwards must come from the command.
const SoundCase soundCases[] = {
    {"setSoundVolume -5", nullptr, 0, -99, {}, nullptr},
    {"setSoundVolume 250", nullptr, 100, -99, {}, nullptr},
    {"setSoundVolume 37; playSoundEffectWithVolume a.wav", nullptr, 37, -99, {}, nullptr},
    {"playSoundEffectFromStringValue", "a.wav,0,50", -1, -99, {parseError}, "D: a.wav,0,50"},
    {"playSoundEffectFromStringValue", "a.wav,0,50,40,1", -1, -99, {parseError}, nullptr},
    {"playSoundEffectFromStringValue", nullptr, -1, -99, {parseError}, nullptr},
    {"playSoundEffectFromStringValue", "a.wav,1,50,40", -1, -99, {}, nullptr},
    {"setValue 7; getWaveLength a.wav", nullptr, -1, 0, {E + "getWaveLength SoundMixer is NULL."}, nullptr},
    {"playSoundEffect", nullptr, -1, -99, {W + "playSoundEfffect parameter missing, filename expected."}, nullptr},
    {"loadMusicPlaylist calmer,a.txt", nullptr, -1, -99, {W + "loadMusicPlaylist parameter invalid."}, nullptr},
    {"loadMusicPlaylist calm", nullptr, -1, -99, {W + "loadMusicPlaylist parameter invalid."}, nullptr},
    {"loadMusicPlaylist calm,a.txt", nullptr, -1, -99, {}, nullptr},
    {"musicPlaylist credit", nullptr, -1, -99, {W + "musicPlaylist parameter invalid."}, nullptr},
    {"startAmbientSoundByName nobody", nullptr, -1, -99, {}, nullptr},
    {"setAmbientSoundClipToValue 16",
     nullptr,
     -1,
     -99,
     {W + "setAmbientSoundClipToValue parameter out of expected range (probably an erronous value)."},
     nullptr},
    {"setEaxIndoorAreaByStringValue", nullptr, -1, -99, {E + "setEaxIndoorAreaByStringValue parameter missing."},
     nullptr},
    {"setAmbientOutdoorAreaByStringValue", nullptr, -1, -99,
     {E + "setAmbientOutdoorAreaByValue parameter missing."}, nullptr},
    {"setEaxOutdoorArea", nullptr, -1, -99, {E + "setEaxOutdoorArea parameter missing."}, nullptr},
};
} // namespace

class SoundCommands : public BridgeTest
{
};

TEST_F(SoundCommands, RegistersAndReports)
{
    for (const SoundCase &c : soundCases)
    {
        log.clear();
        // A std::string cannot carry null, so the third argument says whether the register is set
        // at all; a null start leaves it null.
        SubResult r = run(c.body, c.start ? c.start : "", c.start != nullptr);
        EXPECT_TRUE(r.finished) << c.body;
        EXPECT_EQ(log.problems(), c.problems) << c.body << " / " << (c.start ? c.start : "(null)");
        if (c.volume >= 0) {
            EXPECT_EQ(game::SoundScripting::getScriptSoundVolume(), c.volume) << c.body;
        }
        if (c.value != -99) {
            EXPECT_EQ(r.value, c.value) << c.body;
        }
        if (c.debug) {
            EXPECT_TRUE(log.contains(c.debug)) << c.body;
        }
    }
}

TEST(SoundPlaylistKinds, NamesAndCommas)
{
    struct Case
    {
        const char *text;
        bool comma;
        int kind;
        // Null here means the rest pointer is not compared.
        const char *rest;
    };
    // With comma set, a name must be followed by a comma: "success," gives 4 and an empty rest,
    // "calm" gives -1. Without it the whole text must match, so "calm,x.txt" gives -1. Case
    // counts, as "Calm" shows.
    const Case cases[] = {
        {"menus", false, 0, nullptr},     {"credits", false, 6, nullptr},  {"calm,x.txt", true, 1, "x.txt"},
        {"success,", true, 4, ""},        {"calmer,x.txt", true, -1, nullptr}, {"calm", true, -1, nullptr},
        {"calm,x.txt", false, -1, nullptr}, {"Calm", false, -1, nullptr}, {"", false, -1, nullptr},
    };
    for (const Case &c : cases)
    {
        // Starts null, so a parser that finds the kind but leaves the pointer alone fails the text
        // comparison.
        const char *rest = nullptr;
        EXPECT_EQ(game::SoundScripting::parseMusicPlaylistKind(c.text, c.comma, &rest), c.kind) << c.text;
        if (c.rest) {
            EXPECT_STREQ(rest, c.rest) << c.text;
        }
    }
}
