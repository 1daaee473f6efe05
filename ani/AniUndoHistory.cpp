/*
 * Keeps whole-text snapshots of the record files in a ring and moves through them by index.
 * addUndoHistory has to run before a change, since it stores the files as they are on disk.
 * position is the slot the next snapshot takes, or after an undo or redo the slot last written
 * back; top is the newest end, where redo stops.
 */
#include "ani/AniUndoHistory.h"

#include "core/AtomicFile.h"
#include "core/FilePackageManager.h"
#include "core/Logger.h"
#include "core/RegularFile.h"

#include <algorithm>
#include <filesystem>

namespace game
{

void AniUndoHistory::reset(const std::string &newDirectory)
{
    directory = newDirectory;
    for (int i = 0; i < ringSize; ++i)
    {
        entries[i].clear();
        used[i] = false;
        descriptions[i].clear();
    }
    position = top = 0;
    lastSnapshotTaken = false;
}

void AniUndoHistory::addUndoHistory(const std::string &description)
{
    // The redo branch goes.
    for (int i = position;; i = wrap(i + 1))
    {
        entries[i].clear();
        used[i] = false;
        descriptions[i].clear();
        if (i == top)
            break;
    }
    Snapshot snapshot;
    std::error_code error;
    std::vector<std::string> files;
    // An error while walking the directory ends the walk, and the files found so far still make up
    // the snapshot.
    for (std::filesystem::recursive_directory_iterator it(directory, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file(error) && it->path().extension() == ".krs")
            files.push_back(it->path().string());
    std::sort(files.begin(), files.end());
    for (const std::string &file : files)
    {
        std::string text;
        if (norquell::filesystem::readRegularFile(file, text, size_t(norquell::filesystem::maxTextFileBytes),
                                                  "AniRecorder::addUndoHistory") != norquell::filesystem::ReadResult::ok)
        {
            Logger::getInstance()->warning("AniRecorder::addUndoHistory() - Failed to load file.");
            continue;
        }
        snapshot.emplace_back(file, std::move(text));
    }
    entries[position] = std::move(snapshot);
    used[position] = true;
    descriptions[position] = description;
    position = wrap(position + 1);
    top = position;
    lastSnapshotTaken = false;
}

bool AniUndoHistory::restoreEntry()
{
    bool whole = true;
    // Only files in the snapshot are written; others in the directory stay as they are. One failed
    // file does not stop the rest.
    for (const auto &[file, text] : entries[position])
    {
        AtomicFileWriter writer(file);
        if (!writer.isOpen() || !writer.write(text.data(), text.size()) || !writer.commit())
        {
            Logger::getInstance()->error("AniRecorder::restoreUndoEntry - Failed to write back file: " + file);
            whole = false;
        }
    }
    if (restored)
        restored();
    return whole;
}

// The oldest reachable slot is top + 2, so at most 30 steps can be undone.
bool AniUndoHistory::canUndo() const
{
    int i = wrap(position - 1);
    return i != top && wrap(i - 1) != top && used[i];
}

bool AniUndoHistory::undo()
{
    // With snapshots in slots 0 and 1, position and top are 2. The present goes into slot 2, both
    // indexes return to 2, and the undo below writes back slot 1. Two redos after two undos end at
    // slot 2 again.
    if (position == top && !lastSnapshotTaken)
    {
        // The present becomes a snapshot, so that redo can come back to it.
        addUndoHistory("last undo history");
        position = top = wrap(position - 1);
        lastSnapshotTaken = true;
    }
    if (!canUndo())
    {
        Logger::getInstance()->warning("AniRecorder::undo() - Reached beginning of undo history.");
        return false;
    }
    position = wrap(position - 1);
    return restoreEntry();
}

bool AniUndoHistory::canRedo() const
{
    return position != top;
}

bool AniUndoHistory::redo()
{
    if (!canRedo())
    {
        Logger::getInstance()->warning("AniRecorder::undo() - Already reached end of undo history.");
        return false;
    }
    position = wrap(position + 1);
    return restoreEntry();
}

} // namespace game
