#pragma once
// The game's procedural meshes, built as plain data (no GPU): primitives, a combiner that merges
// transformed parts into one mesh, the tower's pieces and the statues.
//
// Units are world units. Unless a function says otherwise a shape is centred on the origin with
// y up; triangles wind counter-clockwise seen from outside (see platform/render.h).
#include <span>
#include <vector>

#include "platform/render.h"

namespace unveil {

// -- primitives ---------------------------------------------------------------------------------

MeshData make_box(vec3 size);
/// A box whose 12 edges are chamfered by `bevel` (clamped to under half the smallest side).
MeshData make_bevel_box(vec3 size, float bevel);
MeshData make_sphere(float radius, int segments = 24, int rings = 14);
/// Axis along y, capped at both ends.
MeshData make_cylinder(float radius, float height, int segments = 24);
/// Base at y = -height/2, apex at +height/2.
MeshData make_cone(float radius, float height, int segments = 24);
/// Lies in the xz plane around the y axis.
MeshData make_torus(float major_radius, float minor_radius, int segments = 32, int sides = 12);
/// Axis along y; `height` is the total height including both round ends.
MeshData make_capsule(float radius, float height, int segments = 20, int rings = 6);
/// A surface of revolution about the y axis. `profile` holds (radius, y) points from the bottom
/// up, going round the outside; ends at radius 0 close the shape. Neighbouring profile segments
/// meeting at less than `crease_degrees` share smooth normals.
MeshData make_lathe(std::span<const vec2> profile, int segments = 32, float crease_degrees = 35);

// -- combining ----------------------------------------------------------------------------------

struct MeshPart {
  MeshData mesh;
  mat4 transform;
  color tint{1, 1, 1, 1};  ///< multiplies the part's vertex colours
};

/// Appends `part` transformed (normals by the inverse transpose; a mirroring transform keeps
/// the winding outward) and tinted.
void append_mesh(MeshData& into, const MeshData& part, const mat4& transform = {}, color tint = {1, 1, 1, 1});
MeshData combine(std::span<const MeshPart> parts);

// -- the tower's pieces -------------------------------------------------------------------------

/// One block of the ring. Its pivot is the tower's axis: the block is centred on the local +z
/// direction at the ring's radius, so column c turned by (0, 10 c, 0) degrees takes its place.
struct RingBlockShape {
  float inner_radius = 0.85f;
  float outer_radius = 1.2f;
  float height = 1.0f;         ///< centred on y = 0
  float arc_degrees = 10.0f;   ///< 36 close the ring
  float gap_degrees = 0.5f;    ///< left open between neighbours so the seams read
  float bevel = 0.035f;
  int arc_segments = 4;        ///< subdivisions of the curved faces
};
MeshData make_ring_block(const RingBlockShape& shape = {});
/// The trap block: the same block with three pyramid studs standing out of its outer face, so it
/// reads apart from a plain block by its shape as well as its colour.
MeshData make_trap_block(const RingBlockShape& shape = {});
/// An open band around the y axis, centred on y = 0, slightly larger than the ring. Vertex alpha
/// fades its top and bottom edges; draw it with a double-sided, alpha-blended material.
MeshData make_veil(float radius = 1.3f, float height = 0.5f, int segments = 72);
/// The row guide's band: an open band round the y axis, centred on y = 0, light and see-through
/// in the middle with dark lines `edge` high along its top and bottom (vertex colours; draw it
/// alpha-blended, unlit).
MeshData make_row_band(float radius = 1.0f, float height = 1.0f, float edge = 0.07f, int segments = 96);
/// A disc of radius 1 in the xz plane facing up, opaque to 0.6 and fading to clear at its rim
/// (vertex alpha): a soft shadow.
MeshData make_soft_disc(int segments = 24);
/// The tower's veil: a closed ring of `height` centred on y = 0, its outer wall at `radius`
/// gathered into `folds` soft pleats that bulge out by up to `fold_depth`, its inner wall `depth`
/// further in, with bevelled edges so stacked veils show a groove between rows. Opaque-ready.
MeshData make_veil_sleeve(float radius = 2.15f, float depth = 0.7f, float height = 0.5f, int folds = 36,
                          float fold_depth = 0.05f, int segments = 144);
/// A double-edged blade with a guard and a grip. The guard sits at the origin, the edge runs
/// along +x to the tip at x = `length`, the flat faces look along ±z.
MeshData make_blade(float length = 0.9f, float width = 0.14f);
/// A flat ring in the xz plane (thickness 0.1 before scaling) around the y axis.
MeshData make_aim_ring(float radius = 1.0f, float width = 0.08f, int segments = 72);
/// A stepped round plinth standing on y = 0.
MeshData make_pedestal(float radius = 0.8f, float height = 0.4f);

// -- statues ------------------------------------------------------------------------------------

inline constexpr int kStatueCount = 12;
/// Statue n of 1..kStatueCount standing on y = 0 around the y axis, facing -z (the camera), its
/// height between 1.5 and 4 units and within 0.75 of the axis. Out of range gives statue 1.
MeshData build_statue_mesh(int n);
/// A short name for logs and tools ("bust", "owl", ...).
const char* statue_name(int n);

}  // namespace unveil
