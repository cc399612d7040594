// A reference model meshed through the flat interface, with a scripted
// analysis support, for the adaptive remeshers: the faces' meshes read back
// and the library's face objects at hand.
#ifndef QOR_TEST_ADAPTIVE_FIXTURE_H
#define QOR_TEST_ADAPTIVE_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshFace.h"
#include "ReferenceAnalysis.h"
#include "ReferenceFlatRun.h"
#include "ReferenceHostTables.h"
#include "qor/qor.h"
#include "qor/qor_polycontainer.h"

namespace adaptivetest {

// A face's mesh as the host reads it.
struct FaceMesh {
    // Keyed by the absolute node id, which is also what `elements` holds, so the lookups with at()
    // below find their node and throw on an id that was not read.
    std::map<int, std::array<double, 3>> nodes;
    std::vector<int> elementIds;
    // Runs parallel to elementIds: entry k holds the corners of element elementIds[k], in order
    // round the element.
    std::vector<std::vector<int>> elements;

    // Shoelace sum over x and y; z is ignored, so it suits only meshes parallel to the xy plane.
    // The square (0,0), (1,0), (1,1), (0,1) adds 0 + 0.5 + 0.5 + 0 = 1. A clockwise element counts
    // negative.
    double area() const
    {
        double sum = 0.0;
        for (const auto& e : elements)
            for (size_t k = 0; k < e.size(); ++k) {
                const auto& p = nodes.at(e[k]);
                const auto& q = nodes.at(e[(k + 1) % e.size()]);
                sum += 0.5 * (p[0] * q[1] - q[0] * p[1]);
            }
        return sum;
    }
    bool allPositive() const
    {
        for (const auto& e : elements) {
            double twice = 0.0;
            for (size_t k = 0; k < e.size(); ++k) {
                const auto& p = nodes.at(e[k]);
                const auto& q = nodes.at(e[(k + 1) % e.size()]);
                twice += p[0] * q[1] - q[0] * p[1];
            }
            // Written as a negation so that a NaN coordinate fails too, as does an element of zero
            // area. A mesh without elements passes.
            if (!(twice > 0.0))
                return false;
        }
        return true;
    }
    // Every element edge in at most two elements, and the open ones count.
    bool conforming(int* open) const
    {
        std::map<std::pair<int, int>, int> uses;
        for (const auto& e : elements)
            for (size_t k = 0; k < e.size(); ++k) {
                int a = e[k], b = e[(k + 1) % e.size()];
                // Sorting the ends makes both directions one key: 7-3 and 3-7 each count for (3,
                // 7).
                ++uses[{std::min(a, b), std::max(a, b)}];
            }
        int n = 0;
        for (const auto& u : uses) {
            // Returns before `open` is written, so the caller's count is only meaningful when the
            // answer is true.
            if (u.second > 2)
                return false;
            n += u.second == 1;
        }
        if (open)
            *open = n;
        return true;
    }
};

inline FaceMesh readFaceMesh(int faceId)
{
    FaceMesh mesh;
    const int nNodes = qorQueryNumFaceNodes(faceId);
    // A negative count is taken as 0, and the extra entry keeps the buffers from being empty, so
    // data() points at real storage even for a face without nodes.
    std::vector<int> ids(static_cast<size_t>(std::max(nNodes, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
    // The sign of an id is dropped here and again for the element corners; both must agree or the
    // corners would not be found in `nodes`.
    for (int k = 0; k < got; ++k)
        mesh.nodes[std::abs(ids[static_cast<size_t>(k)])] = {xyz[3 * k], xyz[3 * k + 1], xyz[3 * k + 2]};
    const int nElements = qorQueryNumFaceElements(faceId);
    // Each element owns eight slots of `conn`, whatever its corner count: the corners of element 2
    // start at slot 16.
    std::vector<int> eids(static_cast<size_t>(std::max(nElements, 0)) + 1), counts(eids.size()), conn(8 * eids.size());
    const int written = qorQueryFaceElements(faceId, eids.data(), counts.data(), conn.data());
    for (int e = 0; e < written; ++e) {
        mesh.elementIds.push_back(eids[static_cast<size_t>(e)]);
        std::vector<int> corners;
        for (int k = 0; k < counts[static_cast<size_t>(e)] && k < 8; ++k)
            corners.push_back(std::abs(conn[static_cast<size_t>(8 * e + k)]));
        mesh.elements.push_back(corners);
    }
    return mesh;
}

class AdaptiveTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The library is ended first, then the container access is unregistered, and only then
        // deleted, so the library never holds a deleted one. The flag spares a test that failed
        // before the start.
        if (m_bStarted)
            qorEnd();
        qorPolyContainerAccessInit(nullptr);
        if (m_pzAccess)
            qorDeletePolyContainerAccess(m_pzAccess);
    }

    // Installs the model (shape 3 triangles, 4 quadrilaterals; the 2-D mesher
    // option 5 for triangles, 0 for quadrilaterals unless given) and the
    // analysis record, starts the library (without an analysis support when
    // asked) and meshes every face; the meshing code.
    int meshModel(qorhost::ReferenceGeometry model, int shape = 3, bool withAnalysis = true, double size = 1.0,
                  int mesherOption = -1)
    {
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = shape;
        options.faceElementType = shape;
        // Zero is a real option, so a negative value stands for "not given".
        options.mesherOption = mesherOption >= 0 ? mesherOption : (shape == 3 ? 5 : 0);
        options.defaultFaceSize = size;
        m_pzRun = std::make_unique<qorhost::FlatRun>(std::move(model), options);
        // Installed even without analysis support; that case differs only in the null table passed
        // to qorInit.
        m_zAnalysis.install(m_pzRun->host());
        m_pzAccess = qorCreatePolyContainerAccess();
        qorPolyContainerAccessInit(m_pzAccess);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(m_pzRun->host());
        qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                &t.meshVolume, &t.repairVolume, withAnalysis ? &t.analysis : nullptr, &t.errorHandler, &t.debug,
                &t.element, &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr);
        // Set before meshing, so that TearDown ends the library even when the meshing fails.
        m_bStarted = true;
        return qorMeshFaces(static_cast<int>(faceIds().size()), faceIds().data());
    }

    // Needs a run: m_pzRun is null until meshModel or the test has created one.
    std::vector<int>& faceIds() { return m_pzRun->faceIds(); }
    IMeshFace* face(int id) { return CAppWorkSpace::getInstance()->findMeshFace(id); }
    std::vector<IMeshFace*> faces()
    {
        std::vector<IMeshFace*> out;
        for (int id : faceIds())
            out.push_back(face(id));
        return out;
    }

    // Every node of the faces' meshes (as the host reads them) at `value`.
    void giveNodes(const std::vector<int>& ids, double value)
    {
        // Appends to the record without looking for duplicates, so a node on an edge shared by two
        // listed faces is entered once for each. Within a face the ids come in ascending order,
        // from the map.
        for (int id : ids) {
            for (const auto& n : readFaceMesh(id).nodes) {
                m_zAnalysis.nodeIds.push_back(n.first);
                m_zAnalysis.values.push_back(value);
            }
        }
    }

    // The installed hooks read this record as it stands, so values set after meshModel still take
    // effect. Declared before m_pzRun, it is destroyed after the host that refers to it.
    qorhost::ReferenceAnalysis m_zAnalysis;
    std::unique_ptr<qorhost::FlatRun> m_pzRun;
    QOR_PolyContainerAccess* m_pzAccess = nullptr;
    bool m_bStarted = false;
};

}  // namespace adaptivetest

#endif
