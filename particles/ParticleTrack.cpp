// Particle parameter tracks and their effect file reader.
#include "particles/ParticleTrack.h"

#include "core/Parser.h"
#include "core/TextUtils.h"

#include <algorithm>
#include <type_traits>

namespace particle
{

namespace
{
// Weight 0 gives a and weight 1 gives b; the vector overload applies this to each component.
float blend(float a, float b, float w)
{
    return a * (1.0f - w) + b * w;
}

Vector3 blend(const Vector3 &a, const Vector3 &b, float w)
{
    return Vector3(blend(a.x, b.x, w), blend(a.y, b.y, w), blend(a.z, b.z, w));
}

// The unnamed second parameter only picks the overload by type, so readTrack can serve both kinds
// of track with one body.
float valueOf(const std::string &text, float)
{
    return stringToFloatOrDefault(text, 0.0f);
}

Vector3 valueOf(const std::string &text, const Vector3 &)
{
    return parseParticleVector(text);
}

template <typename Value>
void readTrack(const norquell::editor::ParserGroup &group, ParticleParameterTrack<Value> &track)
{
    const int count = stringToIntOrDefault(group.getValueWithDefault("num_keys", "0"), 0);
    // setNumKeys limits the count, so the loop below asks the track for its size instead of using
    // count. A "num_keys" of 5000 reads 1024 keys, a negative one none.
    track.setNumKeys(count);
    static const std::string zero = "0";
    for (int i = 0; i < track.getNumKeys(); ++i)
    {
        const std::string prefix = "key" + std::to_string(i);
        typename ParticleParameterTrack<Value>::Key key;
        key.time = stringToFloatOrDefault(group.getValueWithDefault(prefix + ".time", zero), 0.0f);
        key.value = valueOf(group.getValueWithDefault(prefix + ".value", zero), Value{});
        track.setKey(i, key);
    }
}
} // namespace

template <typename Value>
int ParticleParameterTrack<Value>::getKind() const
{
    return std::is_same_v<Value, float> ? 1 : 2;
}

template <typename Value>
void ParticleParameterTrack<Value>::insertKey(const Value &value, float time)
{
    // The search stops at the first later key. With keys at 0, 0.5 and 1, a new key at 0.5 goes to
    // index 2, behind the one already there.
    auto at = std::find_if(keys.begin(), keys.end(), [time](const Key &key) { return key.time > time; });
    keys.insert(at, Key{time, value});
}

template <typename Value>
void ParticleParameterTrack<Value>::evaluate(Value &out, float t) const
{
    const size_t n = keys.size();
    if (n == 0)
        return;
    if (n == 1 || t <= keys.front().time)
    {
        out = keys.front().value;
        return;
    }
    if (t >= keys.back().time)
    {
        out = keys.back().value;
        return;
    }
    for (size_t i = 0; i + 1 < n; ++i)
    {
        if (!(t < keys[i + 1].time))
            continue;
        // The pairs skipped before this one put t at or after keys[i].time, so the weight lies
        // between 0 and 1. Keys at 0.2 and 0.6 with values 10 and 20 give, for t = 0.3, weight
        // 0.25 and value 12.5.
        const float span = keys[i + 1].time - keys[i].time;
        out = span != 0 ? blend(keys[i].value, keys[i + 1].value, (t - keys[i].time) / span) : keys[i + 1].value;
        return;
    }
    // Only an unordered track (or a NaN time) gets here.
    out = keys.back().value;
}

template <typename Value>
void ParticleParameterTrack<Value>::setNumKeys(int n)
{
    // The clamp must come before the cast, since a negative count would turn into a huge size_t.
    keys.assign(size_t(std::clamp(n, 0, maxKeys)), Key{});
}

template <typename Value>
void ParticleParameterTrack<Value>::setKey(int index, const Key &key)
{
    if (index >= 0 && index < getNumKeys())
        keys[size_t(index)] = key;
}

template <typename Value>
void ParticleParameterTrack<Value>::getKey(int index, Key &key) const
{
    if (index >= 0 && index < getNumKeys())
        key = keys[size_t(index)];
}

// The member bodies are in this source file, so other files can link only against the value types
// instantiated here.
template class ParticleParameterTrack<float>;
template class ParticleParameterTrack<Vector3>;

void readParticleTrack(const norquell::editor::ParserGroup &group, FloatParticleTrack &track)
{
    readTrack(group, track);
}

void readParticleTrack(const norquell::editor::ParserGroup &group, VectorParticleTrack &track)
{
    readTrack(group, track);
}

Vector3 parseParticleVector(const std::string &text)
{
    // Parts not reached stay 0: "1,2" gives (1, 2, 0). An empty part also reads 0, so "1,,3" gives
    // (1, 0, 3).
    float parts[3] = {0, 0, 0};
    size_t start = 0;
    for (int i = 0; i < 3; ++i)
    {
        const size_t comma = text.find(',', start);
        parts[i] = stringToFloatOrDefault(text.substr(start, comma == std::string::npos ? std::string::npos
                                                                                          : comma - start),
                                          0.0f);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return Vector3(parts[0], parts[1], parts[2]);
}

} // namespace particle
