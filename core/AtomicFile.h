// Files the game writes are written whole or not at all: into a temporary
// file beside the target, flushed to the disk, then renamed over the old one.
// The game's own writers (options, logs, screenshots, caches) all go through
// it.
#pragma once
#include <cstdio>
#include <string>
#include <string_view>

// One file being written. Until commit the target is untouched; a writer
// that is destroyed without commit removes its temporary file.
class AtomicFileWriter
{
  public:
    // Opens the temporary file "<target>.tmp<pid>-<n>", unique in the
    // process, after removing those that copies no longer running left
    // behind; a failure is logged and isOpen is false. A target without
    // write permission is left alone (a warning, isOpen false); otherwise
    // the new file keeps the old one's mode. The directory is not created.
    explicit AtomicFileWriter(const std::string &path);
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    bool isOpen() const { return file != nullptr; }
    // The temporary file, for the caller's writes; null when not open.
    FILE *stream() const { return file; }
    bool write(const void *data, size_t size);
    // A write the caller made through stream() failed: commit will refuse.
    void markFailed() { failed = true; }
    // Flushes, syncs, renames over the target and syncs the directory; false
    // with a log line when any write or step failed, the old file then left
    // as it was.
    bool commit();
    // Drops what was written.
    void abandon();
    const std::string &getPath() const { return path; }

  private:
    std::string path;
    std::string temporary;
    FILE *file = nullptr;
    bool failed = false;
};

// The whole file in one call; false, with a log line naming the file, when
// any step fails.
bool writeFileAtomically(const std::string &path, std::string_view data);

// Caches are written beside the data they were made from, and a mod folder
// holds only the files it replaces: the cache's missing folders are made
// first. False, with a log line naming the file, when they cannot be.
bool makeFileDirectories(const std::string &path);
