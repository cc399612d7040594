// The structured mesh of a sweep wall face: the cases in which the face is
// not a wall between a source and a target loop answer 1 and build nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "MeshGeometryTestBase.h"
#include "qorSurfaceDependencyMesher.h"

namespace {

using qorhost::ReferenceGeometry;

// A 10 x 10 plate with two square holes: three loops.
ReferenceGeometry plateWithTwoHoles()
{
    ReferenceGeometry g;
    auto square = [&g](double x0, double y0, double side, bool hole) {
        const int v[4] = {g.addVertex(x0, y0, 0), g.addVertex(x0 + side, y0, 0),
                          g.addVertex(x0 + side, y0 + side, 0), g.addVertex(x0, y0 + side, 0)};
        int e[4];
        for (int k = 0; k < 4; ++k)
            e[k] = g.addLine(v[k], v[(k + 1) % 4], 2);
        ReferenceGeometry::LoopSpec loop;
        if (hole)
            for (int k = 3; k >= 0; --k)
                loop.push_back({e[k], -1});
        else
            for (int k = 0; k < 4; ++k)
                loop.push_back({e[k], 1});
        return loop;
    };
    const ReferenceGeometry::LoopSpec outer = square(0, 0, 10, false);
    const ReferenceGeometry::LoopSpec first = square(2, 2, 2, true);
    const ReferenceGeometry::LoopSpec second = square(6, 6, 2, true);
    g.addPlanarFace({outer, first, second});
    return g;
}

class WallFaceMapping : public MeshGeometryTestBase {
protected:
    IMeshFace* faceOf(ReferenceGeometry geometry)
    {
        use(std::move(geometry));
        return factory().getMeshSurface(model.faces()[0].id, 0, 0);
    }
};

}  // namespace

TEST_F(WallFaceMapping, FacesThatAreNoWallAnswerOneAndBuildNothing)
{
    struct Case {
        std::string name;
        std::function<ReferenceGeometry()> geometry;
        int loops;
        int layers;
        bool nullLayers;
    };
    const std::vector<Case> cases = {
        {"one loop", ReferenceGeometry::unitSquare, 1, 2, false},
        {"three loops", plateWithTwoHoles, 3, 2, false},
        {"no layer", ReferenceGeometry::squarePlateWithSquareHole, 2, 0, false},
        {"negative layers", ReferenceGeometry::squarePlateWithSquareHole, 2, -1, false},
        {"no layer count", ReferenceGeometry::squarePlateWithSquareHole, 2, 0, true},
        // Two loops and layers, but no source/target dependency is set.
        {"no dependency", ReferenceGeometry::squarePlateWithSquareHole, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        IMeshFace* face = faceOf(c.geometry());
        ASSERT_NE(face, nullptr);
        ASSERT_EQ(face->queryNumLoops(), c.loops);
        ASSERT_FALSE(qorSurfaceDependencyMesher::getInstance()->hasDependencyObject());
        const int nodesBefore = CFeWorkSpace::getInstance()->queryNodeCount();
        const int mesherBefore = face->queryMesherUsed();
        int layers = c.layers;
        EXPECT_EQ(CUtilMeshFace::mapMeshWallFace(face, c.nullLayers ? nullptr : &layers), 1);
        EXPECT_EQ(layers, c.layers);
        EXPECT_EQ(face->queryNumElements(), 0);
        EXPECT_EQ(face->queryNumNodes(), 0);
        EXPECT_EQ(CFeWorkSpace::getInstance()->queryNodeCount(), nodesBefore);
        EXPECT_EQ(face->queryMesherUsed(), mesherBefore);
    }
}
