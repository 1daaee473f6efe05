// varn_pack_data: moves folders of a data directory into one of the game's
// zip archives, as a shipped game carries its data: the members are named
// as the game asks for the files ("Data/Textures/..."), and the loose files
// are removed once the archive is written whole, so the game reads them from
// the archive alone.
//   varn_pack_data DATA_DIR ARCHIVE FOLDER...
// The archive (a name such as "data1.nqz") is written in DATA_DIR. Folders
// already packed and gone are left as the archive has them: a second run
// without new loose files keeps the archive.
#include <zip.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace
{
// Every regular file under the folders, by its name relative to the root
// with "/" separators, sorted so that the archive's order never changes.
std::vector<std::string> filesUnder(const fs::path &root, const std::vector<std::string> &folders)
{
    std::vector<std::string> names;
    for (const std::string &folder : folders)
    {
        std::error_code error;
        if (!fs::is_directory(root / folder, error))
            continue;
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(root / folder, error))
            if (entry.is_regular_file())
                names.push_back(fs::relative(entry.path(), root).generic_string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool addMember(zipFile zip, const fs::path &root, const std::string &name)
{
    std::ifstream in(root / name, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof())
        return false;
    // A fixed date, so that the same data makes the same archive.
    zip_fileinfo info{};
    info.tmz_date.tm_year = 2000;
    info.tmz_date.tm_mday = 1;
    if (zipOpenNewFileInZip(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                            Z_BEST_COMPRESSION) != ZIP_OK)
        return false;
    const bool written = bytes.empty() || zipWriteInFileInZip(zip, bytes.data(), unsigned(bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(zip) == ZIP_OK && written;
}
} // namespace

int main(int argc, char **argv)
{
    if (argc < 4)
    {
        fprintf(stderr, "usage: %s DATA_DIR ARCHIVE FOLDER...\n", argv[0]);
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path archive = root / argv[2];
    const std::vector<std::string> folders(argv + 3, argv + argc);
    const std::vector<std::string> names = filesUnder(root, folders);
    if (names.empty())
    {
        if (fs::exists(archive))
            return 0;
        fprintf(stderr, "varn_pack_data: nothing to pack under %s\n", root.string().c_str());
        return 1;
    }
    // Written beside and renamed over the old one: the game never opens half
    // an archive.
    const fs::path partial = archive.string() + ".part";
    zipFile zip = zipOpen(partial.string().c_str(), APPEND_STATUS_CREATE);
    if (zip == nullptr)
    {
        fprintf(stderr, "varn_pack_data: cannot write %s\n", partial.string().c_str());
        return 1;
    }
    bool ok = true;
    for (const std::string &name : names)
        if (!addMember(zip, root, name))
        {
            fprintf(stderr, "varn_pack_data: cannot pack %s\n", name.c_str());
            ok = false;
            break;
        }
    ok = zipClose(zip, nullptr) == ZIP_OK && ok;
    std::error_code error;
    if (ok)
        fs::rename(partial, archive, error);
    if (!ok || error)
    {
        fs::remove(partial, error);
        fprintf(stderr, "varn_pack_data: cannot write %s\n", archive.string().c_str());
        return 1;
    }
    for (const std::string &folder : folders)
        fs::remove_all(root / folder, error);
    printf("%s: %zu files\n", archive.string().c_str(), names.size());
    return 0;
}
