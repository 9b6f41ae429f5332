#pragma once

#include <string>

namespace gx {

class EAGLView;

/// Writes the frame the view drew last to a PNG file (RGBA, top row first).
/// False with a log line naming the file when nothing can be read or the
/// file cannot be written.
bool writeScreenshot(const EAGLView& view, const std::string& path);

}  // namespace gx
