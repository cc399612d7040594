// A part of a sphere of the acoustic mushroom: the cap (a hemisphere closed
// by a pole) or a zone (the band from the equator up to an end circle),
// meshed as latitude rings joined by strips of triangles.
#ifndef QOR_KWZRUVSPHEREPART_H
#define QOR_KWZRUVSPHEREPART_H

#include "KWZNIB3DElement.h"

class KWZRuvSpherePart {
public:
    // Zone about centre from the equator towards the circle of endRadius.
    KWZRuvSpherePart(const KWZNodePtr& centre, double radius, const KWZVec3& axis, const KWZVec3& reference,
                     double endRadius);
    // Cap about centre from the equator to the pole at centre + radius * axis.
    KWZRuvSpherePart(const KWZNodePtr& centre, double radius, const KWZVec3& axis, const KWZVec3& reference);
    virtual ~KWZRuvSpherePart();
    KWZRuvSpherePart(const KWZRuvSpherePart&) = delete;
    KWZRuvSpherePart& operator=(const KWZRuvSpherePart&) = delete;

    // Ring node counts follow elementSize.  Appends the equator's nodes to
    // firstRing and, for a zone, the end ring's nodes to lastRing; every node
    // goes into nodes and every triangle into elements.  A ring that would
    // get no node raises the open-duct error 279.
    void Mesh(double elementSize, KWZNodeSet& nodes, KWZElementSet& elements, KWZNodeList& firstRing,
              KWZNodeList& lastRing) const;

    KWZNodePtr centre;
    double radius;
    KWZVec3 axis;
    KWZVec3 reference;
    double endRadius;
    unsigned char cap;
};

#endif
