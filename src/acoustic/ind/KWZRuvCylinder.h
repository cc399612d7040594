// A circular tube of the acoustic mushroom, meshed as layers of
// quadrilaterals between rings of nodes stacked along its axis.
#ifndef QOR_KWZRUVCYLINDER_H
#define QOR_KWZRUVCYLINDER_H

#include "KWZNIB3DElement.h"

class KWZRuvCylinder {
public:
    // axis and reference are unit vectors, reference perpendicular to axis;
    // node 0 of every ring lies in the reference direction from its centre.
    KWZRuvCylinder(const KWZNodePtr& centre, double radius, const KWZVec3& axis, const KWZVec3& reference,
                   double length);
    virtual ~KWZRuvCylinder();
    KWZRuvCylinder(const KWZRuvCylinder&) = delete;
    KWZRuvCylinder& operator=(const KWZRuvCylinder&) = delete;

    // n nodes per ring.  Appends the first ring's nodes to firstRing and the
    // last ring's nodes to lastRing; every ring node goes into nodes and
    // every quadrilateral into elements.
    void Mesh(unsigned n, KWZNodeSet& nodes, KWZElementSet& elements, KWZNodeList& firstRing,
              KWZNodeList& lastRing) const;

    KWZNodePtr centre;
    double radius;
    KWZVec3 axis;
    KWZVec3 reference;
    double length;
};

#endif
