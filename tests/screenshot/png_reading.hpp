// Reads a PNG file back for the screenshots' tests, with the platform's own decoder (libpng, or
// Windows' imaging component), so that a file is judged by what another program reads in it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace ravenmoor {

struct RgbaPicture {
  std::vector<std::uint8_t> pixels;  // 4 bytes a pixel, the top row first
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// The picture in the file at path, or an empty one when it cannot be read.
RgbaPicture readPng(const std::filesystem::path& path);

}  // namespace ravenmoor
