/*
 * Sets font and spacing independently before the text: without a loaded font the label keeps its
 * own but still gets its string.
 */
#include "localisation/local_ui_tx.h"

#include "localisation/localStr.h"
#include "platform/log.h"

namespace unveil {

void local_ui_tx::awake() {
  tx = object()->get_component<text>();
  if (!tx) {
    log_warning_once("local_ui_tx: \"" + object()->name() + "\" has no label for the code \"" + code + "\"");
    return;
  }
  if (localStr::localFont) tx->font = localStr::localFont;
  if (localStr::uses_font_global()) tx->line_spacing *= localStr::lineSpacing_global;
  tx->set_text(localStr::getStr(code));
}

}  // namespace unveil
