// Keyframed particle properties over a particle's relative age (0 its birth,
// 1 its death): colour and size as vector tracks, alpha as a float track.
// Filled once from an effect file's sub-group and never changed afterwards.
#pragma once
#include "core/Vector.h"

#include <string>
#include <vector>

namespace norquell::editor
{
class ParserGroup;
}

namespace particle
{

template <typename Value>
class ParticleParameterTrack
{
  public:
    struct Key
    {
        float time = 0;
        Value value{};
    };

    // 1 for the float track, 2 for the vector track.
    int getKind() const;
    // After every key whose time is not greater, so the order by time stays.
    void insertKey(const Value &value, float time);
    // The keys in file order: before the first key its value, after the last
    // its value, in between the linear blend of the first pair that holds t.
    // A track without keys leaves out as it is.
    void evaluate(Value &out, float t) const;

    static constexpr int maxKeys = 1024;

    int getNumKeys() const { return int(keys.size()); }
    // Drops every key, then holds n zero keys (none for n below 1, at most
    // maxKeys).
    void setNumKeys(int n);
    // Out of range changes nothing.
    void setKey(int index, const Key &key);
    void getKey(int index, Key &key) const;
    void appendKey(const Key &key) { keys.push_back(key); }

  private:
    std::vector<Key> keys;
};

using FloatParticleTrack = ParticleParameterTrack<float>;
using VectorParticleTrack = ParticleParameterTrack<Vector3>;

// A track sub-group: "num_keys", then "key<i>.time" and "key<i>.value" for
// each key (missing or bad texts read 0).
void readParticleTrack(const norquell::editor::ParserGroup &group, FloatParticleTrack &track);
void readParticleTrack(const norquell::editor::ParserGroup &group, VectorParticleTrack &track);

// "x,y,z": up to three comma-separated floats, missing or bad ones 0, text
// after a third comma ignored.
Vector3 parseParticleVector(const std::string &text);

} // namespace particle
