// Fuzzes the "objects.bin" reader: a file that reads whole is written back
// in its own version and must read the same, and the "<filename>" rule runs
// on every model.
#include "terrain/objects/ObjectFile.h"

#include <cstdint>
#include <cstdlib>

using namespace game;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ObjectFile file;
    if (!readObjectFile(std::span(data, size), file))
        return 0;
    size_t instances = 0;
    for (const ObjectFileModel &model : file.models)
    {
        expandFilenameEffect(model.explosionEffect, model.fileName);
        instances += model.instances.size();
    }
    if (file.models.empty())
        return 0;
    ObjectFile again;
    if (!readObjectFile(writeObjectFile(file, file.version), again) || again.models.size() != file.models.size())
        abort();
    for (size_t i = 0; i < file.models.size(); ++i)
        if (again.models[i].fileName != file.models[i].fileName ||
            again.models[i].instances.size() != file.models[i].instances.size() ||
            again.models[i].meta != file.models[i].meta)
            abort();
    (void)instances;
    return 0;
}
