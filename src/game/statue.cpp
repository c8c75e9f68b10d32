/*
 * Finds a statue's renderer or animator by its place in the object tree and applies materials.
 * setMat() chooses between the plain and the skinned renderer by isSmr; when that renderer is
 * missing it logs a warning and changes nothing.
 */
#include "game/statue.h"

#include "platform/log.h"

namespace unveil {
namespace {
// Accepts null, so smr() can chain two lookups without a check between them.
Object* first_child(const Object* o) { return o ? o->child(0) : nullptr; }
}  // namespace

mesh_renderer* statue::mr() const {
  Object* model = first_child(object());
  return model ? model->get_component<mesh_renderer>() : nullptr;
}

skinned_mesh_renderer* statue::smr() const {
  Object* skin = first_child(first_child(object()));
  return skin ? skin->get_component<skinned_mesh_renderer>() : nullptr;
}

animator* statue::ani() const {
  Object* model = first_child(object());
  return model ? model->get_component<animator>() : nullptr;
}

void statue::setMat(const Material& mat) {
  if (isSmr) {
    if (auto* r = smr()) r->material(mat);
    else log_warning_once("statue " + object()->name() + ": no skinned mesh renderer");
  } else {
    if (auto* r = mr()) r->material(mat);
    else log_warning_once("statue " + object()->name() + ": no mesh renderer");
  }
}

}  // namespace unveil
