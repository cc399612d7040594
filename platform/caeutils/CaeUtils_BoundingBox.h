// Axis-aligned 3-D box of the CAE utilities layer.
#ifndef QOR_CAEUTILS_BOUNDING_BOX_H
#define QOR_CAEUTILS_BOUNDING_BOX_H

namespace TYX::CaeUtils {

class BoundingBox {
public:
    // An empty box: it holds no point until the first EnlargeBox.
    BoundingBox() = default;

    bool IsEmpty() const { return m_bEmpty; }

    // Grows the box to hold the point.
    void EnlargeBox(double x, double y, double z);
    void EnlargeBox(const double point[3]) { EnlargeBox(point[0], point[1], point[2]); }
    // Grows the box to hold another box (an empty one changes nothing).
    void EnlargeBox(const BoundingBox& other);

    // Moves every face outward by the margin (inward for a negative one, never
    // past the centre).  An empty box stays empty.
    void PadBox(double margin);

    // True when the two boxes overlap, or lie no further apart than the
    // tolerance, on every axis; a negative tolerance asks for an overlap
    // deeper than its size.  An empty box overlaps nothing.
    bool OverlapBox(const BoundingBox& other, double tolerance) const;

    // Extent along an axis (0, 1, 2); 0 for an empty box or another axis.
    double Delta(int axis) const;
    // Whether the point lies in the box grown by the tolerance on every side
    // (false for an empty box).
    bool InsideBox(double x, double y, double z, double tolerance) const;
    // Length of the diagonal; 0 for an empty box.
    double DiagonalLength() const;
    // Corners; (0, 0, 0) for an empty box.
    const double* GetMin() const { return m_adMin; }
    const double* GetMax() const { return m_adMax; }

private:
    bool m_bEmpty = true;
    double m_adMin[3] = {0.0, 0.0, 0.0};
    double m_adMax[3] = {0.0, 0.0, 0.0};
};

}  // namespace TYX::CaeUtils

#endif
