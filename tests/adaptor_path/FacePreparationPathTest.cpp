// The face preparation steps in the order the face meshing sequence runs
// them, on the reference unit square and the plate with a circular hole, in
// meshing modes 0 (triangles) and 3 (quad-dominant): every step runs to its
// end, none answers or throws the not-built code, and the edges come out
// prepared for the face meshers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "LoadedFaceTestBase.h"
#include "ReferenceGeometry.h"
#include "qorMeshToolFactory.h"
#include "qorMultiblockFace.h"
#include "qorMultiblockShapeMarks.h"
#include "qorSurfaceDependencyMesher.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;

namespace {

struct PathCase {
    const char* name;
    ReferenceGeometry (*model)();
    int meshingMode;
    int elementShape;  // the host's element shape option behind the mode
    int sizedVertex;   // host id of a vertex with a node size control, or 0
};

std::string caseName(const ::testing::TestParamInfo<PathCase>& info) { return info.param.name; }

class FacePreparationPath : public LoadedFaceTestBase, public ::testing::WithParamInterface<PathCase> {
protected:
    // Runs one step; a code or an integer exception is recorded with its
    // step name, so that a failure names the step that stopped the path.
    void step(const char* name, const std::function<int()>& body)
    {
        int code = 0;
        try {
            code = body();
        } catch (const TYX::CaeQor::Error& error) {
            code = error.queryCode();
            thrown.push_back(name);
        } catch (int value) {
            code = value;
            thrown.push_back(name);
        }
        codes.emplace_back(name, code);
    }

    std::vector<std::pair<std::string, int>> codes;
    std::vector<std::string> thrown;
};

TEST_P(FacePreparationPath, StepsRunInSequenceWithoutAGap)
{
    const PathCase c = GetParam();
    host.meshOptions.on_queryElementShape = [c] { return c.elementShape; };
    // The host hands facets without (u, v): the library flattens them, as
    // in a real load.
    ReferenceGeometry geometry = c.model();
    geometry.withholdParameters = true;
    if (c.sizedVertex != 0)
        attributes.vertexSizes[c.sizedVertex] = {0.5, 1.0};
    use(std::move(geometry));
    qorMeshToolFactory::getInstance()->setMeshingMode(c.meshingMode);

    // Loading: every face of the model, none meshed yet.
    std::vector<IMeshFace*> all;
    for (const auto& f : model.faces())
        if (IMeshFace* face = factory().getMeshSurface(f.id, 0, 0))
            all.push_back(face);
    ASSERT_EQ(all.size(), model.faces().size());
    for (IMeshFace* face : all)
        ASSERT_FALSE(face->isMeshed());
    std::vector<IMeshFace*> meshList = all;
    const int n = static_cast<int>(all.size());
    IMeshFace** faces = all.data();

    CUtilMeshFace::qorFlattening(all);
    for (IMeshFace* face : all)
        EXPECT_NE(face->getLoadedTriangleMap(), nullptr);

    step("meshLowQualityFacesFromFacets", [&] { return qorSurfaceMesherAdaptor::meshLowQualityFacesFromFacets(meshList); });
    step("snapShortFrozenEdgeVertexNodes", [&] { return qorSurfaceMesherAdaptor::snapShortFrozenEdgeVertexNodes(n, faces); });
    step("setMinimumEdgeElementCounts", [&] { return qorSurfaceMesherAdaptor::setMinimumEdgeElementCounts(); });

    std::vector<IMeshFace*> dependents;
    std::vector<IMeshEdge*> asleep;
    step("collectFaceDependencies", [&] {
        qorSurfaceMesherAdaptor::collectFaceDependencies(n, faces, dependents, asleep);
        return 0;
    });
    EXPECT_TRUE(dependents.empty());
    EXPECT_TRUE(asleep.empty());

    step("meshEdgesOfFaces", [&] { return qorSurfaceMesherAdaptor::meshEdgesOfFaces(n, faces); });
    step("applyNodeSizeControls", [&] { return qorSurfaceMesherAdaptor::applyNodeSizeControls(n, faces); });
    step("processAsleepMatchEdges",
         [&] { return qorSurfaceMesherAdaptor::processAsleepMatchEdges(n, faces, dependents, asleep); });

    step("applyFeatureAbstractionIfSet", [&] {
        qorSurfaceMesherAdaptor::applyFeatureAbstractionIfSet(n, faces);
        return 0;
    });
    step("seedEdgesForBoundingVolumeSizes", [&] { return qorSurfaceMesherAdaptor::seedEdgesForBoundingVolumeSizes(n, faces); });

    // No face of these models depends on another: no record is current.
    EXPECT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());

    if (c.meshingMode == 3) {
        step("multiblockMarkAnalyticCylinderFaces", [&] { return multiblockMarkAnalyticCylinderFaces(n, faces); });
        step("multiblockMarkHostType14Neighbours", [&] { return multiblockMarkHostType14Neighbours(n, faces); });
        step("isMultiblockFace", [&] {
            for (IMeshFace* face : all)
                (void)isMultiblockFace(face);
            return 0;
        });
        step("removeBoxImprintSoftPoints", [&] { return removeBoxImprintSoftPoints(n, faces); });
    }

    // The boundary seeding and the general mesher's edge steps.
    step("pairFreeMatchEdges", [&] {
        const int status = qorSurfaceMesherAdaptor::pairFreeMatchEdges(n, faces);
        return status == 1 ? 0 : status;  // 1: no pair to mesh
    });
    step("seedEdgeDiscontinuities", [&] {
        qorSurfaceMesherAdaptor::seedEdgeDiscontinuities(n, faces);
        return 0;
    });

    step("generateFaceMidNodes", [&] { return qorSurfaceMesherAdaptor::generateFaceMidNodes(n, faces); });

    for (const auto& [name, code] : codes) {
        EXPECT_NE(code, 3) << name << " is not built";
        EXPECT_EQ(code, 0) << name;
    }
    EXPECT_TRUE(thrown.empty()) << (thrown.empty() ? "" : thrown.front());

    // What the preparation leaves for the face meshers: a closed hole edge
    // asks for at least six elements on triangles and four on quads; only
    // the edges at a sized vertex got nodes (the others are meshed with the
    // faces).
    std::vector<IMeshEdge*> edges(static_cast<size_t>(countEdgesOfFaces(n, faces)), nullptr);
    edges.resize(static_cast<size_t>(queryEdgesOfFaces(n, faces, edges.data())));
    ASSERT_FALSE(edges.empty());
    for (IMeshEdge* edge : edges) {
        const bool sized = c.sizedVertex != 0 && (edge->queryStartVertex()->queryAppId() == c.sizedVertex ||
                                                  edge->queryEndVertex()->queryAppId() == c.sizedVertex);
        if (sized) {
            EXPECT_GT(edge->queryNumNodes(), 0) << edge->queryAppId();
        } else {
            EXPECT_EQ(edge->queryNumNodes(), 0) << edge->queryAppId();
        }
        if (edge->queryStartVertex() == edge->queryEndVertex()) {
            EXPECT_EQ(edge->queryRequestedNodeCount(), c.elementShape == 4 ? 4 : 6) << edge->queryAppId();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    ReferenceFaces, FacePreparationPath,
    ::testing::Values(PathCase{"UnitSquareMode0", &ReferenceGeometry::unitSquare, 0, 3, 0},
                      PathCase{"UnitSquareMode3", &ReferenceGeometry::unitSquare, 3, 4, 0},
                      PathCase{"HoledPlateMode0", &ReferenceGeometry::plateWithCircularHole, 0, 3, 0},
                      PathCase{"HoledPlateMode3", &ReferenceGeometry::plateWithCircularHole, 3, 4, 0},
                      PathCase{"HoledPlateSizedCornerMode0", &ReferenceGeometry::plateWithCircularHole, 0, 3, 101},
                      PathCase{"HoledPlateSizedCornerMode3", &ReferenceGeometry::plateWithCircularHole, 3, 4, 101}),
    caseName);

}  // namespace
