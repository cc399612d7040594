// A reference face's triangle map built through the facade as face loading
// builds it: facets over node ids, each corner labelled with its node's
// position (the host serves one normal per node), the host's normals and,
// unless left out, the host's (u, v).
#ifndef FACADE_FROM_FACETS_H
#define FACADE_FROM_FACETS_H

#include <algorithm>
#include <vector>

#include "ReferenceGeometry.h"
#include "TriMapFacade.h"

namespace qorhost {

inline TriMapFacade* facadeFromFacets(const ReferenceGeometry::Face& face, int faceId, bool withParameters = true)
{
    const FaceArrays a = arraysOf(face);
    std::vector<int> labels(a.tris.size());
    for (size_t k = 0; k < labels.size(); ++k)
        labels[k] = static_cast<int>(std::find(a.ids.begin(), a.ids.end(), a.tris[k]) - a.ids.begin());
    std::vector<double> normals;
    for (const auto& n : face.normals)
        normals.insert(normals.end(), n.begin(), n.end());
    return new TriMapFacade(faceId, a.numNodes(), a.ids.data(), a.xyz.data(), withParameters ? a.uv.data() : nullptr,
                            a.numTriangles(), a.tris.data(), labels.data(), static_cast<int>(face.normals.size()),
                            normals.data());
}

}  // namespace qorhost

#endif
