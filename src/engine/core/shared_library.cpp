#include "engine/core/shared_library.h"

// The browser build links these libraries in and never loads one.
#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>

namespace unveil {

SharedLibrary::SharedLibrary(const char* file, const char* what) : what_(what) {
  handle_ = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!handle_) {
    const char* why = dlerror();
    error_ = "cannot load " + what_ + ": " + (why ? why : file);
    return;
  }
  ok_ = true;
}

void* SharedLibrary::symbol(const char* name) {
  void* fn = handle_ ? dlsym(handle_, name) : nullptr;
  if (!fn && ok_) {
    ok_ = false;
    error_ = what_ + " lacks " + name;
  }
  return fn;
}

}  // namespace unveil
#endif
