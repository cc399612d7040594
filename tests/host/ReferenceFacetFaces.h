// Faceted faces of a reference model as the host serves them when it asks
// for its facets to stand as the mesh: replaced facet lists (for facets the
// library must refuse), frozen sections (node lines the host fixes inside a
// face), interior hard points and the entity sizes of hard points.
// install() sets those hooks only, after the model's own install (the
// tables must outlive the host's use); faces without an entry keep the
// model's answer.
#ifndef QOR_REFERENCE_FACET_FACES_H
#define QOR_REFERENCE_FACET_FACES_H

#include <array>
#include <map>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHardPoints.h"

namespace qorhost {

struct ReferenceHost;

struct HostFrozenSection {
    int id = 0;
    std::vector<int> nodeIds;
    std::vector<Point3> points;
};

struct ReferenceFacetFaces {
    // Facets (facet-point ids) a face answers instead of the model's.
    std::map<int, std::vector<std::array<int, 3>>> facets;
    std::map<int, std::vector<HostFrozenSection>> sections;
    HostHardPointTable interiorHardPoints;
    // Entity-size pair per hard-point id.
    std::map<int, std::pair<double, double>> entitySizes;

    // A planar 2 x 2 square in z = 0 whose four sides carry `segments`
    // facet segments each and whose facets cover a grid with interior facet
    // points; the facet-point ids of its sides are those of its edges.
    static ReferenceGeometry planarSquare(int segments);

    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
