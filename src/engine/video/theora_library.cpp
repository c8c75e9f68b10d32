#include "engine/video/theora_library.h"

#include <type_traits>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace unveil::video_detail {

namespace {
#if defined(__EMSCRIPTEN__)
const TheoraLibrary kLinked{&th_info_init,       &th_info_clear,  &th_comment_init,    &th_comment_clear,
                            &th_decode_headerin, &th_decode_alloc, &th_decode_free,    &th_setup_free,
                            &th_decode_packetin, &th_decode_ycbcr_out, &th_granule_frame, &th_granule_time};
#else
struct Loaded {
  TheoraLibrary api{};
  bool ok = false;
  std::string error;
  Loaded() {
    void* lib = dlopen("libtheoradec.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      error = std::string("cannot load the Theora decoder: ") + (why ? why : "libtheoradec.so.1");
      return;
    }
    ok = true;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn && ok) {
        ok = false;
        error = std::string("the Theora decoder lacks ") + name;
      }
    };
    get(api.info_init, "th_info_init");
    get(api.info_clear, "th_info_clear");
    get(api.comment_init, "th_comment_init");
    get(api.comment_clear, "th_comment_clear");
    get(api.decode_headerin, "th_decode_headerin");
    get(api.decode_alloc, "th_decode_alloc");
    get(api.decode_free, "th_decode_free");
    get(api.setup_free, "th_setup_free");
    get(api.decode_packetin, "th_decode_packetin");
    get(api.decode_ycbcr_out, "th_decode_ycbcr_out");
    get(api.granule_frame, "th_granule_frame");
    get(api.granule_time, "th_granule_time");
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
