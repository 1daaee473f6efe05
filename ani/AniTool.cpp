/*
 * Edits an ani script directly as text, addressing everything by character offset. Loading or
 * setting a text counts its ticks and empties the selection; the tick setters then turn tick
 * numbers into offsets. Smoothing and grounding first sum the recorded differences into absolute
 * values per tick, change the selected entries, and then write differences back into the selected
 * blocks. The tick count is kept beside the text and bounds both of these passes, so an edit that
 * removes ticks has to count again, as deleting does.
 */
#include "ani/AniTool.h"

#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"
#include "terrain/GameMap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace game
{

namespace
{

struct Triple
{
    float v[3] = {0, 0, 0};
};

// Entry 0 is the state given by aniWarp and aniHeight; entry i above 0 is the state at the end of
// the block that closes with the i-th aniTick after aniStart. The arrays share one length of at
// least 1, and selected[0] stays false.
struct TickValues
{
    std::vector<bool> selected;
    std::vector<Triple> position, rotation;
    std::vector<float> aim;
};

const char *const moveNames[3] = {"aniMoveX", "aniMoveY", "aniMoveZ"};
const char *const rotNames[3] = {"aniRotX", "aniRotY", "aniRotZ"};

float readNumber(const std::string &text, size_t at)
{
    if (at >= text.size())
        return 0;
    return std::strtof(text.c_str() + at, nullptr);
}

} // namespace

class AniToolImpl
{
  public:
    // Character offsets into text, with the start included and the end not. clampSelection keeps 0
    // <= start <= end <= text length.
    int selectionStart = 0, selectionEnd = 0;
    int tickCount = 0;
    std::string text;
    std::string fileName;

    // The next occurrence starting after the position (from -1: anywhere),
    // passing over those with "//" before them on their line; -1 for none.
    // With a limit, only occurrences that start and end before it count.
    int find(const char *word, int after, int limit = -1) const
    {
        size_t from = size_t(after + 1);
        // Cutting the view at the limit keeps a lookup within one block from scanning the rest of
        // the script when the word is missing.
        std::string_view within(text.data(), limit < 0 ? text.size() : std::min(size_t(limit), text.size()));
        for (;;)
        {
            size_t found = within.find(word, from);
            if (found == std::string::npos)
                return -1;
            // A hit at offset 0 has nothing before it, and found - 1 would wrap round to the
            // largest size_t.
            size_t lineStart = found == 0 ? std::string::npos : text.rfind('\n', found - 1);
            lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
            std::string_view line(text.data() + lineStart, found - lineStart);
            if (line.find("//") == std::string_view::npos)
                return int(found);
            from = found + 1;
        }
    }

    int countTicks() const
    {
        int n = 0;
        for (int at = find("aniTick", 0); at >= 0; at = find("aniTick", at))
            ++n;
        return n;
    }

    int getTickPosition(int n) const
    {
        if (n > 0)
        {
            int at = 0;
            for (int i = 0; i < n && at >= 0; ++i)
                at = find("aniTick", at);
            return at;
        }
        // find begins one character past the given offset, so the second search skips aniStart
        // itself and lands on the next command. A selection from tick 0 therefore leaves the
        // aniStart line out, and deleting it keeps that line.
        int start = find("aniStart", 0);
        int first = start >= 0 ? find("ani", start) : -1;
        if (first < 0)
        {
            Logger::getInstance()->error("AniToolImpl::getTickPosition - Failed to find aniStart.");
            return 0;
        }
        return first;
    }

    void clampSelection()
    {
        int length = int(text.size());
        selectionStart = std::clamp(selectionStart, 0, length);
        selectionEnd = std::clamp(selectionEnd, 0, length);
        if (selectionEnd < selectionStart)
            selectionEnd = selectionStart;
    }

    // Sums differences into absolute values: with aniMoveX 2 in the first block and 3 in the
    // second, x is the warp's x plus 2, then plus 5. Of each command only the first occurrence in
    // a block is read, the same one that writeTicks looks up.
    TickValues readTicks() const
    {
        int n = std::max(tickCount, 1);
        TickValues values;
        values.selected.assign(n, false);
        values.position.assign(n, Triple());
        values.rotation.assign(n, Triple());
        values.aim.assign(n, 0.0f);
        int warp = find("aniWarp", 0);
        if (warp >= 0)
        {
            size_t first = text.find(',', warp);
            size_t second = first == std::string::npos ? first : text.find(',', first + 1);
            if (second != std::string::npos)
            {
                values.position[0].v[0] = readNumber(text, first + 1);
                values.position[0].v[2] = readNumber(text, second + 1);
            }
        }
        int height = find("aniHeight", 0);
        if (height >= 0)
            values.position[0].v[1] = readNumber(text, height + 9);
        int l = find("aniStart", 0);
        for (int i = 1; i < tickCount; ++i)
        {
            int m = l >= 0 ? find("aniTick", l) : -1;
            // Starting from the tick before carries a value on through blocks that have no line
            // for it, and through the remaining entries when no further aniTick is found.
            values.position[i] = values.position[i - 1];
            values.rotation[i] = values.rotation[i - 1];
            values.aim[i] = values.aim[i - 1];
            if (l < 0 || m < 0)
            {
                l = m;
                continue;
            }
            values.selected[i] = l >= selectionStart && m <= selectionEnd;
            for (int k = 0; k < 3; ++k)
            {
                int move = find(moveNames[k], l, m);
                if (move >= 0 && move < m)
                    values.position[i].v[k] += readNumber(text, move + 8);
                int rot = find(rotNames[k], l, m);
                if (rot >= 0 && rot < m)
                    values.rotation[i].v[k] += readNumber(text, rot + 7);
            }
            // An aim is recorded as an absolute angle, so it replaces the carried value where
            // moves and rotations add to it.
            int aim = find("aniAim", l, m);
            if (aim >= 0 && aim < m)
                values.aim[i] = readNumber(text, aim + 6);
            l = m;
        }
        return values;
    }

    // One pass over the text: the blocks whose start lies in the selection
    // get their lines rewritten from the arrays, the rest is copied, so the
    // selection keeps meaning what it meant in the text that was read.
    void writeTicks(const std::vector<Triple> *positions, const std::vector<Triple> *rotations,
                    const std::vector<float> *aims)
    {
        std::string out;
        out.reserve(text.size() + text.size() / 8);
        // Input before this offset is already written out or dropped on purpose. It only ever
        // grows, which keeps text from being copied twice.
        size_t copied = 0;
        int height = positions ? find("aniHeight", 0) : -1;
        int l = find("aniStart", 0);
        auto copyTo = [&](size_t end) {
            if (end > copied)
                out.append(text, copied, end - copied);
            copied = std::max(copied, end);
        };
        auto rewriteHeight = [&](int before) {
            // The height line comes first wherever it lies before the block.
            if (height >= 0 && height < before && size_t(height) >= copied)
            {
                copyTo(size_t(height));
                size_t lineEnd = text.find('\n', height);
                copied = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
                out += "aniHeight " + formatAniToolNumber((*positions)[0].v[1]) + "\r\n";
                height = -1;
            }
        };
        // The change d decides whether a line is written at all. A move or rotation line also
        // carries d, while an aim line carries the absolute value: x going from 10 to 12.5 gives
        // "aniMoveX 2.5", an aim going from 90 to 95 gives "aniAim 95".
        struct Line
        {
            const char *name;
            bool aim;
            float d, value;
        };
        struct Edit
        {
            size_t from, to;
            std::string with;
        };
        // Kept across blocks so that a block costs no allocation of its own.
        std::vector<Line> lines;
        std::vector<Edit> edits;
        std::string inserted;
        for (int i = 1; i < tickCount && l >= 0; ++i)
        {
            int m = find("aniTick", l);
            if (m < 0)
                break;
            if (l >= selectionStart && l < selectionEnd)
            {
                lines.clear();
                if (positions)
                    for (int k = 0; k < 3; ++k)
                        lines.push_back({moveNames[k], false, (*positions)[i].v[k] - (*positions)[i - 1].v[k], 0});
                if (rotations)
                    for (int k = 0; k < 3; ++k)
                        lines.push_back({rotNames[k], false, (*rotations)[i].v[k] - (*rotations)[i - 1].v[k], 0});
                if (aims)
                    lines.push_back({"aniAim", true, (*aims)[i] - (*aims)[i - 1], (*aims)[i]});
                // Each replaced line, in text order, with its new text.
                edits.clear();
                inserted.clear();
                for (const Line &line : lines)
                {
                    std::string next;
                    // Below the threshold the new text stays empty, so an existing line for that
                    // value disappears from the block.
                    if (line.aim ? std::fabs(line.d) > 0.01f : std::fabs(line.d) > 0.0001f)
                    {
                        next = line.name;
                        next += ' ';
                        next += formatAniToolNumber(line.aim ? line.value : line.d);
                        next += "\r\n";
                    }
                    int at = find(line.name, l, m);
                    size_t lineEnd = at >= 0 ? text.find('\n', at) : std::string::npos;
                    if (at >= 0 && at < m && lineEnd != std::string::npos && lineEnd < size_t(m))
                        edits.push_back({size_t(at), lineEnd + 1, next});
                    else
                        inserted += next;
                }
                // The edits were gathered by command name, but the copying below can only move
                // forward through the text.
                std::sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) { return a.from < b.from; });
                for (const Edit &edit : edits)
                {
                    // A height line before this edit has to go out first, or copying up to the
                    // edit would carry its old text along.
                    rewriteHeight(int(edit.from));
                    if (edit.from < copied)
                        continue;
                    copyTo(edit.from);
                    out += edit.with;
                    copied = edit.to;
                }
                rewriteHeight(m);
                copyTo(size_t(m));
                // Lines for values that had none in this block go right before its closing
                // aniTick, so they still count for the same tick.
                out += inserted;
            }
            l = m;
        }
        if (height >= 0)
            rewriteHeight(int(text.size()) + 1);
        copyTo(text.size());
        text.swap(out);
    }
};

// Seven digits turn 0.1f back into "0.1". Large values take the exponent form, 12345678 giving
// "1.234568e+07", which strtof in readNumber accepts.
std::string formatAniToolNumber(float value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%.7g", double(value));
    return buffer;
}

AniTool::AniTool() : impl(new AniToolImpl)
{
}

AniTool::~AniTool()
{
    delete impl;
}

// A failed or empty read clears the file name, so a later saveFile refuses instead of writing over
// the file loaded before.
bool AniTool::loadFile(const char *path)
{
    impl->selectionStart = impl->selectionEnd = 0;
    std::string content;
    const bool read = path != nullptr &&
                      norquell::filesystem::readRegularFile(path, content, size_t(norquell::filesystem::maxTextFileBytes),
                                                            "AniTool::loadFile") == norquell::filesystem::ReadResult::ok;
    if (!read || content.empty())
    {
        impl->fileName.clear();
        impl->tickCount = 0;
        return false;
    }
    setText(content.substr(0, content.find('\0')));
    // Has to follow setText, which clears the name.
    impl->fileName = path;
    return true;
}

void AniTool::setText(const std::string &text)
{
    impl->text = text.substr(0, text.find('\0'));
    impl->fileName.clear();
    impl->tickCount = impl->countTicks();
    impl->selectionStart = impl->selectionEnd = 0;
}

const std::string &AniTool::getText() const
{
    return impl->text;
}

void AniTool::close()
{
    impl->text.clear();
    impl->fileName.clear();
    impl->selectionStart = impl->selectionEnd = 0;
}

void AniTool::setStartTick(int tick)
{
    int at = impl->getTickPosition(tick);
    impl->selectionStart = at == -1 ? int(impl->text.size()) : at;
    impl->clampSelection();
}

// Set the start before the end. With offsets 500 to 900 selected, an end of 300 is raised to 500
// at once, and a start of 100 set afterwards leaves 100 to 500 selected.
void AniTool::setEndTick(int tick)
{
    int at = impl->getTickPosition(tick);
    impl->selectionEnd = at == -1 ? int(impl->text.size()) : at;
    impl->clampSelection();
}

int AniTool::getSelectionStart() const
{
    return impl->selectionStart;
}

int AniTool::getSelectionEnd() const
{
    return impl->selectionEnd;
}

int AniTool::getTickCount() const
{
    return impl->tickCount;
}

// The aniTick at the end of the selection survives. Selecting ticks 2 to 4 removes the second and
// third aniTick with the commands after them, so a count of 10 becomes 8. The removed differences
// also drop out of the path that follows.
void AniTool::deleteSelection()
{
    impl->clampSelection();
    impl->text.erase(size_t(impl->selectionStart), size_t(impl->selectionEnd - impl->selectionStart));
    impl->tickCount = impl->countTicks();
    impl->selectionEnd = impl->selectionStart;
    impl->clampSelection();
}

namespace
{

// Triangle weights w(j) = a - |j - i| over lo..hi-1, each value on its own.
template <typename Get> float smoothed(int i, int a, int n, Get value)
{
    // With a = 2 and i = 5 in a long set, j runs over 3 to 6 with weights 0, 1, 2 and 1, and the
    // sum is divided by 4. A width of 0 or less leaves no range and returns the value itself.
    int lo = std::max(i - a, 0), hi = std::min(i + a, n - 1);
    if (lo >= hi)
        return value(i);
    float sum = 0, weights = 0;
    for (int j = lo; j < hi; ++j)
    {
        float w = float(a - std::abs(j - i));
        sum += w * value(j);
        weights += w;
    }
    // The weights can sum to 0: for the last entry with a = 1 only its neighbour at distance 1 is
    // in range, with weight 0.
    return weights > 0 ? sum / weights : value(i);
}

// Reads from one array and writes to another, so no average takes in an already smoothed
// neighbour. The caller fills out with a copy, which keeps the unselected entries.
void smoothTriples(const std::vector<bool> &selected, const std::vector<Triple> &in, std::vector<Triple> &out,
                   int a)
{
    int n = int(in.size());
    for (int i = 0; i < n; ++i)
        if (selected[i])
            for (int k = 0; k < 3; ++k)
                out[i].v[k] = smoothed(i, a, n, [&](int j) { return in[j].v[k]; });
}

} // namespace

// Ticks behind the selection keep their recorded differences, so the rest of the path shifts by as
// much as the last selected tick moved.
void AniTool::smoothPosition(int a)
{
    TickValues values = impl->readTicks();
    std::vector<Triple> out = values.position;
    smoothTriples(values.selected, values.position, out, a);
    impl->writeTicks(&out, nullptr, nullptr);
}

void AniTool::smoothRotation(int a)
{
    TickValues values = impl->readTicks();
    std::vector<Triple> out = values.rotation;
    smoothTriples(values.selected, values.rotation, out, a);
    impl->writeTicks(nullptr, &out, nullptr);
}

void AniTool::smoothAim(int a)
{
    TickValues values = impl->readTicks();
    std::vector<float> &aim = values.aim;
    int n = int(aim.size());
    for (int i = 1; i < n; ++i)
    {
        // Each aim within half a turn of the one before, in one step: whole
        // turns taken off by fmod, so a far aim ends as a near one does.
        if (!std::isfinite(aim[i]) || !std::isfinite(aim[i - 1]))
            continue;
        // Going upward matters, as each aim is compared with a neighbour already adjusted. After
        // 350, an aim of 10 gives d = -340, then 20, and becomes 370; the two average to 360 and
        // not to 180.
        float d = std::fmod(aim[i] - aim[i - 1], 360.0f);
        if (d > 180)
            d -= 360;
        else if (d < -180)
            d += 360;
        aim[i] = aim[i - 1] + d;
    }
    std::vector<float> out = aim;
    for (int i = 0; i < n; ++i)
        if (values.selected[i])
            out[i] = smoothed(i, a, n, [&](int j) { return aim[j]; });
    impl->writeTicks(nullptr, nullptr, &out);
}

void AniTool::dropOnGround(const GameMap &map)
{
    TickValues values = impl->readTicks();
    std::vector<Triple> out = values.position;
    // The ground is looked up at the x and z summed from the warp and the moves. A tick outside
    // the map keeps its height.
    for (size_t i = 0; i < out.size(); ++i)
        if (values.selected[i] && map.isInsideScaledBounds(out[i].v[0], out[i].v[2]))
            out[i].v[1] = map.getScaledHeightAt(out[i].v[0], out[i].v[2]);
    impl->writeTicks(&out, nullptr, nullptr);
}

bool AniTool::saveFile()
{
    if (impl->fileName.empty())
    {
        Logger::getInstance()->error("AniTool::saveFile() - Cannot save, no filename given (no file loaded).");
        return false;
    }
    return saveFileAs(impl->fileName.c_str());
}

// Leaves the stored file name alone, so a later saveFile still goes to the file that was loaded.
bool AniTool::saveFileAs(const char *path)
{
    AtomicFileWriter writer(path ? path : "");
    if (!writer.isOpen())
    {
        Logger::getInstance()->error("AniTool::saveFileAs - Failed to open file for writing.");
        return false;
    }
    if (impl->text.empty() || !writer.write(impl->text.data(), impl->text.size()))
    {
        // An empty text still replaces the file, as asked.
        Logger::getInstance()->error("AniTool::saveFileAs - Error while writing data to file.");
        writer.commit();
        return false;
    }
    return writer.commit();
}

} // namespace game
