#pragma once
// The Theora decoder's functions, loaded the first time a clip opens: a run that plays no clip
// never maps the library (nor the libraries it pulls in). The browser build links it in.
#include <theora/theoradec.h>

#include <string>

namespace unveil::video_detail {

struct TheoraLibrary {
  decltype(&::th_info_init) info_init;
  decltype(&::th_info_clear) info_clear;
  decltype(&::th_comment_init) comment_init;
  decltype(&::th_comment_clear) comment_clear;
  decltype(&::th_decode_headerin) decode_headerin;
  decltype(&::th_decode_alloc) decode_alloc;
  decltype(&::th_decode_free) decode_free;
  decltype(&::th_setup_free) setup_free;
  decltype(&::th_decode_packetin) decode_packetin;
  decltype(&::th_decode_ycbcr_out) decode_ycbcr_out;
  decltype(&::th_granule_frame) granule_frame;
  decltype(&::th_granule_time) granule_time;
};

/// The decoder, loaded once; null with the reason in `error` when it cannot be loaded.
const TheoraLibrary* theora_library(std::string* error = nullptr);

}  // namespace unveil::video_detail
