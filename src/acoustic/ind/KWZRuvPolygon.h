// The fold-back tube of the acoustic mushroom: the ring of the opening,
// widened by an offset and extruded in layers of quadrilaterals.
#ifndef QOR_KWZRUVPOLYGON_H
#define QOR_KWZRUVPOLYGON_H

#include "KWZNIB3DElement.h"

class KWZRuvPolygon {
public:
    // Takes over the ring (the caller's list is left empty).
    explicit KWZRuvPolygon(KWZNodeList& ring);
    virtual ~KWZRuvPolygon();
    KWZRuvPolygon(const KWZRuvPolygon&) = delete;
    KWZRuvPolygon& operator=(const KWZRuvPolygon&) = delete;

    // Moves every ring node radially (about centre) by offset, extrudes that
    // ring over distance along the unit direction in layers of about
    // layerSize, and projects the last ring radially onto the circle of
    // endRadius about the end centre.  Appends the offset ring to firstRing,
    // the projected ring to endRing and the last ring to lastRing; every
    // node goes into nodes and every quadrilateral into elements.
    void Extrude(const KWZNodePtr& centre, double offset, double distance, double layerSize,
                 const KWZVec3& direction, double endRadius, KWZNodeSet& nodes, KWZElementSet& elements,
                 KWZNodeList& firstRing, KWZNodeList& endRing, KWZNodeList& lastRing) const;

    KWZNodeList nodes;
};

#endif
