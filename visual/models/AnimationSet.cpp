// Animation set files, the slot table and playing a slot.
#include "visual/models/AnimationSet.h"

#include "core/FileTime.h"
#include "core/GameOptionIds.h"
#include "core/GameOptionManager.h"
#include "core/Logger.h"
#include "core/SimpleParser.h"
#include "script/Preprocessor.h"
#include "visual/models/Animator.h"
#include "visual/models/IAnimatable.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{

// [SECTION] Slot table

std::vector<std::string> makeSlotNames()
{
    // A name's position in this vector is its slot number: "none" is 0, "stand" is 1 and
    // "aim_right_arm" is 15. Inserting a name anywhere but at the end renumbers everything after
    // it. The finished table has 224 entries and must stay in step with animationSlotCount,
    // because read() indexes a set's slots with these numbers without another range check.
    std::vector<std::string> names = {"none",
                                      "stand",
                                      "walk",
                                      "run",
                                      "die_back",
                                      "die_front",
                                      "die_impact_back",
                                      "die_impact_front",
                                      "shoot_left_arm",
                                      "shoot_right_arm",
                                      "walk_damaged",
                                      "run_damaged",
                                      "stagger_backward",
                                      "stagger_forward",
                                      "aim_left_arm",
                                      "aim_right_arm"};
    // Both ends are included, and the suffix goes after the number: ("shoot_type", 0, 7,
    // "_standing") gives "shoot_type0_standing" up to "shoot_type7_standing".
    auto range = [&](const std::string &prefix, int first, int last, const std::string &suffix = "")
    {
        for (int i = first; i <= last; ++i)
            names.push_back(prefix + std::to_string(i) + suffix);
    };
    // Slots 16 to 23. This family counts from 1, while the "_type" families count from 0.
    range("idle", 1, 8);
    for (const char *name : {"shoot_heavy_left",
                             "shoot_heavy_right",
                             "shoot_medium_left",
                             "shoot_medium_right",
                             "shoot_rapid_left",
                             "shoot_rapid_right",
                             "shoot_ultrarapid_left",
                             "shoot_ultrarapid_right",
                             "shoot",
                             "crouch",
                             "shoot_crouch",
                             "prone",
                             "shoot_prone",
                             "crawl",
                             "go_prone",
                             "rise_prone",
                             "drive",
                             "die",
                             "sprint",
                             "stagger_left",
                             "stagger_right",
                             "aim_prone",
                             "get_up_backdown",
                             "get_up_facedown",
                             "flip_side_left",
                             "flip_side_right",
                             "aim_both_arms",
                             "torsotwist_left",
                             "torsotwist_right",
                             "aim",
                             "die_prone",
                             "strafe_left",
                             "strafe_right",
                             "run_backward",
                             "give"})
        names.push_back(name);
    // Each family is laid out whole before the next one starts, so a slot is the family's first
    // slot plus the type number: aim_type0 is 59, shoot_type0 is 67, shoot_type3 is 70 and
    // run_backward_type7 is 114.
    for (const char *prefix : {"aim_type", "shoot_type", "stand_type", "walk_type", "run_type", "sprint_type",
                               "run_backward_type"})
        range(prefix, 0, 7);
    names.push_back("jump");
    range("special", 1, 45);
    range("strafe_left_type", 0, 7);
    range("strafe_right_type", 0, 7);
    for (const char *name : {"jump_backward", "jump_left", "jump_right", "push_button", "electrified",
                             "stunned", "turn_left", "turn_right"})
        names.push_back(name);
    range("turn_left_type", 0, 7);
    range("turn_right_type", 0, 7);
    for (const char *name :
         {"die_poison", "die_back2", "die_front2", "die_impact_back2", "die_impact_front2"})
        names.push_back(name);
    // Slots 206 to 213, well away from the plain shoot_type slots at 67 to 74, so the two families
    // differ by a constant 139.
    range("shoot_type", 0, 7, "_standing");
    range("clip_reload_type", 0, 7);
    names.push_back("die_heat");
    // This lands on 223, the last slot that valid() accepts.
    names.push_back("die_heat2");
    return names;
}

const std::vector<std::string> &slotNames()
{
    // Built on the first call and never changed afterwards, so the pointers getAnimName() hands
    // out stay good while the program runs.
    static const std::vector<std::string> names = makeSlotNames();
    return names;
}

std::string trimmed(const std::string &text)
{
    size_t first = text.find_first_not_of(" \t");
    // Text made of blanks alone ends here; otherwise first would be npos and substr would throw.
    if (first == std::string::npos)
        return "";
    size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// [SECTION] The set list

std::vector<std::unique_ptr<AnimationSet>> sets;
bool listRead = false;
// Once one set has been preprocessed, sets built later are preprocessed too, even when their own
// output is up to date. Sets built earlier are not revisited, so the order of the list matters.
bool anySetPreprocessed = false;

} // namespace

int getAnimNumberByName(const char *name)
{
    // The comparison is exact and case sensitive. A null name skips the loop and gives -1, the
    // same answer as an unknown name.
    const std::vector<std::string> &names = slotNames();
    for (size_t i = 0; name != nullptr && i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

const char *getAnimName(int slot)
{
    const std::vector<std::string> &names = slotNames();
    return slot >= 0 && slot < static_cast<int>(names.size()) ? names[slot].c_str() : "";
}

AnimationSet *AnimationSet::getSetByName(const char *name)
{
    Logger *log = Logger::getInstance();
    if (!listRead)
    {
        // Set before the file is opened, so a list that fails to load is not tried again on each
        // lookup; later calls then find no sets and only log.
        listRead = true;
        log->debug("AnimationSet::getSetByName - Reading the animation set list.");
        SimpleParser parser;
        if (!parser.loadFile("Data/Animations/animation_list.txt"))
            log->error("AnimationSet::getSetByName - Failed to read the animation set list: "
                       "Data/Animations/animation_list.txt");
        else
            while (parser.next())
            {
                const char *key = parser.getKey();
                const char *value = parser.getValue();
                // A set name without a file name is as bad as no key.
                if (key == nullptr || value == nullptr || value[0] == 0)
                {
                    parser.error("AnimationSet::getSetByName - Animation set name and filename expected.");
                    continue;
                }
                // The constructor reads the set's own file, so the first lookup pays for loading
                // every listed set. Holding the sets by unique_ptr keeps their addresses fixed
                // while the vector grows, and a returned pointer stays good until resetForTests().
                sets.push_back(std::make_unique<AnimationSet>(key, value));
            }
    }
    // Duplicate names in the list are all kept, and the earliest line wins.
    for (auto &set : sets)
        if (name != nullptr && set->name == name)
            return set.get();
    log->error("AnimationSet::getSetByName - No set found by given name.");
    log->debug(name ? name : "(null)");
    return nullptr;
}

void AnimationSet::resetForTests()
{
    // Destroys the sets, so pointers from earlier lookups must not be used afterwards. File names
    // the sets registered with the Animator stay registered.
    sets.clear();
    listRead = false;
    anySetPreprocessed = false;
}

// [SECTION] Reading a set

AnimationSet::AnimationSet(const char *setName, const char *fileName)
    : name(setName ? setName : ""), slots(animationSlotCount)
{
    std::string file = fileName ? fileName : "";
    // Only a lower-case ".ast" ending goes through the preprocessor; a file with another ending is
    // read as it stands.
    if (file.size() >= 4 && file.compare(file.size() - 4, 4, ".ast") == 0)
    {
        using namespace norquell::filesystem;
        Logger *log = Logger::getInstance();
        // For example "human.ast" gives "human.past" beside it.
        std::string preprocessed = file.substr(0, file.size() - 4) + ".past";
        bool upToDate = getFileTime(preprocessed) != -1 && isFileNewer(preprocessed, file);
        bool run = false;
        // Forcing comes first and ignores file times. Otherwise an outdated output is rebuilt only
        // with the auto option on, and a current one only when an earlier set was preprocessed.
        if (game::getOptionBool(game::OPTION_FORCE_AST_PREPROCESS))
        {
            log->warning("AnimationSet - Preprocessed animation set is recreated (force preprocess on): " + file);
            run = true;
        }
        else if (!upToDate)
        {
            if (game::getOptionBool(game::OPTION_AUTO_AST_PREPROCESS))
                run = true;
            else
            {
                log->warning("AnimationSet - Preprocessed animation set is not up to date, but it will not be "
                             "recreated (auto preprocess off): " +
                             file);
            }
        }
        else
            run = anySetPreprocessed;
        if (run)
        {
            // Turns an unset option into "", so the preprocessor gets a string pointer for both
            // options.
            auto option = [](int id)
            {
                const char *value = game::GameOptionManager::getInstance()->getStringOptionValue(id);
                return value ? value : "";
            };
            Preprocessor::preprocess(option(game::OPTION_AST_PREPROCESSOR_CHECK),
                                     option(game::OPTION_AST_PREPROCESSOR), file.c_str(),
                                     preprocessed.c_str());
            anySetPreprocessed = true;
        }
        // Done whether or not the preprocessor ran: with auto preprocessing off, an outdated
        // ".past" file is still the one read. If it cannot be loaded, read() logs that and the
        // slots keep their defaults.
        file = preprocessed;
    }
    read(file);
}

void AnimationSet::read(const std::string &fileName)
{
    Logger *log = Logger::getInstance();
    SimpleParser parser;
    if (!parser.loadFile(fileName.c_str()))
    {
        log->error("AnimationSet - Failed to read the animation set: " + fileName);
        return;
    }
    // Lines: slot = value, or transition:from:to = value.
    while (parser.next())
    {
        const char *key = parser.getKey();
        const char *value = parser.getValue();
        if (key == nullptr)
        {
            parser.error("AnimationSet - Anim name and number expected.");
            continue;
        }
        // parseValue() builds a std::string from this pointer, which must not be null.
        if (value == nullptr)
            value = "";
        if (strncmp(key, "transition:", 11) == 0)
        {
            // The 11 skipped characters are "transition:". From "transition:stand:walk" the rest
            // is "stand:walk", split is 5, and the names are "stand" and "walk". Without a second
            // colon toName is empty, matches no slot, and the line is rejected below.
            std::string rest = key + 11;
            size_t split = rest.find(':');
            std::string fromName = trimmed(rest.substr(0, split));
            std::string toName = split == std::string::npos ? "" : trimmed(rest.substr(split + 1));
            int from = getAnimNumberByName(fromName.c_str());
            int to = getAnimNumberByName(toName.c_str());
            // The source slot must have received its animation on an earlier line, since its file
            // id is copied just below. The target slot may still be undefined.
            if (from < 0 || to < 0 || slots[from].animation == -1)
            {
                log->error("AnimationSet - Invalid transition definition.");
                log->debug(fromName);
                log->debug(toName);
                continue;
            }
            if (static_cast<int>(slots[to].transitions.size()) >= maxTransitions)
            {
                log->error("AnimationSet - Tried to add more transitions than supported.");
                continue;
            }
            AnimationTransition t;
            // Stores the animator's file id, not the slot, because animate() compares it with what
            // the object is playing. A later line that gives the source slot another animation
            // does not change transitions already read.
            t.fromAnimation = slots[from].animation;
            parseValue(parser, value, t.animation, t.loop, t.immediate, t.blendNumber, t.speedFactored,
                       t.noInterpolate, t.hasStaticFactor, t.staticFactor, t.blendTime);
            slots[to].transitions.push_back(t);
            continue;
        }
        int slot = getAnimNumberByName(key);
        if (slot < 0)
        {
            parser.error("AnimationSet - Unknown anim name.");
            log->debug(key);
            continue;
        }
        // A repeated slot line replaces all the playing fields, since parseValue() resets each
        // one, but transitions already added to the slot remain.
        Slot &s = slots[slot];
        parseValue(parser, value, s.animation, s.loop, s.immediate, s.blendNumber, s.speedFactored,
                   s.noInterpolate, s.hasStaticFactor, s.staticFactor, s.blendTime);
    }
}

void AnimationSet::parseValue(SimpleParser &parser, const char *value, int &animation, bool &loop,
                              bool &immediate, int &blendNumber, bool &speedFactored, bool &noInterpolate,
                              bool &hasStaticFactor, float &staticFactor, int &blendTime)
{
    // value: [flag{,flag}:]animation, the animation a file name or an id.
    loop = true;
    // These resets differ from the member defaults: a parsed value loops unless told otherwise and
    // has a static factor of 0, while an untouched slot does not loop and reports 1.0. Check
    // hasStaticFactor before using the factor.
    immediate = false;
    blendNumber = 0;
    speedFactored = false;
    noInterpolate = false;
    hasStaticFactor = false;
    staticFactor = 0;
    blendTime = 200;
    const std::string text = value;
    size_t colons = 0;
    for (char c : text)
        colons += c == ':';
    // The last colon separates flags from animation. In "no_loop,blend_2:12" it is at 15: no_loop
    // moves p to 7, the comma to 8, and blend_2 to 15, which ends the loop. The target "12"
    // becomes id 12, with loop false and blendNumber 2.
    size_t lastColon = text.rfind(':');
    std::string target = text;
    if (colons > 1)
        parser.error("AnimationSet - Multiple colons encountered.");
    // Only reported; the whole text, comma included, is then used as the animation.
    if (colons == 0 && text.find(',') != std::string::npos)
        parser.error("AnimationSet - Unexpected comma encountered when no colon, probably an error.");
    if (colons > 0)
    {
        target = text.substr(lastColon + 1);
        const char *f = text.c_str();
        size_t p = 0, end = lastColon;
        bool reported = false;
        auto digit = [&](size_t at) { return at < end && isdigit(static_cast<unsigned char>(f[at])); };
        while (p < end)
        {
            // This compares prefixes without looking at end, yet a match cannot run into the
            // animation name, because no flag contains a colon and f[end] is one.
            auto starts = [&](const char *flag) { return strncmp(f + p, flag, strlen(flag)) == 0; };
            size_t length = 0;
            if (starts("no_loop"))
                loop = false, length = 7;
            else if (starts("immediate"))
                immediate = true, length = 9;
            else if (starts("speedfactor"))
                speedFactored = true, length = 11;
            else if (starts("no_interpolate"))
                noInterpolate = true, length = 14;
            else if (starts("blend_"))
            {
                length = 6;
                // Accepts one digit from 1 to 9. With anything else blendNumber stays 0, meaning
                // an ordinary animation, and the stray character is reported on the next pass.
                if (p + 6 < end && f[p + 6] >= '1' && f[p + 6] <= '9')
                    blendNumber = f[p + 6] - '0', length = 7;
            }
            else if (starts("factor_"))
            {
                length = 7;
                hasStaticFactor = true;
                size_t q = p + 7;
                // The number must be one digit, a point, and one or two digits: "factor_1.25"
                // gives 1 + 0.2 + 0.05 and consumes 11 characters. A third decimal is left over
                // and reported as unexpected.
                if (digit(q) && q + 1 < end && f[q + 1] == '.' && digit(q + 2))
                {
                    staticFactor =
                        static_cast<float>(f[q] - '0') + static_cast<float>(f[q + 2] - '0') / 10.0f;
                    length = 10;
                    if (digit(q + 3))
                        staticFactor += static_cast<float>(f[q + 3] - '0') / 100.0f, length = 11;
                }
            }
            else if (starts("blendtime_"))
            {
                length = 10;
                size_t q = p + 10;
                if (digit(q) && q + 1 < end && f[q + 1] == '.' && digit(q + 2))
                {
                    // The text is scaled by 1000 in whole numbers: "blendtime_0.35" gives 0 + 300
                    // + 50 = 350. Text that does not fit the pattern leaves the default of 200.
                    blendTime = (f[q] - '0') * 1000 + (f[q + 2] - '0') * 100;
                    length = 13;
                    if (digit(q + 3))
                        blendTime += (f[q + 3] - '0') * 10, length = 14;
                }
            }
            if (length > 0)
            {
                p += length;
                if (p < end && f[p] == ',')
                    ++p;
                continue;
            }
            // Commas and extra colons are passed over quietly. Other stray characters are reported
            // once per value, so one misspelled flag does not log an error for each letter.
            if (f[p] != ',' && f[p] != ':' && !reported)
            {
                parser.error("AnimationSet - Unexpected flag value.");
                reported = true;
            }
            // Moves on by one character, which guarantees the loop ends and lets a valid flag
            // after the stray text still be found, as in "no_loop, immediate".
            ++p;
        }
    }
    target = trimmed(target);
    // A leading digit makes the target an id, so a file whose name starts with a digit cannot be
    // given by name. The range is not checked here; the Animator rejects a bad id when it is
    // played.
    if (!target.empty() && isdigit(static_cast<unsigned char>(target[0])))
    {
        animation = atoi(target.c_str());
        return;
    }
    // Looked up before adding, because addAnimationFilename() warns about names it already has. If
    // the table is full the animation stays -1, and the slot counts as not in the set.
    animation = Animator::getAnimationIdByFilename(target.c_str());
    if (animation == -1)
        animation = Animator::addAnimationFilename(target.c_str());
    if (animation == -1)
        parser.error("AnimationSet - Failed to add animation.");
}

// [SECTION] Queries and playing

int AnimationSet::getAnimationFileNumber(int slot) const
{
    return valid(slot) ? slots[slot].animation : -1;
}

bool AnimationSet::isAnimationLooped(int slot) const
{
    return valid(slot) && slots[slot].loop;
}

bool AnimationSet::isAnimationImmediate(int slot) const
{
    return valid(slot) && slots[slot].immediate;
}

bool AnimationSet::isAnimationSpeedFactored(int slot) const
{
    return valid(slot) && slots[slot].speedFactored;
}

bool AnimationSet::isAnimationStaticFactor(int slot) const
{
    return valid(slot) && slots[slot].hasStaticFactor;
}

float AnimationSet::getAnimationStaticFactor(int slot) const
{
    return valid(slot) ? slots[slot].staticFactor : 1.0f;
}

int AnimationSet::getAnimationBlendNumber(int slot) const
{
    return valid(slot) ? slots[slot].blendNumber : 0;
}

int AnimationSet::getAnimationBlendTime(int slot) const
{
    return valid(slot) ? slots[slot].blendTime : 200;
}

const std::vector<AnimationTransition> &AnimationSet::getTransitions(int slot) const
{
    // A shared empty list lets an invalid slot return a reference that outlives the call.
    static const std::vector<AnimationTransition> none;
    return valid(slot) ? slots[slot].transitions : none;
}

const AnimationTransition *AnimationSet::findTransition(int slot, int fromAnimation) const
{
    // File order decides between transitions leaving the same animation. The returned pointer goes
    // into this set's storage and lives as long as the set.
    for (const AnimationTransition &t : getTransitions(slot))
        if (t.fromAnimation == fromAnimation)
            return &t;
    return nullptr;
}

void AnimationSet::animate(IAnimatable *object, int slot) const
{
    if (!valid(slot) || object == nullptr || slots[slot].animation == -1)
        return;
    const Slot &s = slots[slot];
    int transition = -1;
    int blendTime = s.blendTime;
    int playing = object->getAnimation();
    // Only the transition's animation and blend time are used here; looping, immediacy and blend
    // number come from the slot. With no match, transition stays -1, which the Animator takes as
    // none without logging.
    if (const AnimationTransition *t = findTransition(slot, playing))
    {
        transition = t->animation;
        blendTime = t->blendTime;
    }
    // Blend numbers count from 1 in the file and blend slots from 0 on the object, so blend_2
    // plays in blend slot 1. Speed factors are not applied here; callers can read them through the
    // queries.
    if (s.blendNumber != 0)
        Animator::setBlendAnimation(object, s.blendNumber - 1, transition, s.animation, !s.immediate,
                                    blendTime, s.loop, s.noInterpolate);
    else
        Animator::setAnimation(object, transition, s.animation, !s.immediate, blendTime, s.loop,
                               s.noInterpolate);
}
