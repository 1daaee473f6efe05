// A named person a unit can play: display names, biography, portraits, the
// script and lip-sync id of its speech, gender and nine skills, read from
// its character definition file.
#pragma once
#include "game/GameObject.h"

#include <memory>
#include <string>

namespace ui
{
class GUIImageHolder;
}

namespace game
{

class Unit;

// Character definition file: lines ending in LF (a CR before it dropped);
// empty lines and "//" lines ignored; a closing double quote at the end of a
// line removed. Each line starts with its key:
//   name="  fullname="  bio="  bio+="  script="  lipsyncid="
//   image="  messageimage="  iconimage="     the rest of the line
//   gender=                                  "female", "male" or "none"
//   aiming= stealth= speed= technical= medical= strength= stamina=
//   motivation= leadership=                  an integer
// A later line of a key replaces the earlier value; "bio+=" appends.
class Character final : public GameObject
{
  public:
    enum Gender
    {
        GenderNone = 0,
        GenderMale = 1,
        GenderFemale = 2
    };
    static constexpr int skillCount = 9;
    enum Skill
    {
        SkillAiming,
        SkillStealth,
        SkillSpeed,
        SkillTechnical,
        SkillMedical,
        SkillStrength,
        SkillStamina,
        SkillMotivation,
        SkillLeadership
    };

    // Reads the file; the character exists, as read, even when that failed.
    explicit Character(const char *fileName);
    ~Character() override;

    const std::string &getName() const { return name; }
    const std::string &getFullName() const { return fullName; }
    const std::string &getBio() const { return bio; }
    const std::string &getScript() const { return script; }
    const std::string &getLipsyncId() const { return lipsyncId; }
    // The picture files of the portrait, message and icon images; empty when
    // none was given.
    const std::string &getImageFile() const { return imageFile; }
    const std::string &getMessageImageFile() const { return messageImageFile; }
    const std::string &getIconImageFile() const { return iconImageFile; }
    // The message, portrait and icon images, each loaded from its file at
    // its first call and owned; null without a file, an empty holder when it
    // does not load.
    ui::GUIImageHolder *getMessageImage();
    ui::GUIImageHolder *getImage();
    ui::GUIImageHolder *getIconImage();
    int getGender() const { return gender; }
    // The caller keeps the index in 0..8.
    int getSkillAmount(int index) const { return skills[index]; }
    Unit *getUnit() const { return unit; }
    // Called by Unit::setCharacter.
    void setUnit(Unit *playedBy) { unit = playedBy; }

    int getGameObjectKind() const override { return 0x3126; }
    const char *getTypeText() const override { return "Character"; }

  private:
    void read(const char *fileName);

    std::string name;
    std::string fullName;
    std::string bio;
    std::string script;
    std::string lipsyncId;
    std::string imageFile;
    std::string messageImageFile;
    std::string iconImageFile;
    std::unique_ptr<ui::GUIImageHolder> image;
    std::unique_ptr<ui::GUIImageHolder> messageImage;
    std::unique_ptr<ui::GUIImageHolder> iconImage;
    Unit *unit = nullptr;
    int gender = GenderNone;
    int skills[skillCount] = {};
};

} // namespace game
