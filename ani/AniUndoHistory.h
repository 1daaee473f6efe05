// The recorder's undo history: before each change, the whole text of every
// ".krs" file under the record directory is stored with a description, in a
// ring of 32 snapshots; undo and redo write a snapshot back.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace game
{

class AniUndoHistory
{
  public:
    static constexpr int ringSize = 32;

    // Empties the history; snapshots are taken of this directory.
    void reset(const std::string &directory);
    void addUndoHistory(const std::string &description);
    // True when a snapshot was written back whole; a file that could not be
    // written is logged and makes the result false.
    bool undo();
    bool redo();
    bool canUndo() const;
    bool canRedo() const;
    const std::string &getUndoName() const { return descriptions[wrap(position - 1)]; }
    const std::string &getRedoName() const { return descriptions[position]; }
    // Called after a snapshot was written back (the recorder shows the set
    // again).
    void setRestoredCallback(std::function<void()> callback) { restored = std::move(callback); }

  private:
    using Snapshot = std::vector<std::pair<std::string, std::string>>;
    static int wrap(int i) { return ((i % ringSize) + ringSize) % ringSize; }
    bool restoreEntry();

    std::string directory;
    std::vector<Snapshot> entries = std::vector<Snapshot>(ringSize);
    std::vector<bool> used = std::vector<bool>(ringSize, false);
    std::vector<std::string> descriptions = std::vector<std::string>(ringSize);
    int position = 0;
    int top = 0;
    bool lastSnapshotTaken = false;
    std::function<void()> restored;
};

} // namespace game
