/*
 * Builds one indexed triangle mesh out of the separate facet meshes of a volume's faces. Each
 * face's node ids are first translated to merged node indices by way of the point's coordinates,
 * then its facets are rewritten with those indices. The point table lives across the whole loop,
 * which is what stitches neighbouring faces together, while the id table is rebuilt per face, so a
 * facet's ids resolve only against its own face's nodes.
 */
#include "geomVolumeTesselation.h"

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <vector>

#include "IFace.h"
#include "IVolume.h"

void buildVolumeTesselation(TYX::CaeUtils::Tesselation& tessellation, IVolume* volume)
{
    // Cleared before the early returns, so they leave an empty result rather than the caller's old
    // contents.
    tessellation = TYX::CaeUtils::Tesselation();
    if (volume == nullptr)
        return;
    const int nFaces = volume->queryNumFaces();
    if (nFaces <= 0)
        return;
    std::vector<IFace*> faces(static_cast<size_t>(nFaces), nullptr);
    const int got = std::min(nFaces, volume->queryFaces(faces.data()));
    std::vector<double> coordinates;
    std::vector<int> triangles;
    // Keys compare exactly, without a tolerance: points differing in the last bit stay two nodes.
    std::map<std::array<double, 3>, int> byPoint;
    for (int f = 0; f < got; ++f) {
        IFace* face = faces[static_cast<size_t>(f)];
        if (face == nullptr)
            continue;
        const int nPoints = face->queryNumFacetNodes();
        const int nFacets = face->queryNumFacets();
        if (nPoints <= 0 || nFacets <= 0)
            continue;
        std::vector<int> ids(static_cast<size_t>(nPoints), 0);
        std::vector<double> xyz(3 * static_cast<size_t>(nPoints), 0.0);
        std::vector<double> uv(2 * static_cast<size_t>(nPoints), 0.0);
        std::vector<double> vectors(3 * static_cast<size_t>(nPoints), 0.0);
        const int nFilled = std::min(nPoints, face->queryFacetNodes(ids.data(), xyz.data(), uv.data(), vectors.data()));
        std::unordered_map<int, int> byId;
        for (int i = 0; i < nFilled; ++i) {
            const std::array<double, 3> p = {xyz[3 * static_cast<size_t>(i)], xyz[3 * static_cast<size_t>(i) + 1],
                                             xyz[3 * static_cast<size_t>(i) + 2]};
            auto found = byPoint.find(p);
            if (found == byPoint.end()) {
                // The index is taken before the coordinates are appended: with 6 doubles stored,
                // the new node is number 2.
                found = byPoint.emplace(p, static_cast<int>(coordinates.size() / 3)).first;
                coordinates.insert(coordinates.end(), p.begin(), p.end());
            }
            byId.emplace(ids[static_cast<size_t>(i)], found->second);
        }
        // A facet the face leaves unwritten stays (0, 0, 0) and is dropped below as a repeated
        // node.
        std::vector<int> facets(3 * static_cast<size_t>(nFacets), 0);
        face->queryFacets(facets.data());
        for (int t = 0; t < nFacets; ++t) {
            int v[3];
            bool ok = true;
            for (int k = 0; k < 3 && ok; ++k) {
                const auto found = byId.find(facets[3 * static_cast<size_t>(t) + static_cast<size_t>(k)]);
                ok = found != byId.end();
                if (ok)
                    v[k] = found->second;
            }
            // Merged indices are compared, not ids, so a facet whose different ids fall on one
            // point is dropped too.
            if (ok && v[0] != v[1] && v[1] != v[2] && v[0] != v[2])
                triangles.insert(triangles.end(), v, v + 3);
        }
    }
    tessellation = TYX::CaeUtils::Tesselation(coordinates, triangles);
}
