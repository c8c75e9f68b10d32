#pragma once
// One process-wide service that the game reaches through an accessor (prefs(), device(), ...):
// the backend the program installed, else a built-in default made on first use.

namespace unveil {

template <class Interface, class Default>
class Installed {
 public:
  Interface& get() { return installed_ ? *installed_ : fallback(); }
  /// Not owned; null restores the default.
  void install(Interface* backend) { installed_ = backend; }
  static Default& fallback() {
    static Default d;
    return d;
  }

 private:
  Interface* installed_ = nullptr;
};

}  // namespace unveil
