// Small GL helpers: shader programs, a GL error check that logs once per thing drawn, and texture uploads.
#pragma once

#include <epoxy/gl.h>

#include <string>
#include <unordered_set>

#include "platform/texture.h"

namespace pf::gl {

// Compiles and links; 0 with a log line naming the program when it fails.
GLuint Program(const char* name, const char* vertex, const char* fragment);

// Logs a pending GL error once for each `what` (e.g. "mesh Tank/Body"), so a broken frame is reported
// without flooding the log.
void Check(const std::string& what);

// RGBA8 texture from float pixels (bottom row first, as GL wants). Linear filtering, clamped.
GLuint Upload(const Texture2D& tex);
GLuint UploadRgba(const unsigned char* rgba, int width, int height, int pitchBytes);
GLuint White();  // a 1 x 1 white texture, made once per context
// The context is going away: forget what was made in it.
void ForgetContext();

}  // namespace pf::gl
