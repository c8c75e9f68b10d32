#pragma once
// Video playback: a clip by resource path and a player component that decodes it on the game's
// clock and shows its current frame over the whole screen, letterboxed (never stretched).
//
#include <string>

#include "platform/math.h"
#include "platform/scene.h"

namespace unveil {

/// A clip is the resource path of an Ogg Theora file under the asset root ("video/splash" reads
/// assets/video/splash.ogv), or a file name as it stands.
struct VideoClip {
  std::string path;
  explicit operator bool() const { return !path.empty(); }
  bool operator==(const VideoClip&) const = default;
};

/// Plays `clip`. Time is counted in scaled game seconds (the pause stops it); the time a reader
/// sees is the presentation time of the frame on show, so it advances in steps of one frame and
/// stops at the clip's length when the last frame is shown. The engine's player is added with
/// add_video_player.
class video_player : public ComponentInterface<video_player> {
 public:
  VideoClip clip;
  /// Colour of the bars beside a letterboxed picture.
  unveil::color background{0, 0, 0, 1};

  /// Opens the clip and starts from its first frame. A clip that cannot be opened or decoded
  /// leaves the player stopped with failed() true (logged once with the path and the reason).
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual bool is_playing() const = 0;
  virtual bool failed() const = 0;
  /// The reason of the last failure, or empty.
  virtual std::string error() const = 0;

  /// Seconds of the frame on show; 0 before the first frame.
  virtual double time() const = 0;
  /// The clip's length in seconds once opened; 0 before.
  virtual double length() const = 0;
  /// Size of the picture in pixels once opened.
  virtual int width() const = 0;
  virtual int height() const = 0;
};

/// Adds the engine's video player to `obj`.
video_player* add_video_player(Object& obj);

}  // namespace unveil
