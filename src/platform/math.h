/*
 * Supplies the arithmetic for positions, rotations, colours and transforms as plain values.
 * Rotations are built from degrees through angle_axis, combined with the quaternion product and
 * applied to a vector with the same operator. Products act from right to left, so in a * b * v the
 * turn b comes first. The quaternion shortcuts rely on unit length, which long chains of products
 * slowly lose to rounding; normalized() restores it.
 */
#pragma once
// Small value types shared by every subsystem: vectors, quaternions, matrices, colours.
// Angles in the public API are degrees unless a name says radians; rotations are unit quaternions.
#include <cmath>
#include <algorithm>

namespace unveil {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct vec2 {
  float x = 0, y = 0;
  constexpr vec2() = default;
  constexpr vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr vec2 operator+(vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr vec2 operator-(vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct vec3 {
  float x = 0, y = 0, z = 0;
  constexpr vec3() = default;
  constexpr vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  constexpr vec3 operator+(vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr vec3 operator-(vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr vec3 operator-() const { return {-x, -y, -z}; }
  constexpr vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr vec3& operator+=(vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr vec3& operator-=(vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  // Exact float comparison: equal results reached by different arithmetic may still compare
  // unequal.
  constexpr bool operator==(const vec3&) const = default;
  // Index 0 is x, 1 is y and every other value gives z; there is no range check.
  constexpr float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
  constexpr float sqr_length() const { return x * x + y * y + z * z; }
  // A length of 1e-5 or less gives the zero vector instead of a huge or NaN result, so the result
  // isn't always of unit length.
  vec3 normalized() const { float l = length(); return l > 1e-5f ? *this / l : vec3{}; }
  static constexpr vec3 zero() { return {0, 0, 0}; }
  static constexpr vec3 one() { return {1, 1, 1}; }
  static constexpr vec3 up() { return {0, 1, 0}; }
  static constexpr vec3 right() { return {1, 0, 0}; }
  static constexpr vec3 forward() { return {0, 0, 1}; }
};
constexpr vec3 operator*(float s, vec3 v) { return v * s; }
constexpr float dot(vec3 a, vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// Order matters: cross(right, up) is forward, and swapping the two gives its negative.
constexpr vec3 cross(vec3 a, vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
constexpr vec3 scale(vec3 a, vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
// t is not clamped: from 0 to 10, t = 1.5 gives 15.
constexpr vec3 lerp(vec3 a, vec3 b, float t) { return a + (b - a) * t; }

/// RGBA colour with float channels in 0..1.
struct color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr color() = default;
  constexpr color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
  constexpr bool operator==(const color&) const = default;
  /// From 0xRRGGBB.
  static constexpr color hex(unsigned rgb, float a = 1.0f) {
    // 0xFF8000 gives 1, 128/255 (about 0.502) and 0; bits above the lowest 24 are ignored.
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
  }
};

/// Unit quaternion. Euler angles follow the Z, then X, then Y order (roll, pitch, yaw applied in
/// that order), so (0, y, 0) is a turn about the vertical axis.
struct quat {
  float x = 0, y = 0, z = 0, w = 1;
  constexpr quat() = default;
  constexpr quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  static constexpr quat identity() { return {}; }
  static quat angle_axis(float degrees, vec3 axis) {
    vec3 a = axis.normalized();
    // Half the angle, because rotating a vector applies the quaternion twice: 90 degrees about up
    // gives (0, 0.707, 0, 0.707).
    float h = degrees * kDeg2Rad * 0.5f, s = std::sin(h);
    return {a.x * s, a.y * s, a.z * s, std::cos(h)};
  }
  static quat euler(vec3 degrees) {
    // The rightmost factor acts first, hence Y * X * Z for the Z, X, Y order.
    return angle_axis(degrees.y, vec3::up()) * angle_axis(degrees.x, vec3::right()) *
           angle_axis(degrees.z, vec3::forward());
  }
  constexpr quat operator*(quat q) const {
    return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
            w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
  }
  constexpr vec3 operator*(vec3 v) const {
    // Expanded form of q * v * inverse(q), valid for unit q. With 90 degrees about up and v =
    // forward, t is (1.414, 0, 0), t * w is (1, 0, 0) and the last cross is (0, 0, -1), so the
    // result is right.
    vec3 u{x, y, z};
    vec3 t = cross(u, v) * 2.0f;
    return v + t * w + cross(u, t);
  }
  // The conjugate, which equals the inverse only at unit length.
  constexpr quat inverse() const { return {-x, -y, -z, w}; }
  quat normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    return l > 0 ? quat{x / l, y / l, z / l, w / l} : quat{};
  }
  /// Euler angles in degrees, each in [0, 360), the inverse of euler() away from gimbal lock.
  vec3 euler_angles() const {
    // fmod keeps the sign, so -90 becomes 270; values within rounding of a full turn become 0.
    auto wrap = [](float d) { d = std::fmod(d, 360.0f); if (d < 0) d += 360.0f; return d >= 359.9999f ? 0.0f : d; };
    float sinx = 2.0f * (w * x - y * z);
    // Rounding can push the sine just past 1, where asin would return NaN.
    sinx = std::clamp(sinx, -1.0f, 1.0f);
    float ex = std::asin(sinx);
    float ey, ez;
    if (std::fabs(sinx) < 0.9999f) {
      ey = std::atan2(2.0f * (w * y + x * z), 1.0f - 2.0f * (x * x + y * y));
      ez = std::atan2(2.0f * (w * z + x * y), 1.0f - 2.0f * (x * x + z * z));
    } else {
      // With x near 90 or -90 degrees, y and z turn about the same axis, so z is set to 0 and y
      // takes the combined turn: (90, 50, 20) reads back as about (90, 30, 0).
      ey = std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (y * y + z * z));
      ez = 0;
    }
    return {wrap(ex * kRad2Deg), wrap(ey * kRad2Deg), wrap(ez * kRad2Deg)};
  }
};
quat slerp(quat a, quat b, float t);

/// Column-major 4x4 matrix (m[col*4+row]), as GL expects.
struct mat4 {
  // Identity by default; column 3, row 1 is m[13].
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  static mat4 identity() { return {}; }
  static mat4 trs(vec3 t, quat r, vec3 s);
  static mat4 perspective(float fov_y_degrees, float aspect, float near_z, float far_z);
  static mat4 ortho(float left, float right, float bottom, float top, float near_z, float far_z);
  static mat4 look_at(vec3 eye, vec3 target, vec3 up);
  mat4 operator*(const mat4& o) const;
  vec3 transform_point(vec3 p) const;
  vec3 transform_vector(vec3 v) const;
  mat4 inverse() const;
};

}  // namespace unveil
