// Corners of a face's single loop, and the contour display it shows them
// through.
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "CUtilMeshFace.h"
#include "FaceBoundaryNodes.h"
#include "FacadeFromFacets.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "PlanarDebugDisplay.h"

using qorhost::ReferenceGeometry;

namespace {

// Tests corner detection on a single loop, then the host settings that decide whether a contour is
// drawn. For corners, faceOf turns a model into a mesh face with facet data and optional nodes,
// and a table gives the expected answer per shape. The display tests build no face: they set the
// host's debug fields, call displayMeshContours2D and read back the recorded drawings and
// questions.
constexpr double kTwoPi = 6.283185307179586;

// A circle of 48 nodes turns by 7.5 degrees at each: no corner at 10.
ReferenceGeometry disc()
{
    ReferenceGeometry g;
    const int v = g.addVertex(3, 0, 0);
    // The arc starts and ends at the same vertex, so one edge closes the loop. As the expected
    // answer is false, that vertex must not count as a corner.
    const int circle = g.addArc(v, v, {0, 0, 0}, {0, 0, 1}, kTwoPi, 48);
    g.addPlanarFace({{{circle, 1}}});
    return g;
}

class LoopCornersTest : public MeshGeometryTestBase {
protected:
    // The model's face with its facet map and, when asked, boundary nodes.
    IMeshFace* faceOf(ReferenceGeometry geometry, bool withNodes)
    {
        // Must come first: the lines below read the face id and facets from the model.
        use(std::move(geometry));
        IMeshFace* face = factory().getMeshSurface(model.faces()[0].id, 0, 0);
        if (face == nullptr)
            return nullptr;
        face->setElementSize(1.0);
        ITriangleMap* map = qorhost::facadeFromFacets(model.faces()[0], model.faces()[0].id);
        face->setLoadedTriangleMap(map);
        if (withNodes) {
            // Boundary nodes with their (u, v): the plane's (x, y).
            qorhost::placeBoundaryNodes(face, model);
            for (IMeshLoop* loop : loopsOf(face))
                for (INode* node : qorhost::loopNodes(loop)) {
                    const std::array<double, 3> p = node->queryCoordinates();
                    // Dropping z works only because the faces used here lie in the plane z = 0.
                    // The location is stored for this face, so the face is passed along.
                    node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), p[0], p[1]);
                }
        }
        return face;
    }
};

}  // namespace

TEST_F(LoopCornersTest, CornersOfASingleLoop)
{
    struct Case {
        const char* name;
        ReferenceGeometry geometry;
        bool withNodes;
        bool corners;
    };
    // The clockwise square checks that the turning direction does not matter. The last row repeats
    // the first square without nodes, so only their absence can change the answer.
    const Case cases[] = {
        {"square", ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 4), true, true},
        {"square, clockwise node order", ReferenceGeometry::planarPolygon({{0, 0}, {0, 4}, {4, 4}, {4, 0}}, 4), true,
         true},
        {"L-shape", ReferenceGeometry::lShapedPlate(), true, true},
        {"circle", disc(), true, false},
        {"no nodes", ReferenceGeometry::planarPolygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}, 4), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts afresh, so no face or node of the row before can affect it.
        restart();
        IMeshFace* face = faceOf(c.geometry, c.withNodes);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(CUtilMeshFace::hasLoopCorners(face, loopsOf(face).at(0)), c.corners);
    }
    EXPECT_FALSE(CUtilMeshFace::hasLoopCorners(nullptr, nullptr));
}

// The loop is shown as a contour when the host's display is on: the first
// contour without a question, the next after one; "no" stops them all.
TEST_F(LoopCornersTest, ContoursAreShownUntilTheHostSaysNo)
{
    host.debug.debugDisplay = true;
    host.debug.debugLevel = 2;
    host.debug.questionAnswer = 7;  // no
    const int ids[3] = {1, 2, 3};
    const double u[3] = {0.0, 1.0, 0.0};
    const double v[3] = {0.0, 0.0, 1.0};

    // -1 marks "not written", which tells an untouched flag from an answer of 0 or 1.
    int shown = -1;
    displayMeshContours2D(3, ids, u, v, nullptr, &shown);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(host.debug.questions.empty());
    ASSERT_EQ(host.debug.drawings.size(), 1u);
    EXPECT_EQ(host.debug.drawings[0].operation, "displayPolyline");
    EXPECT_EQ(host.debug.drawings[0].ids, std::vector<int>({1, 2, 3}));
    // Coordinates are recorded as u, v pairs: (0, 0), (1, 0), (0, 1).
    EXPECT_EQ(host.debug.drawings[0].points, std::vector<double>({0.0, 0.0, 1.0, 0.0, 0.0, 1.0}));

    displayMeshContours2D(3, ids, u, v, nullptr, &shown);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(host.debug.questions, std::vector<std::string>({"Display mesh countours ?"}));
    EXPECT_EQ(host.debug.drawings.size(), 1u);

    // Without this reset, the 0 from the second call would hide whether the third one wrote the
    // flag.
    shown = -1;
    displayMeshContours2D(3, ids, u, v, nullptr, &shown);
    EXPECT_EQ(shown, -1);
    EXPECT_EQ(host.debug.questions.size(), 1u);
    EXPECT_EQ(host.debug.drawings.size(), 1u);
}

TEST_F(LoopCornersTest, NothingIsShownWithoutTheHostsDisplay)
{
    // Same level as in the test above, with debugDisplay left alone, so the level by itself must
    // not cause drawing.
    host.debug.debugLevel = 2;
    const int ids[3] = {1, 2, 3};
    const double u[3] = {0.0, 1.0, 0.0};
    const double v[3] = {0.0, 0.0, 1.0};
    int shown = -1;
    displayMeshContours2D(3, ids, u, v, nullptr, &shown);
    EXPECT_EQ(shown, -1);
    EXPECT_TRUE(host.debug.drawings.empty());
    EXPECT_TRUE(host.debug.questions.empty());
}
