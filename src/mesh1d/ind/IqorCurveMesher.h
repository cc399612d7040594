// The one-dimensional edge mesher as the other meshers see it.
#ifndef QOR_I_CURVE_MESHER_H
#define QOR_I_CURVE_MESHER_H

#include <vector>

#include "qor/qor_records.h"

class IMeshEdge;

class IqorCurveMesher {
public:
    virtual ~IqorCurveMesher() = default;

    // Meshes the edge after a host density record (null: nothing to do).
    virtual int meshWithDensity(IMeshEdge* edge, QOR_TzEdgeDensityData* record) = 0;
    // Meshes the edge section by section.
    virtual int mesh(IMeshEdge* edge, const std::vector<QOR_TzEdgeSection>& sections) = 0;
    // Meshes the edges in order (edges no face uses as orphans); 0, or the
    // first non-zero status (every edge is still meshed).
    virtual int meshEdges(int count, IMeshEdge** edges) = 0;
    // Meshes an edge and its soft-point sub-edges.
    virtual int meshEdge(IMeshEdge* edge) = 0;
    // A slave edge takes its master's nodes (mid-side nodes left out when
    // asked).
    virtual int copyMasterMesh(IMeshEdge* edge, bool skipMidSideNodes) = 0;
};

#endif
