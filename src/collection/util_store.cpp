/*
 * Keeps one comma-separated list of numbers per statue in the preferences. Slot 0 is the variant
 * on display, and the slots after it list the variants won in ascending order, so the displayed
 * number appears twice. Both savers read the list through loadStatue, change it and write the
 * whole text back.
 */
#include <string>
#include <string_view>

#include "collection/bt_statue.h"
#include "collection/util.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/prefs.h"

namespace unveil {
namespace {

std::string join(const std::vector<int>& record) {
  std::string out;
  for (size_t i = 0; i < record.size(); ++i) {
    if (i) out += ',';
    out += numtext::to_string(record[i]);
  }
  return out;
}

}  // namespace

std::string util::statue_key(int statueNum) { return "statue" + numtext::to_string(statueNum); }

std::optional<std::vector<int>> util::loadStatue(int statueNum) {
  std::string key = statue_key(statueNum);
  if (!prefs().has_key(key)) return std::nullopt;
  std::string text = prefs().get_string(key);
  std::vector<int> record;
  size_t begin = 0;
  while (true) {
    size_t end = text.find(',', begin);
    std::string_view piece = std::string_view(text).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // A piece that does not parse is skipped, so "4,,7" loads as 4, 7.
    if (auto v = numtext::parse_int(piece)) record.push_back(*v);
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  if (record.empty()) {
    // Nothing to show or select: the statue reads as never won until its next win rewrites it.
    log_warning_once("collection record " + key + " holds no numbers (\"" + log_excerpt(text) + "\"); read as never won");
    return std::nullopt;
  }
  return record;
}

// A repeated win returns early and leaves the selection alone. A new variant takes slot 0 and is
// also inserted in order: winning 3 on "2,2,5" stores "3,2,3,5".
void util::saveStatue(int statueNum, int texNum) {
  std::string key = statue_key(statueNum);
  std::optional<std::vector<int>> loaded = prefs().has_key(key) ? loadStatue(statueNum) : std::nullopt;
  if (!loaded) {
    bt_statue::hasNew = true;
    prefs().set_string(key, numtext::to_string(texNum) + "," + numtext::to_string(texNum));
    return;
  }
  std::vector<int>& record = *loaded;
  for (int v : record)
    if (v == texNum) return;
  record[0] = texNum;
  size_t at = 1;
  while (at < record.size() && record[at] < texNum) ++at;
  record.insert(record.begin() + static_cast<std::ptrdiff_t>(at), texNum);
  prefs().set_string(key, join(record));
}

// Changes slot 0 only; without a readable record nothing is written.
void util::saveStatueSelection(int statueNum, int texNum) {
  std::optional<std::vector<int>> record = loadStatue(statueNum);
  if (!record) return;
  (*record)[0] = texNum;
  prefs().set_string(statue_key(statueNum), join(*record));
}

}  // namespace unveil
