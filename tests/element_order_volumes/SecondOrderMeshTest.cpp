// Second-order tetrahedral meshes end to end: the skin's face pass places
// the boundary mid-nodes on the geometry and hands them through the
// element-edge hash to the volume pass, which puts the interior ones at the
// mid-points.  The box, the cylinder (curved side), and the whole
// tetrahedral request of the volume adaptor.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "VolumeOrderFixture.h"
#include "qorElementOrder.h"
#include "qorVolumeMesherAdaptor.h"
#include "qor_error.h"

namespace {

int secondOrderCodeOf(const std::function<int()>& call)
{
    try {
        return call();
    } catch (const TYX::CaeQor::Error& error) {
        return 1000 + error.queryCode();
    }
}

// The mid-node of every side of the skin's six-node triangles.
std::map<NodeIdPair, INode*> skinMidNodes(IMeshVolume* volume, int& notQuadratic)
{
    std::map<NodeIdPair, INode*> mids;
    notQuadratic = 0;
    for (IMeshFace* face : volume->getFaceVector()) {
        std::vector<IElement*> triangles;
        face->getElementVector(triangles);
        for (IElement* triangle : triangles) {
            if (triangle->queryNumNodes() != 6) {
                ++notQuadratic;
                continue;
            }
            const auto& n = triangle->queryNodeVector();
            for (int k = 0; k < 3; ++k)
                mids.emplace(edgeKey(n[2 * k], n[(2 * k + 2) % 6]), n[2 * k + 1]);
        }
    }
    return mids;
}

// How the tetrahedra's mid-nodes sit against the skin: boundary element
// edges must use the skin's mid-node, interior ones sit at the mid-point.
struct SkinAgreement {
    int boundaryEdges = 0;
    int boundaryMismatches = 0;   // tetrahedron and skin name different mid-nodes
    int interiorEdges = 0;
    int interiorNotVolumes = 0;   // interior mid-nodes not owned by the volume
};

SkinAgreement compareWithSkin(const QuadraticTetSummary& s, const std::map<NodeIdPair, INode*>& skin,
                              IMeshVolume* volume)
{
    SkinAgreement a;
    for (const auto& [key, mid] : s.midNodeOfEdge) {
        const auto found = skin.find(key);
        if (found != skin.end()) {
            ++a.boundaryEdges;
            a.boundaryMismatches += found->second != mid ? 1 : 0;
            continue;
        }
        ++a.interiorEdges;
        IMeshGeometry* owner = mid->queryGeometry();
        a.interiorNotVolumes += owner == nullptr || owner->queryDimension() != 3 ||
                                        owner != dynamic_cast<IMeshGeometry*>(volume)
                                    ? 1
                                    : 0;
    }
    return a;
}

// Where each mid-node of the cylinder lies: an interior one at its edge's
// mid-point (counted in offMidPointInside otherwise); a boundary one on a
// rim arc or seam exactly on the cylinder (radius 1), on a disc in its
// plane, on the curved side (counted in curved), whose skin nodes lie on the
// host's flat facets, not outside the cylinder and no farther inside it
// than the straight mid-point of its element edge.  Answers the boundary
// mid-nodes that lie elsewhere.
int cylinderMidNodesOffSurface(const QuadraticTetSummary& s, const std::map<NodeIdPair, INode*>& skin, int side0,
                               int side1, int& curved, int& offMidPointInside)
{
    int offSurface = 0;
    curved = 0;
    offMidPointInside = 0;
    for (const auto& [key, mid] : s.midNodeOfEdge) {
        const auto p = mid->queryCoordinates();
        const double r = std::hypot(p[0], p[1]);
        const auto pa = CFeWorkSpace::getInstance()->findNode(key.first)->queryCoordinates();
        const auto pb = CFeWorkSpace::getInstance()->findNode(key.second)->queryCoordinates();
        if (skin.count(key) == 0) {
            for (int i = 0; i < 3; ++i)
                if (std::abs(p[i] - 0.5 * (pa[i] + pb[i])) > 1e-12)
                    ++offMidPointInside;
            continue;
        }
        IMeshGeometry* owner = mid->queryGeometry();
        bool on = false;
        if (owner != nullptr && owner->queryDimension() == 1) {
            on = std::abs(r - 1.0) < 1e-9;
        } else if (auto* face = dynamic_cast<IMeshFace*>(owner)) {
            if (face->queryAppId() == side0 || face->queryAppId() == side1) {
                // The straight mid-point's squared radius, by the
                // parallelogram law in the xy plane.
                const double chord2 = (pb[0] - pa[0]) * (pb[0] - pa[0]) + (pb[1] - pa[1]) * (pb[1] - pa[1]);
                const double straight2 = 0.5 * (pa[0] * pa[0] + pa[1] * pa[1] + pb[0] * pb[0] + pb[1] * pb[1]) -
                                         0.25 * chord2;
                on = r <= 1.0 + 1e-9 && r * r >= straight2 - 1e-9;
                ++curved;
            } else {
                on = (std::abs(p[2]) < 1e-12 || std::abs(p[2] - 2.0) < 1e-12) && r <= 1.0 + 1e-12;
            }
        }
        offSurface += on ? 0 : 1;
    }
    return offSurface;
}

class SecondOrderMeshTest : public VolumeOrderTest {
protected:
    // The steps of the adaptor's mid-node work on one volume, without the
    // report: the hash, the face pass over the volume's (second-order)
    // faces, the volume pass.
    int raise(IMeshVolume* volume, qorElementOrder& order)
    {
        setVolumeOrder(2);
        order.buildElementEdgeHash(1, &volume);
        std::vector<IMeshFace*> faces = volume->getFaceVector();
        const int faceResult = order.modifyElementOrder(static_cast<int>(faces.size()), faces.data());
        EXPECT_EQ(faceResult, 0);
        return order.modifyElementOrder(1, &volume);
    }
};

}  // namespace

TEST_F(SecondOrderMeshTest, TheBoxBecomesAConformingTenNodeMesh)
{
    IMeshVolume* box = meshedVolume(qorhost::ReferenceGeometry::boxVolume(), 1.0, 2);
    ASSERT_NE(box, nullptr);
    const auto linear = cornersOf(box);
    qorElementOrder order;
    ASSERT_EQ(raise(box, order), 0);

    const QuadraticTetSummary s = summarise(linear);
    ASSERT_GT(s.tets, 0);
    EXPECT_EQ(s.quadratic, s.tets);
    EXPECT_EQ(s.cornersKept, s.tets);
    EXPECT_EQ(s.sharedMidNodeConflicts, 0);
    EXPECT_EQ(s.midNodesOffMidPoint, 0);  // a box's faces are planes: boundary ones too
    EXPECT_EQ(s.distinctNodes, s.distinctCorners + s.uniqueEdges);
    int notQuadratic = 0;
    const auto skin = skinMidNodes(box, notQuadratic);
    EXPECT_EQ(notQuadratic, 0);
    const SkinAgreement a = compareWithSkin(s, skin, box);
    EXPECT_EQ(a.boundaryEdges, static_cast<int>(skin.size()));
    EXPECT_EQ(a.boundaryMismatches, 0);
    EXPECT_GT(a.interiorEdges, 0);
    EXPECT_EQ(a.interiorNotVolumes, 0);
    EXPECT_TRUE(order.m_vFailedElements.empty());
    // The count covers the faces' and the volume's own new nodes; those on
    // the box's edges belong to the edges.
    int faceOwned = 0;
    for (const auto& [key, mid] : skin)
        faceOwned += mid->queryGeometry() != nullptr && mid->queryGeometry()->queryDimension() == 2 ? 1 : 0;
    EXPECT_GT(faceOwned, 0);
    EXPECT_EQ(order.m_iNumGeneratedMidNodes, a.interiorEdges + faceOwned);
}

// The cylinder's boundary mid-nodes lie on its surfaces (the curved side
// included), shared with the skin; the interior ones sit at the mid-points.
TEST_F(SecondOrderMeshTest, TheCylindersBoundaryMidNodesLieOnItsSurfaces)
{
    IMeshVolume* cylinder = meshedVolume(qorhost::ReferenceGeometry::cylinderVolume(), 0.4, 2);
    ASSERT_NE(cylinder, nullptr);
    const auto linear = cornersOf(cylinder);
    qorElementOrder order;
    ASSERT_EQ(raise(cylinder, order), 0);
    const QuadraticTetSummary s = summarise(linear);
    ASSERT_GT(s.tets, 0);
    EXPECT_EQ(s.quadratic, s.tets);
    EXPECT_EQ(s.cornersKept, s.tets);
    EXPECT_EQ(s.sharedMidNodeConflicts, 0);
    EXPECT_EQ(s.distinctNodes, s.distinctCorners + s.uniqueEdges);
    int notQuadratic = 0;
    const auto skin = skinMidNodes(cylinder, notQuadratic);
    EXPECT_EQ(notQuadratic, 0);
    const SkinAgreement a = compareWithSkin(s, skin, cylinder);
    EXPECT_EQ(a.boundaryEdges, static_cast<int>(skin.size()));
    EXPECT_EQ(a.boundaryMismatches, 0);
    EXPECT_EQ(a.interiorNotVolumes, 0);

    int curved = 0;
    int offMidPointInside = 0;
    EXPECT_EQ(cylinderMidNodesOffSurface(s, skin, model.faces().at(0).id, model.faces().at(1).id, curved,
                                         offMidPointInside),
              0);
    EXPECT_GT(curved, 0);
    EXPECT_EQ(offMidPointInside, 0);
    // Mid-nodes on the rim arcs leave their chords: those tetrahedra are not
    // straight-sided any more.
    EXPECT_GT(s.midNodesOffMidPoint, 0);
}

// The whole tetrahedral request with second order asked for the volume and
// its faces: the request answers 0 and the mesh is a conforming ten-node
// mesh whose skin mid-nodes are the faces'.
TEST_F(SecondOrderMeshTest, TheTetrahedralRequestMakesTenNodeTetrahedra)
{
    for (bool cylinder : {false, true}) {
        SCOPED_TRACE(cylinder);
        restart();
        use(cylinder ? qorhost::ReferenceGeometry::cylinderVolume() : qorhost::ReferenceGeometry::boxVolume());
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = cylinder ? 0.4 : 1.0;
        options.faceElementOrder = 2;
        options.install(host);
        setVolumeOrder(2);
        int ids[] = {model.volumes().front().id};
        EXPECT_EQ(secondOrderCodeOf([&] { return qorVolumeMesherAdaptor::tetMesh(1, ids); }), 0);

        IMeshVolume* volume = factory().getMeshVolume(ids[0], 0);
        ASSERT_NE(volume, nullptr);
        const auto tets = elementsOf(volume);
        ASSERT_FALSE(tets.empty());
        const auto corners = cornersOf(volume);
        const QuadraticTetSummary s = summarise(corners);
        EXPECT_EQ(s.quadratic, s.tets);
        EXPECT_EQ(s.sharedMidNodeConflicts, 0);
        EXPECT_EQ(s.distinctNodes, s.distinctCorners + s.uniqueEdges);
        int notQuadratic = 0;
        const auto skin = skinMidNodes(volume, notQuadratic);
        EXPECT_EQ(notQuadratic, 0);
        const SkinAgreement a = compareWithSkin(s, skin, volume);
        EXPECT_EQ(a.boundaryEdges, static_cast<int>(skin.size()));
        EXPECT_EQ(a.boundaryMismatches, 0);
        EXPECT_EQ(a.interiorNotVolumes, 0);
        if (cylinder) {
            int curved = 0;
            int offMidPointInside = 0;
            EXPECT_EQ(cylinderMidNodesOffSurface(s, skin, model.faces().at(0).id, model.faces().at(1).id, curved,
                                                 offMidPointInside),
                      0);
            EXPECT_GT(curved, 0);
            EXPECT_EQ(offMidPointInside, 0);
        } else {
            EXPECT_EQ(s.midNodesOffMidPoint, 0);
        }
    }
}
