// The face form of the planar hand-over: a plate whose edges the library
// meshed, its loops handed to the library's generator with the face's
// (u,v), the mesh stored on the face; the face's interior points come in as
// one-node loops.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "I2DLinMeshGen.h"
#include "IMeshFace.h"
#include "PlanarFaceHarness.h"
#include "PlanarLoopTestBase.h"
#include "qorLoopTraversal.h"

namespace nlplanar {
namespace {

class FaceForm : public PlanarLoopTest {
protected:
    IMeshFace* loadPlate(qorhost::ReferencePlate plate, double spacing)
    {
        use(qorhost::referencePlate(plate));
        const int faceId = model.faces().front().id;
        qorhost::setFaceEdgeSize(attributes, model, faceId, spacing);
        EXPECT_EQ(qorhost::meshFaceEdges(factory(), model, faceId), 0);
        return factory().getMeshSurface(faceId, 0, 0);
    }
    // The face's loops with (u,v) = (x, y) (the plates lie in z = 0), handed
    // to the library's generator as triangles of size 1 and stored on the
    // face; the mesh must cover the plate with one orientation.
    std::vector<IElement*> meshPlate(IMeshFace* face, double plateArea)
    {
        std::vector<IMeshLoop*> loops = loopsOf(face);
        for (IMeshLoop* loop : loops) {
            std::vector<INode*> nodes(static_cast<size_t>(countLoopNodes(loop, false)));
            nodes.resize(static_cast<size_t>(getLoopNodesFiltered(loop, nodes.data())));
            for (INode* node : nodes) {
                const auto p = node->queryCoordinates();
                node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), p[0], p[1]);
            }
        }
        std::unique_ptr<I2DLinMeshGen> generator(create2DMeshGenerator(0));
        EXPECT_NE(generator, nullptr);
        if (!generator)
            return {};
        mesher.prepareGenerator(generator.get(), face->queryAppId());
        {
            PlanarMesher::SizeControlScope scope(&mesher);
            EXPECT_EQ(mesher.set2DMeshLoops(face, static_cast<int>(loops.size()), loops.data(), generator.get(), map,
                                            3, 1.0),
                      0);
            EXPECT_EQ(mesher.set2DMeshConstraint(face, generator.get(), map), 0);
            EXPECT_EQ(generator->Generate(), 0);
            EXPECT_EQ(mesher.store2DMesh(face, generator.get(), map, 3), 0);
        }
        const std::vector<IElement*> elements = faceElements(face);
        EXPECT_FALSE(elements.empty());
        double area = 0.0;
        int sign = 0;
        for (IElement* e : elements) {
            EXPECT_EQ(e->queryNodeVector().size(), 3u);
            const double a = twiceAreaXY(e);
            if (sign == 0)
                sign = a > 0.0 ? 1 : -1;
            EXPECT_GT(sign * a, 0.0);
            area += 0.5 * a;
        }
        EXPECT_NEAR(std::fabs(area), plateArea, 1e-6);
        return elements;
    }
    std::vector<IElement*> faceElements(IMeshFace* face)
    {
        std::vector<IElement*> out(static_cast<size_t>(face->queryNumElements()));
        out.resize(static_cast<size_t>(face->getElements(out.data())));
        return out;
    }
};

// The plate meshed through the hand-over: triangles of one orientation
// covering the plate; answers the face's elements.
TEST_F(FaceForm, PlateWithAHoleMeshesOverItsEdgeNodes)
{
    IMeshFace* face = loadPlate(qorhost::ReferencePlate::SquareHole, 1.0);
    ASSERT_NE(face, nullptr);
    meshPlate(face, qorhost::referencePlateData(qorhost::ReferencePlate::SquareHole).area);
    // The loop nodes took indices 1 .. 56 in loop order (40 outer, 16 hole).
    ASSERT_GE(map.size(), 56u);
    EXPECT_EQ(map.begin()->first, 1);
}

// The face's hard point (by its host id) and further interior point (with
// its size) come in as one-node loops after the loop nodes and end up as
// nodes of the mesh.
TEST_F(FaceForm, InteriorPointsOfTheFaceBecomeMeshNodes)
{
    host.meshFace.on_queryNumInteriorHardPoints = [](int) { return 1; };
    host.meshFace.on_getInteriorHardPoints = [](int, int* ids, double* xyz) {
        if (ids)
            ids[0] = 501;
        if (xyz) {
            xyz[0] = 3.0;
            xyz[1] = 3.0;
            xyz[2] = 0.0;
        }
        return 1;
    };
    host.meshFace.on_queryNumInteriorSizePoints = [](int) { return 1; };
    host.meshFace.on_getInteriorSizePoints = [](int, double* xyz, double* values) {
        if (xyz) {
            xyz[0] = 7.0;
            xyz[1] = 6.0;
            xyz[2] = 0.0;
        }
        if (values)
            values[0] = 0.8;
        return 1;
    };
    IMeshFace* face = loadPlate(qorhost::ReferencePlate::Square, 1.0);
    ASSERT_NE(face, nullptr);
    const std::vector<IElement*> elements = meshPlate(face, 100.0);
    ASSERT_EQ(map.count(41), 1u);
    ASSERT_EQ(map.count(42), 1u);
    INode* hard = map[41];
    INode* further = map[42];
    EXPECT_TRUE(hard->isHardPoint());
    EXPECT_EQ(hard->queryCoordinates(), (std::array<double, 3>{3.0, 3.0, 0.0}));
    EXPECT_EQ(further->queryCoordinates(), (std::array<double, 3>{7.0, 6.0, 0.0}));
    EXPECT_EQ(further->queryFirstSize(), 0.8);
    int uses = 0;
    for (IElement* e : elements)
        for (INode* n : e->queryNodeVector())
            uses += n == hard || n == further ? 1 : 0;
    EXPECT_GE(uses, 6);
}

// A face without interior points hands none over; the constraint flags are
// set either way.
TEST_F(FaceForm, ConstraintFlagsAreSetAndAFaceWithoutPointsAddsNone)
{
    IMeshFace* face = loadPlate(qorhost::ReferencePlate::Square, 2.0);
    ASSERT_NE(face, nullptr);
    LoopRecordingGenerator generator;
    EXPECT_EQ(mesher.set2DMeshConstraint(face, &generator, map), 0);
    EXPECT_EQ(generator.queryConstraintFlag(0), 1);
    EXPECT_EQ(generator.queryConstraintFlag(1), 0);
    EXPECT_TRUE(generator.loops.empty());
    EXPECT_EQ(mesher.set2DMeshConstraint(static_cast<IMeshFace*>(nullptr), &generator, map), 0);
}

// A face that failed to flatten fails its points with that status, before
// any point is made.
TEST_F(FaceForm, FaceThatFailedToFlattenFailsItsPoints)
{
    host.meshFace.on_queryNumInteriorSizePoints = [](int) { return 1; };
    host.meshFace.on_getInteriorSizePoints = [](int, double* xyz, double* values) {
        if (xyz) {
            xyz[0] = 5.0;
            xyz[1] = 5.0;
            xyz[2] = 0.0;
        }
        if (values)
            values[0] = 1.0;
        return 1;
    };
    IMeshFace* face = loadPlate(qorhost::ReferencePlate::Square, 2.0);
    ASSERT_NE(face, nullptr);
    face->setMeshState(14);
    LoopRecordingGenerator generator;
    EXPECT_EQ(mesher.set2DMeshConstraint(face, &generator, map), 14);
    EXPECT_TRUE(generator.loops.empty());
    EXPECT_TRUE(map.empty());
}

}  // namespace
}  // namespace nlplanar
