// The contact sound materials of physics objects, buildings and terrain,
// read from "Data/Effects/sound_materials.txt". Index 0 is always the
// built-in "NoSound"; the file's materials follow in byte-wise name order,
// so an index is only good for the parser (and file) that gave it.
#pragma once
#include <string>
#include <vector>

namespace sfx
{

struct SoundMaterial
{
    std::string name;
    float requiredForce = 100.0f;
    float requiredAcceleration = 1.0f;
    float requiredAngularAcceleration = 1.0f;
    float requiredEffectForce = 100.0f;
    float requiredEffectAcceleration = 1.0f;
    float requiredEffectAngularAcceleration = 1.0f;
    int effectMaxRate = 200;
    int priority = 5;
    std::vector<std::string> sounds;
    std::vector<std::string> effects;
};

class SoundMaterialParser
{
  public:
    static constexpr const char *fileName = "Data/Effects/sound_materials.txt";

    // Reads the file again on every construction.
    SoundMaterialParser();
    // Reads the file's text, as the constructor reads the file (tests, fuzzing).
    explicit SoundMaterialParser(const std::string &text);

    // The first material of exactly that name, from index 0; 0 (warned)
    // when none has it.
    int getMaterialIndexByName(const std::string &name) const;

    std::vector<SoundMaterial> materials;
};

} // namespace sfx
