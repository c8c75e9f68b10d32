/*
 * Decodes an Ogg Theora clip that is held whole in memory. Stream::open feeds the bytes to the Ogg
 * layer, finds the Theora stream, reads its headers, sets up the decoder and works out the length.
 * Each next_frame then draws packets from the pages until one gives a frame, and plane returns
 * views into the decoder's picture. Impl owns the library state, and its frame_index is the base
 * of the frame times.
 */
#include "engine/video/theora_stream.h"

#include "engine/video/theora_library.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace unveil::video_detail {

struct Stream::Impl {
  const TheoraLibrary& th;
  std::vector<uint8_t> bytes;
  ogg_sync_state sync{};
  ogg_stream_state stream{};
  bool stream_open = false;
  int serial = 0;
  th_info info{};
  th_comment comment{};
  th_setup_info* setup = nullptr;
  th_dec_ctx* decoder = nullptr;
  th_ycbcr_buffer frame{};
  bool have_frame = false;
  bool ended = false;
  ogg_packet pending{};  // the first data packet, met while reading the headers
  bool have_pending = false;
  // Index of the frame last decoded; -1 before the first, which makes next_frame_time() start at
  // 0.
  int64_t frame_index = -1;
  double length = 0;
  std::string error;

  explicit Impl(const TheoraLibrary& lib) : th(lib) {
    ogg_sync_init(&sync);
    th.info_init(&info);
    th.comment_init(&comment);
  }
  // Also runs after an open that failed halfway, so the parts that may not exist yet are checked
  // first.
  ~Impl() {
    if (decoder) th.decode_free(decoder);
    if (setup) th.setup_free(setup);
    th.comment_clear(&comment);
    th.info_clear(&info);
    if (stream_open) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
  }

  // Frame rate as a fraction, such as 30000/1001 for about 29.97; a zero denominator gives 0,
  // which read_headers refuses, so the time methods never divide by zero.
  double fps() const {
    return info.fps_denominator ? static_cast<double>(info.fps_numerator) / info.fps_denominator : 0.0;
  }

  /// The next packet of the Theora stream; false at the end of the data.
  bool next_packet(ogg_packet& op) {
    // Packets already waiting in the stream go out first; a new page is taken only when none comes
    // out. Pages with another serial number, such as sound, are dropped.
    for (;;) {
      int r = ogg_stream_packetout(&stream, &op);
      if (r == 1) return true;
      // r == -1 is a gap (lost data): skip to the next packet, as players do.
      ogg_page page;
      if (ogg_sync_pageout(&sync, &page) != 1) return false;
      if (ogg_page_serialno(&page) == serial) ogg_stream_pagein(&stream, &page);
    }
  }

  bool read_headers() {
    char* buf = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    if (!buf) return fail("out of memory");
    std::memcpy(buf, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));

    // The beginning-of-stream pages come first: find the one that starts a Theora stream.
    ogg_page page;
    while (!stream_open) {
      if (ogg_sync_pageout(&sync, &page) != 1) return fail("no Theora stream in the file");
      if (!ogg_page_bos(&page)) return fail("no Theora stream in the file");
      // Each opening page is tried in a stream state of its own, so a page of another codec leaves
      // nothing behind in `stream`. The packet is only peeked at until the decoder accepts it as a
      // header.
      ogg_stream_state probe;
      ogg_stream_init(&probe, ogg_page_serialno(&page));
      ogg_stream_pagein(&probe, &page);
      ogg_packet op;
      if (ogg_stream_packetpeek(&probe, &op) == 1 && th.decode_headerin(&info, &comment, &setup, &op) > 0) {
        ogg_stream_packetout(&probe, &op);
        // A plain struct copy hands the probe's buffers over to `stream`, so the probe must not be
        // cleared on this branch; the destructor clears them through `stream`.
        stream = probe;
        stream_open = true;
        serial = ogg_page_serialno(&page);
      } else {
        ogg_stream_clear(&probe);
      }
    }
    // The remaining headers, up to the first data packet (kept for the decoder).
    for (;;) {
      ogg_packet op;
      if (!next_packet(op)) return fail("the file ends inside the Theora headers");
      // Positive means another header was read, 0 means the first video data packet was met, and
      // negative is an error.
      int r = th.decode_headerin(&info, &comment, &setup, &op);
      if (r > 0) continue;
      if (r == 0) {
        // Only the struct is copied: its data still lies in the stream's buffer, so no page may be
        // fed in before decode_next uses it.
        pending = op;
        have_pending = true;
        break;
      }
      return fail("damaged Theora headers");
    }
    if (info.pic_width == 0 || info.pic_height == 0 || fps() <= 0) return fail("the picture has no size or frame rate");
    decoder = th.decode_alloc(&info, setup);
    if (!decoder) return fail("the decoder cannot be set up");
    find_length();
    return true;
  }

  /// The length from the largest granule position of the stream's pages.
  void find_length() {
    // Pages can be taken from a sync state only once, so the scan gets its own copy of the data
    // and leaves the main one for decoding.
    ogg_sync_state scan;
    ogg_sync_init(&scan);
    char* buf = ogg_sync_buffer(&scan, static_cast<long>(bytes.size()));
    std::memcpy(buf, bytes.data(), bytes.size());
    ogg_sync_wrote(&scan, static_cast<long>(bytes.size()));
    ogg_int64_t last = -1;
    ogg_page page;
    while (ogg_sync_pageout(&scan, &page) == 1)
      if (ogg_page_serialno(&page) == serial && ogg_page_granulepos(&page) > last) last = ogg_page_granulepos(&page);
    ogg_sync_clear(&scan);
    // The granule time is the end of that frame: at 25 fps, a last frame with index 249 gives 250
    // / 25 = 10 seconds. A page on which no packet ends has position -1 and never replaces `last`.
    length = last >= 0 ? th.granule_time(decoder, last) : 0.0;
    if (length < 0) length = 0;
  }

  bool decode_next() {
    if (ended) return false;
    for (;;) {
      ogg_packet op;
      if (have_pending) {
        op = pending;
        have_pending = false;
      } else if (!next_packet(op)) {
        ended = true;
        return false;
      }
      ogg_int64_t granule = -1;
      int r = th.decode_packetin(decoder, &op, &granule);
      // A duplicate frame repeats the picture before it, so `frame` is left alone, but it still
      // counts as a frame and moves the time on.
      if (r == 0 || r == TH_DUPFRAME) {
        if (r == 0 && th.decode_ycbcr_out(decoder, frame) == 0) have_frame = true;
        frame_index = granule >= 0 ? th.granule_frame(decoder, granule) : frame_index + 1;
        return true;
      }
      if (r == TH_EBADPACKET) continue;  // a packet that holds no video: skip it
      // Ending is final: later calls return false at once, and next_frame_time() gives the length
      // from here on.
      ended = true;
      error = "damaged video data";
      return false;
    }
  }

  bool fail(std::string why) {
    error = std::move(why);
    return false;
  }
};

Stream::Stream(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Stream::~Stream() = default;

std::unique_ptr<Stream> Stream::open(std::vector<uint8_t> bytes, std::string* error) {
  std::string why;
  const TheoraLibrary* lib = theora_library(&why);
  if (!lib) {
    if (error) *error = why;
    return nullptr;
  }
  auto impl = std::make_unique<Impl>(*lib);
  impl->bytes = std::move(bytes);
  if (impl->bytes.empty()) {
    if (error) *error = "the file is empty";
    return nullptr;
  }
  if (!impl->read_headers()) {
    if (error) *error = impl->error;
    return nullptr;
  }
  // The constructor is private, so std::make_unique cannot reach it.
  return std::unique_ptr<Stream>(new Stream(std::move(impl)));
}

std::unique_ptr<Stream> Stream::open_file(const std::string& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string why;
  auto s = open(std::move(bytes), &why);
  if (!s && error) *error = path + ": " + why;
  return s;
}

int Stream::width() const { return static_cast<int>(impl_->info.pic_width); }
int Stream::height() const { return static_cast<int>(impl_->info.pic_height); }
double Stream::frames_per_second() const { return impl_->fps(); }
double Stream::length() const { return impl_->length; }
bool Stream::next_frame() { return impl_->decode_next(); }
double Stream::frame_time() const {
  return impl_->frame_index < 0 ? 0.0 : static_cast<double>(impl_->frame_index) / impl_->fps();
}
double Stream::next_frame_time() const {
  if (impl_->ended) return impl_->length;
  return static_cast<double>(impl_->frame_index + 1) / impl_->fps();
}
const std::string& Stream::error() const { return impl_->error; }

// The plane points into the decoder's own memory, so it must be used before the next next_frame()
// and while the Stream lives.
Plane Stream::plane(int index) const {
  if (!impl_->have_frame || index < 0 || index > 2) return {};
  const th_info& ti = impl_->info;
  const th_img_plane& p = impl_->frame[index];
  // Chroma planes are subsampled by the pixel format: 4:2:0 halves both axes, 4:2:2 only x.
  int xdec = index > 0 && ti.pixel_fmt != TH_PF_444 ? 1 : 0;
  int ydec = index > 0 && ti.pixel_fmt == TH_PF_420 ? 1 : 0;
  // The start rounds down and the end rounds up, so chroma covers every visible pixel at odd
  // edges. In 4:2:0 with pic_x 3 and pic_width 5, luma runs from 3 to 8 and chroma from 1 to (8 +
  // 1) >> 1 = 4, three samples wide.
  int x0 = static_cast<int>(ti.pic_x) >> xdec, y0 = static_cast<int>(ti.pic_y) >> ydec;
  int x1 = (static_cast<int>(ti.pic_x + ti.pic_width) + xdec) >> xdec;
  int y1 = (static_cast<int>(ti.pic_y + ti.pic_height) + ydec) >> ydec;
  Plane out;
  // The stride may be negative, so the row offset is worked out in a signed type.
  out.data = p.data + static_cast<ptrdiff_t>(y0) * p.stride + x0;
  out.width = x1 - x0;
  out.height = y1 - y0;
  out.stride = p.stride;
  return out;
}

}  // namespace unveil::video_detail
