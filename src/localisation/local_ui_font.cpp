/*
 * A missing font or label leaves both font and spacing untouched, since the checks come before
 * either is changed.
 */
#include "localisation/local_ui_font.h"

#include "localisation/localStr.h"

namespace unveil {

void local_ui_font::awake() {
  if (!localStr::uses_font_global() || !localStr::localFont) return;
  tx = object()->get_component<text>();
  if (!tx) return;
  tx->font = localStr::localFont;
  tx->line_spacing *= localStr::lineSpacing_global;
}

}  // namespace unveil
