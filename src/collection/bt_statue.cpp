#include "collection/bt_statue.h"

namespace unveil {

void bt_statue::update() {
  if (gbj_new) gbj_new->set_active(hasNew);
}

}  // namespace unveil
