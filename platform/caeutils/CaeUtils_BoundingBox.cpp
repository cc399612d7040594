/*
 * Keeps an axis-aligned box as two corners and an empty flag, and answers extent, overlap and
 * containment questions. The first point added sets both corners and clears the flag; later points
 * can only widen them. The queries check the flag first, because the zero corners of an empty box
 * would otherwise pass for a point at the origin.
 */
#include "CaeUtils_BoundingBox.h"

#include <algorithm>
#include <cmath>

namespace TYX::CaeUtils {

void BoundingBox::EnlargeBox(double x, double y, double z)
{
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        if (m_bEmpty) {
            m_adMin[i] = m_adMax[i] = p[i];
        } else {
            m_adMin[i] = std::min(m_adMin[i], p[i]);
            m_adMax[i] = std::max(m_adMax[i], p[i]);
        }
    }
    m_bEmpty = false;
}

void BoundingBox::EnlargeBox(const BoundingBox& other)
{
    if (other.m_bEmpty)
        return;
    // Two opposite corners are enough to cover an axis-aligned box.
    EnlargeBox(other.m_adMin);
    EnlargeBox(other.m_adMax);
}

bool BoundingBox::OverlapBox(const BoundingBox& other, double tolerance) const
{
    if (m_bEmpty || other.m_bEmpty)
        return false;
    for (int i = 0; i < 3; ++i)
        if (other.m_adMin[i] > m_adMax[i] + tolerance || m_adMin[i] > other.m_adMax[i] + tolerance)
            return false;
    return true;
}

void BoundingBox::PadBox(double margin)
{
    if (m_bEmpty)
        return;
    for (int i = 0; i < 3; ++i) {
        double lo = m_adMin[i] - margin;
        double hi = m_adMax[i] + margin;
        // An axis from 0 to 2 with margin -3 gives lo = 3 and hi = -1, so both collapse to the
        // centre 1.
        if (lo > hi)
            lo = hi = 0.5 * (m_adMin[i] + m_adMax[i]);
        m_adMin[i] = lo;
        m_adMax[i] = hi;
    }
}

double BoundingBox::Delta(int axis) const
{
    if (m_bEmpty || axis < 0 || axis > 2)
        return 0.0;
    return m_adMax[axis] - m_adMin[axis];
}

bool BoundingBox::InsideBox(double x, double y, double z, double tolerance) const
{
    if (m_bEmpty)
        return false;
    const double p[3] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
        // Written as a negation so that a NaN coordinate is rejected too.
        if (!(p[i] >= m_adMin[i] - tolerance && p[i] <= m_adMax[i] + tolerance))
            return false;
    }
    return true;
}

double BoundingBox::DiagonalLength() const
{
    if (m_bEmpty)
        return 0.0;
    return std::sqrt(Delta(0) * Delta(0) + Delta(1) * Delta(1) + Delta(2) * Delta(2));
}

}  // namespace TYX::CaeUtils
