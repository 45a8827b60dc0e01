#pragma once
#include <string>

namespace rl {

/// Saves the current GL framebuffer (`width` x `height` pixels, as last drawn) as a PNG file.
/// Returns false, and logs why, when reading or writing fails.
bool saveFramebufferPng(const std::string& path, int width, int height);

}  // namespace rl
