#pragma once
// Video playback: a clip by resource path and a player component that decodes it on the game's
// clock and shows its current frame over the whole screen, letterboxed (never stretched).
//
// The player decodes the same way with or without a GPU: headless runs decode every frame and
// only skip the upload, so the code that watches playback runs in tests on real frames.
#include <memory>
#include <string>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

/// A clip is the resource path of an Ogg Theora file under the asset root ("video/splash" reads
/// assets/video/splash.ogv), or a file name as it stands.
struct VideoClip {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const VideoClip&) const = default;
};

namespace video_detail {
class Playback;
}

/// Plays `clip`. Time is counted in scaled game seconds (the pause stops it); the time a reader
/// sees is the presentation time of the frame on show, so it advances in steps of one frame and
/// stops at the clip's length when the last frame is shown.
class video_player : public Behaviour<video_player> {
 public:
  VideoClip clip;
  /// Colour of the bars beside a letterboxed picture.
  unveil::color background{0, 0, 0, 1};

  /// Opens the clip and starts from its first frame. A clip that cannot be opened or decoded
  /// leaves the player stopped with failed() true (logged once with the path and the reason).
  void play();
  void stop();
  bool is_playing() const;
  bool failed() const;
  /// The reason of the last failure, or empty.
  std::string error() const;

  /// Seconds of the frame on show; 0 before the first frame. Virtual so tests can script reads.
  virtual double time() const;
  /// The clip's length in seconds once opened; 0 before.
  virtual double length() const;
  /// Size of the picture in pixels once opened.
  int width() const;
  int height() const;
  /// Frames decoded since play().
  int frames_decoded() const;

  /// The current frame's planes as textures of the active renderer (empty before the first
  /// frame or without a GPU): luma at full size, the two chroma planes at theirs.
  TextureId luma() const;
  TextureId chroma_blue() const;
  TextureId chroma_red() const;

  void update() override;
  void on_disable() override;
  void on_destroy() override;

  video_player() = default;
  video_player(const video_player& o);
  video_player& operator=(const video_player&) = delete;
  ~video_player() override;

 private:
  std::shared_ptr<video_detail::Playback> playback_;
  std::string error_;
  bool failed_ = false;
  double clock_ = 0;  // game seconds since play()
};

}  // namespace unveil
