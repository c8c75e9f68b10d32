/*
 * Builds and combines the transforms of the engine. Matrices are column-major: element (row r,
 * column c) is m[c * 4 + r], translation sits in m[12] to m[14], and points are column vectors, so
 * in a * b the right-hand matrix acts first. The projections and look_at assume a camera that
 * looks down its own -z axis.
 */
#include "platform/math.h"

namespace unveil {

// Weights both ends by the sine of their share of the angle, for a constant turning speed. At d =
// 0 and t = 0.5 the angle is 90 degrees and both weights are about 0.707. The inputs must be unit
// length, since d is taken as a cosine.
quat slerp(quat a, quat b, float t) {
  float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  // q and -q are the same rotation; flipping one end takes the shorter way round.
  if (d < 0) { b = {-b.x, -b.y, -b.z, -b.w}; d = -d; }
  // Nearly equal ends make the sine below approach zero, and equal ones would divide 0 by 0, so
  // blend linearly and restore unit length.
  if (d > 0.9995f) {
    return quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
  }
  float th = std::acos(d), s = std::sin(th);
  float wa = std::sin((1 - t) * th) / s, wb = std::sin(t * th) / s;
  return {a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
}

// Scale multiplies whole columns of the rotation, so a point is scaled first, then rotated, then
// moved. The rotation terms hold only for a unit quaternion.
mat4 mat4::trs(vec3 t, quat r, vec3 s) {
  mat4 o;
  float xx = r.x * r.x, yy = r.y * r.y, zz = r.z * r.z;
  float xy = r.x * r.y, xz = r.x * r.z, yz = r.y * r.z, wx = r.w * r.x, wy = r.w * r.y, wz = r.w * r.z;
  o.m[0] = (1 - 2 * (yy + zz)) * s.x; o.m[1] = 2 * (xy + wz) * s.x;       o.m[2] = 2 * (xz - wy) * s.x;       o.m[3] = 0;
  o.m[4] = 2 * (xy - wz) * s.y;       o.m[5] = (1 - 2 * (xx + zz)) * s.y; o.m[6] = 2 * (yz + wx) * s.y;       o.m[7] = 0;
  o.m[8] = 2 * (xz + wy) * s.z;       o.m[9] = 2 * (yz - wx) * s.z;       o.m[10] = (1 - 2 * (xx + yy)) * s.z; o.m[11] = 0;
  o.m[12] = t.x; o.m[13] = t.y; o.m[14] = t.z; o.m[15] = 1;
  return o;
}

// Maps view z = -n to -1 and z = -f to 1 after the divide by w. With n = 1 and f = 3, m[10] is -2
// and m[14] is -3: z = -3 gives 3 with w = 3, hence 1.
mat4 mat4::perspective(float fov_y_degrees, float aspect, float n, float f) {
  mat4 o;
  float t = 1.0f / std::tan(fov_y_degrees * kDeg2Rad * 0.5f);
  for (float& v : o.m) v = 0;
  o.m[0] = t / aspect; o.m[5] = t; o.m[10] = (f + n) / (n - f); o.m[11] = -1; o.m[14] = 2 * f * n / (n - f);
  return o;
}

// Only the scale and offset entries are written; the rest keep what a default mat4 holds.
mat4 mat4::ortho(float l, float r, float b, float t, float n, float f) {
  mat4 o;
  o.m[0] = 2 / (r - l); o.m[5] = 2 / (t - b); o.m[10] = -2 / (f - n);
  o.m[12] = -(r + l) / (r - l); o.m[13] = -(t + b) / (t - b); o.m[14] = -(f + n) / (f - n);
  return o;
}

// The camera's axes go into the rows, which inverts their rotation, and the dot products move the
// eye to the origin. From (0, 0, 5) towards the origin, m[14] is -5, so the target lies 5 in
// front. up must not be parallel to the view direction, or the cross product vanishes.
mat4 mat4::look_at(vec3 eye, vec3 target, vec3 up) {
  vec3 f = (target - eye).normalized(), s = cross(f, up).normalized(), u = cross(s, f);
  mat4 o;
  o.m[0] = s.x; o.m[4] = s.y; o.m[8] = s.z;
  o.m[1] = u.x; o.m[5] = u.y; o.m[9] = u.z;
  o.m[2] = -f.x; o.m[6] = -f.y; o.m[10] = -f.z;
  o.m[12] = -dot(s, eye); o.m[13] = -dot(u, eye); o.m[14] = dot(f, eye);
  return o;
}

mat4 mat4::operator*(const mat4& b) const {
  mat4 o;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[k * 4 + r] * b.m[c * 4 + k];
      o.m[c * 4 + r] = v;
    }
  return o;
}

// Leaves out the bottom row and the divide by w, so it suits affine matrices, not a perspective
// one.
vec3 mat4::transform_point(vec3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

vec3 mat4::transform_vector(vec3 v) const {
  return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
          m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// Fills inv with the adjugate (transposed cofactors), then divides by the determinant, expanded
// along the first column from four of those cofactors. A determinant of exactly 0 returns a
// default mat4 instead of dividing.
mat4 mat4::inverse() const {
  const float* a = m;
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  mat4 o;
  if (det == 0) return o;
  for (int i = 0; i < 16; ++i) o.m[i] = inv[i] / det;
  return o;
}

}  // namespace unveil
