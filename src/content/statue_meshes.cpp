// The twelve statues, each combined from primitives. They face -z (towards the player), stand on
// y = 0 and keep within 0.75 of the axis so the ring of blocks hides them.
#include <cmath>
#include <vector>

#include "content/meshes.h"

namespace unveil {

namespace {

const color kWhite{1, 1, 1, 1};
const color kShade{0.72f, 0.72f, 0.74f, 1};  // recesses and details: a darker take on the material
const color kDark{0.25f, 0.25f, 0.28f, 1};   // eyes

// Scale acts first, then the turn (degrees), then the move, so a squash follows the primitive's
// own axes and not the world's.
mat4 at(vec3 p, vec3 euler = {}, vec3 s = vec3::one()) { return mat4::trs(p, quat::euler(euler), s); }

// Gathers the parts of one statue, then merges them into a single mesh. Parts may overlap freely,
// and most figures rely on that to hide their joints.
struct Figure {
  std::vector<MeshPart> parts;
  void add(MeshData m, mat4 t, color c = kWhite) { parts.push_back({std::move(m), t, c}); }
  MeshData build() const { return combine(parts); }
};

// Stands on y = 0 with its top at h. The figures place their parts by absolute height, so changing
// h means moving everything that rests on it.
void plinth(Figure& f, float r = 0.62f, float h = 0.32f) { f.add(make_pedestal(r, h), {}, kShade); }

// The lowest box is 0.18 high and centred at 0.59, so it spans 0.50 to 0.68 and sits exactly on
// the 0.5 plinth.
MeshData bust() {
  Figure f;
  plinth(f, 0.5f, 0.5f);
  f.add(make_bevel_box({0.62f, 0.18f, 0.46f}, 0.04f), at({0, 0.59f, 0}));
  // A sphere of radius 1 scaled this way becomes an ellipsoid whose scale values are its
  // half-widths: 0.62 to each side, inside the 0.75 limit.
  f.add(make_sphere(1.0f, 28, 16), at({0, 1.05f, 0.02f}, {}, {0.62f, 0.48f, 0.36f}));
  f.add(make_cylinder(0.14f, 0.35f, 18), at({0, 1.5f, 0.02f}));
  f.add(make_sphere(1.0f, 28, 18), at({0, 1.88f, 0}, {}, {0.28f, 0.34f, 0.31f}));
  // Set higher and further back than the head, so it covers the crown while the face still stands
  // in front of it.
  f.add(make_sphere(1.0f, 24, 14), at({0, 1.98f, 0.05f}, {-15, 0, 0}, {0.3f, 0.3f, 0.31f}), kShade);  // hair
  // A cone points along +y; turning it -80 degrees about x brings the tip round to -z, the side
  // the player sees.
  f.add(make_cone(0.05f, 0.13f, 10), at({0, 1.86f, -0.31f}, {-80, 0, 0}));                             // nose
  // Each pass builds one side. Mirroring across x = 0 needs s on the x position and on any y or z
  // angle, while an x angle stays the same for both.
  for (float s : {-1.0f, 1.0f}) {
    f.add(make_sphere(0.06f, 10, 6), at({s * 0.28f, 1.87f, 0.02f}, {}, {0.6f, 1, 1}));  // ears
    f.add(make_sphere(0.035f, 10, 6), at({s * 0.1f, 1.93f, -0.27f}), kDark);           // eyes
  }
  return f.build();
}

MeshData owl() {
  Figure f;
  plinth(f);
  // The quarter turn about z lays the cylinder across the figure. The 1.6 stretches its own length
  // first, from 0.5 to 0.8.
  f.add(make_cylinder(0.07f, 0.5f, 12), at({0, 0.45f, 0.1f}, {0, 0, 90}, {1, 1.6f, 1}), kShade);  // the branch
  f.add(make_sphere(1.0f, 28, 16), at({0, 1.12f, 0}, {}, {0.5f, 0.62f, 0.45f}));
  f.add(make_sphere(1.0f, 28, 16), at({0, 1.86f, 0}, {}, {0.45f, 0.38f, 0.4f}));
  for (float s : {-1.0f, 1.0f}) {
    f.add(make_cone(0.09f, 0.3f, 8), at({s * 0.27f, 2.25f, 0.02f}, {0, 0, -s * 25}));                   // tufts
    // A torus lies flat by default, so 90 degrees about x stands it up to face the player. Its
    // hole has radius 0.12 - 0.03 = 0.09, leaving a thin gap round the 0.075 eye.
    f.add(make_torus(0.12f, 0.03f, 20, 8), at({s * 0.17f, 1.9f, -0.34f}, {90, 0, 0}), kShade);          // eye rims
    f.add(make_sphere(0.075f, 12, 8), at({s * 0.17f, 1.9f, -0.33f}), kDark);                            // eyes
    f.add(make_sphere(1.0f, 20, 12), at({s * 0.43f, 1.1f, 0.05f}, {0, 0, s * 12}, {0.12f, 0.45f, 0.32f}), kShade);  // wings
    f.add(make_sphere(0.08f, 10, 6), at({s * 0.15f, 0.55f, -0.12f}, {}, {1.2f, 0.6f, 1.5f}));           // feet
  }
  f.add(make_cone(0.06f, 0.18f, 8), at({0, 1.76f, -0.4f}, {-120, 0, 0}), kShade);  // beak
  return f.build();
}

MeshData cat() {
  Figure f;
  plinth(f);
  // The body reaches down to 0.85 - 0.55 = 0.30, a little inside the 0.32 plinth, so no gap shows
  // under the seated cat.
  f.add(make_sphere(1.0f, 28, 16), at({0, 0.85f, 0.12f}, {}, {0.42f, 0.55f, 0.48f}));
  f.add(make_sphere(1.0f, 24, 14), at({0, 1.22f, -0.05f}, {}, {0.3f, 0.38f, 0.3f}));  // chest
  f.add(make_sphere(1.0f, 28, 16), at({0, 1.72f, -0.08f}, {}, {0.3f, 0.27f, 0.28f}));
  f.add(make_sphere(1.0f, 16, 10), at({0, 1.64f, -0.32f}, {}, {0.13f, 0.09f, 0.08f}));  // muzzle
  for (float s : {-1.0f, 1.0f}) {
    f.add(make_cone(0.1f, 0.22f, 4), at({s * 0.17f, 1.98f, -0.06f}, {0, 45, -s * 18}));     // ears
    f.add(make_sphere(0.045f, 10, 6), at({s * 0.11f, 1.76f, -0.33f}, {}, {1, 1.3f, 0.6f}), kDark);
    f.add(make_capsule(0.075f, 0.78f, 12, 4), at({s * 0.14f, 0.7f, -0.22f}));               // front legs
    f.add(make_sphere(1.0f, 16, 10), at({s * 0.25f, 0.4f, 0.02f}, {}, {0.15f, 0.1f, 0.3f}));  // hind paws
  }
  // The tail curls round the front on the plinth.
  for (int i = 0; i < 9; ++i) {
    // The angle runs from 20 to 196 degrees, taking the tail from the right side (x about 0.42) to
    // the left (about -0.41). The radius shrinks from 0.07 to 0.046; at 0.003 a step it would go
    // negative with 25 beads.
    float a = (20.0f + i * 22.0f) * kDeg2Rad;
    f.add(make_sphere(0.07f - i * 0.003f, 12, 8), at({0.45f * std::cos(a) * (i < 5 ? 1.0f : 0.95f), 0.38f + i * 0.004f, 0.3f - 0.45f * std::sin(a)}));
  }
  return f.build();
}

MeshData knight() {
  Figure f;
  plinth(f, 0.6f, 0.25f);
  for (float s : {-1.0f, 1.0f}) {
    f.add(make_capsule(0.1f, 0.8f, 14, 4), at({s * 0.13f, 0.65f, 0}));                          // legs
    f.add(make_bevel_box({0.16f, 0.08f, 0.24f}, 0.02f), at({s * 0.13f, 0.3f, -0.04f}), kShade);  // boots
    f.add(make_sphere(0.12f, 14, 8), at({s * 0.33f, 1.72f, 0}), kShade);                        // pauldrons
  }
  f.add(make_bevel_box({0.5f, 0.62f, 0.3f}, 0.08f), at({0, 1.4f, 0}));
  f.add(make_bevel_box({0.52f, 0.08f, 0.32f}, 0.02f), at({0, 1.1f, 0}), kShade);  // belt
  f.add(make_capsule(0.075f, 0.62f, 12, 4), at({0.33f, 1.42f, -0.08f}, {-20, 0, 10}));   // sword arm
  f.add(make_capsule(0.075f, 0.55f, 12, 4), at({-0.32f, 1.45f, -0.12f}, {-40, 0, -15}));  // shield arm
  // Planted point down: 1.15 high and centred at 0.82, it starts at 0.245, just inside the 0.25
  // plinth, and ends near 1.4, leaving a grip above the guard at 1.18.
  f.add(make_bevel_box({0.05f, 1.15f, 0.05f}, 0.01f), at({0.42f, 0.82f, -0.2f}));         // sword
  f.add(make_bevel_box({0.24f, 0.05f, 0.07f}, 0.015f), at({0.42f, 1.18f, -0.2f}), kShade);  // cross guard
  f.add(make_bevel_box({0.42f, 0.56f, 0.07f}, 0.03f), at({-0.36f, 1.3f, -0.3f}, {0, -25, 0}), kShade);  // shield
  f.add(make_cylinder(0.07f, 0.1f, 12), at({0, 1.76f, 0}));  // neck
  f.add(make_cylinder(0.19f, 0.3f, 24), at({0, 1.97f, 0}));  // helm
  // Centred on the helm's top edge (1.97 + 0.15 = 2.12) with the same radius, so its upper half
  // closes the cylinder as a dome.
  f.add(make_sphere(0.19f, 24, 10), at({0, 2.12f, 0}));
  f.add(make_bevel_box({0.28f, 0.035f, 0.04f}, 0.01f), at({0, 1.98f, -0.185f}), kDark);  // visor slit
  f.add(make_cone(0.07f, 0.4f, 12), at({0, 2.42f, 0.08f}, {25, 0, 0}), kShade);          // plume
  return f.build();
}

MeshData vase() {
  Figure f;
  // Pairs of radius and height, listed from the foot up. Starting and ending at radius 0 closes
  // the solid; the last points turn inward and down from the rim to form a shallow mouth.
  const vec2 profile[] = {{0, 0},        {0.42f, 0},     {0.44f, 0.06f}, {0.3f, 0.14f},  {0.3f, 0.22f},
                          {0.5f, 0.45f}, {0.68f, 0.85f}, {0.7f, 1.05f},  {0.6f, 1.35f},  {0.36f, 1.62f},
                          {0.24f, 1.78f}, {0.24f, 1.95f}, {0.36f, 2.05f}, {0.36f, 2.12f}, {0.2f, 2.1f},
                          {0, 2.06f}};
  f.add(make_lathe(profile, 40, 30), {});
  for (float s : {-1.0f, 1.0f})
    f.add(make_torus(0.19f, 0.04f, 20, 8), at({s * 0.38f, 1.72f, 0}, {90, 0, 0}, {1, 1, 1.5f}), kShade);  // handles
  // At height 0.95 the profile is 0.69 wide, halfway between its 0.68 and 0.7 points, so the
  // ring's centre line lies on the surface and its outer half shows. Move both together.
  f.add(make_torus(0.69f, 0.025f, 48, 6), at({0, 0.95f, 0}), kShade);  // painted band
  return f.build();
}

MeshData dancer() {
  Figure f;
  plinth(f, 0.5f, 0.28f);
  f.add(make_capsule(0.065f, 1.0f, 12, 4), at({0.03f, 0.76f, 0}, {0, 0, 3}));                   // standing leg
  // The negative tilt brings the upper end forward to the hip and sends the foot out behind.
  f.add(make_capsule(0.06f, 0.85f, 12, 4), at({-0.1f, 1.3f, 0.28f}, {-62, 0, 10}));           // raised leg
  const vec2 tutu[] = {{0, 1.27f}, {0.5f, 1.24f}, {0.52f, 1.28f}, {0.12f, 1.4f}, {0, 1.4f}};
  f.add(make_lathe(tutu, 36, 30), {}, kShade);
  f.add(make_capsule(0.13f, 0.6f, 16, 5), at({0, 1.62f, 0}, {}, {1, 1, 0.8f}));   // torso
  f.add(make_cylinder(0.045f, 0.14f, 10), at({0, 1.96f, 0}));                     // neck
  f.add(make_sphere(0.12f, 20, 12), at({0, 2.12f, -0.01f}, {}, {0.9f, 1.05f, 1}));  // head
  f.add(make_sphere(0.07f, 12, 8), at({0, 2.26f, 0.07f}), kShade);                 // bun
  // The two tilts have opposite signs: upper arms lean outward to elbows near x = 0.33, and
  // forearms lean back in, so the hands nearly meet above the head.
  for (float s : {-1.0f, 1.0f}) {
    f.add(make_capsule(0.045f, 0.5f, 10, 4), at({s * 0.2f, 2.0f, 0}, {0, 0, -s * 40}));      // upper arms
    f.add(make_capsule(0.04f, 0.45f, 10, 4), at({s * 0.18f, 2.38f, 0}, {0, 0, s * 35}));     // forearms
  }
  return f.build();
}

MeshData rook() {
  Figure f;
  // The profile climbs to the rim at 2.25, steps in from 0.54 to 0.38 and drops to 2.1, which
  // leaves a parapet around a sunken roof.
  const vec2 profile[] = {{0, 0},           {0.62f, 0},       {0.62f, 0.16f}, {0.52f, 0.24f}, {0.56f, 0.32f},
                          {0.42f, 0.42f},   {0.36f, 1.6f},    {0.5f, 1.72f},  {0.5f, 1.84f},  {0.54f, 1.9f},
                          {0.54f, 2.25f},   {0.38f, 2.25f},   {0.38f, 2.1f},  {0, 2.1f}};
  f.add(make_lathe(profile, 40, 30), {});
  for (int i = 0; i < 6; ++i) {  // battlements
    float a = i * 60.0f;
    // Radius 0.46 is the middle of the parapet wall (0.38 to 0.54), and the block is as deep as
    // the wall, 0.16. Its foot is at 2.36 - 0.11 = 2.25, the rim. Using the same angle as yaw
    // turns every block outward.
    f.add(make_bevel_box({0.2f, 0.22f, 0.16f}, 0.02f), at({0.46f * std::sin(a * kDeg2Rad), 2.36f, 0.46f * std::cos(a * kDeg2Rad)}, {0, a, 0}));
  }
  f.add(make_bevel_box({0.14f, 0.32f, 0.05f}, 0.02f), at({0, 1.2f, -0.37f}), kDark);  // window
  f.add(make_torus(0.4f, 0.03f, 40, 6), at({0, 0.9f, 0}), kShade);
  return f.build();
}

MeshData angel() {
  Figure f;
  plinth(f, 0.55f, 0.28f);
  // The robe starts at 0.28, the plinth's height, so the two must change together.
  const vec2 robe[] = {{0, 0.28f}, {0.42f, 0.28f}, {0.36f, 0.7f}, {0.24f, 1.3f}, {0.2f, 1.75f}, {0, 1.82f}};
  f.add(make_lathe(robe, 36, 25), {});
  f.add(make_sphere(0.17f, 22, 12), at({0, 1.98f, 0}));
  f.add(make_torus(0.16f, 0.025f, 28, 8), at({0, 2.26f, 0.03f}, {-12, 0, 0}), kShade);  // halo
  for (float s : {-1.0f, 1.0f}) {
    f.add(make_sphere(1.0f, 24, 14), at({s * 0.26f, 1.55f, 0.22f}, {0, -s * 30, -s * 28}, {0.3f, 0.62f, 0.06f}), kShade);  // wings
    // The shoulder ends lean back and apart, which brings the hands forward to meet near x = 0.
    f.add(make_capsule(0.05f, 0.42f, 10, 4), at({s * 0.1f, 1.5f, -0.2f}, {60, 0, -s * 30}));  // arms folded in prayer
  }
  return f.build();
}

MeshData bear() {
  Figure f;
  plinth(f);
  f.add(make_sphere(1.0f, 28, 16), at({0, 0.92f, 0.05f}, {}, {0.55f, 0.62f, 0.5f}));
  // A flat ellipsoid reaching z = -0.48 where the body ends at -0.45, so only a shallow patch
  // stands out.
  f.add(make_sphere(1.0f, 20, 12), at({0, 0.88f, -0.36f}, {}, {0.32f, 0.36f, 0.12f}), kShade);  // belly
  f.add(make_sphere(0.34f, 28, 16), at({0, 1.74f, -0.02f}));
  f.add(make_sphere(1.0f, 18, 10), at({0, 1.66f, -0.3f}, {}, {0.15f, 0.12f, 0.12f}), kShade);  // snout
  f.add(make_sphere(0.05f, 10, 6), at({0, 1.7f, -0.42f}), kDark);                             // nose
  for (float s : {-1.0f, 1.0f}) {
    f.add(make_sphere(0.11f, 14, 8), at({s * 0.25f, 2.02f, 0.02f}, {}, {1, 1, 0.6f}));  // ears
    f.add(make_sphere(0.04f, 10, 6), at({s * 0.12f, 1.82f, -0.3f}), kDark);
    f.add(make_capsule(0.12f, 0.6f, 14, 4), at({s * 0.45f, 1.05f, -0.15f}, {-30, 0, s * 25}));  // arms
    f.add(make_sphere(1.0f, 16, 10), at({s * 0.28f, 0.45f, -0.32f}, {}, {0.16f, 0.14f, 0.22f}));  // feet
  }
  return f.build();
}

MeshData rocket() {
  Figure f;
  const vec2 body[] = {{0, 0.25f},     {0.3f, 0.25f},  {0.36f, 0.5f},  {0.4f, 1.2f}, {0.38f, 2.0f},
                       {0.3f, 2.55f},  {0.16f, 2.95f}, {0, 3.15f}};
  f.add(make_lathe(body, 36, 20), {});
  // No plinth here: the nozzle spans 0 to 0.3, standing on the ground and overlapping the hull,
  // which begins at 0.25.
  f.add(make_cone(0.26f, 0.3f, 24), at({0, 0.15f, 0}), kShade);  // nozzle
  for (int i = 0; i < 3; ++i) {
    // The 180 degree offset points the first fin at the player. Each fin spans radius 0.30 to
    // 0.60, so its inner edge is buried in the hull.
    float a = i * 120.0f + 180.0f;
    f.add(make_bevel_box({0.05f, 0.6f, 0.3f}, 0.015f),
          at({0.45f * std::sin(a * kDeg2Rad), 0.55f, 0.45f * std::cos(a * kDeg2Rad)}, {0, a, 0}), kShade);  // fins
  }
  f.add(make_torus(0.12f, 0.03f, 24, 8), at({0, 1.9f, -0.37f}, {90, 0, 0}), kShade);  // porthole
  f.add(make_sphere(1.0f, 16, 8), at({0, 1.9f, -0.37f}, {}, {0.1f, 0.1f, 0.03f}), kDark);
  return f.build();
}

MeshData stone_head() {
  Figure f;
  // This slab takes the plinth's place, from 0 to 0.4, where the chest block begins (0.95 - 0.55).
  f.add(make_bevel_box({1.0f, 0.4f, 0.8f}, 0.06f), at({0, 0.2f, 0}), kShade);
  f.add(make_bevel_box({0.8f, 1.1f, 0.62f}, 0.12f), at({0, 0.95f, 0.02f}));               // shoulders and chest
  f.add(make_bevel_box({0.62f, 1.25f, 0.58f}, 0.14f), at({0, 1.95f, 0}));                 // head
  f.add(make_bevel_box({0.64f, 0.13f, 0.2f}, 0.05f), at({0, 2.25f, -0.24f}), kShade);     // brow
  f.add(make_bevel_box({0.16f, 0.5f, 0.22f}, 0.05f), at({0, 1.98f, -0.3f}, {8, 0, 0}));  // nose
  f.add(make_bevel_box({0.32f, 0.06f, 0.06f}, 0.02f), at({0, 1.6f, -0.29f}), kDark);      // mouth
  f.add(make_bevel_box({0.5f, 0.24f, 0.5f}, 0.06f), at({0, 1.4f, -0.03f}));                // chin
  for (float s : {-1.0f, 1.0f}) f.add(make_bevel_box({0.1f, 0.5f, 0.14f}, 0.04f), at({s * 0.33f, 2.0f, 0.02f}));  // ears
  return f.build();
}

MeshData dolphin() {
  Figure f;
  const vec2 waves[] = {{0, 0}, {0.66f, 0}, {0.66f, 0.12f}, {0.5f, 0.3f}, {0.3f, 0.42f}, {0, 0.48f}};
  f.add(make_lathe(waves, 36, 40), {}, kShade);
  for (int i = 0; i < 3; ++i) f.add(make_torus(0.5f - i * 0.15f, 0.05f, 36, 8), at({0, 0.16f + i * 0.11f, 0}), kShade);
  // The body leaps out of the water along an arc: close-set spheres swelling and thinning along
  // it read as one smooth body.
  auto arc = [](float t) {
    // An ellipse centred at height 0.62. It runs from 200 degrees at t = 0, the tail at about
    // (-0.45, 0.23) under the water, over the top to 55 degrees at t = 1, the head at about (0.28,
    // 1.56).
    float a = (200.0f - 145.0f * t) * kDeg2Rad;
    return vec3{0.48f * std::cos(a), 0.62f + 1.15f * std::sin(a), 0};
  };
  const int n = 44;
  for (int i = 0; i < n; ++i) {
    // Dividing by n - 1 puts the last sphere exactly at t = 1, so n must be at least 2. With 44
    // spheres the steps stay under 0.07, well below the smallest radius of about 0.12.
    float t = static_cast<float>(i) / (n - 1);
    // Radius goes from about 0.12 at both ends to 0.22 in the middle. The sine's input stays
    // within 0.08 to 0.92 of a half turn, keeping it positive; a negative base with the power 0.6
    // would give NaN.
    float r = 0.05f + 0.17f * std::pow(std::sin(kPi * (0.08f + 0.84f * t)), 0.6f);
    f.add(make_sphere(r, 12, 7), at(arc(t), {}, {1, 1, 0.78f}));
  }
  // A short chord at the end of the arc stands in for its direction: about (0.59, -0.81), already
  // diving.
  vec3 head = arc(1.0f), dir = (arc(1.0f) - arc(0.93f)).normalized();
  float tilt = std::atan2(-dir.x, dir.y) * kRad2Deg;  // turns the cone's +y onto the heading
  f.add(make_cone(0.06f, 0.2f, 12), at(head + dir * 0.1f, {0, 0, tilt}, {1, 1, 0.8f}));  // snout
  // Subtracting 0.62, the arc's centre height, gives the direction away from that centre, so the
  // fin stands on the outer side of the curve. Keep it equal to the value in arc.
  vec3 mid = arc(0.55f), out = vec3(mid.x, mid.y - 0.62f, 0).normalized();
  f.add(make_cone(0.1f, 0.26f, 4), at(mid + out * 0.2f, {0, 0, std::atan2(-out.x, out.y) * kRad2Deg}, {0.35f, 1, 1.4f}), kShade);  // dorsal fin
  vec3 tail = arc(0.0f);
  // The dolphin swims along x, so its left and right are mirrored in z, unlike the figures that
  // face the player.
  for (float s : {-1.0f, 1.0f})
    f.add(make_sphere(1.0f, 12, 8), at(tail + vec3(-0.02f, -0.05f, s * 0.12f), {s * 35, 0, 30}, {0.05f, 0.2f, 0.12f}), kShade);  // flukes
  for (float s : {-1.0f, 1.0f}) f.add(make_sphere(0.025f, 8, 6), at(head - dir * 0.05f + vec3(0, 0.04f, s * 0.09f)), kDark);
  return f.build();
}

}  // namespace

// Builds the mesh anew on each call. Number 1 and any number without a case give the bust. The
// order must match statue_name and the kStatues heights, to which build_statue scales the mesh:
// the rocket, 3.15 tall here, grows by about 1.11 to 3.5.
MeshData build_statue_mesh(int n) {
  switch (n) {
    case 2: return owl();
    case 3: return cat();
    case 4: return knight();
    case 5: return vase();
    case 6: return dancer();
    case 7: return rook();
    case 8: return angel();
    case 9: return bear();
    case 10: return rocket();
    case 11: return stone_head();
    case 12: return dolphin();
    default: return bust();
  }
}

const char* statue_name(int n) {
  static const char* const names[] = {"bust", "owl", "cat", "knight", "vase", "dancer",
                                      "rook", "angel", "bear", "rocket", "stone head", "dolphin"};
  // Numbers start at 1, so 12 reads names[11]. The range check relies on kStatueCount not
  // exceeding the twelve names.
  return n >= 1 && n <= kStatueCount ? names[n - 1] : names[0];
}

}  // namespace unveil
