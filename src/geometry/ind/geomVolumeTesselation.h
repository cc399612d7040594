// One closed surface of a geometry volume from the facets of its faces.
#ifndef GEOM_VOLUME_TESSELATION_H
#define GEOM_VOLUME_TESSELATION_H

#include "CaeUtils_Tesselation.h"

class IVolume;

// Joins the facets of every face of the volume into one tessellation: facet
// nodes of different faces at the same point become one node (faces of a
// watertight volume share their boundary facet nodes), facets naming an
// unknown node id or repeating a node are left out.  An empty tessellation
// for a null volume or one without facets.
void buildVolumeTesselation(TYX::CaeUtils::Tesselation& tessellation, IVolume* volume);

#endif
