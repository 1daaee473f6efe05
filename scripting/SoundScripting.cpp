// The sound commands: effects, speech and streams at the position register,
// the music playlist, the numbered ambient sounds, the area sounds and
// reverb areas, and the sound caches. The work is the interface's sound
// objects'; without an interface (no window, tests) there is nothing to play.
#include "scripting/SoundScripting.h"
#include "physics/PhysicsContactEffects.h"

#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/LocaleManager.h"
#include "game/Game.h"
#include "script/CheckedIntValue.h"
#include "script/ScriptProcess.h"
#include "scripting/GameScriptData.h"
#include "scripting/GameScripting.h"
#include "sound/AmbientAreaManager.h"
#include "sound/AmbientSoundManager.h"
#include "sound/MusicPlaylist.h"
#include "sound/SoundMixer.h"
#include "ui/GameUI.h"
#include "units/Unit.h"
#include "units/UnitType.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace game
{

namespace
{
constexpr int effectPriority = 10;
// In force when the script has no original unit, or one without a type, to take the range from.
constexpr float defaultEffectRange = 40.0f;

// Shared by the scripts of the whole process and kept between commands: setSoundVolume holds it
// within 0 to 100, and the two "WithVolume" commands read it. The other effect and speech commands
// do not use it.
int scriptSoundVolume = 100;

// The index of a name here is the playlist number handed to the music playlist, so reordering the
// names would change which list a script selects.
const char *const playlistKinds[] = {"menus", "calm", "action", "failure", "success", "intro", "credits"};

// The context of one command, valid during a single process call and owning none of its pointers.
// The interface may be null, while gsd and value are dereferenced without a test.
struct Frame
{
    ScriptProcess *process;
    int command;
    const char *string;
    CheckedIntValue *value;
    GameScriptData *gsd;
    Game *game;
    ui::GameUI *ui;

    void error(const char *message) const { process->error(message); }
    void warning(const char *message) const { process->warning(message); }
    // These four accessors turn a missing interface into a null sound object, so a command needs
    // one test to cover both cases.
    sfx::MusicPlaylist *music() const { return ui ? ui->getMusicPlaylist() : nullptr; }
    sfx::AmbientSoundManager *ambient() const { return ui ? ui->getAmbientSoundManager() : nullptr; }
    sfx::AmbientAreaManager *areas() const { return ui ? ui->getAmbientAreaManager() : nullptr; }
    sfx::SoundMixer *mixer() const { return ui ? ui->getSoundMixer() : nullptr; }
    float effectRange() const
    {
        // The range follows the type of the unit in originalUnit, so the same script sounds as far
        // as that unit's type says.
        if (gsd->originalUnit && gsd->originalUnit->getUnitType())
            return static_cast<float>(gsd->originalUnit->getUnitType()->getValues().soundrange);
        return defaultEffectRange;
    }
    // Plays at the position register as it stands now; a script has to set the position before the
    // command. Without an interface the call does nothing.
    void playEffect(const char *file, bool loop, int volume, float range) const
    {
        if (ui)
            ui->playSoundEffect(file, gsd->position.x, gsd->position.y, gsd->position.z, loop, volume, range,
                                effectPriority, false);
    }
    void playSpeech(const char *file, int volume) const
    {
        if (ui)
            ui->playSpeech(file, gsd->position.x, gsd->position.y, gsd->position.z, false, volume, true);
    }
    // Start (or stop) an ambient sound by name; an unknown name does nothing.
    void ambientByName(bool start, bool immediately) const
    {
        sfx::AmbientSoundManager *manager = ambient();
        if (!manager)
            return;
        // The name is used unchecked, so callers must have refused a null string already. The
        // result -1 marks an unknown name, and passing it on would address a sound number that
        // does not exist.
        int number = manager->getAmbientSoundNumberByName(string);
        if (number == -1)
            return;
        // The immediately flag matters just for stopping; a start ignores it.
        if (start)
            manager->startAmbientSound(number);
        else
            manager->stopAmbientSound(number, immediately);
    }
    // Shared by the eight area commands: eax picks the reverb area in place of the sound area, and
    // name comes from the parameter or the string value.
    void setArea(bool eax, int type, const char *name) const
    {
        if (sfx::AmbientAreaManager *manager = areas())
        {
            if (eax)
                manager->setEaxArea(type, name);
            else
                manager->setArea(type, name);
        }
    }
};

// "file,loop,volume,range": exactly four pieces.
bool playFromDefinition(const Frame &f)
{
    // The definition comes from the script's string value, not from the command's parameter. False
    // means the text is missing or has the wrong number of pieces; the caller reports it.
    const char *text = f.gsd->getStringValue();
    if (!text)
        return false;
    std::vector<std::string> pieces;
    std::string rest(text);
    // Cuts off one piece per comma and leaves the remainder in rest: "a.wav,0,80,30" yields
    // "a.wav", "0" and "80" here, with "30" left over.
    for (size_t at; (at = rest.find(',')) != std::string::npos; rest.erase(0, at + 1))
        pieces.push_back(rest.substr(0, at));
    // The part after the last comma is added even when empty, so "a.wav,0,80," still counts four
    // pieces and its range reads as 0.
    pieces.push_back(rest);
    if (pieces.size() != 4)
        return false;
    // Numbers that do not read become 0 through std::atoi, so a loop piece such as "yes" means no
    // looping. The volume is passed on as written, without the limits of setSoundVolume.
    bool loop = std::atoi(pieces[1].c_str()) != 0;
    f.playEffect(pieces[0].c_str(), loop, std::atoi(pieces[2].c_str()),
                 static_cast<float>(std::atoi(pieces[3].c_str())));
    return true;
}

// Carries out one command. Missing parameters are reported before the sound objects are looked at,
// so a faulty script is noticed even where nothing can be played.
void processCommand(const Frame &f, int intData)
{
    const char *s = f.string;
    sfx::AmbientSoundManager *ambient = f.ambient();
    // Looked up once, before the command runs, for the commands that act on the selected ambient
    // sound. Without a manager it is 0, which getAmbientSoundNumber then returns.
    int selected = ambient ? ambient->getSelectedAmbientSound() : 0;
    switch (f.command)
    {
    case 1800: // playSoundEffect
        if (!s)
            f.warning("SoundScripting::process - playSoundEfffect parameter missing, filename expected.");
        else
            f.playEffect(s, false, 100, f.effectRange());
        break;
    case 1817: // setSoundVolume
        // Limits the volume at the time it is set: -5 becomes 0 and 130 becomes 100, without a
        // warning.
        scriptSoundVolume = intData < 0 ? 0 : intData > 100 ? 100 : intData;
        break;
    case 1818: // playSoundEffectWithVolume
        if (!s)
            f.error("SoundScripting::process - playSoundEffectWithVolume parameter missing, sound filename expected.");
        else
            f.playEffect(s, false, scriptSoundVolume, f.effectRange());
        break;
    case 1858: // playSoundEffectFromStringValue
        if (!playFromDefinition(f))
        {
            f.error("SoundScripting::process - Parse error: string value must be in format "
                    "\"file,loop,volume,range\".");
            // The offending text goes to the debug output; a null string value is replaced, since
            // it is one of the reasons the parse can fail.
            f.process->debug(f.gsd->getStringValue() ? f.gsd->getStringValue() : "(null)");
        }
        break;
    case 1808: // playSpeech
        if (!s)
            f.warning("SoundScripting::process - playSpeech parameter missing, filename expected.");
        else
            f.playSpeech(localizeSpeechString(s), 100);
        break;
    case 1819: // playSpeechWithVolume
        if (!s)
            f.error("SoundScripting::process - playSpeechWithVolume parameter missing, sound filename expected.");
        else
            f.playSpeech(s, scriptSoundVolume);
        break;
    case 1846: // stopAllSpeeches
        if (sfx::SoundMixer *mixer = f.mixer())
            mixer->stopAllSpeeches();
        break;
    case 1842: // playStreamedSound
        if (!s)
            f.warning("SoundScripting::process - playStreamedSound parameter missing, filename expected.");
        else if (f.ui)
            f.ui->playStreamedSound(s);
        break;
    case 1843: // stopAllStreamedSounds
        if (f.ui)
            f.ui->stopAllStreamedSounds();
        break;
    case 1851: // getWaveLength
    {
        // Without a name the value register keeps its content, whereas a missing mixer or a sample
        // that fails to load sets it to 0.
        if (!s)
        {
            f.error("SoundScripting::process - getWaveLength parameter missing.");
            break;
        }
        sfx::SoundMixer *mixer = f.mixer();
        if (!mixer)
        {
            f.error("SoundScripting::process - getWaveLength SoundMixer is NULL.");
            *f.value = 0;
            break;
        }
        // The shared pointer keeps the sample alive until its length has been read. The name is
        // localized as for playSpeech, so the length belongs to the file that command plays.
        std::shared_ptr<sfx::SoundSample> sample = mixer->loadSample(localizeSpeechString(s), false);
        if (!sample)
        {
            f.error("SoundScripting::process - getWaveLength could not load soundsample.");
            *f.value = 0;
            break;
        }
        *f.value = sample->getLength();
        break;
    }
    case 1820: // preloadSound
    case 1821: // preloadTemporarySound
    {
        // Both preload commands share this code; the flag tells the interface which kind of sound
        // it is and picks the error text.
        bool temporary = f.command == 1821;
        if (!s)
            f.error(temporary ? "SoundScripting::process - preloadTemporarySound parameter missing, sound "
                                "filename expected."
                              : "SoundScripting::process - preloadSound parameter missing, sound filename expected.");
        else if (f.ui && getOptionBool(OPTION_SOUND_PRELOAD))
            f.ui->preloadSound(localizeSpeechString(s), temporary);
        break;
    }
    case 1822: // cleanSoundCache
    case 1823: // cleanTemporarySoundCache
        // The flag is true for cleanTemporarySoundCache and false for cleanSoundCache.
        if (f.ui)
            f.ui->cleanSoundCache(f.command == 1823);
        break;
    case 1856: // reloadSoundMaterials
        // Effects read the same table: both take it anew.
        if (f.ui && f.ui->getContactSoundManager())
            f.ui->getContactSoundManager()->reloadSoundMaterials();
        if (f.ui && f.ui->getContactEffectManager())
            f.ui->getContactEffectManager()->reloadSoundMaterials();
        break;

    case 1801: // setMusic
        if (!s)
            f.warning("SoundScripting::process - setMusic parameter missing.");
        else if (sfx::MusicPlaylist *music = f.music())
            music->playFile(s);
        break;
    case 1802: // loadMusicPlaylist
    {
        if (!s)
        {
            f.warning("SoundScripting::process - loadMusicPlaylist parameter missing.");
            break;
        }
        const char *file = nullptr;
        // The text has to be a playlist name, a comma and a file: "action,list.txt" gives kind 2
        // and leaves file pointing at "list.txt" inside the parameter.
        int kind = SoundScripting::parseMusicPlaylistKind(s, true, &file);
        if (kind < 0)
            f.warning("SoundScripting::process - loadMusicPlaylist parameter invalid.");
        else if (sfx::MusicPlaylist *music = f.music())
            music->loadPlaylist(kind, file);
        break;
    }
    case 1803: // playMusic
    case 1804: // stopMusic
    case 1805: // nextMusic
    case 1806: // previousMusic
        // One test of the playlist serves the four transport commands; without music they pass
        // silently.
        if (sfx::MusicPlaylist *music = f.music())
        {
            if (f.command == 1803)
                music->play();
            else if (f.command == 1804)
                music->stop();
            else if (f.command == 1805)
                music->nextTrack();
            else
                music->previousTrack();
        }
        break;
    case 1807: // musicPlaylist
    {
        if (!s)
        {
            f.warning("SoundScripting::process - musicPlaylist parameter missing.");
            break;
        }
        // Here the whole text must be a playlist name, so "action" is accepted and
        // "action,list.txt" is invalid.
        int kind = SoundScripting::parseMusicPlaylistKind(s, false, nullptr);
        if (kind < 0)
            f.warning("SoundScripting::process - musicPlaylist parameter invalid.");
        else if (sfx::MusicPlaylist *music = f.music())
            music->setPlaylist(kind);
        break;
    }
    case 1824: // setMusicFadeTime
        if (sfx::MusicPlaylist *music = f.music())
            music->setFadeTime(intData);
        break;

    case 1833: // setAmbientSoundNumberByName
        if (!s)
            f.error("SoundScripting::process - setAmbientSoundNumberByName parameter missing.");
        else if (ambient)
            ambient->setAmbientSoundNumberByName(s);
        break;
    case 1813: // makeAmbientSound
        if (!s)
            f.error("SoundScripting::process - makeAmbientSound parameter missing, sound definition string expected.");
        else if (ambient)
        {
            // Definition and position go to the same selected number, so a script has to select
            // the ambient sound before this command. The location is the position register at this
            // moment.
            ambient->setAmbientSoundDefinition(selected, s);
            ambient->setAmbientSoundPosition(selected, f.gsd->position.x, f.gsd->position.y, f.gsd->position.z);
        }
        break;
    case 1832: // setAmbientSoundName
        if (!s)
            f.error("SoundScripting::process - setAmbientSoundName parameter missing.");
        else if (ambient)
            ambient->setAmbientSoundName(selected, s);
        break;
    case 1841: // setAmbientSoundClipToValue
        // The warning does not end the command: a value outside 1 to 15 is still handed to the
        // manager.
        if (intData < 1 || intData > 15)
            f.warning("SoundScripting::process - setAmbientSoundClipToValue parameter out of expected range "
                      "(probably an erronous value).");
        if (ambient)
            ambient->setAmbientSoundClip(selected, intData);
        break;
    case 1834: // startAmbientSoundByName
    case 1835: // stopAmbientSoundByName
    case 1836: // stopAmbientSoundImmediatelyByName
        // The missing name has to be caught here, because ambientByName passes the string on
        // untested.
        if (!s)
            f.error(f.command == 1834   ? "SoundScripting::process - startAmbientSoundByName parameter missing, "
                                          "ambient sound name expected."
                    : f.command == 1835 ? "SoundScripting::process - stopAmbientSoundByName parameter missing, "
                                          "ambient sound name expected."
                                        : "SoundScripting::process - stopAmbientSoundImmediatelyByName parameter "
                                          "missing, ambient sound name expected.");
        else
            f.ambientByName(f.command == 1834, f.command == 1836);
        break;
    case 1854: // getAmbientSoundNumber
        *f.value = selected;
        break;
    case 1809: // clearAllAmbientSounds
    case 1810: // setAmbientSoundNumber
    case 1855: // setAmbientSoundNumberByValue
    case 1837: // setNextFreeAmbientSound
    case 1811: // setAmbientSoundRange
    case 1812: // setAmbientSoundRolloff
    case 1857: // setAmbientSoundVolume
    case 1814: // startAmbientSoundByNumber
    case 1852: // startAmbientSoundByNumberValue
    case 1815: // stopAmbientSoundByNumber
    case 1816: // stopAmbientSoundImmediatelyByNumber
    case 1853: // stopAmbientSoundByNumberValue
    case 1838: // startSelectedAmbientSound
    case 1839: // stopSelectedAmbientSound
    case 1840: // stopSelectedAmbientSoundImmediately
    {
        // A single test covers the whole group, so the inner switch can use the manager freely.
        if (!ambient)
            break;
        // The "ByValue" and "ByNumberValue" commands take the sound number from the value
        // register, while their counterparts take it from the command's int parameter.
        int value = f.value->getStoredValue();
        switch (f.command)
        {
        case 1809: ambient->clearAllAmbientSounds(); break;
        case 1810: ambient->setAmbientSoundNumber(intData); break;
        case 1855: ambient->setAmbientSoundNumber(value); break;
        case 1837: ambient->setNextFreeAmbientSound(); break;
        case 1811: ambient->setAmbientSoundRange(selected, static_cast<float>(intData)); break;
        case 1812: ambient->setAmbientSoundRolloff(selected, intData); break;
        case 1857: ambient->setAmbientSoundVolume(selected, intData); break;
        case 1814: ambient->startAmbientSound(intData); break;
        case 1852: ambient->startAmbientSound(value); break;
        case 1815: ambient->stopAmbientSound(intData, false); break;
        case 1816: ambient->stopAmbientSound(intData, true); break;
        case 1853: ambient->stopAmbientSound(value, false); break;
        case 1838: ambient->startAmbientSound(selected); break;
        case 1839: ambient->stopAmbientSound(selected, false); break;
        // Stands for 1840, the one id of the group without a case of its own. An id added to the
        // outer labels but not to this switch would end up here and stop the selected sound at
        // once.
        default: ambient->stopAmbientSound(selected, true); break;
        }
        break;
    }

    case 1825: // loadAmbientPlaylist
        if (!s)
            f.error("SoundScripting::process - loadAmbientPlaylist parameter missing, playlist filename expected.");
        else if (sfx::AmbientAreaManager *areas = f.areas())
            areas->loadAreaFile(s);
        break;
    case 1826: // playAmbientAreaSounds
        if (sfx::AmbientAreaManager *areas = f.areas())
            areas->playAreaSounds();
        break;
    case 1827: // fadeOutAmbientAreaSounds
        if (sfx::AmbientAreaManager *areas = f.areas())
            areas->fadeOutAreaSounds(intData);
        break;
    case 1844: // disableAmbientAreaSounds
    case 1845: // enableAmbientAreaSounds
        if (sfx::AmbientAreaManager *areas = f.areas())
        {
            if (f.command == 1844)
                areas->disableAreaSounds();
            else
                areas->enableAreaSounds();
        }
        break;
    case 1828: // setAmbientOutdoorArea
    case 1829: // setAmbientIndoorArea
    case 1847: // setEaxOutdoorArea
    case 1848: // setEaxIndoorArea
    {
        // Among the four ids of this group those from 1847 up are the reverb ones: 1848 gives eax
        // true and outdoor false, the indoor reverb area.
        bool eax = f.command >= 1847;
        bool outdoor = f.command == 1828 || f.command == 1847;
        if (!s)
        {
            // The command's name is looked up from its id, so one message serves the four
            // commands. The joined string lives until the error call returns, which is as long as
            // its c_str() is needed.
            std::string name = GameScripting::getCommandName(f.command);
            f.error(("SoundScripting::process - " + name + " parameter missing.").c_str());
        }
        else
            f.setArea(eax, outdoor ? sfx::AmbientAreaTypeOutdoor : sfx::AmbientAreaTypeIndoor, s);
        break;
    }
    case 1830: // setAmbientOutdoorAreaByStringValue
    case 1831: // setAmbientIndoorAreaByStringValue
    case 1849: // setEaxOutdoorAreaByStringValue
    case 1850: // setEaxIndoorAreaByStringValue
    {
        // The same work as the group above, with the area's name taken from the string value; the
        // parameter is not read.
        const char *text = f.gsd->getStringValue();
        // The boundary differs from the group above: here the reverb ids are 1849 and 1850.
        bool eax = f.command >= 1849;
        bool outdoor = f.command == 1830 || f.command == 1849;
        if (!text)
        {
            static const char *const messages[] = {
                "SoundScripting::process - setAmbientOutdoorAreaByValue parameter missing.",
                "SoundScripting::process - setAmbientIndoorAreaByValue parameter missing.",
                "SoundScripting::process - setEaxOutdoorAreaByStringValue parameter missing.",
                "SoundScripting::process - setEaxIndoorAreaByStringValue parameter missing.",
            };
            // The index follows the order of the table: sound areas before reverb areas, outdoor
            // before indoor. Command 1831 gives 0 + 1 and command 1850 gives 2 + 1.
            f.error(messages[(eax ? 2 : 0) + (outdoor ? 0 : 1)]);
        }
        else
            f.setArea(eax, outdoor ? sfx::AmbientAreaTypeOutdoor : sfx::AmbientAreaTypeIndoor, text);
        break;
    }
    default:
        f.error("SoundScripting::process - Unknown command.");
        break;
    }
}
} // namespace

// Lets code outside the script commands read the volume last set by setSoundVolume, or 100 if none
// was set.
int SoundScripting::getScriptSoundVolume() { return scriptSoundVolume; }

// Returns the index of the playlist name at the start of the text, or -1 when none fits or the
// text is null. With commaWanted a comma must follow the name, otherwise the text must end there.
// The comparison is case-sensitive.
int SoundScripting::parseMusicPlaylistKind(const char *text, bool commaWanted, const char **rest)
{
    if (!text)
        return -1;
    for (int i = 0; i < static_cast<int>(std::size(playlistKinds)); ++i)
    {
        size_t length = std::strlen(playlistKinds[i]);
        if (std::strncmp(text, playlistKinds[i], length) != 0)
            continue;
        // The character after the name decides, as the comparison above covers just the name's
        // length: "calmer" matches "calm" but goes on with "er", so it is refused.
        if (!commaWanted && text[length] == '\0')
            return i;
        if (commaWanted && text[length] == ',')
        {
            // Points into the caller's text just past the comma and is valid as long as that text
            // is. It is written on success alone, and an empty remainder is accepted.
            if (rest)
                *rest = text + length + 1;
            return i;
        }
    }
    return -1;
}

void SoundScripting::process(ScriptProcess *process, int command, int intData, const char *stringData,
                             CheckedIntValue *lastValue, GameScriptData *gsd, Game *game)
{
    // The interface is fetched once per command. A null game gives a null interface, so the sound
    // commands then do nothing beyond checking parameters and keeping the script volume.
    Frame f{process, command, stringData, lastValue, gsd, game, game ? game->getGameUI() : nullptr};
    processCommand(f, intData);
}

} // namespace game
