/*
 * Turns the program's arguments into Options, or into a message about the first mistake.
 * parse_options walks them from left to right: a flag sets its field, while an option with a value
 * takes the next argument and has it checked. At a mistake it returns at once with the options
 * only partly filled, so the caller must look at `error` before using them. When an option is
 * repeated, the last one counts.
 */
#include "app/options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace unveil {
namespace {
// The whole text must be the number: "30" passes, while "30x", " 30", "+30" and a value too large
// for T fail. from_chars ignores the locale. Use `out` only after true, since "30x" has already
// stored 30 in it.
template <class T>
bool parse_number(const std::string& text, T& out) {
  if (text.empty()) return false;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc{} && p == text.data() + text.size();
}

/// "ja", "zh-Hant", "pt_BR": a language of two or three letters, then subtags of letters and digits.
bool is_language_code(const std::string& s) {
  if (s.size() > 35) return false;  // the longest tag a device reports is far shorter
  // The cast is needed because std::isalpha is undefined for a negative char, which a byte outside
  // ASCII can be.
  size_t i = 0;
  while (i < s.size() && std::isalpha(static_cast<unsigned char>(s[i]))) ++i;
  if (i < 2 || i > 3) return false;
  while (i < s.size()) {
    if (s[i] != '-' && s[i] != '_') return false;
    // Steps over the separator and marks where the subtag begins. In "zh-Hant" the language ends
    // at 2, the subtag runs from 3 to 7 and its length is 4.
    const size_t start = ++i;
    while (i < s.size() && std::isalnum(static_cast<unsigned char>(s[i]))) ++i;
    // An empty subtag, as in "ja-" or "ja--JP", leaves i at start and is refused.
    if (i == start || i - start > 8) return false;
  }
  return true;
}
}  // namespace

// This text is kept by hand beside parse_options: an option added there appears here only when it
// is written in too.
std::string usage() {
  return "usage: unveil [--headless] [--autoplay[=script|human|human-nohints]] [--autoplay-input mouse|touch]\n"
         "              [--frames N] [--seed S] [--data-dir DIR] [--screenshot FILE.png] [--report]\n"
         "              [--cheat-clear N] [--statue N] [--dev] [--splash] [--lang CODE] [--offline] [--ads fill|nofill|fail]\n"
         "              [--render-scale S] [--help]\n"
         "  --lang CODE  run as on a device in that language (ja, zh-Hant, pt_BR, ...); a language\n"
         "               chosen in the game still wins\n"
         "  --render-scale S  draw the 3D at S (0.25 to 1) of the window's pixels, the UI at full\n"
         "               resolution; by default a dense screen (a phone's) gets a lower one\n";
}

ParseResult parse_options(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument and moves i past it, so the loop does not read it as an option. A
    // word that begins with "--" is not taken: "--frames --report" says that --frames needs a
    // value. A single dash does pass, so "--frames -5" reaches the number check and gets its
    // message.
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
    else if (a.rfind("--autoplay=", 0) == 0) {
      // The prefix "--autoplay=" has 11 characters, so "--autoplay=human" leaves "human". Nothing
      // after the sign leaves an empty style, which is refused below.
      const std::string style = a.substr(11);
      o.autoplay = true;
      if (style == "human") o.autoplay_style = Options::AutoplayStyle::human;
      else if (style == "human-nohints") o.autoplay_style = Options::AutoplayStyle::human_nohints;
      else if (style == "script") o.autoplay_style = Options::AutoplayStyle::script;
      else { r.error = "unveil: --autoplay= wants script, human or human-nohints, not \"" + style + "\""; return r; }
    }
    else if (a == "--report") o.report = true;
    else if (a == "--dev") o.dev = true;
    else if (a == "--offline") o.offline = true;
    else if (a == "--ads") {
      if (!value(v)) return r;
      if (v != "fill" && v != "nofill" && v != "fail") {
        r.error = "unveil: --ads wants fill, nofill or fail, not \"" + v + "\"";
        return r;
      }
      o.ads = v;
    }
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
      // No range check is needed: for an unsigned type from_chars accepts no minus sign, so "-1"
      // fails to parse.
      if (!parse_number(v, s)) { r.error = "unveil: --seed wants a whole number >= 0, not \"" + v + "\""; return r; }
      o.seed = s;
    } else if (a == "--cheat-clear") {
      if (!value(v)) return r;
      int n = 0;
      if (!parse_number(v, n) || n < 1) { r.error = "unveil: --cheat-clear wants a whole number >= 1, not \"" + v + "\""; return r; }
      o.cheat_clear = n;
    } else if (a == "--statue") {
      if (!value(v)) return r;
      int n = 0;
      if (!parse_number(v, n) || n < 1) { r.error = "unveil: --statue wants a statue number >= 1, not \"" + v + "\""; return r; }
      o.statue = n;
    } else if (a == "--autoplay-input") {
      if (!value(v)) return r;
      if (v == "mouse") o.autoplay_input = AutoplayInput::mouse;
      else if (v == "touch") o.autoplay_input = AutoplayInput::touch;
      else { r.error = "unveil: --autoplay-input wants mouse or touch, not \"" + v + "\""; return r; }
    } else if (a == "--lang") {
      if (!value(o.lang)) return r;
      if (!is_language_code(o.lang)) {
        // Keeps the message short for an overlong code: one of 50 characters shows its first 40,
        // then the count. Both branches supply the closing quote that the message below leaves
        // open.
        const std::string shown = o.lang.size() > 40 ? o.lang.substr(0, 40) + "...\" (" + std::to_string(o.lang.size()) + " characters)" : o.lang + "\"";
        r.error = "unveil: --lang wants a language code such as ja or zh-Hant, not \"" + shown;
        return r;
      }
    } else if (a == "--data-dir") {
      if (!value(o.data_dir)) return r;
      // An empty argument gets through value(), and an empty data_dir means the user data folder,
      // so without this check "" would silently select the default.
      if (o.data_dir.empty()) { r.error = "unveil: --data-dir wants a folder, not an empty name"; return r; }
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return r;
      if (o.screenshot.empty()) { r.error = "unveil: --screenshot wants a file name, not an empty name"; return r; }
    } else if (a == "--render-scale") {
      if (!value(v)) return r;
      char* end = nullptr;
      float f = std::strtof(v.c_str(), &end);
      // The end check refuses "0.5x", and isfinite refuses NaN, which would slip past both
      // comparisons. Empty text parses as 0 and falls to the lower bound. So does a plain 0, which
      // in Options means that the device decides.
      if (end != v.c_str() + v.size() || !std::isfinite(f) || f < 0.25f || f > 1) {
        r.error = "unveil: --render-scale wants a number from 0.25 to 1, not \"" + v + "\"";
        return r;
      }
      o.render_scale = f;
    } else {
      // Words without dashes end up here too, as the program takes no positional arguments.
      r.error = "unveil: unknown option \"" + a + "\"";
      return r;
    }
  }
  return r;
}

}  // namespace unveil
