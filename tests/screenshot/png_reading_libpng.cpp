/*
 * Decodes a PNG with libpng's simplified interface, header first and pixels second, and returns an
 * empty picture if either step fails.
 */
#include <png.h>

#include "png_reading.hpp"

namespace ravenmoor {

RgbaPicture readPng(const std::filesystem::path& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  RgbaPicture read;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return read;
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer's size from this format.
  image.format = PNG_FORMAT_RGBA;
  read.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr) == 0) return {};
  read.width = image.width;
  read.height = image.height;
  return read;
}

}  // namespace ravenmoor
