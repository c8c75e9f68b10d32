#pragma once
// The engine's video player: decodes its clip (Ogg Theora) on the game's clock and keeps the frame
// on show in three textures of the active renderer, which the scene's drawing shows over the
// whole screen, letterboxed (never stretched).
//
// The player decodes the same way with or without a GPU: headless runs decode every frame and
// only skip the upload, so the code that watches playback runs in tests on real frames.
#include <memory>
#include <string>

#include "platform/render.h"
#include "platform/video.h"

namespace unveil {

namespace video_detail {
class Playback;
}

class TheoraVideoPlayer : public Behaviour<TheoraVideoPlayer, video_player> {
 public:
  void play() override;
  void stop() override;
  bool is_playing() const override;
  bool failed() const override;
  std::string error() const override;
  /// Virtual (as in the interface) so tests can script reads.
  double time() const override;
  double length() const override;
  int width() const override;
  int height() const override;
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

  TheoraVideoPlayer() = default;
  /// A copy has the clip and the background (the interface's fields) and starts stopped.
  TheoraVideoPlayer(const TheoraVideoPlayer& o);
  TheoraVideoPlayer& operator=(const TheoraVideoPlayer&) = delete;
  ~TheoraVideoPlayer() override;

 private:
  std::shared_ptr<video_detail::Playback> playback_;
  std::string error_;
  bool failed_ = false;
  double clock_ = 0;  // game seconds since play()
};

}  // namespace unveil
