// Character definition files: keys, quotes, gender words, skills, and what
// a file with missing or unknown keys still gives.
#include "game/Character.h"

#include "../core/LogCapture.h"
#include "../core/TestFiles.h"

#include <gtest/gtest.h>

using game::Character;

// One file text covers the plain keys and the odd ones, and the comparisons are exact, so a stray
// carriage return, quote or blank in a value fails here.
TEST(Character, ReadsEveryKey)
{
    // Line ends are mixed on purpose of coverage: the first lines end in \r\n and the rest in \n.
    // The fullname line also has no closing quote.
    testFiles().files["Data/Characters/vasili.txt"] = "// Vasili\r\n"
                                                      "name=\"vasili\"\r\n"
                                                      "fullname=\"Vasili Orlov\r\n"
                                                      "\r\n"
                                                      "bio=\"Born in\"\r\n"
                                                      "bio+=\" the north\"\n"
                                                      "bio+=\", a pilot.\"\n"
                                                      "script=\"vasili_speech\"\n"
                                                      "lipsyncid=\"vo\"\n"
                                                      "image=\"Data/Pictures/vasili.tga\"\n"
                                                      "gender=male\n"
                                                      "aiming=7\n"
                                                      "leadership=-3\n"
                                                      "stamina=x\n";
    LogCapture log;
    Character c("Data/Characters/vasili.txt");
    EXPECT_EQ(c.getName(), "vasili");
    EXPECT_EQ(c.getFullName(), "Vasili Orlov") << "with or without the closing quote";
    // bio= starts the text and each bio+= appends to it. The blank inside the quotes is kept and
    // none is added: "Born in" + " the north" + ", a pilot."
    EXPECT_EQ(c.getBio(), "Born in the north, a pilot.");
    EXPECT_EQ(c.getScript(), "vasili_speech");
    EXPECT_EQ(c.getLipsyncId(), "vo");
    EXPECT_EQ(c.getImageFile(), "Data/Pictures/vasili.tga");
    EXPECT_EQ(c.getGender(), Character::GenderMale);
    EXPECT_EQ(c.getSkillAmount(Character::SkillAiming), 7);
    EXPECT_EQ(c.getSkillAmount(Character::SkillLeadership), -3);
    // stamina=x holds no number and reads as 0. The next check shows that this passes without a
    // message at levels 1 and 2.
    EXPECT_EQ(c.getSkillAmount(Character::SkillStamina), 0);
    EXPECT_EQ(log.count("", 1) + log.count("", 2), 0);
    EXPECT_STREQ(c.getTypeText(), "Character");
}

// " (file NAME, line N)" at the end of a line is ours.
TEST(Character, BadFilesLogAndStillGiveACharacter)
{
    // A null message means that nothing may be logged at levels 1 and 2, and level is then not
    // used.
    struct Case
    {
        const char *text;
        const char *message;
        int level;
        int gender;
    };
    // Gender words compare exactly: "Female" gives GenderNone silently, while "female" is taken.
    // The unknown key aim stands on the fourth line of its text, which is the number the message
    // must carry.
    const Case cases[] = {
        {"name=\"a\"\nfullname=\"A\"\ngender=Female\n", nullptr, 0, Character::GenderNone},
        {"name=\"a\"\nfullname=\"A\"\ngender=female\naim=3\n",
         "Character - Unknown data key. (file Data/Characters/c.txt, line 4)", 2, Character::GenderFemale},
        {"fullname=\"Only Full\"\n", "Character - No name or fullname defined. (file Data/Characters/c.txt)",
         1, Character::GenderNone},
        {"", "Character - No name or fullname defined.", 1, Character::GenderNone},
        {"\x01\x02name\xff\n\n\n\"", "Character - Unknown data key.", 2, Character::GenderNone},
    };
    for (const Case &c : cases)
    {
        // Each case overwrites the same path, so the text must be in place before the constructor
        // reads it. The capture is made anew each round, which keeps one case's messages out of
        // the next.
        testFiles().files["Data/Characters/c.txt"] = c.text;
        LogCapture log;
        Character character("Data/Characters/c.txt");
        EXPECT_EQ(character.getGender(), c.gender) << c.text;
        if (c.message)
            EXPECT_TRUE(log.contains(c.message, c.level)) << c.text;
        else
            EXPECT_EQ(log.count("", 1) + log.count("", 2), 0) << c.text;
    }
    LogCapture log;
    // No text was stored under this path, so opening it fails. The constructor logs that at level
    // 1 and still leaves an object whose name can be read.
    Character missing("Data/Characters/none.txt");
    EXPECT_TRUE(log.contains("Character - Could not open file: Data/Characters/none.txt", 1));
    EXPECT_EQ(missing.getName(), "");
}
