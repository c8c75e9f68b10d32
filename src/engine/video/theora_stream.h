#pragma once
// An Ogg Theora clip decoded frame by frame from memory. Other streams in the file (sound) are
// skipped; the picture is cropped to its visible rectangle.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace unveil::video_detail {

/// One plane of the visible picture: `height` rows of `width` bytes, `stride` bytes apart.
struct Plane {
  const uint8_t* data = nullptr;
  int width = 0, height = 0, stride = 0;
};

class Stream {
 public:
  /// Null, with the reason in `error`, when the bytes hold no decodable Theora stream.
  static std::unique_ptr<Stream> open(std::vector<uint8_t> bytes, std::string* error);
  /// Reads the file at `path` and opens it; the reason names the path.
  static std::unique_ptr<Stream> open_file(const std::string& path, std::string* error);
  ~Stream();
  Stream(const Stream&) = delete;
  Stream& operator=(const Stream&) = delete;

  int width() const;
  int height() const;
  double frames_per_second() const;
  /// End time of the last frame, in seconds.
  double length() const;

  /// Decodes the next frame; false at the end of the stream or on damage (then error() says so).
  bool next_frame();
  /// Start time of the frame last decoded, in seconds (frame index / frame rate).
  double frame_time() const;
  /// Start time of the frame next_frame() would decode, or length() at the end.
  double next_frame_time() const;
  /// Plane 0 is Y', 1 Cb, 2 Cr of the frame last decoded (empty before the first).
  Plane plane(int index) const;
  const std::string& error() const;

 private:
  struct Impl;
  explicit Stream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace unveil::video_detail
