/*
 * Forwards language choices to the shared localStr object, holding no state itself.
 */
#include "localisation/ui_lang.h"

#include "localisation/localStr.h"

namespace unveil {

void ui_lang::setLang(int n) {
  if (localStr::instance) localStr::instance->setLang(n);
}

}  // namespace unveil
