#pragma once
// Writes RGBA pictures as an Ogg Theora clip (4:2:0, BT.601 video range). Used by the tool that
// makes the splash clip and by tests that need clips of a given length.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace unveil::clip {

struct EncoderSettings {
  int width = 0, height = 0;  ///< picture size in pixels (any size; the frame is padded to 16)
  int fps = 30;
  int quality = 48;           ///< 0..63
};

class Encoder {
 public:
  /// Null, with the reason in `error`, when the settings cannot be encoded.
  static std::unique_ptr<Encoder> create(const EncoderSettings& settings, std::string* error);
  ~Encoder();
  /// Adds one frame: width*height*4 bytes, rows top to bottom.
  bool add_frame(const uint8_t* rgba);
  /// Ends the stream and returns the whole file.
  std::vector<uint8_t> finish();

 private:
  struct Impl;
  explicit Encoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

/// A clip of `frames` frames of one colour each, changing colour every frame (tests).
std::vector<uint8_t> make_test_clip(int width, int height, int fps, int frames);
/// Writes `bytes` to `path`; false when it cannot.
bool write_file(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace unveil::clip
