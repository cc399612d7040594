// The background mesher driven as the cross-field driver drives it, over
// faces of the reference host: the box's six faces meshed by qorMeshFaces
// and loaded again, the cylinder side cut open along its seam, and the same
// side with a closed tessellation laid on an annulus.  Each run loads the
// faces, meshes edges and faces and gathers the mesh; the gathered mesh and
// every face's own mesh and edge chains are checked against each other.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "BackgroundMeshHost.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorBackgroundMesher.h"

namespace {

using qorhost::ReferenceGeometry;

constexpr double kBGHostPi = 3.14159265358979323846;
constexpr double kBGHostMinAngle = 20.0 * kBGHostPi / 180.0;

using BGHostSide = std::pair<int, int>;

BGHostSide bgHostSide(int a, int b) { return a < b ? BGHostSide(a, b) : BGHostSide(b, a); }

double bgHostArea(const qorBGPoint& a, const qorBGPoint& b, const qorBGPoint& c)
{
    const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    return 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
}

// Smallest interior angle of a triangle in the parameter plane, radians.
double bgHostMinAngle(const qorBGUV& a, const qorBGUV& b, const qorBGUV& c)
{
    const qorBGUV p[3] = {a, b, c};
    double smallest = kBGHostPi;
    for (int k = 0; k < 3; ++k) {
        const qorBGUV& o = p[k];
        const qorBGUV& x = p[(k + 1) % 3];
        const qorBGUV& y = p[(k + 2) % 3];
        const double ux = x[0] - o[0], uy = x[1] - o[1], vx = y[0] - o[0], vy = y[1] - o[1];
        const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
        smallest = std::min(smallest, std::acos(std::max(-1.0, std::min(1.0, cosine))));
    }
    return smallest;
}

struct BGHostGathered {
    std::vector<int> nodes, triangleIds;
    std::vector<std::array<int, 3>> triangles;
    std::vector<qorBGPoint> points;
};

class BGHostTest : public qorhost::BackgroundMeshHostTest {
protected:
    // Loads the faces, meshes edges and faces (element size, MEL a tenth of
    // it, interior nodes on, minimum angle 20 degrees) and gathers the mesh.
    void runMesher(const std::vector<int>& ids, double size)
    {
        ASSERT_TRUE(mesher.loadFaces(ids));
        ASSERT_TRUE(mesher.meshEdges(size, 0.1 * size, 15.0 * kBGHostPi / 180.0, 1.3, true,
                                     30.0 * kBGHostPi / 180.0, true, kBGHostMinAngle, false));
        ASSERT_TRUE(mesher.meshFaces());
        ASSERT_TRUE(mesher.getBackgroundMesh(ids.data(), static_cast<int>(ids.size()), mesh.nodes,
                                             mesh.triangleIds, mesh.triangles, mesh.points));
    }

    // Sides of the gathered triangles and how many triangles use each.
    std::map<BGHostSide, int> gatheredSides() const
    {
        std::map<BGHostSide, int> sides;
        for (const auto& t : mesh.triangles)
            for (int k = 0; k < 3; ++k)
                ++sides[bgHostSide(t[k], t[(k + 1) % 3])];
        return sides;
    }

    // Every node listed once, ascending; every corner a listed node; the
    // points those of the nodes.
    void expectNodesListedOnce() const
    {
        EXPECT_TRUE(std::is_sorted(mesh.nodes.begin(), mesh.nodes.end()));
        EXPECT_EQ(std::adjacent_find(mesh.nodes.begin(), mesh.nodes.end()), mesh.nodes.end());
        ASSERT_EQ(mesh.points.size(), mesh.nodes.size());
        const std::set<int> listed(mesh.nodes.begin(), mesh.nodes.end());
        std::set<int> used;
        for (const auto& t : mesh.triangles)
            for (int c : t) {
                EXPECT_EQ(listed.count(c), 1u) << "corner " << c;
                used.insert(c);
            }
        EXPECT_EQ(used, listed);
        EXPECT_EQ(mesh.triangles.size(), mesh.triangleIds.size());
    }

    double gatheredArea() const
    {
        std::map<int, size_t> at;
        for (size_t i = 0; i < mesh.nodes.size(); ++i)
            at[mesh.nodes[i]] = i;
        double area = 0.0;
        for (const auto& t : mesh.triangles)
            area += bgHostArea(mesh.points[at.at(t[0])], mesh.points[at.at(t[1])], mesh.points[at.at(t[2])]);
        return area;
    }

    // One face's mesh against the gathered one (merged ids mapped by
    // `merged`), its edge chains against its triangles, and the minimum
    // (u, v) angle of every triangle with no boundary side.
    void expectFaceAgrees(IMeshFace* face, const std::map<int, int>& merged) const
    {
        const int faceId = face->queryId();
        std::vector<int> nodes, triangleIds;
        std::vector<std::array<int, 3>> triangles;
        std::vector<qorBGUV> uvs;
        std::vector<qorBGPoint> points;
        ASSERT_TRUE(mesher.getFaceMesh(faceId, nodes, triangleIds, &triangles, &uvs, &points));
        ASSERT_EQ(uvs.size(), nodes.size());
        ASSERT_EQ(points.size(), nodes.size());
        std::map<int, size_t> local;
        for (size_t i = 0; i < nodes.size(); ++i)
            EXPECT_TRUE(local.emplace(nodes[i], i).second) << "node " << nodes[i] << " twice on face " << faceId;
        int interior = -1, count = -1;
        ASSERT_TRUE(mesher.getFaceMeshCounts(faceId, &interior, &count));
        EXPECT_EQ(static_cast<size_t>(count), triangleIds.size());
        EXPECT_GT(interior, 0);

        // The face's triangles are gathered ones, their corners merged.
        std::map<int, std::array<int, 3>> gathered;
        for (size_t i = 0; i < mesh.triangleIds.size(); ++i)
            gathered[mesh.triangleIds[i]] = mesh.triangles[i];
        const auto mergedId = [&](int id) {
            auto it = merged.find(id);
            return it == merged.end() ? id : it->second;
        };
        std::map<BGHostSide, int> sides;
        for (size_t i = 0; i < triangleIds.size(); ++i) {
            ASSERT_EQ(gathered.count(triangleIds[i]), 1u);
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(gathered[triangleIds[i]][k], mergedId(triangles[i][k]));
                ASSERT_EQ(local.count(triangles[i][k]), 1u);
                ++sides[bgHostSide(triangles[i][k], triangles[i][(k + 1) % 3])];
            }
            // Counter-clockwise in the face's parameter plane.
            const qorBGUV& a = uvs[local[triangles[i][0]]];
            const qorBGUV& b = uvs[local[triangles[i][1]]];
            const qorBGUV& c = uvs[local[triangles[i][2]]];
            EXPECT_GT((b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]), 0.0);
        }

        // Edge chains: consecutive chain nodes are sides of one triangle of
        // the face (two along a shared seam); the sides that one triangle
        // uses all lie on chains.
        std::vector<IMeshEdge*> edges(static_cast<size_t>(face->queryNumEdges()), nullptr);
        face->getEdges(edges.data());
        std::set<BGHostSide> chainSides;
        for (IMeshEdge* edge : edges) {
            if (mesher.isSharedSeamSecondSide(edge->queryId(), faceId))
                continue;
            std::vector<int> chain;
            ASSERT_TRUE(mesher.getEdgeNodeChain(edge->queryId(), faceId, chain));
            ASSERT_GE(chain.size(), 2u);
            // A seam whose sides share nodes runs inside the face.
            const int uses = mesher.findFaceRecord(faceId)->isSharedSeamEdge(edge->queryId()) ? 2 : 1;
            for (size_t k = 0; k + 1 < chain.size(); ++k) {
                const BGHostSide s = bgHostSide(chain[k], chain[k + 1]);
                EXPECT_EQ(sides[s], uses) << "chain side " << s.first << "-" << s.second << " of edge "
                                          << edge->queryId();
                chainSides.insert(s);
            }
        }
        for (const auto& [s, uses] : sides) {
            if (uses == 1 && !chainSides.count(s))
                ADD_FAILURE() << "open side " << s.first << "-" << s.second << " on no edge chain";
            EXPECT_LE(uses, 2);
        }

        // The triangulator's angle holds away from the boundary.
        for (const auto& t : triangles) {
            bool onBoundary = false;
            for (int k = 0; k < 3; ++k)
                onBoundary = onBoundary || chainSides.count(bgHostSide(t[k], t[(k + 1) % 3])) != 0;
            if (onBoundary)
                continue;
            EXPECT_GE(bgHostMinAngle(uvs[local[t[0]]], uvs[local[t[1]]], uvs[local[t[2]]]), kBGHostMinAngle - 1e-9)
                << "triangle " << t[0] << " " << t[1] << " " << t[2] << " of face " << faceId;
        }
    }

    qorBackgroundMesher mesher;
    BGHostGathered mesh;
};

class BGHostScaleTest : public BGHostTest, public ::testing::WithParamInterface<double> {};

// At scale 1 and far from it, with every length (sizes too) scaled.
TEST_P(BGHostScaleTest, TheBoxGathersIntoOneClosedSurfaceOfArea52)
{
    const double scale = GetParam();
    ASSERT_EQ(start(ReferenceGeometry::boxVolume().scaled(scale), 0.5 * scale), 0);
    ASSERT_EQ(meshAllFaces(), 0);
    const std::vector<IMeshFace*> loaded = loadedFaces();
    const std::vector<int> ids = workspaceIds(loaded);
    ASSERT_EQ(std::count(ids.begin(), ids.end(), -1), 0);
    runMesher(ids, 0.5 * scale);
    // The options came from meshEdges.
    EXPECT_EQ(mesher.queryElementSize(), 0.5 * scale);
    EXPECT_EQ(mesher.queryMinElementLength(), 0.05 * scale);
    EXPECT_EQ(mesher.queryMinTriaAngle(), kBGHostMinAngle);
    EXPECT_TRUE(mesher.queryAllowInteriorNodes());
    EXPECT_FALSE(mesher.queryVerbose());
    expectNodesListedOnce();
    // No seams: every node of the mesher is gathered.
    EXPECT_EQ(mesh.nodes.size(), mesher.getNodes().size());
    const std::map<BGHostSide, int> sides = gatheredSides();
    for (const auto& [s, uses] : sides)
        EXPECT_EQ(uses, 2) << "side " << s.first << "-" << s.second;
    const long v = static_cast<long>(mesh.nodes.size()), e = static_cast<long>(sides.size()),
               f = static_cast<long>(mesh.triangles.size());
    EXPECT_EQ(v - e + f, 2);
    EXPECT_NEAR(gatheredArea(), 52.0 * scale * scale, 52.0 * scale * scale * 1e-9);
    for (IMeshFace* face : loaded)
        expectFaceAgrees(face, {});
}

INSTANTIATE_TEST_SUITE_P(Scales, BGHostScaleTest, ::testing::Values(1.0, 1e-4, 1e4));

// The cut side: the second side's copies and the seam vertices' nodes are
// merged into the first side's nodes, so the gathered mesh is a tube open
// at its two circles.
TEST_F(BGHostTest, TheCutCylinderSideGathersIntoATubeWithItsSeamMerged)
{
    ASSERT_EQ(start(ReferenceGeometry::cylinderSide(), 0.5), 0);
    const std::vector<IMeshFace*> loaded = loadedFaces();
    ASSERT_NE(loaded[0], nullptr);
    giveVertexNodes(loaded);
    const std::vector<int> ids = workspaceIds(loaded);
    runMesher(ids, 0.5);
    expectNodesListedOnce();
    const qorBGFaceMesh* record = mesher.findFaceRecord(ids[0]);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->getSeamSecondSides(false).size(), 1u);
    ASSERT_EQ(record->getSeamVertexIds().size(), 2u);

    // The merges: copies onto the first side's nodes, seam vertex nodes
    // onto their partners' nodes.
    std::map<int, int> merged;
    const int second = record->getSeamSecondSides(false)[0];
    int first = 0, orientation = 0;
    ASSERT_TRUE(record->getSeamPartner(second, first, orientation));
    const std::vector<int>& copies = mesher.getEdgeNodes().at(second);
    const std::vector<int>& originals = mesher.getEdgeNodes().at(first);
    ASSERT_EQ(copies.size(), originals.size());
    ASSERT_FALSE(copies.empty());
    for (size_t i = 0; i < copies.size(); ++i)
        merged[copies[orientation < 1 ? copies.size() - 1 - i : i]] = originals[i];
    for (int sv : record->getSeamVertexIds())
        merged[mesher.getVertexNode(sv)] = mesher.getVertexNode(record->getSeamVertex(sv).partnerVertexId);
    const std::set<int> listed(mesh.nodes.begin(), mesh.nodes.end());
    for (const auto& [from, to] : merged) {
        EXPECT_EQ(listed.count(from), 0u) << "merged node " << from << " gathered";
        EXPECT_EQ(listed.count(to), 1u) << "node " << to << " missing";
        const qorBGPoint& a = mesher.getNodes().at(from).point;
        const qorBGPoint& b = mesher.getNodes().at(to).point;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a[c], b[c], 1e-9);
    }

    // A tube: every side in two triangles except the two circles' sides.
    std::map<int, size_t> at;
    for (size_t i = 0; i < mesh.nodes.size(); ++i)
        at[mesh.nodes[i]] = i;
    const std::map<BGHostSide, int> sides = gatheredSides();
    int open = 0;
    for (const auto& [s, uses] : sides) {
        EXPECT_GE(uses, 1);
        EXPECT_LE(uses, 2);
        if (uses == 1) {
            ++open;
            const double za = mesh.points[at.at(s.first)][2], zb = mesh.points[at.at(s.second)][2];
            EXPECT_NEAR(za, zb, 1e-9) << "open side " << s.first << "-" << s.second << " off the circles";
            EXPECT_TRUE(std::fabs(za) < 1e-9 || std::fabs(za - 2.0) < 1e-9);
        }
    }
    EXPECT_GE(open, 6);
    const long v = static_cast<long>(mesh.nodes.size()), e = static_cast<long>(sides.size()),
               f = static_cast<long>(mesh.triangles.size());
    EXPECT_EQ(v - e + f, 0);
    // Between the faceted side (16 chords) and the true cylinder.
    const double area = gatheredArea();
    EXPECT_GT(area, 0.99 * 2.0 * 32.0 * std::sin(kBGHostPi / 16.0));
    EXPECT_LT(area, 4.0 * kBGHostPi);
    expectFaceAgrees(loaded[0], merged);
}

// The closed tessellation on an annulus: the seam is one chain between the
// two circles; the second side is never asked for a chain and nothing
// needs merging.
TEST_F(BGHostTest, ASharedSeamCylinderSideOnAnAnnulusGathersIntoATube)
{
    ASSERT_EQ(start(ReferenceGeometry::cylinderSide(), 0.5), 0);
    const std::vector<IMeshFace*> loaded = loadedFaces();
    ASSERT_NE(loaded[0], nullptr);
    shareSeamNodes(loaded[0], true);
    giveVertexNodes(loaded);
    const std::vector<int> ids = workspaceIds(loaded);
    runMesher(ids, 0.5);
    expectNodesListedOnce();
    EXPECT_EQ(mesh.nodes.size(), mesher.getNodes().size());
    const std::map<BGHostSide, int> sides = gatheredSides();
    const long v = static_cast<long>(mesh.nodes.size()), e = static_cast<long>(sides.size()),
               f = static_cast<long>(mesh.triangles.size());
    EXPECT_EQ(v - e + f, 0);
    std::vector<int> vertexIds, edgeIds;
    ASSERT_TRUE(mesher.getFaceBoundaryIds(ids[0], vertexIds, edgeIds));
    EXPECT_EQ(edgeIds.size(), 3u);
    expectFaceAgrees(loaded[0], {});
}

}  // namespace
