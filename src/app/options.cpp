#include "app/options.h"

#include <charconv>

namespace unveil {
namespace {
template <class T>
bool parse_number(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && p == text.data() + text.size();
}
}  // namespace

std::string usage() {
  return "usage: unveil [--headless] [--autoplay] [--frames N] [--seed S] [--data-dir DIR]\n"
         "              [--screenshot FILE.png] [--report] [--cheat-clear N] [--dev] [--splash]\n"
         "              [--help]\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = "unveil: " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--report") o.report = true;
    else if (a == "--dev") o.dev = true;
    else if (a == "--splash") o.splash = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--frames") {
      if (!value(v)) return r;
      int64_t n = 0;
      if (!parse_number(v, n) || n < 0) { r.error = "unveil: --frames wants a whole number >= 0, not \"" + v + "\""; return r; }
      o.frames = n;
    } else if (a == "--seed") {
      if (!value(v)) return r;
      uint64_t s = 0;
      if (!parse_number(v, s)) { r.error = "unveil: --seed wants a whole number >= 0, not \"" + v + "\""; return r; }
      o.seed = s;
    } else if (a == "--cheat-clear") {
      if (!value(v)) return r;
      int n = 0;
      if (!parse_number(v, n) || n < 1) { r.error = "unveil: --cheat-clear wants a whole number >= 1, not \"" + v + "\""; return r; }
      o.cheat_clear = n;
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return r;
      if (o.data_dir.empty()) { r.error = "unveil: --data-dir wants a folder, not an empty name"; return r; }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
    } else {
      r.error = "unveil: unknown option \"" + a + "\"";
      return r;
    }
  }
  return r;
}

}  // namespace unveil
