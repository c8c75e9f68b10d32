/*
 * Gathers the Theora decoder's functions in one table, linked in for the browser and looked up in
 * the shared library elsewhere. theora_library hands out that table, or null with the reason. The
 * lookup result is kept, so after a failed load later calls repeat the same answer without trying
 * again.
 */
#include "engine/video/theora_library.h"

#include "engine/core/shared_library.h"

namespace unveil::video_detail {

namespace {
#if defined(__EMSCRIPTEN__)
// Filled by position, so the order must match the members of TheoraLibrary.
const TheoraLibrary kLinked{&th_info_init,       &th_info_clear,  &th_comment_init,    &th_comment_clear,
                            &th_decode_headerin, &th_decode_alloc, &th_decode_free,    &th_setup_free,
                            &th_decode_packetin, &th_decode_ycbcr_out, &th_granule_frame, &th_granule_time};
#else
struct Loaded {
  TheoraLibrary api{};
  bool ok = false;
  std::string error;
  Loaded() {
    SharedLibrary lib("libtheoradec.so.1", "the Theora decoder");
    lib.get(api.info_init, "th_info_init");
    lib.get(api.info_clear, "th_info_clear");
    lib.get(api.comment_init, "th_comment_init");
    lib.get(api.comment_clear, "th_comment_clear");
    lib.get(api.decode_headerin, "th_decode_headerin");
    lib.get(api.decode_alloc, "th_decode_alloc");
    lib.get(api.decode_free, "th_decode_free");
    lib.get(api.setup_free, "th_setup_free");
    lib.get(api.decode_packetin, "th_decode_packetin");
    lib.get(api.decode_ycbcr_out, "th_decode_ycbcr_out");
    lib.get(api.granule_frame, "th_granule_frame");
    lib.get(api.granule_time, "th_granule_time");
    // Taken after the last lookup and copied out, since lib is local to the constructor.
    ok = lib.ok();
    error = lib.error();
  }
};
#endif
}  // namespace

const TheoraLibrary* theora_library(std::string* error) {
#if defined(__EMSCRIPTEN__)
  (void)error;
  return &kLinked;
#else
  static const Loaded loaded;  // the library stays mapped for the rest of the run
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.api : nullptr;
#endif
}

}  // namespace unveil::video_detail
