// The build step that writes the launcher's icons: the game's own icon picture at one size, as a
// PNG file; with "maskable", the form for launchers that cut icons to shapes of their own.
// Usage: make_icon SIZE OUTPUT.png [maskable]. Exits 0 when the file is written, 1 otherwise.
#include <png.h>

#include <charconv>
#include <cstdio>
#include <string_view>
#include <vector>

#include "console/icon_picture.hpp"

namespace {

bool writePng(const ravenmoor::IconPicture& icon, std::FILE* file) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  // Opaque RGB and no time stamp or text chunks: the same build gives the same bytes.
  png_set_IHDR(png, info, icon.sizePx, icon.sizePx, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < icon.sizePx; ++y) {
    const ravenmoor::Rgb* row = icon.pixels.data() + std::size_t(y) * std::size_t(icon.sizePx);
    png_write_row(png, reinterpret_cast<png_const_bytep>(row));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

int main(int argc, char* argv[]) {
  static_assert(sizeof(ravenmoor::Rgb) == 3, "a row of the icon is a PNG row of packed RGB");
  const bool maskable = argc == 4 && std::string_view(argv[3]) == "maskable";
  if (argc != 3 && !maskable) {
    std::fprintf(stderr, "usage: make_icon SIZE OUTPUT.png [maskable]\n");
    return 1;
  }
  const std::string_view sizeText = argv[1];
  int sizePx = 0;
  std::from_chars(sizeText.data(), sizeText.data() + sizeText.size(), sizePx);
  const ravenmoor::IconPicture icon =
      maskable ? ravenmoor::drawMaskableIcon(sizePx) : ravenmoor::drawIcon(sizePx);
  if (icon.sizePx == 0) {
    std::fprintf(stderr, "make_icon: no icon of size \"%s\": a multiple of %d is needed\n", argv[1],
                 maskable ? 2 * ravenmoor::kIconGridPx : ravenmoor::kIconGridPx);
    return 1;
  }
  std::FILE* file = std::fopen(argv[2], "wb");
  if (file == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  const bool written = writePng(icon, file);
  if (std::fclose(file) != 0 || !written) {
    std::fprintf(stderr, "make_icon: cannot write %s\n", argv[2]);
    std::remove(argv[2]);
    return 1;
  }
  return 0;
}
