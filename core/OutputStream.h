// Writing side of the file layer: plain files only, little-endian, byte by
// byte through the buffer.
#pragma once
#include "core/AtomicFile.h"
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace norquell
{
namespace filesystem
{

class IOutputStreamBuffer
{
  public:
    virtual ~IOutputStreamBuffer() = default;
    virtual void writeByte(unsigned char value) = 0;
};

// Creates (or replaces) the file in byte mode; the file appears whole when
// the buffer is released (the last stream copy goes). A file that cannot be
// created drops what is written; hasFailed tells.
class OutputFileStreamBuffer final : public IOutputStreamBuffer
{
  public:
    explicit OutputFileStreamBuffer(const std::string &path);
    ~OutputFileStreamBuffer() override;
    OutputFileStreamBuffer(const OutputFileStreamBuffer &) = delete;
    OutputFileStreamBuffer &operator=(const OutputFileStreamBuffer &) = delete;

    void writeByte(unsigned char value) override;
    bool hasFailed() const { return !writer.isOpen() || failed; }

  private:
    AtomicFileWriter writer;
    bool failed = false;
};

// Copies share one buffer; a default stream has none and drops everything.
// Values go least significant byte first:
//   writeShort   2 bytes
//   writeInt     4 bytes
//   writeFloat   4 bytes, IEEE single
//   writeDouble  8 bytes, IEEE double
class OutputStream
{
  public:
    OutputStream() = default;
    explicit OutputStream(std::shared_ptr<IOutputStreamBuffer> buffer) : buffer(std::move(buffer)) {}

    OutputStream &writeUnsignedChar(unsigned char value);
    OutputStream &writeShort(short value);
    OutputStream &writeInt(int value);
    OutputStream &writeFloat(float value);
    OutputStream &writeDouble(double value);

  private:
    void writeLittleEndian(uint64_t value, int bytes);

    std::shared_ptr<IOutputStreamBuffer> buffer;
};

OutputStream createOutputFileStream(const std::string &path);

} // namespace filesystem
} // namespace norquell
