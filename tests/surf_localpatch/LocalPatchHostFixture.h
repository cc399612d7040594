// A host that meshes the plate with a circular hole (10 x 10, hole radius 2
// about (5, 5)) with triangles through the flat interface, lends the library
// its poly container, names a patch of the face mesh as the face's frozen
// element labels and reads the mesh back before and after a local patch
// remesh.
#ifndef QOR_TEST_LOCAL_PATCH_HOST_FIXTURE_H
#define QOR_TEST_LOCAL_PATCH_HOST_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "PolyContainerEigen.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceHostTables.h"
#include "ReferenceMeshOptions.h"
#include "ReferencePatchElements.h"
#include "qor/qor.h"

namespace localpatch {

struct Point {
    double x = 0.0, y = 0.0, z = 0.0;
};

// A face mesh as the host reads it: nodes by id, elements by id (corner
// node ids in order).
struct FaceMesh {
    std::map<int, Point> nodes;
    std::map<int, std::vector<int>> elements;
    std::map<int, int> nodeCounts;  // all nodes of each element

    Point centroid(int element) const
    {
        Point c;
        const std::vector<int>& ids = elements.at(element);
        for (int id : ids) {
            c.x += nodes.at(id).x;
            c.y += nodes.at(id).y;
        }
        c.x /= static_cast<double>(ids.size());
        c.y /= static_cast<double>(ids.size());
        return c;
    }
    // Signed area about +z of a triangle (or of a quadrilateral's polygon).
    double area(int element) const
    {
        const std::vector<int>& ids = elements.at(element);
        double twice = 0.0;
        for (size_t k = 0; k < ids.size(); ++k) {
            const Point& a = nodes.at(ids[k]);
            const Point& b = nodes.at(ids[(k + 1) % ids.size()]);
            twice += a.x * b.y - b.x * a.y;
        }
        return 0.5 * twice;
    }
    double totalArea() const
    {
        double sum = 0.0;
        for (const auto& [id, nodesOfElement] : elements)
            sum += area(id);
        return sum;
    }
    std::set<int> nodesOf(const std::set<int>& chosen) const
    {
        std::set<int> out;
        for (int e : chosen)
            out.insert(elements.at(e).begin(), elements.at(e).end());
        return out;
    }
};

class LocalPatchHost : public ::testing::Test {
protected:
    static constexpr int kFace = 0;  // index of the plate in the model

    void SetUp() override
    {
        model = qorhost::ReferenceGeometry::plateWithCircularHole();
        model.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 1.0;
        options.install(host);
        if (withContainer)
            TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        const qorhost::ReferenceHostTables& t = qorhost::serveThroughTables(host);
        ASSERT_EQ(qorInit(&t.vertex, &t.edge, &t.face, &t.volume, &t.meshVertex, &t.meshEdge, &t.meshFace, &t.patch,
                          &t.meshVolume, &t.repairVolume, &t.analysis, &t.errorHandler, &t.debug, &t.element,
                          &t.meshOptions, &t.hybridMesher, &t.blOptions, nullptr, nullptr, nullptr),
                  0);
        faceId = model.faces()[kFace].id;
    }

    void TearDown() override
    {
        qorEnd();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    }

    FaceMesh readFace() const
    {
        FaceMesh mesh;
        const int n = qorQueryNumFaceNodes(faceId);
        std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
        std::vector<double> xyz(3 * ids.size(), 0.0);
        std::vector<double> uv(2 * ids.size(), 0.0);
        const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
        for (int i = 0; i < got && i < n; ++i)
            mesh.nodes[std::abs(ids[i])] = {xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]};
        const int m = qorQueryNumFaceElements(faceId);
        std::vector<int> elementIds(static_cast<size_t>(std::max(m, 0)) + 1, 0);
        std::vector<int> counts(elementIds.size(), 0);
        std::vector<int> connectivity(8 * elementIds.size(), 0);
        const int gotElements = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
        for (int e = 0; e < gotElements && e < m; ++e) {
            // Corners only: a second-order element lists each mid-side node
            // after the corner that starts its side.
            const int step = counts[e] == 6 || counts[e] == 8 ? 2 : 1;
            std::vector<int>& list = mesh.elements[elementIds[e]];
            for (int k = 0; k < counts[e] && k < 8; k += step)
                list.push_back(std::abs(connectivity[8 * e + k]));
            mesh.nodeCounts[elementIds[e]] = counts[e];
        }
        return mesh;
    }

    // The elements whose corners all lie within radius of (cx, cy).
    static std::set<int> elementsWithin(const FaceMesh& mesh, double cx, double cy, double radius)
    {
        std::set<int> out;
        for (const auto& [id, ids] : mesh.elements) {
            bool inside = true;
            for (int node : ids)
                inside = inside && std::hypot(mesh.nodes.at(node).x - cx, mesh.nodes.at(node).y - cy) <= radius;
            if (inside)
                out.insert(id);
        }
        return out;
    }

    // The elements with a corner within radius of (cx, cy).
    static std::set<int> elementsTouching(const FaceMesh& mesh, double cx, double cy, double radius)
    {
        std::set<int> out;
        for (const auto& [id, ids] : mesh.elements)
            for (int node : ids)
                if (std::hypot(mesh.nodes.at(node).x - cx, mesh.nodes.at(node).y - cy) <= radius)
                    out.insert(id);
        return out;
    }

    void namePatch(const std::set<int>& patch)
    {
        patchElements.labels[faceId] = std::vector<int>(patch.begin(), patch.end());
        patchElements.install(host);
    }

    int remesh(QOR_TzLocalMappedHoleData target = {0, 0, 0.0})
    {
        int id = faceId;
        return qorLocalPatchRemesh(1, &id, &target);
    }

    bool withContainer = true;
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
    qorhost::ReferencePatchElements patchElements;
    TYX::PolyContainer::EigenPolyContainerAccess container;
    int faceId = 0;
};

// Element edges of the mesh by their node pair (smaller id first) with the
// number of elements using each.
inline std::map<std::pair<int, int>, int> elementEdgeUses(const FaceMesh& mesh)
{
    std::map<std::pair<int, int>, int> uses;
    for (const auto& [id, ids] : mesh.elements)
        for (size_t k = 0; k < ids.size(); ++k) {
            const int a = ids[k];
            const int b = ids[(k + 1) % ids.size()];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    return uses;
}

}  // namespace localpatch

#endif
