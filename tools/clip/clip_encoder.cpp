/*
 * Turns RGBA pictures into an Ogg Theora stream held in memory. create() sets up the encoder and
 * puts the header pages in the output; add_frame() encodes the picture stored by the call before
 * and keeps the new one; finish() encodes the stored one with the end flag and hands over the
 * bytes. Each encoded picture passes through convert() into padded 4:2:0 planes, then as packets
 * into the Ogg stream and as pages into `out`. An Encoder serves a single clip, because finish()
 * moves the output away.
 */
#include "clip_encoder.h"

#include <theora/theoraenc.h>

#include <algorithm>
#include <cstring>
#include <fstream>

namespace unveil::clip {

struct Encoder::Impl {
  EncoderSettings settings;
  th_info info{};
  th_enc_ctx* enc = nullptr;
  // Zeroed so that ~Impl can clear it even when create() gives up before ogg_stream_init; clearing
  // frees only non-null buffers.
  ogg_stream_state stream{};
  std::vector<uint8_t> out;
  std::vector<uint8_t> y, cb, cr;
  int frame_w = 0, frame_h = 0;
  bool pending = false;  // one frame held back, so the last one can be flagged as last
  std::vector<uint8_t> held;

  ~Impl() {
    if (enc) th_encode_free(enc);
    ogg_stream_clear(&stream);
    th_info_clear(&info);
  }

  // Without flush, libogg gives out a page only once enough data has gathered; with it, whatever
  // is left comes out. The page points into the stream's own buffers, so its bytes are copied
  // before the next call.
  void write_pages(bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
      out.insert(out.end(), page.header, page.header + page.header_len);
      out.insert(out.end(), page.body, page.body + page.body_len);
    }
  }

  void convert(const uint8_t* rgba) {
    const int w = settings.width, h = settings.height;
    // Clamping repeats the last column and row into the padding. At width 100 the frame is 112
    // wide, and x 100..111 all read column 99, which avoids a hard edge at the picture's border.
    auto at = [&](int x, int yy) {
      x = std::clamp(x, 0, w - 1);
      yy = std::clamp(yy, 0, h - 1);
      return rgba + (static_cast<size_t>(yy) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
    };
    for (int yy = 0; yy < frame_h; ++yy)
      for (int x = 0; x < frame_w; ++x) {
        const uint8_t* p = at(x, yy);
        // The weights add up to 219, so black gives 16 and white 235. Alpha is ignored. Adding 0.5
        // turns the truncating cast into rounding.
        double v = 16 + (65.481 * p[0] + 128.553 * p[1] + 24.966 * p[2]) / 255.0;
        y[static_cast<size_t>(yy) * static_cast<size_t>(frame_w) + static_cast<size_t>(x)] =
            static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
      }
    const int cw = frame_w / 2, ch = frame_h / 2;
    for (int yy = 0; yy < ch; ++yy)
      for (int x = 0; x < cw; ++x) {
        double r = 0, g = 0, b = 0;
        for (int k = 0; k < 4; ++k) {
          // The low bit of k picks the column and the high bit the row, so k = 0..3 visits the 2x2
          // block that shares one chroma sample.
          const uint8_t* p = at(2 * x + (k & 1), 2 * yy + (k >> 1));
          r += p[0];
          g += p[1];
          b += p[2];
        }
        r /= 4 * 255.0;
        g /= 4 * 255.0;
        b /= 4 * 255.0;
        size_t i = static_cast<size_t>(yy) * static_cast<size_t>(cw) + static_cast<size_t>(x);
        // r, g and b are now block averages in 0..1. Each row of weights sums to zero, so any grey
        // gives 128, and the extremes are 16 and 240.
        cb[i] = static_cast<uint8_t>(std::clamp(128 + (-37.797 * r - 74.203 * g + 112.0 * b) + 0.5, 0.0, 255.0));
        cr[i] = static_cast<uint8_t>(std::clamp(128 + (112.0 * r - 93.786 * g - 18.214 * b) + 0.5, 0.0, 255.0));
      }
  }

  bool encode(const uint8_t* rgba, bool last) {
    convert(rgba);
    th_ycbcr_buffer buf;
    buf[0] = {frame_w, frame_h, frame_w, y.data()};
    buf[1] = {frame_w / 2, frame_h / 2, frame_w / 2, cb.data()};
    buf[2] = {frame_w / 2, frame_h / 2, frame_w / 2, cr.data()};
    if (th_encode_ycbcr_in(enc, buf) != 0) return false;
    ogg_packet op;
    while (th_encode_packetout(enc, last ? 1 : 0, &op) > 0) ogg_stream_packetin(&stream, &op);
    write_pages(false);
    return true;
  }
};

Encoder::Encoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Encoder::~Encoder() = default;

std::unique_ptr<Encoder> Encoder::create(const EncoderSettings& s, std::string* error) {
  if (s.width <= 0 || s.height <= 0 || s.fps <= 0) {
    if (error) *error = "the clip needs a size and a frame rate";
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->settings = s;
  // Theora frames are whole 16x16 macroblocks, so both sides round up: 100 becomes 115 & ~15 =
  // 112, while 720 stays. It also makes the halved chroma sizes exact.
  impl->frame_w = (s.width + 15) & ~15;
  impl->frame_h = (s.height + 15) & ~15;
  th_info_init(&impl->info);
  th_info& ti = impl->info;
  ti.frame_width = static_cast<ogg_uint32_t>(impl->frame_w);
  ti.frame_height = static_cast<ogg_uint32_t>(impl->frame_h);
  // The real picture size is stored apart from the frame size, so a player can crop the padding at
  // the right and bottom.
  ti.pic_width = static_cast<ogg_uint32_t>(s.width);
  ti.pic_height = static_cast<ogg_uint32_t>(s.height);
  ti.pic_x = 0;
  ti.pic_y = 0;
  ti.fps_numerator = static_cast<ogg_uint32_t>(s.fps);
  ti.fps_denominator = 1;
  ti.aspect_numerator = 1;
  ti.aspect_denominator = 1;
  ti.colorspace = TH_CS_UNSPECIFIED;
  ti.pixel_fmt = TH_PF_420;
  // Zero selects constant quality, so `quality` governs the size of the output.
  ti.target_bitrate = 0;
  ti.quality = std::clamp(s.quality, 0, 63);
  ti.keyframe_granule_shift = 6;
  impl->enc = th_encode_alloc(&ti);
  if (!impl->enc) {
    if (error) *error = "the Theora encoder refused the settings";
    return nullptr;
  }
  ogg_stream_init(&impl->stream, 0x5eed);
  th_comment tc;
  th_comment_init(&tc);
  ogg_packet op;
  // The headers must be drained before any video goes in; the loop ends when the encoder has no
  // more of them.
  while (th_encode_flushheader(impl->enc, &tc, &op) > 0) {
    ogg_stream_packetin(&impl->stream, &op);
    // The first header goes alone on the first page; the others follow together.
    if (op.b_o_s) impl->write_pages(true);
  }
  th_comment_clear(&tc);
  // Forces out the remaining headers so that video data begins on a fresh page, as Ogg Theora
  // requires.
  impl->write_pages(true);
  impl->y.resize(static_cast<size_t>(impl->frame_w) * static_cast<size_t>(impl->frame_h));
  impl->cb.resize(impl->y.size() / 4);
  impl->cr.resize(impl->y.size() / 4);
  return std::unique_ptr<Encoder>(new Encoder(std::move(impl)));
}

// The result concerns the picture held from the previous call, so the first call returns true. The
// pixels are copied, and the caller may reuse its buffer at once.
bool Encoder::add_frame(const uint8_t* rgba) {
  Impl& m = *impl_;
  bool ok = true;
  if (m.pending) ok = m.encode(m.held.data(), false);
  m.held.assign(rgba, rgba + static_cast<size_t>(m.settings.width) * static_cast<size_t>(m.settings.height) * 4);
  m.pending = true;
  return ok;
}

std::vector<uint8_t> Encoder::finish() {
  Impl& m = *impl_;
  if (m.pending) m.encode(m.held.data(), true);
  m.pending = false;
  m.write_pages(true);
  return std::move(m.out);
}

std::vector<uint8_t> make_test_clip(int width, int height, int fps, int frames) {
  EncoderSettings s;
  s.width = width;
  s.height = height;
  s.fps = fps;
  s.quality = 20;
  auto enc = Encoder::create(s, nullptr);
  if (!enc) return {};
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int f = 0; f < frames; ++f) {
    for (size_t i = 0; i < rgba.size(); i += 4) {
      // The casts wrap modulo 256: frame 7 has red 280 - 256 = 24 and green 255 - 140 = 115. The
      // colours repeat after 64 frames.
      rgba[i] = static_cast<uint8_t>(f * 40);
      rgba[i + 1] = static_cast<uint8_t>(255 - f * 20);
      rgba[i + 2] = 128;
      rgba[i + 3] = 255;
    }
    enc->add_frame(rgba.data());
  }
  return enc->finish();
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream o(path, std::ios::binary);
  o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(o);
}

}  // namespace unveil::clip
