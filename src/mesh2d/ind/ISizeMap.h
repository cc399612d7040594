// Size map interface of the planar meshers: the target element size at a
// point (u, v) of a face's parameter plane.
#ifndef QOR_ISIZEMAP_H
#define QOR_ISIZEMAP_H

class ISizeMap {
public:
    virtual ~ISizeMap() = default;
    // Size at (u, v), -1.0 where the map has none.  The two further
    // arguments come from the planar meshers' size callback and are passed
    // through to the implementation (the default size comes last); the
    // implementations so far do not read them.
    virtual double get2DGrading(double u, double v, double extra, double defaultSize) = 0;
    // Writes the map's field to a results file.
    virtual void writeFieldData(int format, const char* name, int dimension, int fieldType) = 0;
};

#endif
