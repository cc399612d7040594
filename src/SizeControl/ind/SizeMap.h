// The size map of a face: element sizes over the face's parameter plane,
// interpolated in the face's triangle map from the node sizes of the
// face's size control.  The face makes it on first request and owns it.
#ifndef SIZE_MAP_H
#define SIZE_MAP_H

#include "ISizeMap.h"

class ITriangleMap;
class SurfaceSizeControl;

class SizeMap : public ISizeMap {
public:
    SizeMap() = default;
    // Turns the control's node sizes into the map's planar grading; the map
    // stays empty unless both are given.  Neither is owned.
    SizeMap(ITriangleMap* map, SurfaceSizeControl* control);
    // A map that goes stops being the planar meshers' current size map.
    ~SizeMap() override;
    SizeMap(const SizeMap&) = delete;
    SizeMap& operator=(const SizeMap&) = delete;

    // The interpolated grading at (u, v); -1.0 without a map or where the
    // point lies in no triangle.
    double get2DGrading(double u, double v);
    double get2DGrading(double u, double v, double /*extra*/, double /*defaultSize*/) override
    {
        return get2DGrading(u, v);
    }
    // The triangle map the grading lives on (not owned), or null.
    ITriangleMap* queryTriangleMap() const { return m_pzMap; }
    // Forwarded to the map; nothing without one.
    void writeFieldData(int format, const char* name, int dimension, int fieldType) override;

private:
    ITriangleMap* m_pzMap = nullptr;
    SurfaceSizeControl* m_pzControl = nullptr;
};

#endif
