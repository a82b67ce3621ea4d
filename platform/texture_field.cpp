#include "platform/texture_field.h"

#include <map>

#include "platform/log.h"
#include "platform/resources.h"

namespace pf {

std::shared_ptr<Texture2D> LoadTexture(const std::string& path) {
    // Keyed by the file found, so engines on different asset folders never share a picture.
    static std::map<std::string, std::shared_ptr<Texture2D>> cache;
    const std::string file = Resources::FindFile(path, {".png", ".jpg", ".tga"});
    if (file.empty()) return nullptr;
    if (auto it = cache.find(file); it != cache.end()) return it->second;
    std::shared_ptr<Texture2D> t;
    auto loaded = std::make_shared<Texture2D>();
    std::string error;
    if (loaded->LoadImage(file, &error)) {
        loaded->name = path;
        t = loaded;
    } else {
        LogOnce(error);
    }
    cache[file] = t;
    return t;
}

}  // namespace pf
