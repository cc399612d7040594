// A plane of the acoustic mesh kit, given by three points; its normal
// (B - A) x (C - A) is derived on every use and not normalised.
#ifndef QOR_KWZNIB3DPLANE_H
#define QOR_KWZNIB3DPLANE_H

#include "KWZNIB3DVector.h"

class KWZNIB3DPlane {
public:
    KWZNIB3DPlane() = default;
    KWZNIB3DPlane(const KWZVec3& a, const KWZVec3& b, const KWZVec3& c) : A(a), B(b), C(c) {}
    virtual ~KWZNIB3DPlane() = default;
    KWZNIB3DPlane(const KWZNIB3DPlane&) = default;
    KWZNIB3DPlane& operator=(const KWZNIB3DPlane&) = default;

    void Set(const KWZVec3& a, const KWZVec3& b, const KWZVec3& c);
    KWZVec3 Normal() const;
    // n . (p - A): signed, scaled by |n|.
    double Evaluate(const KWZVec3& p) const;
    // The foot point of p; the origin when |n|^2 <= tol.
    KWZVec3 Project(const KWZVec3& p, double tol) const;
    // |p - Project(p, tol)|.
    double Distance(const KWZVec3& p, double tol) const;

    KWZVec3 A{0.0, 0.0, 0.0};
    KWZVec3 B{0.0, 0.0, 0.0};
    KWZVec3 C{0.0, 0.0, 0.0};
};

#endif
