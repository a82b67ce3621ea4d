// Strings drawn by SDL_ttf in DejaVu Sans, kept as GL textures while they are in use.
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>
#include <tuple>

struct _TTF_Font;

namespace pf {

class TextCache {
public:
    enum class Align { Left, Center, Right };
    struct Entry {
        GLuint texture = 0;
        int width = 0, height = 0;  // pixels; 0 for an empty string
        long lastUsed = 0;
    };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // False when no font could be opened (logged once); texts are then not drawn.
    bool ready() const { return regular_ != nullptr; }

    // White text with alpha, wrapped at wrapWidth pixels (0: only at line breaks).
    const Entry& Get(const std::string& text, int pixelSize, bool bold, bool italic, int wrapWidth, Align align);
    // Frees the textures not used for a while; call once a frame.
    void EndFrame();

private:
    _TTF_Font* Font(int pixelSize, bool bold);
    using Key = std::tuple<std::string, int, bool, bool, int, int>;
    std::map<Key, Entry> entries_;
    std::map<std::pair<int, bool>, _TTF_Font*> fonts_;
    _TTF_Font* regular_ = nullptr;
    std::string regularPath_, boldPath_;
    long frame_ = 0;
};

}  // namespace pf
