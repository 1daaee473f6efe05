// Fuzz target: any bytes as a locale file of a bank (through the package
// layer, as the game reads them) and as a text with references to expand.
#include "core/FilePackageManager.h"
#include "core/LocaleManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

using namespace norquell::filesystem;

namespace
{
class BytesBuffer final : public IInputStreamBuffer
{
  public:
    explicit BytesBuffer(std::string bytes) : bytes(std::move(bytes)) {}
    unsigned char readByte() override
    {
        if (position >= bytes.size())
        {
            eof = true;
            return 0;
        }
        return static_cast<unsigned char>(bytes[position++]);
    }
    bool isEof() const override { return eof; }
    int getSize() const override { return static_cast<int>(bytes.size()); }
    int read(char *buffer, int count) override
    {
        size_t got = std::min(static_cast<size_t>(std::max(count, 0)), bytes.size() - position);
        memcpy(buffer, bytes.data() + position, got);
        memset(buffer + got, 0, static_cast<size_t>(std::max(count, 0)) - got);
        position += got;
        if (static_cast<int>(got) < count)
            eof = true;
        return static_cast<int>(got);
    }

  private:
    std::string bytes;
    size_t position = 0;
    bool eof = false;
};

// Hands out the current input under every name.
class InputPackage final : public IFilePackage
{
  public:
    std::string bytes;
    void findFiles(const std::string &, const std::string &, IFileList &) override {}
    InputStream getFile(const std::string &) override
    {
        return InputStream(std::make_shared<BytesBuffer>(bytes));
    }
};

class FuzzLocales final : public util::LocaleManager
{
  public:
    int getBankIndex(const char *bankName) const override { return strcmp(bankName, "Gui") == 0 ? 0 : -1; }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static auto package = []
    {
        auto created = std::make_shared<InputPackage>();
        FilePackageManager::getInstance().addPackage(created, 10000);
        return created;
    }();
    package->bytes.assign(reinterpret_cast<const char *>(data), size);

    FuzzLocales locales;
    // The input serves as declarations, bank configuration and locale file.
    locales.initLocales("locales.txt");
    locales.setBankLocale(0, 0, "Gui");
    locales.loadBanks();
    locales.loadFile(0, "gui.txt", "en");
    locales.expandString(0, package->bytes.c_str());
    locales.localizeFileName(0, package->bytes.c_str());
    return 0;
}
