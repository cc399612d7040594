// A host size pair on a corner of the plate with a circular hole, meshed
// through the flat interface with the model in other units: the corner's
// size and reach are read in the model's unit, so the plate at 1e-6 or 1e6
// gets the edge meshes (node for node) and the face mesh it gets at 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "ReferenceFlatRun.h"
#include "ReferenceHardPoints.h"
#include "ReferenceMeshAttributes.h"
#include "qor/qor.h"

namespace {

constexpr int kSizedCorner = 101;
constexpr int kSizedFace = 301;

struct SizedPlateMesh {
    int code = -1;
    std::map<int, int> edgeNodes;  // host edge id -> nodes of its mesh
    std::vector<double> edgePlaces;  // the edge nodes' coordinates over the scale
    int faceNodes = 0;
    int faceElements = 0;
    int unusedNodes = 0;  // face nodes no element names
};

// Where the host sizes the plate: nowhere, at the corner, at a hard point
// in the middle of the bottom edge.
enum class Sizing { None, Corner, HardPoint };

constexpr int kSizedHardPoint = 9001;

SizedPlateMesh meshSizedPlate(double scale, Sizing sizing, int shape = 3)
{
    qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
    options.defaultFaceSize = 2.0 * scale;
    options.elementShape = shape;
    options.faceElementType = shape;
    qorhost::FlatRun run(qorhost::ReferenceGeometry::plateWithCircularHole().scaled(scale), options);
    qorhost::ReferenceMeshAttributes attributes;
    if (sizing == Sizing::Corner)
        attributes.vertexSizes[kSizedCorner] = {0.5 * scale, 1.0 * scale};
    attributes.install(run.host());
    qorhost::ReferenceHardPoints hardPoints;
    if (sizing == Sizing::HardPoint) {
        hardPoints.edgeHardPoints[201] = {{kSizedHardPoint, {5.0 * scale, 0.0, 0.0}}};
        run.host().meshOptions.on_queryEntitySizePair = [scale](int key, double* size, double* reach) {
            if (key != kSizedHardPoint)
                return false;
            *size = 0.3 * scale;
            *reach = 1.0 * scale;
            return true;
        };
    }
    hardPoints.install(run.host());
    SizedPlateMesh mesh;
    if (run.init() != 0)
        return mesh;
    mesh.code = qorMeshFaces(static_cast<int>(run.faceIds().size()), run.faceIds().data());
    for (int edge : run.edgeIds()) {
        const int n = qorQueryNumEdgeNodes(edge);
        mesh.edgeNodes[edge] = n;
        std::vector<int> nodeIds(static_cast<size_t>(std::max(n, 0)) + 1), extra(4 * nodeIds.size());
        std::vector<double> places(3 * nodeIds.size());
        const int k = n > 0 ? qorQueryEdgeNodes(edge, nodeIds.data(), places.data(), extra.data()) : 0;
        for (int i = 0; i < 3 * k; ++i)
            mesh.edgePlaces.push_back(places[static_cast<size_t>(i)] / scale);
    }
    mesh.faceNodes = qorQueryNumFaceNodes(kSizedFace);
    mesh.faceElements = qorQueryNumFaceElements(kSizedFace);
    std::vector<int> ids(static_cast<size_t>(std::max(mesh.faceNodes, 0)) + 1);
    std::vector<double> xyz(3 * ids.size()), uv(2 * ids.size());
    const int got = qorQueryFaceNodes(kSizedFace, ids.data(), xyz.data(), uv.data());
    std::vector<int> elements(static_cast<size_t>(std::max(mesh.faceElements, 0)) + 1), counts(elements.size()),
        rows(8 * elements.size());
    const int written = qorQueryFaceElements(kSizedFace, elements.data(), counts.data(), rows.data());
    std::set<int> used;
    for (int e = 0; e < written; ++e)
        for (int k = 0; k < counts[static_cast<size_t>(e)] && k < 8; ++k)
            used.insert(rows[static_cast<size_t>(8 * e + k)]);
    for (int i = 0; i < got; ++i)
        mesh.unusedNodes += used.count(ids[static_cast<size_t>(i)]) == 0 ? 1 : 0;
    qorEnd();
    return mesh;
}

TEST(NodeSizeControlScales, HostSizesMeshAlikeInEveryUnit)
{
    struct Case {
        const char* name;
        Sizing sizing;
        int shape;
    };
    for (const Case& c : {Case{"corner, triangles", Sizing::Corner, 3}, Case{"corner, quadrilaterals", Sizing::Corner, 4},
                          Case{"hard point, triangles", Sizing::HardPoint, 3}}) {
        SCOPED_TRACE(c.name);
        const SizedPlateMesh plain = meshSizedPlate(1.0, Sizing::None, c.shape);
        const SizedPlateMesh reference = meshSizedPlate(1.0, c.sizing, c.shape);
        ASSERT_EQ(plain.code, 0);
        ASSERT_EQ(reference.code, 0);
        EXPECT_EQ(reference.unusedNodes, 0);
        // The host's size shows at scale 1: a finer bottom edge.
        EXPECT_GT(reference.edgeNodes.at(201), plain.edgeNodes.at(201));
        for (double scale : {1e-6, 1e-3, 1e3, 1e6}) {
            SCOPED_TRACE(scale);
            const SizedPlateMesh mesh = meshSizedPlate(scale, c.sizing, c.shape);
            ASSERT_EQ(mesh.code, 0);
            EXPECT_EQ(mesh.edgeNodes, reference.edgeNodes);
            ASSERT_EQ(mesh.edgePlaces.size(), reference.edgePlaces.size());
            for (size_t i = 0; i < mesh.edgePlaces.size(); ++i)
                EXPECT_NEAR(mesh.edgePlaces[i], reference.edgePlaces[i], 1e-6) << i;
            EXPECT_EQ(mesh.faceNodes, reference.faceNodes);
            EXPECT_EQ(mesh.faceElements, reference.faceElements);
            EXPECT_EQ(mesh.unusedNodes, 0);
        }
    }
}

}  // namespace
