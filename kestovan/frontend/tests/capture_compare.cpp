// Compares a screen capture with its reference picture, colour by colour.
//   capture_compare CAPTURE REFERENCE [X0 Y0 X1 Y1]...
// With rectangles (corners included) only they are compared, else the whole picture.
// Exit 0: the same; 1: they differ (what differs is printed); 2: a picture cannot be
// read, the two differ in size, or a rectangle leaves the picture.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<png_byte> rgb;  // 3 bytes a pixel, row by row
};

bool read_picture(const char* path, Picture* p) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path)) {
    std::fprintf(stderr, "%s: %s\n", path, image.message);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  p->width = static_cast<int>(image.width);
  p->height = static_cast<int>(image.height);
  p->rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, p->rgb.data(), 0, nullptr)) {
    std::fprintf(stderr, "%s: %s\n", path, image.message);
    return false;
  }
  return true;
}

struct Rect {
  int x0, y0, x1, y1;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || (argc - 3) % 4 != 0) {
    std::fprintf(stderr, "usage: %s CAPTURE REFERENCE [X0 Y0 X1 Y1]...\n", argv[0]);
    return 2;
  }
  Picture capture, reference;
  if (!read_picture(argv[1], &capture) || !read_picture(argv[2], &reference)) return 2;
  if (capture.width != reference.width || capture.height != reference.height) {
    std::fprintf(stderr, "%s is %dx%d, its reference %dx%d\n", argv[1], capture.width, capture.height, reference.width,
                 reference.height);
    return 2;
  }
  std::vector<Rect> rects;
  for (int i = 3; i + 3 < argc; i += 4) {
    Rect r{std::atoi(argv[i]), std::atoi(argv[i + 1]), std::atoi(argv[i + 2]), std::atoi(argv[i + 3])};
    if (r.x0 < 0 || r.y0 < 0 || r.x1 >= capture.width || r.y1 >= capture.height || r.x0 > r.x1 || r.y0 > r.y1) {
      std::fprintf(stderr, "rectangle %d %d %d %d is not inside the %dx%d picture\n", r.x0, r.y0, r.x1, r.y1,
                   capture.width, capture.height);
      return 2;
    }
    rects.push_back(r);
  }
  if (rects.empty()) rects.push_back({0, 0, capture.width - 1, capture.height - 1});
  int status = 0;
  for (const Rect& r : rects) {
    long differing = 0;
    Rect seen{r.x1, r.y1, r.x0, r.y0};
    for (int y = r.y0; y <= r.y1; ++y) {
      for (int x = r.x0; x <= r.x1; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) * capture.width + x) * 3;
        if (!std::equal(&capture.rgb[at], &capture.rgb[at] + 3, &reference.rgb[at])) {
          ++differing;
          seen = {std::min(seen.x0, x), std::min(seen.y0, y), std::max(seen.x1, x), std::max(seen.y1, y)};
        }
      }
    }
    if (differing > 0) {
      std::printf("%s: %ld pixels of %d %d %d %d differ from the reference, within %d %d %d %d\n", argv[1], differing,
                  r.x0, r.y0, r.x1, r.y1, seen.x0, seen.y0, seen.x1, seen.y1);
      status = 1;
    }
  }
  return status;
}
