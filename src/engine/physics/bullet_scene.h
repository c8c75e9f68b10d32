#pragma once
// What the Bullet backend keeps: one record per body and per volume, the Bullet world, and the
// steps of a fixed step that work on them (bodies, volumes and contacts each in their own file).
//
// Ids are slots + 1 in `bodies` / `volumes` and are what the components carry as backend_id.
// A body is a btRigidBody whose compound shape holds its solid volumes; triggers and volumes
// without a body are standalone collision objects that follow their objects.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/physics/box_placement.h"
#include "engine/physics/pair_filter.h"
#include "engine/physics/sim_world.h"
#include "engine/physics/trigger_dispatch.h"
#include "platform/physics.h"

namespace unveil {

struct Filter {
  int group = 0, mask = 0;
  bool operator==(const Filter&) const = default;
};

// Kinematic and static solids share Bullet's static group and skip each other; triggers use the
// sensor group with a full mask, or a kinematic trigger would never see kinematic boxes.
inline constexpr Filter kStaticSolid{btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter};
inline constexpr Filter kDynamicSolid{btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter};
inline constexpr Filter kTrigger{btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter};

struct BulletScene {
  /// Bullet's default pools hold 4096 manifolds and algorithms (4 MB); a scene of ours touches a
  /// few dozen pairs at once, and a full pool only falls back to the heap.
  static btDefaultCollisionConstructionInfo pool_sizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }
  struct Body {
    Ref<Rigidbody> comp;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<SimBody> rb;
    std::vector<uint32_t> solids;            // compound child i is volume solids[i] (once refreshed)
    std::vector<uint32_t> members;           // every homed volume that belongs to this body
    std::vector<BoxPlacement> solid_places;  // as given to the compound, in the body's frame
    vec3 com;                                // centre of mass in the body's frame
    vec3 inertia;
    bool kinematic = true;
    bool in_world = false;  // in Bullet's world; a body without solid volumes stays out (integrate_free)
    bool shape_dirty = true;
    Filter filter;
    int layer = 0;
    vec3 written_position;  // local placement as last written back: a difference means code moved it
    quat written_rotation;
    float mass = 1, drag = -1, angular_drag = -1;
    vec3 gravity{1e30f, 0, 0};  // as given to Bullet; the odd value forces the first update
    uint32_t group = 0;          // carried by that group (its own body then stays out of the world)
    vec3 carried_position;       // local placement when it joined the group
    quat carried_rotation;
  };
  /// Kinematic bodies that sit still under one parent object (the turning ring under its tower):
  /// one kinematic compound that follows the parent, so a turn moves one broadphase entry, not one
  /// per body. Compound child i names its volume by the shape's user index, as a body's does.
  struct Group {
    Ref<Object> parent;
    int layer = 0;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<SimBody> rb;
    size_t members = 0;
    bool parent_ok = false;     // the parent can carry bodies (checked once per step)
    bool bounds_stale = false;  // a child left: the compound's bounds are recomputed before the step
  };
  struct Volume {
    Ref<Collider> comp;
    const BoxCollider* box = nullptr;
    uint32_t body = 0;  // owner; 0 for a volume without a body
    bool homed = false; // placed: as a standalone object or as a child of its body's compound
    bool trigger = false;
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone volume: any trigger, a solid without body
    bool in_world = false;
    Filter filter;
    int layer = 0;
    vec3 half_extents{-1, -1, -1};  // as given to `shape`
  };

  // Declaration order is destruction order in reverse: the world goes before what it uses, and
  // the records (declared after it) before the world.
  btDefaultCollisionConfiguration config{pool_sizes()};
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter pair_filter;
  SimWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<uint32_t> free_bodies;
  std::vector<std::unique_ptr<Volume>> volumes;
  std::vector<uint32_t> free_volumes;
  std::vector<std::unique_ptr<Group>> groups;
  std::vector<uint32_t> unhomed;  // volumes waiting for their place, settled at the next step
  bool resolve_all = false;       // a body arrived: every volume may belong to it
  unsigned layer_version = 0;
  size_t live_bodies = 0, live_volumes = 0;

  std::vector<TriggerContact> contacts;
  std::unordered_set<uint64_t> seen;
  std::vector<uint64_t> ordered;  // scratch: the step's pairs, trigger volume first
  std::vector<BoxPlacement> boxes;  // scratch for mass properties

  BulletScene();
  /// Takes every object out of the world and tells the components they are out of the simulation.
  ~BulletScene();

  Body* body(uint32_t id) { return id && id <= bodies.size() ? bodies[id - 1].get() : nullptr; }
  const Body* body(uint32_t id) const { return id && id <= bodies.size() ? bodies[id - 1].get() : nullptr; }
  Volume* volume(uint32_t id) { return id && id <= volumes.size() ? volumes[id - 1].get() : nullptr; }
  uint32_t alloc_body();
  uint32_t alloc_volume();

  // Bodies (bullet_bodies.cpp).
  /// The nearest body of ours on the volume's object or an ancestor; 0 when none.
  uint32_t find_owner(const Collider& c);
  btTransform transform_from_object(const Body& b) const;
  void remember_placement(Body& b);
  /// (Re)adds the body with its current filter and layer; one without solid volumes stays out.
  void place_body(Body& b, uint32_t id);
  bool needs_placing(Body& b);
  void set_activation(Body& b);
  void update_gravity(Body& b);
  void apply_mass(Body& b);
  /// Reads the component's fields; false when the component is gone.
  bool read_fields(Body& b);
  /// Mass properties and the compound of solids from the volumes as they are now; re-places the
  /// body when `placed` and its filter or layer changed.
  void refresh_shape(Body& b, uint32_t id, bool placed = true);
  /// Before a step: fields, shape, and the pose from the object (kinematic, or moved by code).
  void sync_body(Body& b, uint32_t id);
  /// A step of a body outside the world, in the world's order.
  void integrate_free(Body& b, btScalar dt);
  /// After a step: the dynamic body's world pose to its object.
  void write_back(Body& b);

  // Groups (bullet_groups.cpp).
  /// Whether the kinematic body can ride in its parent's group as it stands.
  bool can_carry(const Body& b) const;
  /// Keeps the body in, moves it into or takes it out of its parent's group; true when carried.
  bool carry(Body& b);
  /// Takes the body's solids out of its group; its own body is placed again at the next sync.
  void drop_from_group(Body& b);
  /// Before the bodies' sync: whether each group's parent can still carry its bodies.
  void check_groups();
  /// Every group to its parent's pose, before the step.
  void push_groups();

  // Volumes (bullet_volumes.cpp).
  void give_extents(Volume& v, vec3 half_extents);
  void push_standalone(Volume& v);
  void place_standalone(Volume& v, uint32_t id);
  void home(Volume& v, uint32_t id, uint32_t owner);
  void unhome(Volume& v, uint32_t id);
  /// Settles waiting volumes and moves any whose owner or trigger flag changed.
  void settle_volumes();
  /// The layer table changed: every pair is filtered again.
  void refilter_all();

  // Contacts (bullet_contacts.cpp).
  /// Touching trigger pairs of the last step, from the dispatcher's manifolds, into `contacts`.
  void collect_contacts();

 private:
  void collect_boxes(const Object& o, const Object& frame);
};

}  // namespace unveil
