// Support tessellations: reference values, the plain copy, the contact
// surface with its XY-offset restriction, the extended closed copy of
// shape-honouring supports, and the tessellation edits they use.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "IElement.h"
#include "INode.h"
#include "MeshFaceAdapter.h"
#include "ReferenceHost.h"
#include "qorAmSupportMesher.h"
#include "qorAmSupportRecords.h"
#include "qorMeshToolFactory.h"
#include "qorServices.h"

using TYX::CaeUtils::Tesselation;

namespace {

// A contact face over elements of the element factory; its nodes are those
// of its elements.
class TessContactFace : public qorhost::MeshFaceAdapter {
public:
    // Keeps only pointers to the elements and nodes, so the factory objects must live as long as
    // the face is queried. The one id answers both id queries.
    TessContactFace(int appId, std::vector<IElement*> elements, std::vector<INode*> nodes)
        : m_iAppId(appId), m_zElements(std::move(elements)), m_zNodes(std::move(nodes))
    {
    }
    int queryId() const override { return m_iAppId; }
    int queryAppId() const override { return m_iAppId; }
    void getElementVector(std::vector<IElement*>& out) override { out = m_zElements; }
    int queryNumAllNodes() override { return static_cast<int>(m_zNodes.size()); }
    // With a null array it copies nothing and just returns the count, so a caller can ask for the
    // size first. Otherwise the array must hold queryNumAllNodes() entries.
    int getAllNodes(INode** out) override
    {
        for (std::size_t i = 0; out && i < m_zNodes.size(); ++i) {
            out[i] = m_zNodes[i];
        }
        return static_cast<int>(m_zNodes.size());
    }

private:
    int m_iAppId;
    std::vector<IElement*> m_zElements;
    std::vector<INode*> m_zNodes;
};

// A support whose answers are fields.
class TessSupport : public qorhost::HostAmSupport {
public:
    Type type = Block;
    bool honour = false;
    TYX::CaeQor::Tessellation host;
    std::vector<unsigned> faces;
    double d = 0.1;
    double removal = 0.5;
    double gluing = 0.2;
    // The tests below set only the third entry, which acts as the XY offset that trims the contact
    // surface.
    double offsets[3] = {0.0, 0.0, 0.0};
    Type queryType() override { return type; }
    bool isHonorShape() override { return honour; }
    TYX::CaeQor::Tessellation* queryTessellation() override { return &host; }
    unsigned queryNumImprintedFaces() override { return static_cast<unsigned>(faces.size()); }
    // Writes as many ids as queryNumImprintedFaces() reports, so the caller must size the buffer
    // from that call.
    void queryImprintedFaces(unsigned* ids) override { std::copy(faces.begin(), faces.end(), ids); }
    double queryOffset() override { return d; }
    double queryOffsetRemoval() override { return removal; }
    double queryGluingDistance() override { return gluing; }
    void queryOffsets(double* o) override { std::copy(offsets, offsets + 3, o); }
};

// The closed box [x0, x1] x [y0, y1] x [z0, z1], outward triangles.
void tessBox(std::vector<double>& xyz, std::vector<int>& tris, const std::array<double, 6>& b)
{
    // Index of the first new node, so that a box can be appended to arrays that already hold
    // nodes.
    const int first = static_cast<int>(xyz.size() / 3);
    for (int i = 0; i < 8; ++i) {
        // The bits of i select the corner: bit 0 picks x, bit 1 picks y, bit 2 picks z. Corner 5
        // (binary 101) is therefore (x1, y0, z1). Corners 0 to 3 lie at the bottom and 4 to 7 at
        // the top, an order the tests below index by.
        xyz.insert(xyz.end(), {(i & 1) ? b[1] : b[0], ((i >> 1) & 1) ? b[3] : b[2], ((i >> 2) & 1) ? b[5] : b[4]});
    }
    // Two triangles per side in the order bottom, top, y0, y1, x0, x1. Tests open a box by erasing
    // six indices, so reordering this table would remove a different side.
    const int t[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (int k : t) {
        tris.push_back(first + k);
    }
}

class AmSupportTessellation : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_zServices = m_zHost.services();
        qorServices::set(&m_zServices);
        factory = CFemFactory::getInstance();
    }
    // The workspace holds raw pointers to the faces in m_zFaces, so it is deleted while these
    // still exist; the fixture's members are destroyed only after this method. The services are
    // cleared last, after the singletons are gone.
    void TearDown() override
    {
        CAppWorkSpace::deleteInstance();
        CFemFactory::deleteInstance();
        CFeWorkSpace::deleteInstance();
        qorMeshToolFactory::deleteInstance();
        qorServices::clear();
    }
    INode* node(double x, double y, double z)
    {
        const double p[3] = {x, y, z};
        return factory->createNodeAtPoint(p);
    }
    // An n x n grid of unit-spaced squares at height z (scaled by s), two
    // triangles per square, facing down when down is set.
    TessContactFace& gridFace(int appId, int n, double s, double z, bool down)
    {
        std::vector<INode*> zNodes;
        for (int j = 0; j <= n; ++j) {
            for (int i = 0; i <= n; ++i) {
                zNodes.push_back(node(i * s, j * s, z));
            }
        }
        std::vector<IElement*> zElements;
        for (int j = 0; j < n; ++j) {
            for (int i = 0; i < n; ++i) {
                INode* a = zNodes[static_cast<std::size_t>(j * (n + 1) + i)];
                INode* b = zNodes[static_cast<std::size_t>(j * (n + 1) + i + 1)];
                INode* c = zNodes[static_cast<std::size_t>((j + 1) * (n + 1) + i + 1)];
                INode* d = zNodes[static_cast<std::size_t>((j + 1) * (n + 1) + i)];
                // Both triangles share the diagonal from a to c and run counter-clockwise seen
                // from above, so they face up. Swapping the last two nodes reverses them.
                INode* t1[3] = {a, b, c};
                INode* t2[3] = {a, c, d};
                if (down) {
                    std::swap(t1[1], t1[2]);
                    std::swap(t2[1], t2[2]);
                }
                zElements.push_back(factory->createTria(t1));
                zElements.push_back(factory->createTria(t2));
            }
        }
        // The faces are held through pointers, so the returned reference and the pointer given to
        // the workspace stay valid when the vector grows.
        m_zFaces.push_back(std::make_unique<TessContactFace>(appId, zElements, zNodes));
        CAppWorkSpace::getInstance()->addMeshFace(m_zFaces.back().get());
        return *m_zFaces.back();
    }

    qorhost::ReferenceHost m_zHost;
    TYX::CaeQor::MeshGeomSupportServices m_zServices{};
    CFemFactory* factory = nullptr;
    std::vector<std::unique_ptr<TessContactFace>> m_zFaces;
    qorAmSupportParameters m_zParameters;
    qorAmSpecimenList m_zNoSpecimens;
};

}  // namespace

TEST_F(AmSupportTessellation, ReferenceValues)
{
    struct Case {
        double d, removal, offset, remove, bound;
    };
    // The part to remove is the offset times the removal fraction, for example 1e6 * 0.25 = 2.5e5.
    // The bound is the larger of twice the offset and the gluing distance of 0.2: an offset of
    // 0.05 gives 0.2, an offset of 1.0 gives 2.0.
    for (const Case& c : {Case{0.05, 0.5, 0.05, 0.025, 0.2}, Case{1.0, 0.0, 1.0, 0.0, 2.0},
                          Case{1e-6, 1.0, 1e-6, 1e-6, 0.2}, Case{1e6, 0.25, 1e6, 2.5e5, 2e6}}) {
        SCOPED_TRACE(c.d);
        TessSupport zSupport;
        zSupport.d = c.d;
        zSupport.removal = c.removal;
        qorAmSupportRecord zRecord(0, zSupport);
        zRecord.ComputeReferenceValues();
        EXPECT_DOUBLE_EQ(zRecord.offset, c.offset);
        EXPECT_DOUBLE_EQ(zRecord.offsetToRemove, c.remove);
        EXPECT_DOUBLE_EQ(zRecord.maxDistanceToSupport, c.bound);
    }
}

// Tree supports and unreliable or quadrilateral contact surfaces keep
// exactly the host facets.
TEST_F(AmSupportTessellation, PlainCopyCases)
{
    TessSupport zSupport;
    std::vector<int> zTris;
    tessBox(zSupport.host.m_zNodes, zTris, {0, 1, 0, 1, 0, 1});
    zSupport.host.m_zFacets.assign(zTris.begin(), zTris.end());
    // This face lies exactly on the box top and would be a usable contact surface, so the
    // unchanged counts for the tree come from the support type alone.
    gridFace(5, 2, 0.5, 1.0, true);
    zSupport.faces = {5};

    zSupport.type = TessSupport::Tree;
    qorAmSupportRecord zTree(0, zSupport);
    zTree.BuildTessellation(m_zParameters, m_zNoSpecimens);
    ASSERT_TRUE(zTree.tessellation);
    EXPECT_EQ(zTree.tessellation->GetNumTriangles(), 12);
    EXPECT_EQ(zTree.tessellation->GetNumNodes(), 8);
    EXPECT_FALSE(zTree.exact);

    // A contact node farther than 2 D makes the surface unreliable.
    zSupport.type = TessSupport::Block;
    zSupport.d = 0.01;
    // The face floats 0.5 above the box top, beyond both 2 * 0.01 = 0.02 and the gluing distance
    // of 0.2.
    gridFace(6, 1, 0.5, 1.5, true);
    zSupport.faces = {5, 6};
    qorAmSupportRecord zFar(1, zSupport);
    zFar.BuildTessellation(m_zParameters, m_zNoSpecimens);
    // Face 5 still touches the box, yet it is left out as well: one far node rejects the whole
    // contact surface, not just its own face.
    EXPECT_EQ(zFar.tessellation->GetNumTriangles(), 12);
}

// Contact surface on top of a block: with XY offset 0 all of it is added,
// nodes shared by two faces once; with a huge XY offset nothing is added;
// with a moderate one the rim is dropped and the new rim pulled inward.
TEST_F(AmSupportTessellation, ContactSurfaceRestrictedByTheXYOffset)
{
    for (double s : {1e-3, 1.0, 1e3}) {
        SCOPED_TRACE(s);
        // Each scale needs a fresh workspace because face id 5 is used again. The old faces are
        // cleared only after the tear-down has deleted the workspace that points to them.
        TearDown();
        SetUp();
        m_zFaces.clear();
        TessSupport zSupport;
        zSupport.d = 0.1 * s;
        std::vector<int> zTris;
        tessBox(zSupport.host.m_zNodes, zTris, {0, 4 * s, 0, 4 * s, 0, 1 * s});
        zSupport.host.m_zFacets.assign(zTris.begin(), zTris.end());
        TessContactFace& zFace = gridFace(5, 4, s, 1 * s, true);
        zSupport.faces = {5};
        (void)zFace;

        qorAmSupportRecord zAll(0, zSupport);
        zAll.BuildTessellation(m_zParameters, m_zNoSpecimens);
        // The 4 x 4 grid adds 32 triangles and 25 nodes. Its corner nodes coincide with the top
        // corners of the box but are not merged with them, hence 8 + 25.
        EXPECT_EQ(zAll.tessellation->GetNumTriangles(), 12 + 32);
        EXPECT_EQ(zAll.tessellation->GetNumNodes(), 8 + 25);

        // The offset is far larger than the box width of 4 s, so no contact node lies far enough
        // inside.
        zSupport.offsets[2] = 100 * s;
        qorAmSupportRecord zNone(1, zSupport);
        zNone.BuildTessellation(m_zParameters, m_zNoSpecimens);
        EXPECT_EQ(zNone.tessellation->GetNumTriangles(), 12);

        // XY offset 1.5: only the six triangles at the centre node (2 from
        // the rim) stay; their rim nodes, 1 from the contour, move 0.5
        // horizontally inward.
        zSupport.offsets[2] = 1.5 * s;
        qorAmSupportRecord zSome(2, zSupport);
        zSome.BuildTessellation(m_zParameters, m_zNoSpecimens);
        const int iAdded = zSome.tessellation->GetNumTriangles() - 12;
        // Of the grid nodes only the centre one, 2 s from the rim, is at least 1.5 s inside. With
        // the squares split along one diagonal, six triangles meet there.
        EXPECT_EQ(iAdded, 6);
        const std::vector<double>& zXYZ = zSome.tessellation->GetCoordinates();
        // The eight box nodes come first in the coordinates, so the loop starts behind them and
        // sees only contact nodes.
        for (std::size_t k = 3 * 8; k < zXYZ.size(); k += 3) {
            const double dRim = std::min({zXYZ[k], 4 * s - zXYZ[k], zXYZ[k + 1], 4 * s - zXYZ[k + 1]});
            // The limit is below 1.5 because a diagonal neighbour of the centre, such as (1, 1),
            // gains less per axis: a move of 0.5 along the diagonal ends at about 1 + 0.354 =
            // 1.354 from the rim.
            EXPECT_GT(dRim, 1.3 * s) << k;
            // The height must not change, as the pull is purely horizontal; the tolerance scales
            // with the model.
            EXPECT_NEAR(zXYZ[k + 2], 1 * s, 1e-12 * s);
        }
    }
}

TEST_F(AmSupportTessellation, ContactFacesWithQuadrilateralsAreSkipped)
{
    TessSupport zSupport;
    std::vector<int> zTris;
    tessBox(zSupport.host.m_zNodes, zTris, {0, 1, 0, 1, 0, 1});
    zSupport.host.m_zFacets.assign(zTris.begin(), zTris.end());
    // The quadrilateral covers the box top at distance 0, so the distance check cannot be what
    // excludes it.
    INode* q[4] = {node(0, 0, 1), node(1, 0, 1), node(1, 1, 1), node(0, 1, 1)};
    IElement* pzQuad = factory->createQuad(q);
    ASSERT_NE(pzQuad, nullptr);
    // Built by hand because gridFace() creates only triangles.
    m_zFaces.push_back(std::make_unique<TessContactFace>(8, std::vector<IElement*>{pzQuad},
                                                         std::vector<INode*>(q, q + 4)));
    CAppWorkSpace::getInstance()->addMeshFace(m_zFaces.back().get());
    zSupport.faces = {8};
    qorAmSupportRecord zRecord(0, zSupport);
    zRecord.BuildTessellation(m_zParameters, m_zNoSpecimens);
    EXPECT_EQ(zRecord.tessellation->GetNumTriangles(), 12);
}

// A shape-honouring block under a downward contact face: top nodes rise
// through the contact surface by the measured top offset, bottom nodes on
// the plate sink by 1e-4, the result is closed and marked exact.
TEST_F(AmSupportTessellation, ExtendedTessellationReachesIntoTheContact)
{
    TessSupport zSupport;
    zSupport.honour = true;
    zSupport.gluing = 0.3;
    std::vector<int> zTris;
    // The box stays inside the 2 x 2 contact grid in x and y, so each top node has contact surface
    // above it. The gap from 0.9 to 1.0 is within the gluing distance of 0.3.
    tessBox(zSupport.host.m_zNodes, zTris, {0.3, 1.6, 0.45, 1.2, 0, 0.9});
    zSupport.host.m_zFacets.assign(zTris.begin(), zTris.end());
    gridFace(5, 2, 1.0, 1.0, true);
    zSupport.faces = {5};
    qorAmSupportRecord zRecord(0, zSupport);
    zRecord.BuildTessellation(m_zParameters, m_zNoSpecimens);
    ASSERT_TRUE(zRecord.tessellation);
    EXPECT_TRUE(zRecord.exact);
    const std::vector<double>& zXYZ = zRecord.tessellation->GetCoordinates();
    // Eight nodes with three coordinates each: the surface is moved, and no contact nodes are
    // added as in the plain contact path.
    ASSERT_EQ(zXYZ.size(), 24u);
    for (int k = 0; k < 8; ++k) {
        const double z = zXYZ[3 * static_cast<std::size_t>(k) + 2];
        // Relies on the corner order of tessBox(), where the first four nodes are the bottom ones.
        if (k < 4) {
            EXPECT_NEAR(z, -1e-4, 1e-12) << k;
        } else {
            // The gap of 0.1 plus the margin 0.01.
            EXPECT_NEAR(z, 0.9 + 0.11, 1e-9) << k;
        }
    }
    // An open surface reports a volume of 0, so a positive value shows that the result is closed
    // and oriented outward.
    EXPECT_GT(zRecord.tessellation->ComputeVolume(), 0.0);
}

// Without a contact surface the facet normals decide; an open cup is made
// watertight.
TEST_F(AmSupportTessellation, ExtendedTessellationFromNormalsClosesTheSurface)
{
    TessSupport zSupport;
    zSupport.honour = true;
    zSupport.gluing = 0.2;
    std::vector<int> zTris;
    // The box starts at 0.5, clear of the plate, so its bottom moves by the full gluing distance
    // and not by the small plate value of the previous test.
    tessBox(zSupport.host.m_zNodes, zTris, {0, 1, 0, 1, 0.5, 1.5});
    // Leave the top open (triangles 2 and 3 are the top face).
    zTris.erase(zTris.begin() + 6, zTris.begin() + 12);
    zSupport.host.m_zFacets.assign(zTris.begin(), zTris.end());
    qorAmSupportRecord zRecord(0, zSupport);
    zRecord.BuildTessellation(m_zParameters, m_zNoSpecimens);
    ASSERT_TRUE(zRecord.tessellation);
    // Ten triangles remain after the top is removed, and closing the square hole brings two back.
    EXPECT_EQ(zRecord.tessellation->GetNumTriangles(), 12);
    EXPECT_GT(zRecord.tessellation->ComputeVolume(), 0.0);
    const std::vector<double>& zXYZ = zRecord.tessellation->GetCoordinates();
    // Bottom nodes (a downward facet) above the plate sink by S.
    EXPECT_NEAR(zXYZ[2], 0.5 - 0.2, 1e-12);
}

TEST_F(AmSupportTessellation, ContourHelpers)
{
    // Six numbers per segment, two end points each. The two segments form an open L along y = 0
    // and x = 4.
    const std::vector<double> zSegments = {0, 0, 0, 4, 0, 0, 4, 0, 0, 4, 4, 0};
    const std::unique_ptr<qorAmContour> pzContour = MakeFlatContour(zSegments);
    const double adNear[3] = {2, 0.5, 0};
    const double adFar[3] = {2, 3, 0};
    // The limit is inclusive: the point lies exactly 0.5 from the first segment and counts as near
    // at 0.5, but not at 0.4.
    EXPECT_TRUE(IsNearContour(adNear, *pzContour, 0.5));
    EXPECT_FALSE(IsNearContour(adNear, *pzContour, 0.4));
    EXPECT_DOUBLE_EQ(DistanceToContour(adNear, *pzContour, 1.0), 0.5);
    // The last argument caps the result. The point is 2 from the segment at x = 4 and 3 from the
    // other, so a cap of 0.5 returns 0.5 and a cap of 10 returns the true 2.0.
    EXPECT_DOUBLE_EQ(DistanceToContour(adFar, *pzContour, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(DistanceToContour(adFar, *pzContour, 10.0), 2.0);
    const std::unique_ptr<qorAmContour> pzEmpty = MakeFlatContour({});
    EXPECT_FALSE(IsNearContour(adNear, *pzEmpty, 10.0));
    // An empty contour gives distance 0 although nothing is near it, so a caller cannot read 0 as
    // lying on a contour without knowing that segments exist.
    EXPECT_DOUBLE_EQ(DistanceToContour(adNear, *pzEmpty, 10.0), 0.0);
}

TEST(AmTessellationEdits, FreeEdgesAppendWatertightAndClosestPoint)
{
    std::vector<double> zXYZ;
    std::vector<int> zTris;
    tessBox(zXYZ, zTris, {0, 2, 0, 2, 0, 2});
    zTris.erase(zTris.begin(), zTris.begin() + 6);  // open the bottom
    Tesselation zCup(zXYZ, zTris);
    std::vector<std::pair<int, int>> zFree;
    zCup.GetFreeEdges(zFree);
    // Only the four rim edges are free. The diagonal of the bottom belonged to the two erased
    // triangles and vanished with them.
    EXPECT_EQ(zFree.size(), 4u);
    std::vector<double> zSegments;
    zCup.GetFreeEdgeSegments(zSegments);
    // Four edges with two end points of three coordinates each.
    EXPECT_EQ(zSegments.size(), 24u);
    // For an open surface the volume is reported as 0, not as a partial sum.
    EXPECT_DOUBLE_EQ(zCup.ComputeVolume(), 0.0);
    EXPECT_EQ(zCup.MakeWatertight(3), 2u);
    EXPECT_NEAR(zCup.ComputeVolume(), 8.0, 1e-12);
    // A second call finds nothing left to close and returns 0, so repeating it is harmless.
    EXPECT_EQ(zCup.MakeWatertight(3), 0u);

    double q[3];
    const double p[3] = {1, 1, 5};
    // The point is 3 above the top at z = 2, which gives 3 * 3 = 9 with the closest point at (1,
    // 1, 2).
    EXPECT_DOUBLE_EQ(zCup.SquaredDistanceWithClosestPoint(p, q), 9.0);
    EXPECT_DOUBLE_EQ(q[2], 2.0);
    const double adNaN[3] = {std::nan(""), 0, 0};
    // A point that is not a number yields -1, a value no squared distance can have, so callers can
    // test the sign before using the closest point.
    EXPECT_EQ(zCup.SquaredDistanceWithClosestPoint(adNaN, q), -1.0);

    // The appended indices count from the new nodes and are shifted by the eight existing ones, so
    // the last index 2 becomes 10.
    zCup.Append({10, 10, 10, 11, 10, 10, 10, 11, 10}, {0, 1, 2});
    EXPECT_EQ(zCup.GetNumNodes(), 11);
    EXPECT_EQ(zCup.GetTriangles().back(), 10);
    const double adNearNew[3] = {10.2, 10.2, 11};
    // The point is 1 above the new triangle. Distance queries ran before the append, so this also
    // checks that later ones take the new triangle into account.
    EXPECT_DOUBLE_EQ(zCup.SquaredDistanceWithClosestPoint(adNearNew, q), 1.0);

    std::vector<double> zLengths;
    // A right triangle with sides 3, 4 and 5 plus a node that no triangle uses. Node 0 averages (3
    // + 4) / 2 = 3.5 and node 1 (3 + 5) / 2 = 4, while the unused node gets 0 instead of a
    // division by zero.
    Tesselation zFlat({0, 0, 0, 3, 0, 0, 0, 4, 0, 9, 9, 9}, {0, 1, 2});
    zFlat.ComputeAverageEdgeLengthAtNodes(zLengths);
    ASSERT_EQ(zLengths.size(), 4u);
    EXPECT_DOUBLE_EQ(zLengths[0], 3.5);
    EXPECT_DOUBLE_EQ(zLengths[1], 4.0);
    EXPECT_DOUBLE_EQ(zLengths[3], 0.0);
}
