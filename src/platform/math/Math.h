#pragma once
// Small single-precision vector, quaternion and matrix types used by every engine facility.
#include <cmath>
#include <cstdint>

namespace qb {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDegToRad = kPi / 180.0f;

struct Vec2 {
    float x = 0, y = 0;
    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3& operator+=(Vec3 b) {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    Vec3& operator-=(Vec3 b) {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    friend Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
    friend Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
    friend Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    friend Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
    friend bool operator==(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
};

inline float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline float lengthSquared(Vec3 a) { return dot(a, a); }
inline float length(Vec3 a) { return std::sqrt(dot(a, a)); }
inline float distance(Vec3 a, Vec3 b) { return length(a - b); }
// Unit vector, or zero when the input is too short to have a direction.
inline Vec3 normalized(Vec3 a) {
    float len = length(a);
    return len > 1e-5f ? a / len : Vec3{};
}
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline float clamp01(float t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(Vec4 a, Vec4 b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

// RGBA colour with components 0..1.
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(Color a, Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
};

// Rotation as a unit quaternion.
struct Quat {
    float x = 0, y = 0, z = 0, w = 1;

    static Quat identity() { return {}; }
    static Quat axisAngle(Vec3 axis, float radians) {
        Vec3 n = normalized(axis);
        float s = std::sin(radians * 0.5f);
        return {n.x * s, n.y * s, n.z * s, std::cos(radians * 0.5f)};
    }
    // Euler angles in degrees, applied in the order z, x, y (roll, pitch, yaw).
    static Quat euler(Vec3 degrees) {
        Quat qx = axisAngle({1, 0, 0}, degrees.x * kDegToRad);
        Quat qy = axisAngle({0, 1, 0}, degrees.y * kDegToRad);
        Quat qz = axisAngle({0, 0, 1}, degrees.z * kDegToRad);
        return qy * qx * qz;
    }
    // Rotation whose forward (+z) axis points along `forward`, keeping `up` as near up as possible.
    static Quat lookRotation(Vec3 forward, Vec3 up = {0, 1, 0});

    friend Quat operator*(Quat a, Quat b) {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
                a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    friend Vec3 operator*(Quat q, Vec3 v) {
        Vec3 u{q.x, q.y, q.z};
        Vec3 t = cross(u, v) * 2.0f;
        return v + t * q.w + cross(u, t);
    }
    Quat inverse() const { return {-x, -y, -z, w}; }
    friend bool operator==(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
};

Quat slerp(Quat a, Quat b, float t);
// What slerp from `a` to `b` works out before it looks at t; a keyframe span pays for it once.
struct SlerpSpan {
    Quat to;  // b, or -b when that is the shorter way round
    float theta = 0, sine = 0;
    bool linear = true;  // a and b so close that the weights are linear in t
};
SlerpSpan slerpSpan(Quat a, Quat b);
// The same bits as slerp(a, b, t) for the span made from a and b.
Quat slerp(Quat a, const SlerpSpan& span, float t);
// Euler angles in degrees (inverse of Quat::euler) for display and the control protocol.
Vec3 toEuler(Quat q);

// Column-major 4x4 matrix, as the GPU expects it.
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    static Mat4 perspective(float fovYRadians, float aspect, float zNear, float zFar);
    static Mat4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    static Mat4 lookAt(Vec3 eye, Vec3 target, Vec3 up);
    friend Mat4 operator*(const Mat4& a, const Mat4& b);
    Vec3 transformPoint(Vec3 p) const;
    Vec4 transform(Vec4 p) const;
    Mat4 inverseRigid() const;  // inverse of a rotation + translation (no scale)
};

}  // namespace qb
