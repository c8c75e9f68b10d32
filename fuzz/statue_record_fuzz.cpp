// The collection record reader on any stored text: it never fails loudly, and a win and a
// selection that follow always leave a record that holds them, written in plain decimal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "collection/util.h"
#include "engine/core/install.h"
#include "engine/store/memory_prefs.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace {
unveil::MemoryPrefs& store() {
  static unveil::MemoryPrefs s;
  return s;
}

bool contains(const std::vector<int>& record, int v) {
  for (int x : record)
    if (x == v) return true;
  return false;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unveil::set_log_quiet(true);
  unveil::install_prefs(&store());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using unveil::util;
  store().delete_all();
  const int tex = size > 0 ? data[0] % 8 : 0;
  store().set_string("statue3", std::string(reinterpret_cast<const char*>(data), size));

  const auto read = util::loadStatue(3);
  if (read && read->empty()) std::abort();  // "none", never an empty list

  util::saveStatue(3, tex);
  const auto won = util::loadStatue(3);
  if (!won || !contains(*won, tex)) std::abort();

  util::saveStatueSelection(3, tex);
  const auto selected = util::loadStatue(3);
  if (!selected || selected->front() != tex) std::abort();
  for (char c : store().get_string("statue3"))
    if (!(c == ',' || c == '-' || (c >= '0' && c <= '9'))) std::abort();  // rewritten in plain decimal
  return 0;
}
