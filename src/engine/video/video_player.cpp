// The video player component: opens its clip through the Theora stream, advances on the game's
// clock and keeps the frame on show in three r8 textures of the active renderer.
#include <algorithm>
#include <cstring>

#include "engine/video/video_player.h"

#include "engine/video/theora_stream.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace unveil {
namespace video_detail {
namespace {

// A path that starts with a slash or contains .ogv or .ogg is used as it stands; any other is a
// name under the asset root, so "intro" becomes the root plus "/intro.ogv".
std::string clip_file(const VideoClip& clip) {
  const std::string& p = clip.path;
  if (p.find('/') == 0 || p.find(".ogv") != std::string::npos || p.find(".ogg") != std::string::npos) return p;
  return resources::asset_root() + "/" + p + ".ogv";
}

}  // namespace

/// What a playing clip holds: the decoder and the textures its planes are shown in.
class Playback {
 public:
  std::unique_ptr<Stream> stream;
  TextureId planes[3];
  std::vector<uint8_t> packed;  // rows copied when a plane's stride runs backwards
  bool playing = false;
  // Set when playback ran to its end or broke off; time() then reports the full length.
  bool past_end = false;
  int frames = 0;

  ~Playback() { release(); }
  // Clears each handle after destroying its texture, so a second call finds nothing to destroy.
  void release() {
    for (TextureId& t : planes) {
      if (t) active_renderer().destroy_texture(t);
      t = {};
    }
  }

  // Copies the decoded planes to the renderer: the first upload creates the textures, later ones
  // overwrite them in place.
  void upload() {
    Renderer& r = active_renderer();
    for (int i = 0; i < 3; ++i) {
      Plane p = stream->plane(i);
      if (!p.data || p.width <= 0 || p.height <= 0) return;
      const uint8_t* texels = p.data;
      int stride = p.stride;
      // True for a negative stride too. With width 320 and stride -352, row 1 starts 352 bytes
      // before row 0, so the rows are copied top to bottom into `packed`, which is kept between
      // frames to reuse its storage.
      if (stride < p.width) {
        packed.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
        for (int y = 0; y < p.height; ++y)
          std::memcpy(packed.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width),
                      p.data + static_cast<ptrdiff_t>(y) * p.stride, static_cast<size_t>(p.width));
        texels = packed.data();
        stride = p.width;
      }
      if (!planes[i]) {
        TextureDesc d;
        d.width = p.width;
        d.height = p.height;
        d.format = TextureFormat::r8;
        d.repeat = false;
        d.smooth = false;
        // The description carries no stride, so creation needs rows without gaps; padded ones are
        // first copied into a temporary buffer.
        if (stride == p.width) {
          d.rgba = texels;
          planes[i] = r.create_texture(d);
          continue;
        }
        std::vector<uint8_t> tight(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
        for (int y = 0; y < p.height; ++y)
          std::memcpy(tight.data() + static_cast<size_t>(y) * static_cast<size_t>(p.width),
                      texels + static_cast<ptrdiff_t>(y) * stride, static_cast<size_t>(p.width));
        d.rgba = tight.data();
        planes[i] = r.create_texture(d);
      } else {
        // An update takes the stride along with the texels, so padded rows need no copy here.
        r.update_texture(planes[i], texels, stride);
      }
    }
  }
};

}  // namespace video_detail

using video_detail::Playback;

// Copies only the base part. The playback is left out, so two players never share one decoder and
// its textures.
TheoraVideoPlayer::TheoraVideoPlayer(const TheoraVideoPlayer& o) : Behaviour<TheoraVideoPlayer, video_player>(o) {}

TheoraVideoPlayer::~TheoraVideoPlayer() = default;

// Starts from the beginning, dropping any playback under way. No frame is decoded here: the first
// one comes with the next update(). On failure playback_ stays empty, and failed() and error()
// tell why.
void TheoraVideoPlayer::play() {
  stop();
  failed_ = false;
  error_.clear();
  clock_ = 0;
  std::string path = video_detail::clip_file(clip);
  std::string why;
  auto stream = clip ? video_detail::Stream::open_file(path, &why) : nullptr;
  if (!stream) {
    failed_ = true;
    error_ = clip ? why : "no clip set";
    log_error("video: cannot play " + (clip ? path : std::string("(none)")) + ": " + error_);
    return;
  }
  playback_ = std::make_shared<Playback>();
  playback_->stream = std::move(stream);
  playback_->playing = true;
}

// Drops the decoder and its textures, but keeps failed_ and error_ until the next play().
void TheoraVideoPlayer::stop() { playback_.reset(); }
bool TheoraVideoPlayer::is_playing() const { return playback_ && playback_->playing; }
bool TheoraVideoPlayer::failed() const { return failed_; }
std::string TheoraVideoPlayer::error() const { return error_; }

double TheoraVideoPlayer::time() const {
  if (!playback_) return 0;
  const Playback* pb = playback_.get();
  if (pb->past_end) return pb->stream->length();
  return pb->frames > 0 ? pb->stream->frame_time() : 0.0;
}

double TheoraVideoPlayer::length() const { return playback_ ? playback_->stream->length() : 0.0; }
int TheoraVideoPlayer::width() const { return playback_ ? playback_->stream->width() : 0; }
int TheoraVideoPlayer::height() const { return playback_ ? playback_->stream->height() : 0; }
int TheoraVideoPlayer::frames_decoded() const { return playback_ ? playback_->frames : 0; }
TextureId TheoraVideoPlayer::luma() const { return playback_ ? playback_->planes[0] : TextureId{}; }
TextureId TheoraVideoPlayer::chroma_blue() const { return playback_ ? playback_->planes[1] : TextureId{}; }
TextureId TheoraVideoPlayer::chroma_red() const { return playback_ ? playback_->planes[2] : TextureId{}; }

void TheoraVideoPlayer::update() {
  if (!playback_) return;
  Playback* pb = playback_.get();
  if (!pb->playing) return;
  clock_ += time::delta_time();
  // Decode up to the frame due now; only the last one decoded is uploaded.
  bool fresh = false;
  // The first frame is decoded whatever the clock says. After that the loop catches up: at 25 fps
  // with clock_ at 0.1, it decodes the frames starting at 0, 0.04 and 0.08 and stops before the
  // one at 0.12.
  while (pb->frames == 0 || pb->stream->next_frame_time() <= clock_) {
    if (!pb->stream->next_frame()) {
      if (!pb->stream->error().empty()) {
        failed_ = true;
        error_ = pb->stream->error();
        log_error("video: " + clip.path + ": " + error_);
      }
      // If the data runs out before length(), the player goes on playing and the last frame stays
      // on show; next_frame_time() now gives length(), so the loop comes back here once the clock
      // gets there. Damage ends playback at once.
      pb->past_end = clock_ >= pb->stream->length() || failed_;
      if (pb->past_end) pb->playing = false;
      break;
    }
    ++pb->frames;
    fresh = true;
  }
  if (fresh) pb->upload();
}

// Stops the clock but keeps the playback, so the last frame's textures remain. Enabling again does
// not resume it; only play() sets `playing`, and that starts over.
void TheoraVideoPlayer::on_disable() {
  if (playback_) playback_->playing = false;
}

void TheoraVideoPlayer::on_destroy() { stop(); }

video_player* add_video_player(Object& obj) { return obj.add_component<TheoraVideoPlayer>(); }

}  // namespace unveil
