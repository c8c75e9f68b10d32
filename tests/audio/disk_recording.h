#pragma once
// What SDL's disk audio driver writes: the real mixer's output, sample for sample, for tests that
// must hear what a player would.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/audio/sdl_audio.h"
#include "support/temp_path.h"

namespace unveil {

/// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

/// What SDL's disk driver wrote while `act` ran: raw signed 16-bit samples.
inline std::vector<int16_t> record_through_disk(const std::function<void(SdlAudio&)>& act) {
  namespace fs = std::filesystem;
  fs::path file = testing::temp_path("disk.raw");
  fs::remove(file);
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv out("SDL_DISKAUDIOFILE", file.string());
    SdlAudio a;
    if (!a.available()) return {};
    act(a);
    // The disk driver writes at the pace of real time; wait for 0.3 s of output (4 bytes a frame).
    const uintmax_t want = static_cast<uintmax_t>(a.frequency()) * 4 * 3 / 10;
    for (int i = 0; i < 500; ++i) {
      std::error_code ec;
      if (fs::file_size(file, ec) >= want) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

/// Samples at full scale: where the mix clipped.
inline int clipped_samples(const std::vector<int16_t>& s) {
  int n = 0;
  for (int16_t v : s) n += v >= 32767 || v <= -32768;
  return n;
}

}  // namespace unveil
