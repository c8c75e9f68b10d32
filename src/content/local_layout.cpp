/*
 * Creates the object that carries the localStr component and its fonts, and supplies a fixed list
 * of language names.
 */
#include "content/local_layout.h"

#include "localisation/localStr.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

void build_local_layout() {
  Object* o = create_object("localStr");
  auto* ls = o->add_component<localStr>();
  ls->font_eng = fonts::display_bold();
  ls->font_global = fonts::global;
}

const std::vector<std::string>& language_names() {
  // Position is the language number, so reordering would relabel languages. The split literal in
  // "Français" stops the hex escape from swallowing the following "a", itself a hex digit.
  static const std::vector<std::string> names{
      "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4",  // 한국어
      "English",
      "Espa\xc3\xb1ol",
      "Fran\xc3\xa7""ais",
      "Deutsch",
      "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",              // 日本語
      "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87",  // 简体中文
      "\xe7\xb9\x81\xe9\xab\x94\xe4\xb8\xad\xe6\x96\x87",  // 繁體中文
      "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9",  // Русский
      "Indonesia",
      "Portugu\xc3\xaas",
      "\xe0\xb9\x84\xe0\xb8\x97\xe0\xb8\xa2",  // ไทย
      "Ti\xe1\xba\xbfng Vi\xe1\xbb\x87t",
  };
  return names;
}

}  // namespace unveil
