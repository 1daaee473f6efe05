// Reading side of the file layer: stream buffers and the little-endian
// InputStream value type that every package hands out.
#pragma once
#include <cstdio>
#include <memory>
#include <string>

namespace norquell
{
namespace filesystem
{

class IInputStreamBuffer
{
  public:
    virtual ~IInputStreamBuffer() = default;
    // 0 once the data is used up.
    virtual unsigned char readByte() = 0;
    virtual bool isEof() const = 0;
    virtual int getSize() const = 0;
    // Reads up to bytes bytes; past the end the buffer gets zeros (an empty
    // buffer leaves it untouched). Returns the count of bytes of real data.
    virtual int read(char *buffer, int bytes) = 0;
};

// A missing file: at its end from the start.
class EmptyBuffer final : public IInputStreamBuffer
{
  public:
    unsigned char readByte() override { return 0; }
    bool isEof() const override { return true; }
    int getSize() const override { return 0; }
    int read(char *, int) override { return 0; }
};

// A plain file, opened in byte mode. An existing empty file is not at its end
// until something has been read from it.
class InputFileStreamBuffer final : public IInputStreamBuffer
{
  public:
    explicit InputFileStreamBuffer(const std::string &path);
    ~InputFileStreamBuffer() override;
    InputFileStreamBuffer(const InputFileStreamBuffer &) = delete;
    InputFileStreamBuffer &operator=(const InputFileStreamBuffer &) = delete;

    unsigned char readByte() override;
    bool isEof() const override { return eof; }
    int getSize() const override { return size; }
    int read(char *buffer, int bytes) override;

  private:
    FILE *file = nullptr;
    int size = 0;
    bool eof = true;
};

// Copies share one buffer; the last copy releases it (and its open file).
// Every reader returns the stream so that reads chain. Multi-byte values are
// least significant byte first:
//   readShort   2 bytes, signed
//   readInt     4 bytes, signed
//   readFloat   4 bytes, IEEE single
//   readDouble  8 bytes, IEEE double
//   readString  2 bytes unsigned length, then that many bytes, no terminator
class InputStream
{
  public:
    InputStream();
    explicit InputStream(std::shared_ptr<IInputStreamBuffer> buffer);

    bool isEof() const { return buffer->isEof(); }
    int getSize() const { return buffer->getSize(); }

    InputStream &readUnsignedChar(unsigned char &value);
    InputStream &readBool(bool &value);
    InputStream &read(char *data, int bytes);
    // Raw block of count * 2 bytes, copied as stored.
    InputStream &readUnsignedShorts(unsigned short *values, int count);
    InputStream &readShort(short &value);
    InputStream &readInt(int &value);
    InputStream &readFloat(float &value);
    InputStream &readDouble(double &value);
    InputStream &readString(std::string &value);

    // As read, but tells how many bytes of real data arrived (the rest of the
    // block is zeros or untouched, see IInputStreamBuffer::read).
    int readSome(char *data, int bytes);

  private:
    std::shared_ptr<IInputStreamBuffer> buffer;
};

// A plain file relative to the working directory, bypassing the packages.
InputStream createInputFileStream(const std::string &path);

} // namespace filesystem
} // namespace norquell
