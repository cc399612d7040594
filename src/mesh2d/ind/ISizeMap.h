// Size map interface of the planar meshers: the target element size at a
// point (u, v) of a face's parameter plane.
#ifndef QOR_ISIZEMAP_H
#define QOR_ISIZEMAP_H

class ISizeMap {
public:
    virtual ~ISizeMap() = default;
    // Size at (u, v); the two further arguments are passed through to the
    // implementation (the default size comes last).
    virtual double get2DGrading(double u, double v, double extra, double defaultSize) = 0;
};

#endif
