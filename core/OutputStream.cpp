// Plain file output buffer and the stream's little-endian writers.
#include "core/OutputStream.h"

#include "core/DataPath.h"
#include "core/DirectoryCache.h"
#include "core/Logger.h"

#include <cstring>

namespace norquell
{
namespace filesystem
{

// The data goes to a temporary file beside the target, which replaces the
// target only when every byte was written, so a cut-off write leaves the old
// file in place.
OutputFileStreamBuffer::OutputFileStreamBuffer(const std::string &name)
    : writer(DirectoryCache::getInstance().resolveForWrite(name))
{
}

OutputFileStreamBuffer::~OutputFileStreamBuffer()
{
    if (failed)
        writer.markFailed();
    if (writer.isOpen())
        writer.commit();
}

void OutputFileStreamBuffer::writeByte(unsigned char value)
{
    if (writer.isOpen() && fputc(value, writer.stream()) == EOF)
        failed = true;
}

void OutputStream::writeLittleEndian(uint64_t value, int bytes)
{
    if (buffer == nullptr)
        return;
    for (int i = 0; i < bytes; ++i)
        buffer->writeByte(static_cast<unsigned char>(value >> (8 * i)));
}

OutputStream &OutputStream::writeUnsignedChar(unsigned char value)
{
    writeLittleEndian(value, 1);
    return *this;
}

OutputStream &OutputStream::writeShort(short value)
{
    writeLittleEndian(uint16_t(value), 2);
    return *this;
}

OutputStream &OutputStream::writeInt(int value)
{
    writeLittleEndian(uint32_t(value), 4);
    return *this;
}

OutputStream &OutputStream::writeFloat(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    writeLittleEndian(bits, 4);
    return *this;
}

OutputStream &OutputStream::writeDouble(double value)
{
    uint64_t bits;
    memcpy(&bits, &value, sizeof(bits));
    writeLittleEndian(bits, 8);
    return *this;
}

OutputStream createOutputFileStream(const std::string &path)
{
    // Cache names are made from data names.
    if (!checkDataPath(path, "createOutputFileStream"))
        return OutputStream();
    return OutputStream(std::make_shared<OutputFileStreamBuffer>(path));
}

} // namespace filesystem
} // namespace norquell
