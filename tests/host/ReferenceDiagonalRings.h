// Hand-built tetrahedral meshes around a diagonal edge (the element edge
// that splits a quadrilateral of a volume's skin into two triangles), with
// element faces, and the frozen face meshes a host hands over for
// quad-dominant skins.
//
// A ring: the tetrahedra (d0, d1, r k, r k+1) around the edge d0-d1, between
// the boundary faces (d0, d1, r 0) and (d0, d1, r last).  With the points
// of halfRing and d0, d1 on the z axis, the quadrilateral d0, r 0, d1,
// r last lies in the plane y = 0 and the tetrahedra on its y > 0 side.
#ifndef QOR_REFERENCE_DIAGONAL_RINGS_H
#define QOR_REFERENCE_DIAGONAL_RINGS_H

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CaeUtils_ElemMath.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReferenceHost.h"
#include "qorVolumeMesherOptions.h"

namespace qorhost {

using RingPoint = std::array<double, 3>;

struct DiagonalRing {
    INode* d0 = nullptr;
    INode* d1 = nullptr;
    std::vector<INode*> ring;
    // Tetrahedron k is (d0, d1, r k, r k+1), the last two swapped where
    // needed for a positive volume.
    std::vector<IElement*> tetrahedra;
    // The boundary triangles (d0, d1, r 0) and (d0, d1, r last), when the
    // ring was built on a face.
    std::vector<IElement*> triangles;

    IElementEdge* edge() const { return getElementEdgeBetweenNodes(d0, d1); }
};

// n points on the half circle of radius r around the z axis at height z,
// from (r, 0, z) through y > 0 to (-r, 0, z), evenly spaced.
inline std::vector<RingPoint> halfRing(int n, double r, double z = 0.0)
{
    std::vector<RingPoint> points;
    const double pi = std::acos(-1.0);
    for (int k = 0; k < n; ++k) {
        const double angle = n > 1 ? pi * k / (n - 1) : 0.0;
        // Exact end points: the quadrilateral stays in the plane y = 0.
        const double x = k == 0 ? r : k == n - 1 ? -r : r * std::cos(angle);
        const double y = (k == 0 || k == n - 1) ? 0.0 : r * std::sin(angle);
        points.push_back({x, y, z});
    }
    return points;
}

// The nine quality values of the element formula for four corners.
inline std::array<double, 9> tetraQualityOf(INode* const* corners)
{
    double xyz[12];
    for (int i = 0; i < 4; ++i)
        corners[i]->queryCoordinates(xyz + 3 * i);
    std::array<double, 9> quality{};
    TYX::CaeUtils::ElemMath::Tetrahedron::ComputeQuality(xyz, quality.data());
    return quality;
}

// Signed volume of a tetrahedron or pyramid element from its corners.
inline double solidVolumeOf(IElement* element)
{
    INode* corners[20] = {};
    const int n = element->queryKeyNodes(corners);
    double xyz[15];
    for (int i = 0; i < std::min(n, 5); ++i)
        corners[i]->queryCoordinates(xyz + 3 * i);
    double quality[9];
    if (n == 4)
        TYX::CaeUtils::ElemMath::Tetrahedron::ComputeQuality(xyz, quality);
    else if (n == 5)
        TYX::CaeUtils::ElemMath::Pyramid::ComputeQuality(xyz, quality);
    else
        return 0.0;
    return quality[0];
}

// The distinct solid elements on the element faces of the edge.
inline std::vector<IElement*> solidsAroundEdge(IElementEdge* edge)
{
    std::vector<IElement*> solids;
    if (edge == nullptr)
        return solids;
    for (IElementFace* face : edge->queryElementFaceList())
        if (face != nullptr)
            for (IElement* element : face->queryElements())
                if (element != nullptr && element->queryDimension() == 3 &&
                    std::find(solids.begin(), solids.end(), element) == solids.end())
                    solids.push_back(element);
    return solids;
}

// The elements of the volume.
inline std::vector<IElement*> elementsOfVolume(IMeshVolume* volume)
{
    std::vector<IElement*> elements(static_cast<size_t>(volume->queryNumElements()), nullptr);
    elements.resize(static_cast<size_t>(volume->getElements(elements.data())));
    return elements;
}

// Builds the ring with element faces (the volume mesher's element-face
// switch is turned on and left on).  With a face, d0, d1, r 0 and r last are
// nodes of that face and the two boundary triangles its elements, made
// before the tetrahedra ((d0, d1, r 0) first, so it is the edge's first
// face); without one, every node belongs to the volume and the edge has no
// surface elements.
inline DiagonalRing buildDiagonalRing(IMeshVolume* volume, IMeshFace* face, const RingPoint& d0, const RingPoint& d1,
                                      const std::vector<RingPoint>& ring)
{
    qorVolumeMesherOptions::getInstance()->setElementFaceSwitchOn();
    DiagonalRing built;
    auto node = [&](const RingPoint& p, bool onFace) {
        return onFace && face != nullptr ? face->createNode(p[0], p[1], p[2]) : volume->createNode(p[0], p[1], p[2]);
    };
    built.d0 = node(d0, true);
    built.d1 = node(d1, true);
    for (size_t k = 0; k < ring.size(); ++k)
        built.ring.push_back(node(ring[k], k == 0 || k + 1 == ring.size()));
    if (face != nullptr && ring.size() >= 2) {
        INode* first[3] = {built.d0, built.d1, built.ring.front()};
        INode* last[3] = {built.d0, built.d1, built.ring.back()};
        built.triangles.push_back(face->addTria(first, false));
        built.triangles.push_back(face->addTria(last, false));
    }
    for (size_t k = 0; k + 1 < built.ring.size(); ++k) {
        INode* corners[4] = {built.d0, built.d1, built.ring[k], built.ring[k + 1]};
        if (tetraQualityOf(corners)[0] < 0.0)
            std::swap(corners[2], corners[3]);
        built.tetrahedra.push_back(volume->createTetra(corners));
    }
    return built;
}

// Frozen face meshes as the host's mesh-face support hands them over, per
// face host id: per element its node count and eight labels (-1 for a
// mid-node the host dropped; unused places -1 too), one order per face.
struct HostFrozenFaceMesh {
    std::vector<std::vector<int>> elements;
    int order = 1;

    void add(std::vector<int> labels) { elements.push_back(std::move(labels)); }
};

struct ReferenceFrozenFaceMeshes {
    std::map<int, HostFrozenFaceMesh> faces;

    // Sets the host's frozen-face answers (the table must outlive the
    // host's use); other faces are not frozen.
    void install(ReferenceHost& host) const
    {
        host.meshFace.on_isFaceFrozen = [this](int id) { return faces.count(id) > 0; };
        host.meshFace.on_queryNumFrozenElements = [this](int id) {
            auto it = faces.find(id);
            return it == faces.end() ? 0 : static_cast<int>(it->second.elements.size());
        };
        host.meshFace.on_getFrozenElements = [this](int id, int* ids, int* counts, int* labels, int* order) {
            auto it = faces.find(id);
            if (it == faces.end())
                return 0;
            const HostFrozenFaceMesh& mesh = it->second;
            for (size_t e = 0; e < mesh.elements.size(); ++e) {
                if (ids != nullptr)
                    ids[e] = static_cast<int>(e) + 1;
                if (counts != nullptr)
                    counts[e] = static_cast<int>(mesh.elements[e].size());
                if (labels != nullptr)
                    for (size_t k = 0; k < 8; ++k)
                        labels[8 * e + k] = k < mesh.elements[e].size() ? mesh.elements[e][k] : -1;
            }
            if (order != nullptr)
                *order = mesh.order;
            return static_cast<int>(mesh.elements.size());
        };
    }
};

}  // namespace qorhost

#endif
