// Plain file buffer and the stream's little-endian readers.
#include "core/InputStream.h"

#include "core/RegularFile.h"

#include <climits>
#include <cstdio>
#include <cstring>

namespace norquell
{
namespace filesystem
{

// Reads binary data from a file through a buffer object that the stream shares by pointer. The
// constructor measures the file and rewinds it; after that the number readers fetch single bytes,
// while block and string reads go through read. Running out of data raises no error: missing bytes
// arrive as zeros, and only the byte count returned by read, which readSome passes on, shows the
// shortfall.
InputFileStreamBuffer::InputFileStreamBuffer(const std::string &path)
{
    // A directory opens too on this system, but is no file; a pipe would
    // hold the open until someone writes into it.
    file = openRegularFile(path, "InputFileStreamBuffer::InputFileStreamBuffer");
    if (file == nullptr)
        return;
    if (fseek(file, 0, SEEK_END) == 0)
    {
        long end = ftell(file);
        if (end >= 0 && fseek(file, 0, SEEK_SET) == 0)
        {
            // Sizes past 2 GiB do not fit the int interface; such a file is unreadable here.
            if (end <= INT_MAX)
            {
                size = int(end);
                // Cleared only once the size is known and the position is back at the start; both
                // read methods test it before they touch the file.
                eof = false;
                return;
            }
        }
    }
    fclose(file);
    // Nulled so that the destructor does not close the file a second time.
    file = nullptr;
}

InputFileStreamBuffer::~InputFileStreamBuffer()
{
    if (file != nullptr)
        fclose(file);
}

unsigned char InputFileStreamBuffer::readByte()
{
    if (eof)
        return 0;
    // Kept as an int so that a data byte of 255 stays distinct from EOF.
    int c = fgetc(file);
    if (c == EOF)
    {
        eof = true;
        return 0;
    }
    return static_cast<unsigned char>(c);
}

int InputFileStreamBuffer::read(char *buffer, int bytes)
{
    // Must come before the casts to size_t, which would turn a negative count into a huge one.
    if (bytes <= 0)
        return 0;
    if (eof)
    {
        memset(buffer, 0, size_t(bytes));
        return 0;
    }
    size_t got = fread(buffer, 1, size_t(bytes), file);
    // With 3 bytes left, a read of 4 returns 3 and zeroes the last one. A read that takes exactly
    // the rest leaves eof unset until the next call.
    if (got < size_t(bytes))
    {
        eof = true;
        memset(buffer + got, 0, size_t(bytes) - got);
    }
    return int(got);
}

InputStream::InputStream() : buffer(std::make_shared<EmptyBuffer>()) {}

InputStream::InputStream(std::shared_ptr<IInputStreamBuffer> buffer) : buffer(std::move(buffer))
{
    // The readers use the buffer without a null test, so an empty one takes its place.
    if (this->buffer == nullptr)
        this->buffer = std::make_shared<EmptyBuffer>();
}

InputStream &InputStream::readUnsignedChar(unsigned char &value)
{
    value = buffer->readByte();
    return *this;
}

InputStream &InputStream::readBool(bool &value)
{
    value = buffer->readByte() != 0;
    return *this;
}

InputStream &InputStream::read(char *data, int bytes)
{
    buffer->read(data, bytes);
    return *this;
}

int InputStream::readSome(char *data, int bytes)
{
    return buffer->read(data, bytes);
}

InputStream &InputStream::readUnsignedShorts(unsigned short *values, int count)
{
    // The bytes land in the array unchanged, so this relies on a little-endian machine, unlike the
    // readers that assemble their values.
    if (count > 0)
        buffer->read(reinterpret_cast<char *>(values), count * 2);
    return *this;
}

namespace
{
uint64_t readLittleEndian(IInputStreamBuffer &buffer, int bytes)
{
    uint64_t value = 0;
    // Bytes 0x34 0x12 give 0x34 + 0x1200 = 0x1234. Widening before the shift matters for 8-byte
    // values, where the shift reaches 56.
    for (int i = 0; i < bytes; ++i)
        value |= uint64_t(buffer.readByte()) << (8 * i);
    return value;
}
} // namespace

InputStream &InputStream::readShort(short &value)
{
    value = short(uint16_t(readLittleEndian(*buffer, 2)));
    return *this;
}

InputStream &InputStream::readInt(int &value)
{
    value = int(uint32_t(readLittleEndian(*buffer, 4)));
    return *this;
}

InputStream &InputStream::readFloat(float &value)
{
    uint32_t bits = uint32_t(readLittleEndian(*buffer, 4));
    // Copies the bit pattern; an assignment would convert the integer's value instead.
    memcpy(&value, &bits, sizeof(value));
    return *this;
}

InputStream &InputStream::readDouble(double &value)
{
    uint64_t bits = readLittleEndian(*buffer, 8);
    memcpy(&value, &bits, sizeof(value));
    return *this;
}

InputStream &InputStream::readString(std::string &value)
{
    // The length prefix is two bytes, so at most 65535 characters follow. If it says 10 and only 4
    // are left, the string is cut to those 4.
    int length = int(readLittleEndian(*buffer, 2));
    value.assign(size_t(length), '\0');
    if (length > 0)
    {
        int got = buffer->read(value.data(), length);
        value.resize(size_t(got));
    }
    return *this;
}

InputStream createInputFileStream(const std::string &path)
{
    return InputStream(std::make_shared<InputFileStreamBuffer>(path));
}

} // namespace filesystem
} // namespace norquell
