#include "platform/texture_field.h"

#include <map>

#include "platform/log.h"
#include "platform/resources.h"

namespace pf {

std::shared_ptr<Texture2D> LoadTexture(const std::string& path) {
    static std::map<std::string, std::shared_ptr<Texture2D>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::shared_ptr<Texture2D> t;
    std::string file = Resources::FindFile(path, {".png", ".jpg", ".tga"});
    if (!file.empty()) {
        auto loaded = std::make_shared<Texture2D>();
        std::string error;
        if (loaded->LoadImage(file, &error)) {
            loaded->name = path;
            t = loaded;
        } else {
            LogOnce(error);
        }
    }
    cache[path] = t;
    return t;
}

}  // namespace pf
