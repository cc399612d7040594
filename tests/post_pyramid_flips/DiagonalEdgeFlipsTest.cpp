// Two-to-three face flips around a diagonal edge: ordering the faces around
// the edge, the value of one flip, the flip itself and the greedy reduction
// to one interior face, over hand-made rings of tetrahedra in the box volume.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "CFeWorkSpace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "ReferenceDiagonalRings.h"
#include "ReportCaptureTestBase.h"
#include "qor3dMeshPostProcess.h"
#include "qorVolumeMesherOptions.h"

namespace {

using qorhost::DiagonalRing;
using qorhost::ReferenceGeometry;
using qorhost::RingPoint;
namespace pp = qor3dMeshPostProcess;

// Ring points in the xy plane around the axis x = 1, y = 0 at height 2 (in
// the box, on its y > 0 side); the edge runs from (1, 0, 1) to (1, 0, 3).
std::vector<RingPoint> ringAroundAxis(const std::vector<std::array<double, 2>>& xy)
{
    std::vector<RingPoint> points;
    for (const auto& p : xy)
        points.push_back({1.0 + p[0], p[1], 2.0});
    return points;
}

// Four faces, 60 degrees apart: either flip is good.
const std::vector<std::array<double, 2>> kFourFaces = {{1, 0}, {0.5, 0.866}, {-0.5, 0.866}, {-1, 0}};
// Five faces; the configuration is the same after a quarter turn about the
// edge, so the first and last candidates tie exactly.
const std::vector<std::array<double, 2>> kFiveFacesTie = {{1, 0}, {0.75, 0.75}, {0, 1}, {-0.75, 0.75}, {-1, 0}};

class DiagonalEdgeFlips : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        use(ReferenceGeometry::boxVolume());
        volume = factory().getMeshVolume(model.volumes().front().id, 0);
        ASSERT_NE(volume, nullptr);
        // The box face y = 0.
        side = factory().getMeshSurface(model.volumes().front().faces[2], 0, 0);
        ASSERT_NE(side, nullptr);
    }
    void TearDown() override
    {
        ReportCaptureTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }

    DiagonalRing ring(const std::vector<std::array<double, 2>>& xy, bool withTriangles = true)
    {
        return qorhost::buildDiagonalRing(volume, withTriangles ? side : nullptr, {1, 0, 1}, {1, 0, 3},
                                          ringAroundAxis(xy));
    }

    static std::vector<IElementFace*> orderedRing(IElementEdge* edge)
    {
        std::vector<IElementFace*> faces;
        EXPECT_EQ(pp::tetrahedralTransformations(edge, faces), 0);
        return faces;
    }

    static bool faceHasNode(IElementFace* face, INode* node)
    {
        INode* corners[4] = {};
        const int n = face->getCornerNodes(corners);
        for (int i = 0; i < n; ++i)
            if (corners[i] == node)
                return true;
        return false;
    }

    double totalVolume()
    {
        double sum = 0.0;
        for (IElement* element : qorhost::elementsOfVolume(volume))
            sum += qorhost::solidVolumeOf(element);
        return sum;
    }

    static bool joined(INode* a, INode* b) { return getElementEdgeBetweenNodes(a, b) != nullptr; }

    IMeshVolume* volume = nullptr;
    IMeshFace* side = nullptr;
};

// ---------------------------------------------------------------- ordering

TEST_F(DiagonalEdgeFlips, ThreeFacesNeedNoOrderingAndNoFlip)
{
    DiagonalRing built = ring({{1, 0}, {0, 1}, {-1, 0}});
    IElementEdge* edge = built.edge();
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->queryNumElementFaces(), 3);
    std::vector<IElementFace*> faces{nullptr};
    EXPECT_EQ(pp::tetrahedralTransformations(edge, faces), 0);
    EXPECT_TRUE(faces.empty());

    EXPECT_EQ(pp::reduceDiagonalEdgeShell(volume, edge), 0);
    EXPECT_EQ(volume->queryNumElements(), 2);
    EXPECT_EQ(qorhost::elementsOfVolume(volume), built.tetrahedra);
    EXPECT_EQ(built.edge(), edge);
}

// The ring runs from the first boundary face (the first surface triangle)
// around the edge to the other one, with or without surface triangles.
TEST_F(DiagonalEdgeFlips, TheFacesAreOrderedAroundTheEdge)
{
    for (const bool withTriangles : {true, false}) {
        SCOPED_TRACE(withTriangles ? "surface triangles" : "no surface elements");
        restart();
        DiagonalRing built = ring({{1, 0}, {0.7, 0.7}, {0, 1}, {-0.7, 0.7}, {-1, 0}}, withTriangles);
        const std::vector<IElementFace*> faces = orderedRing(built.edge());
        ASSERT_EQ(faces.size(), 5u);
        // Without triangles either boundary face may come first.
        const bool reversed = !faceHasNode(faces[0], built.ring[0]);
        EXPECT_FALSE(withTriangles && reversed);
        for (size_t i = 0; i < faces.size(); ++i)
            EXPECT_TRUE(faceHasNode(faces[i], built.ring[reversed ? 4 - i : i])) << i;
        EXPECT_EQ(faces.front()->queryNumElements(), withTriangles ? 2 : 1);
    }
}

// Rings whose boundary faces cannot be told: the ordering fails with an
// empty array and the reduction leaves everything as it was.
TEST_F(DiagonalEdgeFlips, AnEdgeWithoutTwoBoundaryFacesIsNotOrdered)
{
    enum class Fault { GapInTheRing, OneSurfaceTriangle, QuadrilateralSurface };
    for (const Fault fault : {Fault::GapInTheRing, Fault::OneSurfaceTriangle, Fault::QuadrilateralSurface}) {
        SCOPED_TRACE(static_cast<int>(fault));
        restart();
        DiagonalRing built = ring(kFiveFacesTie, fault != Fault::GapInTheRing);
        if (fault == Fault::GapInTheRing) {
            // Four faces with one element each.
            ASSERT_EQ(built.tetrahedra[1]->release(false), 0);
            delete built.tetrahedra[1];
        } else if (fault == Fault::OneSurfaceTriangle) {
            ASSERT_EQ(built.triangles[1]->release(false), 0);
            delete built.triangles[1];
        } else {
            // The second boundary triangle becomes a quadrilateral on d0-d1.
            ASSERT_EQ(built.triangles[1]->release(false), 0);
            delete built.triangles[1];
            INode* quad[4] = {built.d1, built.d0, side->createNode(0.5, 0, 1), built.ring[4]};
            ASSERT_NE(side->addQuad(quad, false), nullptr);
        }
        const int elements = volume->queryNumElements();
        std::vector<IElementFace*> faces{nullptr};
        EXPECT_EQ(pp::tetrahedralTransformations(built.edge(), faces), 1);
        EXPECT_TRUE(faces.empty());
        EXPECT_EQ(pp::reduceDiagonalEdgeShell(volume, built.edge()), 1);
        EXPECT_EQ(volume->queryNumElements(), elements);
    }
}

// A face with three elements on the walk is logged and ends the ordering.
TEST_F(DiagonalEdgeFlips, AFaceWithThreeElementsIsAHotSignal)
{
    DiagonalRing built = ring(kFourFaces);
    INode* twin[4] = {};
    built.tetrahedra[0]->queryKeyNodes(twin);
    ASSERT_NE(volume->createTetra(twin), nullptr);
    std::vector<IElementFace*> faces;
    EXPECT_EQ(pp::tetrahedralTransformations(built.edge(), faces), 1);
    EXPECT_NE(channel1().find("!!!!! HOT-SIGNAL : qor3dMeshPostProcess::tetrahedralTransformations iNumElts = 3 - "
                              "should NEVER happen \n"),
              std::string::npos);
}

// ---------------------------------------------------------------- one flip

TEST_F(DiagonalEdgeFlips, AFlipValueIsTheWorstQualityOfTheThreeNewTetrahedra)
{
    DiagonalRing built = ring(kFourFaces);
    const std::vector<IElementFace*> faces = orderedRing(built.edge());
    ASSERT_EQ(faces.size(), 4u);
    INode* slots[12] = {};
    const double value = pp::evaluateFaceFlip(built.edge(), faces[1], slots);
    // The face between r0-r1 and r1-r2 tetrahedra: p and q are r0 and r2.
    INode* const p = slots[0];
    INode* const q = slots[1];
    EXPECT_TRUE((p == built.ring[0] && q == built.ring[2]) || (p == built.ring[2] && q == built.ring[0]));
    double worst = 1e300;
    for (int t = 0; t < 3; ++t) {
        EXPECT_EQ(slots[4 * t], p);
        EXPECT_EQ(slots[4 * t + 1], q);
        const auto quality = qorhost::tetraQualityOf(slots + 4 * t);
        EXPECT_GT(quality[0], 0.0);
        worst = std::min(worst, quality[1]);
    }
    EXPECT_EQ(value, worst);
    EXPECT_GT(value, 0.09);
    // The other corners are the face's three, each pair once.
    const std::array<INode*, 3> faceNodes = {slots[2], slots[3], slots[7]};
    for (INode* node : {built.d0, built.d1, built.ring[1]})
        EXPECT_NE(std::find(faceNodes.begin(), faceNodes.end(), node), faceNodes.end());
    EXPECT_EQ(slots[3], slots[6]);
    EXPECT_EQ(slots[7], slots[10]);
    EXPECT_EQ(slots[11], slots[2]);
}

// Refused flips: a face with one element, a flat new tetrahedron (validity
// 0 is the value) and a face whose own tetrahedra are already inverted.
TEST_F(DiagonalEdgeFlips, RefusedFlipsHaveNoPositiveValue)
{
    DiagonalRing built = ring({{1, 0}, {0.5, 0.5}, {0, 1}, {-0.5, 0.5}, {-1, 0}});
    std::vector<IElementFace*> faces = orderedRing(built.edge());
    ASSERT_EQ(faces.size(), 5u);
    INode* slots[12] = {};
    EXPECT_EQ(pp::evaluateFaceFlip(built.edge(), faces[0], slots), -1.0);
    // r1 lies on the segment r0-r2: the new tetrahedron through d0, d1 is flat.
    EXPECT_EQ(pp::evaluateFaceFlip(built.edge(), faces[1], slots), 0.0);
    EXPECT_GT(pp::evaluateFaceFlip(built.edge(), faces[2], slots), 0.09);
    // r1 pulled through the boundary plane: its first tetrahedron inverts.
    built.ring[1]->setCoordinates(1.5, -0.2, 2.0);
    EXPECT_LT(qorhost::solidVolumeOf(built.tetrahedra[0]), 0.0);
    EXPECT_EQ(pp::evaluateFaceFlip(built.edge(), faces[1], slots), -1.0);
}

TEST_F(DiagonalEdgeFlips, AFlipReplacesTwoTetrahedraByThree)
{
    DiagonalRing built = ring(kFourFaces);
    const std::vector<IElementFace*> faces = orderedRing(built.edge());
    INode* slots[12] = {};
    ASSERT_GT(pp::evaluateFaceFlip(built.edge(), faces[1], slots), 0.09);
    const double before = totalVolume();
    EXPECT_EQ(pp::flipFace(volume, built.edge(), faces[1], slots), 0);
    EXPECT_EQ(volume->queryNumElements(), 4);
    EXPECT_NEAR(totalVolume(), before, 1e-12);
    for (IElement* element : qorhost::elementsOfVolume(volume)) {
        EXPECT_GT(qorhost::solidVolumeOf(element), 0.0);
        EXPECT_EQ(element->queryNumElementFaces(), 4);
    }
    EXPECT_TRUE(joined(slots[0], slots[1]));
    EXPECT_EQ(built.edge()->queryNumElementFaces(), 3);
    EXPECT_EQ(qorhost::solidsAroundEdge(built.edge()).size(), 2u);
}

// A new tetrahedron that cannot be made: the ones made are taken back and
// the two old tetrahedra stay with their faces.
TEST_F(DiagonalEdgeFlips, ARefusedNewTetrahedronKeepsTheOldOnes)
{
    DiagonalRing built = ring(kFourFaces);
    const std::vector<IElementFace*> faces = orderedRing(built.edge());
    INode* slots[12] = {};
    ASSERT_GT(pp::evaluateFaceFlip(built.edge(), faces[1], slots), 0.09);
    slots[11] = slots[10];
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    const int elementsInDb = db->queryElementCount();
    const int facesInDb = db->queryElementFaceCount();
    const std::vector<IElement*> elements = qorhost::elementsOfVolume(volume);
    EXPECT_EQ(pp::flipFace(volume, built.edge(), faces[1], slots), 1);
    EXPECT_EQ(qorhost::elementsOfVolume(volume), elements);
    EXPECT_EQ(db->queryElementCount(), elementsInDb);
    EXPECT_EQ(db->queryElementFaceCount(), facesInDb);
    EXPECT_EQ(faces[1]->queryNumElements(), 2);
    EXPECT_FALSE(joined(slots[0], slots[1]));
    EXPECT_EQ(built.edge()->queryNumElementFaces(), 4);

    // A face without two elements is not flipped.
    EXPECT_EQ(pp::flipFace(volume, built.edge(), faces[0], slots), 1);
    EXPECT_EQ(qorhost::elementsOfVolume(volume), elements);
}

// ---------------------------------------------------------------- reduction

TEST_F(DiagonalEdgeFlips, FourFacesTakeOneFlipToThree)
{
    DiagonalRing built = ring(kFourFaces);
    const double before = totalVolume();
    EXPECT_EQ(pp::reduceDiagonalEdgeShell(volume, built.edge()), 1);
    EXPECT_EQ(built.edge()->queryNumElementFaces(), 3);
    EXPECT_EQ(volume->queryNumElements(), 4);
    EXPECT_NEAR(totalVolume(), before, 1e-12);
    EXPECT_NE(joined(built.ring[0], built.ring[2]), joined(built.ring[1], built.ring[3]));
}

// The same four-face ring at other scales flips the same way; a ring node
// without finite coordinates makes no flip.
TEST_F(DiagonalEdgeFlips, ScaleDoesNotMatterAndNonFiniteNodesAreNotFlipped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const double scale : {1e-4, 1e4, nan}) {
        SCOPED_TRACE(scale);
        restart();
        const double size = std::isnan(scale) ? 1.0 : scale;
        std::vector<RingPoint> points;
        for (const auto& p : kFourFaces)
            points.push_back({size * p[0], size * p[1], 0.0});
        DiagonalRing built = qorhost::buildDiagonalRing(volume, nullptr, {0, 0, -size}, {0, 0, size}, points);
        if (std::isnan(scale))
            built.ring[1]->setCoordinates(nan, 0.5, 0.0);
        const std::vector<IElement*> elements = qorhost::elementsOfVolume(volume);
        EXPECT_EQ(pp::reduceDiagonalEdgeShell(volume, built.edge()), 1);
        EXPECT_EQ(built.edge()->queryNumElementFaces(), std::isnan(scale) ? 4 : 3);
        if (std::isnan(scale)) {
            EXPECT_EQ(qorhost::elementsOfVolume(volume), elements);
            continue;
        }
        EXPECT_EQ(volume->queryNumElements(), 4);
        for (IElement* element : qorhost::elementsOfVolume(volume))
            EXPECT_GT(qorhost::solidVolumeOf(element), 0.0);
    }
}

// Every candidate at 0.09 or below (or refused): nothing changes.
TEST_F(DiagonalEdgeFlips, PoorFlipsAreNotMade)
{
    DiagonalRing built = ring({{1, 0}, {0.1, 0.2}, {-0.1, 0.2}, {-1, 0}});
    const std::vector<IElementFace*> faces = orderedRing(built.edge());
    ASSERT_EQ(faces.size(), 4u);
    INode* slots[12] = {};
    for (int i : {1, 2}) {
        const double value = pp::evaluateFaceFlip(built.edge(), faces[i], slots);
        EXPECT_GT(value, 0.0);
        EXPECT_LE(value, 0.09);
    }
    const std::vector<IElement*> elements = qorhost::elementsOfVolume(volume);
    EXPECT_EQ(pp::reduceDiagonalEdgeShell(volume, built.edge()), 1);
    EXPECT_EQ(qorhost::elementsOfVolume(volume), elements);
    EXPECT_EQ(built.edge()->queryNumElementFaces(), 4);
}

// Five faces whose first and last candidates tie: the one next to the first
// boundary face goes first; then the middle one (now between r0 and r3) is
// the better flip.  Had the last candidate gone first, r1 and r4 would be
// joined instead.  The mirrored numbering starts at the other boundary face
// and ends, in ring numbering, the same way.
TEST_F(DiagonalEdgeFlips, TiesGoToTheCandidateNearerTheFirstBoundaryFace)
{
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored ? "mirrored" : "forward");
        restart();
        std::vector<std::array<double, 2>> xy = kFiveFacesTie;
        if (mirrored)
            std::reverse(xy.begin(), xy.end());
        DiagonalRing built = ring(xy);
        const std::vector<IElementFace*> faces = orderedRing(built.edge());
        ASSERT_EQ(faces.size(), 5u);
        ASSERT_TRUE(faceHasNode(faces[0], built.ring[0]));
        INode* slots[12] = {};
        const double first = pp::evaluateFaceFlip(built.edge(), faces[1], slots);
        ASSERT_EQ(first, pp::evaluateFaceFlip(built.edge(), faces[3], slots));
        ASSERT_GT(first, pp::evaluateFaceFlip(built.edge(), faces[2], slots));

        EXPECT_EQ(pp::reduceDiagonalEdgeShell(volume, built.edge()), 1);
        EXPECT_EQ(built.edge()->queryNumElementFaces(), 3);
        EXPECT_TRUE(joined(built.ring[0], built.ring[2]));
        EXPECT_TRUE(joined(built.ring[0], built.ring[3]));
        EXPECT_FALSE(joined(built.ring[1], built.ring[4]));
        EXPECT_FALSE(joined(built.ring[2], built.ring[4]));
        EXPECT_EQ(volume->queryNumElements(), 6);
        for (IElement* element : qorhost::elementsOfVolume(volume))
            EXPECT_GT(qorhost::solidVolumeOf(element), 0.0);
    }
}

// Every edge of the set is reduced and the set rebuilt with the element
// edges between the same nodes; the answer counts the three-faced edges.
TEST_F(DiagonalEdgeFlips, TransformingTheSetReducesEveryEdge)
{
    DiagonalRing three = qorhost::buildDiagonalRing(volume, nullptr, {0.2, 0, 0.2}, {0.2, 0, 0.8},
                                                    {{0.5, 0, 0.5}, {0.2, 0.3, 0.5}, {-0.1, 0, 0.5}});
    DiagonalRing four = ring(kFourFaces);
    DiagonalRing poor = qorhost::buildDiagonalRing(volume, nullptr, {1, 2, 1}, {1, 2, 3},
                                                   {{2, 2, 2}, {1.1, 2.2, 2}, {0.9, 2.2, 2}, {0, 2, 2}});
    ElementEdgeIdSet set = {three.edge(), four.edge(), poor.edge()};
    EXPECT_EQ(pp::transformDiagonalEdges(volume, set), 1);
    EXPECT_EQ(set, (ElementEdgeIdSet{three.edge(), four.edge(), poor.edge()}));
    EXPECT_EQ(three.edge()->queryNumElementFaces(), 3);
    EXPECT_EQ(four.edge()->queryNumElementFaces(), 3);
    EXPECT_EQ(poor.edge()->queryNumElementFaces(), 4);
    EXPECT_EQ(channel1().find("skipping deleted diagonal Edge"), std::string::npos);

    ElementEdgeIdSet empty;
    EXPECT_EQ(pp::transformDiagonalEdges(volume, empty), 0);
    EXPECT_TRUE(empty.empty());
}

}  // namespace
