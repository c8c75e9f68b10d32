/*
 * Keeps one row's won variants and a position among them. setup() must run first, as it splits the
 * record and lights the icons; each "changeNextTex" message then steps the position, repaints the
 * statue and stores the choice.
 */
#include "collection/list_statue.h"

#include "collection/ui_statue.h"
#include "collection/util.h"
#include "game/map.h"
#include "game/statue.h"
#include "platform/log.h"

namespace unveil {

// Record {2, 0, 2} gives ar_info {0, 2} and texSelection 1.
void list_statue::setup(int32_t _uiN, int32_t _statueN, const std::vector<int>& _ar_info) {
  uiN = _uiN;
  statueN = _statueN;
  // An empty record has no first element to skip.
  ar_info.assign(_ar_info.begin() + (_ar_info.empty() ? 0 : 1), _ar_info.end());
  texSelection = -1;
  if (!_ar_info.empty())
    for (size_t i = 0; i < ar_info.size(); ++i)
      if (ar_info[i] == _ar_info[0]) {
        texSelection = static_cast<int32_t>(i);
        break;
      }
  for (auto& icon : ar_texIcon)
    if (icon) icon->set_active(false);
  for (int v : _ar_info) {
    if (v < 0 || static_cast<size_t>(v) >= ar_texIcon.size() || !ar_texIcon[static_cast<size_t>(v)]) {
      log_warning_once("collection row: no icon for variant " + std::to_string(v));
      continue;
    }
    ar_texIcon[static_cast<size_t>(v)]->set_active(true);
  }
}

void list_statue::changeNextTex() {
  if (ar_info.empty()) return;
  texSelection = texSelection + 1;
  // From -1 the step lands on 0; past the last variant it wraps to 0.
  if (texSelection > static_cast<int32_t>(ar_info.size()) - 1) texSelection = 0;
  const int32_t v = ar_info[static_cast<size_t>(texSelection)];
  ui_statue* screen = ui_statue::instance;
  if (screen && uiN >= 0 && static_cast<size_t>(uiN) < screen->ar_statue.size())
    if (Object* node = screen->ar_statue[static_cast<size_t>(uiN)].get()) statue = node->get_component<unveil::statue>();
  if (statue && map::instance && v >= 0 && static_cast<size_t>(v) < map::instance->ar_statueMat.size())
    statue->setMat(map::instance->ar_statueMat[static_cast<size_t>(v)]);
  // Stored even if no statue or material was found to repaint.
  util::saveStatueSelection(statueN, v);
}

bool list_statue::on_message(std::string_view n) {
  if (n == "changeNextTex") {
    changeNextTex();
    return true;
  }
  return false;
}

}  // namespace unveil
