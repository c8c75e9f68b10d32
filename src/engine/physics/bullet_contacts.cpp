// Trigger contacts of a step, read from the dispatcher's manifolds: a pair touches when one of its
// points lies deeper than zero. (A ghost object's pair cache would list pairs whose boxes merely
// overlap.)
#include <algorithm>

#include "engine/physics/bullet_scene.h"

namespace unveil {

namespace {
/// The volume of `o` that a contact point with child index `index` names; 0 when none.
uint32_t volume_at(const btCollisionObject& o, int index) {
  if (int id = o.getUserIndex3(); id > 0) return static_cast<uint32_t>(id);
  const btCollisionShape* s = o.getCollisionShape();
  if (!s || !s->isCompound()) return 0;
  auto* cs = static_cast<const btCompoundShape*>(s);
  if (index < 0 || index >= cs->getNumChildShapes()) index = cs->getNumChildShapes() == 1 ? 0 : -1;
  if (index < 0) return 0;
  int id = cs->getChildShape(index)->getUserIndex();
  return id > 0 ? static_cast<uint32_t>(id) : 0;
}
}  // namespace

void BulletScene::collect_contacts() {
  contacts.clear();
  seen.clear();
  int n = dispatcher.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    int k = m->getNumContacts();
    if (k == 0) continue;
    const btCollisionObject& a = *m->getBody0();
    const btCollisionObject& b = *m->getBody1();
    bool a_trigger = is_trigger_object(a);
    if (!a_trigger && !is_trigger_object(b)) continue;
    for (int j = 0; j < k; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() >= 0) continue;
      uint32_t va = volume_at(a, pt.m_index0), vb = volume_at(b, pt.m_index1);
      if (!va || !vb || va == vb) continue;
      if (!a_trigger) std::swap(va, vb);  // the trigger first
      uint64_t key = (uint64_t{std::min(va, vb)} << 32) | std::max(va, vb);
      if (!seen.insert(key).second) continue;
      if (volume(va) && volume(vb)) ordered.push_back({(uint64_t{va} << 32) | vb});
    }
  }
  // In volume order: which block a step cuts first then does not hang on Bullet's pair order.
  std::sort(ordered.begin(), ordered.end());
  for (uint64_t k : ordered) contacts.push_back({volume(uint32_t(k >> 32))->comp, volume(uint32_t(k))->comp});
  ordered.clear();
}

}  // namespace unveil
