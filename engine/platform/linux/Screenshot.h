#pragma once

#include <string>

namespace gx {

class EAGLView;

/// Writes the frame the view drew last (the cleared frame when it drew
/// none) to a PNG file (RGBA, top row first, opaque as the window shows it
/// whatever the framebuffer's alpha), readable by its owner, through a new
/// file renamed over the old one. False with a log line naming the file
/// when nothing can be read (a window that did not keep the frame it showed
/// last) or the file cannot be written; a file already there is then left
/// as it was.
bool writeScreenshot(const EAGLView& view, const std::string& path);

}  // namespace gx
