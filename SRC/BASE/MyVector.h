// 3-vector arithmetic on arrays of three floats or doubles; used by the cameras, picking,
// shadows, sticks and lights.
#pragma once
#include <cmath>

class MyVector {
public:
    static float GetScalarProduct(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
    static double GetScalarProduct(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

    // out = a x b; out must be a third array.
    static void GetCrossedVector(const float* a, const float* b, float* out) { CrossT(a, b, out); }
    static void GetCrossedVector(const double* a, const double* b, double* out) { CrossT(a, b, out); }

    static double GetNorm(const float* v) { return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]); }
    static double GetNorm(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }
    // Distance between two points.
    static double GetNormRelative(const double* a, const double* b)
    {
        double d[3] = {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
        return GetNorm(d);
    }

    // Scales v to the given length; a zero vector has no direction and stays zero.
    static void Normalize(float* v, double length) { NormalizeT(v, length); }
    static void Normalize(double* v, double length) { NormalizeT(v, length); }

    // v -= (u.v) u for a unit u; false when v has become zero (it was parallel to u).
    static bool Orthogonalize(const float* u, float* v) { return OrthogonalizeT(u, v); }
    static bool Orthogonalize(const double* u, double* v) { return OrthogonalizeT(u, v); }

    // Rotates v in place about the coordinate axis 0 (x), 1 (y) or 2 (z), right-handed.
    static void Rotate(double* v, double degrees, int axis)
    {
        double rad = degrees * 3.14159 / 180.0;  // the program's own pi; stored views rely on it
        double c = std::cos(rad), s = std::sin(rad);
        double x = v[0], y = v[1], z = v[2];
        switch (axis) {
        case 0:
            v[1] = c * y - s * z;
            v[2] = c * z + s * y;
            break;
        case 1:
            v[2] = c * z - s * x;
            v[0] = c * x + s * z;
            break;
        case 2:
            v[0] = c * x - s * y;
            v[1] = c * y + s * x;
            break;
        default:
            break;
        }
    }

    // Rotates v in place about a unit axis; turns the opposite way from Rotate for the same angle.
    static void RotateAround(double* v, const double* axis, double degrees)
    {
        double rad = degrees * 3.14159 / 180.0;
        double c = std::cos(rad), s = std::sin(rad), k = 1.0 - c;
        double a = axis[0], b = axis[1], d = axis[2];
        double x = v[0], y = v[1], z = v[2];
        v[0] = (a * a * k + c) * x + (a * b * k + s * d) * y + (a * d * k - s * b) * z;
        v[1] = (a * b * k - s * d) * x + (b * b * k + c) * y + (b * d * k + s * a) * z;
        v[2] = (a * d * k + s * b) * x + (b * d * k - s * a) * y + (d * d * k + c) * z;
    }

private:
    template <typename T>
    static void CrossT(const T* a, const T* b, T* out)
    {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    }
    template <typename T>
    static void NormalizeT(T* v, double length)
    {
        double n = GetNorm(v);
        if (n == 0.0)
            return;
        double f = length / n;
        v[0] = T(v[0] * f);
        v[1] = T(v[1] * f);
        v[2] = T(v[2] * f);
    }
    template <typename T>
    static bool OrthogonalizeT(const T* u, T* v)
    {
        T dot = GetScalarProduct(u, v);
        bool nonZero = false;
        for (int i = 0; i < 3; ++i) {
            v[i] -= dot * u[i];
            if (v[i] < T(-1e-12) || v[i] > T(1e-12))
                nonZero = true;
        }
        return nonZero;
    }
};
