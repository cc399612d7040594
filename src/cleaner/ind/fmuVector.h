// The cleaner's 3-D vector and its planar sweep angle.
#ifndef QOR_FMU_VECTOR_H
#define QOR_FMU_VECTOR_H

class nodClass;

class fmuVector {
public:
    fmuVector() = default;
    fmuVector(double ax, double ay, double az) : x(ax), y(ay), z(az) {}
    fmuVector(const fmuVector&) = default;
    fmuVector& operator=(const fmuVector&) = default;
    // The node's position.
    explicit fmuVector(const nodClass* node);
    // b minus a.
    fmuVector(const nodClass* a, const nodClass* b);
    virtual ~fmuVector() = default;

    fmuVector cross(const fmuVector& o) const { return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x}; }
    double dot(const fmuVector& o) const { return x * o.x + y * o.y + z * o.z; }
    fmuVector plus(const fmuVector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    fmuVector minus(const fmuVector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    fmuVector negated() const { return {-x, -y, -z}; }
    fmuVector scaled(double s) const { return {x * s, y * s, z * s}; }
    void scale(double s)
    {
        x *= s;
        y *= s;
        z *= s;
    }
    void divide(double s)
    {
        x /= s;
        y /= s;
        z /= s;
    }
    double length() const;
    // Divides by the length and returns it (a zero vector becomes non-finite).
    double normalize();
    // The vector's x and y turned about the z axis by the angle (the angle
    // negated when the normal points down); z of the result 0.
    static fmuVector rotatedInPlane(const fmuVector& normal, const fmuVector& v, double angle);

    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Counter-clockwise angle from a to b in the plane, in (0, 2*pi] (equal
// directions give 2*pi), mirrored when the normal is (0, 0, -1); 0 for two
// zero vectors and for b turned less than 1e-9 counter-clockwise from a.
double fmuAngle(const fmuVector& normal, const fmuVector& a, const fmuVector& b);

#endif
