// Mapped grids of a face with curved sides at sizes down to a fraction of
// the sides' facet sag: the quarter annulus through the map entry and the
// face road with attempt mapping, in three units.  The edge nodes lie on
// the true arcs; the grid's first rows must stay inside the face.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FaceMeshAudit.h"
#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {
using qorhost::ReferenceGeometry;

struct GridCase {
    double size;
    double scale;
    bool faceRoad;
};

TEST(MapCurvedSides, TheQuarterAnnulusIsAnUnfoldedGridAtEverySizeAndUnit)
{
    // Sizes below the inner arc's sag (0.0048) folded the first rows.
    const GridCase cases[] = {
        {0.2, 1.0, false},   {0.01, 1.0, false}, {0.002, 1.0, false}, {0.003, 1e-6, false},
        {0.003, 1e6, false}, {0.2, 1.0, true},   {0.01, 1.0, true},
    };
    for (const GridCase& c : cases) {
        const std::string what = "size " + std::to_string(c.size) + " at " + std::to_string(c.scale) +
                                 (c.faceRoad ? ", face road" : ", map entry");
        SCOPED_TRACE(what);
        const ReferenceGeometry model = ReferenceGeometry::quarterAnnulus().scaled(c.scale);
        qorhost::ReferenceMeshOptions options = qorhost::FlatRun::plateOptions();
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 3;
        options.defaultFaceSize = c.size * c.scale;
        auto run = std::make_unique<qorhost::FlatRun>(model, options);
        if (c.faceRoad)
            run->host().meshOptions.on_queryAttemptMapping = [] { return true; };
        ASSERT_EQ(run->init(), 0);
        const ReferenceGeometry::Face& face = model.faces().front();
        int id = face.id;
        const int code = c.faceRoad ? qorMeshFaces(1, &id) : qorMapMeshFaces(1, &id);
        ASSERT_EQ(code, 0);
        // The face road may leave the face to the free mesher; the map
        // entry maps it.
        const bool mapped = qorWasFaceMappedMeshed(id) == 1;
        EXPECT_TRUE(mapped || c.faceRoad);
        // Every element turned as the face, the areas summing to what the
        // edge meshes enclose, conforming to them, no unused node.
        const qorhost::FaceMeshAudit audit = qorhost::auditPlanarFaceMesh(model, id);
        EXPECT_TRUE(audit.soundAnyShape()) << audit.describe();
        if (!mapped) {
            run.reset();
            qorEnd();
            continue;
        }
        EXPECT_EQ(audit.quads, audit.elements);
        // An m x n grid on (m + 1)(n + 1) nodes: m along the bottom and
        // the top side, n along the arcs.
        const auto& edges = face.loops[0].edges;
        const int m = qorQueryNumEdgeNodes(edges[0]) - 1;
        const int n = qorQueryNumEdgeNodes(edges[1]) - 1;
        EXPECT_EQ(qorQueryNumEdgeNodes(edges[2]) - 1, m);
        EXPECT_EQ(qorQueryNumEdgeNodes(edges[3]) - 1, n);
        EXPECT_EQ(audit.elements, m * n);
        EXPECT_EQ(qorQueryNumFaceNodes(id), (m + 1) * (n + 1));
        run.reset();
        qorEnd();
    }
}
}  // namespace
