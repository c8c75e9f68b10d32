#pragma once
// A library loaded at its first use (dlopen), for backends a headless run never needs: the
// library stays mapped for the rest of the run. Not for the browser build, which links them in.
#include <string>
#include <type_traits>

namespace unveil {

class SharedLibrary {
 public:
  /// Opens `file`; `what` names it in the error ("SDL_mixer").
  SharedLibrary(const char* file, const char* what);
  /// Sets `fn` to the symbol `name`; a missing one makes the library unusable (the first is named).
  template <class Fn>
  void get(Fn& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<Fn>>(symbol(name));
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }

 private:
  void* symbol(const char* name);
  void* handle_ = nullptr;
  bool ok_ = false;
  std::string what_, error_;
};

}  // namespace unveil
