// Planes of the acoustic mesh kit.
#include "KWZNIB3DPlane.h"

void KWZNIB3DPlane::Set(const KWZVec3& a, const KWZVec3& b, const KWZVec3& c)
{
    A = a;
    B = b;
    C = c;
}

KWZVec3 KWZNIB3DPlane::Normal() const { return KWZVecCross(KWZVecSub(B, A), KWZVecSub(C, A)); }

double KWZNIB3DPlane::Evaluate(const KWZVec3& p) const { return KWZVecDot(Normal(), KWZVecSub(p, A)); }

KWZVec3 KWZNIB3DPlane::Project(const KWZVec3& p, double tol) const
{
    const KWZVec3 n = Normal();
    const double nn = KWZVecDot(n, n);
    // Coinciding or collinear points give no usable normal, and the division by nn below needs
    // one.
    if (nn <= tol)
        return {0.0, 0.0, 0.0};
    // For n = (0, 0, 2), A at z = 1 and p at z = 4 the factor is (8 - 2) / 4 = 1.5, which moves p
    // down by 3 to z = 1.
    return KWZVecSub(p, KWZVecMul(n, (KWZVecDot(n, p) - KWZVecDot(n, A)) / nn));
}

double KWZNIB3DPlane::Distance(const KWZVec3& p, double tol) const { return KWZVecDistance(p, Project(p, tol)); }
