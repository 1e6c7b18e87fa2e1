/*
 * Turns a picture of colour numbers into an 8-bit palette PNG, enlarging it by whole pixels. The
 * file and both libpng structures are acquired first, then the row buffer and palette, and only
 * then is the jump point set. A libpng error thus lands back in writePng with its message already
 * in whyNot, and success and failure share one clean-up path.
 */
#include "console/screenshot/png_file.hpp"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "console/palette.hpp"

namespace ravenmoor {

namespace {

// libpng reports errors by longjmp; this keeps the message on the way out.
void onPngError(png_structp png, png_const_charp message) {
  auto* whyNot = static_cast<std::string*>(png_get_error_ptr(png));
  if (whyNot != nullptr) *whyNot = message;
  // Must not return: libpng expects an error handler to leave by a jump, here to the setjmp in
  // writePng.
  png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

}  // namespace

bool writePng(const std::string& path, const Picture& picture, int scale, std::string& whyNot) {
  if (picture.pixels.size() != std::size_t{kScreenWidthPx} * kScreenHeightPx || scale < 1) {
    whyNot = "no picture to save";
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    whyNot = std::strerror(errno);
    return false;
  }
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &whyNot, onPngError, onPngWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::fclose(file);
    whyNot = "out of memory";
    return false;
  }
  const auto width = static_cast<png_uint_32>(kScreenWidthPx * scale);
  const auto height = static_cast<png_uint_32>(kScreenHeightPx * scale);
  // Made before the jump point: nothing that needs destroying is created after it.
  std::vector<png_byte> row(width);
  std::vector<png_color> palette;
  for (const Rgb& colour : kPalette) palette.push_back({colour.red, colour.green, colour.blue});
  // volatile: read again after libpng's longjmp.
  volatile bool written = false;
  if (setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    png_write_info(png, info);
    for (int y = 0; y < kScreenHeightPx; ++y) {
      const std::uint8_t* source = picture.pixels.data() + std::size_t(y) * kScreenWidthPx;
      for (int x = 0; x < kScreenWidthPx; ++x) {
        // Widens one pixel to scale bytes: at scale 3, the pixel at x = 2 fills bytes 6 to 8. The
        // mask keeps the index within 0 to 15, so 18 would be drawn as 2.
        std::memset(row.data() + std::size_t(x) * scale, source[x] & 0x0f, std::size_t(scale));
      }
      for (int copy = 0; copy < scale; ++copy) png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    written = true;
  }
  png_destroy_write_struct(&png, &info);
  // Closing flushes buffered data, so a full disk may show only here. An earlier libpng message is
  // kept, as errno replaces it only after a complete write.
  if (std::fclose(file) != 0 && written) {
    whyNot = std::strerror(errno);
    written = false;
  }
  if (!written) std::remove(path.c_str());
  return written;
}

}  // namespace ravenmoor
