// PNG output of a frame (stb_image_write; its implementation lives in this file only).
#include <cerrno>
#include <cstdio>
#include <cstring>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "platform/log.h"
#include "platform/render.h"

namespace unveil {

namespace {
void append(void* ctx, void* data, int size) {
  auto* out = static_cast<std::vector<uint8_t>*>(ctx);
  auto* p = static_cast<const uint8_t*>(data);
  out->insert(out->end(), p, p + size);
}
}  // namespace

bool write_png(const Image& img, const std::string& path) {
  if (img.width <= 0 || img.height <= 0 ||
      img.rgba.size() != static_cast<size_t>(img.width) * img.height * 4) {
    log_error("render: cannot write " + path + ": the image is empty or malformed");
    return false;
  }
  // Encode in memory first so that the file error (with errno) is ours to report.
  std::vector<uint8_t> png;
  if (!stbi_write_png_to_func(append, &png, img.width, img.height, 4, img.rgba.data(), img.width * 4)) {
    log_error("render: cannot write " + path + ": PNG encoding failed");
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    log_error("render: cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  size_t written = std::fwrite(png.data(), 1, png.size(), f);
  int close_rc = std::fclose(f);
  if (written != png.size() || close_rc != 0) {
    log_error("render: cannot write " + path + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace unveil
