/*
 * A language number outside the name list leaves the label's text as it was and is logged once per
 * number.
 */
#include "localisation/local_lang_bt.h"

#include "localisation/localStr.h"
#include "platform/log.h"

namespace unveil {

void local_lang_bt::on_enable() {
  if (!tx) return;
  const int n = localStr::languageNum;
  if (n < 0 || static_cast<size_t>(n) >= ar_langName.size()) {
    log_warning_once("local_lang_bt: no name for language " + std::to_string(n));
    return;
  }
  tx->set_text(ar_langName[n]);
}

}  // namespace unveil
