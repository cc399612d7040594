// Global smoothing of two adjacent faces of the reference box whose edges the
// driver meshed and whose faces hold jittered quad grids, through the whole
// calling sequence: what moves, where it ends up, the quality it reaches, a
// failing final test that leaves the database as it was, and the mid-nodes
// of quadratic elements.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "AElement.h"
#include "GlobalSmoothFixture.h"

namespace {

using Vec3 = std::array<double, 3>;

Vec3 subtract(const Vec3& a, const Vec3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
Vec3 cross(const Vec3& a, const Vec3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double dot(const Vec3& a, const Vec3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }

// Smallest corner angle (degrees) and smallest scaled Jacobian (corner sine
// signed against the face normal) over the grids' quadrilaterals.
struct RealFacesQuality {
    double minAngle = 180.0;
    double minJacobian = 1.0;
};

class GlobalSmoothRealFaces : public GlobalSmoothFixture {
protected:
    void SetUp() override
    {
        grids = meshedBox(0.25);
        ASSERT_EQ(grids.size(), 6u);
        first = faces[0];
        for (std::size_t i = 1; i < faces.size(); ++i)
            if (sharedEdge(first, faces[i]) != nullptr) {
                second = faces[i];
                secondIndex = i;
                break;
            }
        ASSERT_NE(second, nullptr);
        shared = sharedEdge(first, second);
        for (std::size_t i : {std::size_t{0}, secondIndex}) {
            const FaceGrid& g = grids[i];
            normals[g.face] = unit(cross(subtract(xyzOf(g.at(1, 0)), xyzOf(g.at(0, 0))),
                                         subtract(xyzOf(g.at(0, 1)), xyzOf(g.at(0, 0)))));
        }
    }

    static Vec3 unit(const Vec3& a)
    {
        const double n = norm(a);
        return {a[0] / n, a[1] / n, a[2] / n};
    }

    // Jitters the two faces' interior nodes and slides the shared edge's.
    void jitter()
    {
        jitterInterior(grids[0], 0.35);
        jitterInterior(grids[secondIndex], 0.35);
        slideEdgeNodes(shared, {first, second}, 0.3);
    }

    RealFacesQuality quality() const
    {
        RealFacesQuality q;
        for (std::size_t i : {std::size_t{0}, secondIndex}) {
            const FaceGrid& g = grids[i];
            const Vec3 n = normals.at(g.face);
            for (int j = 0; j < g.ny; ++j)
                for (int k = 0; k < g.nx; ++k) {
                    const Vec3 p[4] = {xyzOf(g.at(k, j)), xyzOf(g.at(k + 1, j)), xyzOf(g.at(k + 1, j + 1)),
                                       xyzOf(g.at(k, j + 1))};
                    for (int c = 0; c < 4; ++c) {
                        const Vec3 a = subtract(p[(c + 1) % 4], p[c]), b = subtract(p[(c + 3) % 4], p[c]);
                        const double la = norm(a), lb = norm(b);
                        const double angle = std::acos(std::clamp(dot(a, b) / (la * lb), -1.0, 1.0)) * 180.0 / M_PI;
                        q.minAngle = std::min(q.minAngle, angle);
                        q.minJacobian = std::min(q.minJacobian, dot(cross(a, b), n) / (la * lb));
                    }
                }
        }
        return q;
    }

    // Every node of the six grids: coordinates, stored (u, v) on each face
    // and curve parameter, as raw bytes.
    std::vector<unsigned char> databaseBytes() const
    {
        std::set<INode*> nodes;
        for (const FaceGrid& g : grids)
            for (const auto& row : g.nodes)
                nodes.insert(row.begin(), row.end());
        std::vector<double> values;
        for (INode* n : nodes) {
            const Vec3 p = xyzOf(n);
            values.insert(values.end(), p.begin(), p.end());
            values.push_back(n->queryThirdSize());
            for (IMeshFace* f : faces) {
                double uv[2] = {-1.0, -1.0};
                values.push_back(n->findStoredParametricLocation(geometryOf(f), uv) ? 1.0 : 0.0);
                values.push_back(uv[0]);
                values.push_back(uv[1]);
            }
        }
        std::vector<unsigned char> bytes(values.size() * sizeof(double));
        std::memcpy(bytes.data(), values.data(), bytes.size());
        return bytes;
    }

    // The point of the face at the node's stored (u, v) lies where the node is.
    static void expectUVMatchesPosition(INode* node, IMeshFace* face)
    {
        double uv[2] = {0.0, 0.0};
        ASSERT_TRUE(get2dLocation(node, face, uv));
        double xyz[3] = {0.0, 0.0, 0.0};
        ASSERT_EQ(CUtilMeshFace::mapPointFrom2D(face, uv[0], uv[1], xyz), 0);
        const Vec3 p = xyzOf(node);
        EXPECT_NEAR(norm(subtract(p, {xyz[0], xyz[1], xyz[2]})), 0.0, 1e-9) << node->queryId();
    }

    std::vector<FaceGrid> grids;
    IMeshFace* first = nullptr;
    IMeshFace* second = nullptr;
    std::size_t secondIndex = 0;
    IMeshEdge* shared = nullptr;
    std::map<IMeshFace*, Vec3> normals;
};

}  // namespace

TEST_F(GlobalSmoothRealFaces, TwoJitteredFacesAreSmoothedAcrossTheirSharedEdge)
{
    jitter();
    const RealFacesQuality before = quality();
    ASSERT_LT(before.minAngle, 80.0);

    std::map<INode*, Vec3> corners;
    for (std::size_t i : {std::size_t{0}, secondIndex}) {
        const FaceGrid& g = grids[i];
        for (INode* n : {g.at(0, 0), g.at(g.nx, 0), g.at(g.nx, g.ny), g.at(0, g.ny)})
            corners[n] = xyzOf(n);
    }
    const std::vector<INode*> sharedNodes = nodesOf(shared);
    std::vector<Vec3> sharedBefore;
    for (INode* n : sharedNodes)
        sharedBefore.push_back(xyzOf(n));

    const std::vector<IMeshFace*> list = {first, second};
    EXPECT_EQ(runGlobalSmoothing(list, GlobalSmoothRun::forFaces(2)), 0);

    // Vertex and edge end nodes stay.
    for (const auto& [node, p] : corners)
        EXPECT_EQ(xyzOf(node), p) << node->queryId();
    // The shared edge's nodes moved, stay on the edge between its ends and
    // their (u, v) on both faces give their position.
    const Vec3 a = sharedBefore.front(), b = sharedBefore.back();
    const Vec3 axis = unit(subtract(b, a));
    bool moved = false;
    for (std::size_t k = 0; k < sharedNodes.size(); ++k) {
        const Vec3 p = xyzOf(sharedNodes[k]);
        moved = moved || p != sharedBefore[k];
        EXPECT_NEAR(norm(cross(subtract(p, a), axis)), 0.0, 1e-9);
        const double t = dot(subtract(p, a), axis) / norm(subtract(b, a));
        EXPECT_GE(t, 0.0);
        EXPECT_LE(t, 1.0);
        expectUVMatchesPosition(sharedNodes[k], first);
        expectUVMatchesPosition(sharedNodes[k], second);
    }
    EXPECT_TRUE(moved);
    // The edge nodes come back towards an even spacing.
    double worstBefore = 0.0, worstAfter = 0.0;
    const double even = norm(subtract(b, a)) / static_cast<double>(sharedNodes.size() - 1);
    for (std::size_t k = 1; k < sharedNodes.size(); ++k) {
        worstBefore = std::max(worstBefore, std::fabs(norm(subtract(sharedBefore[k], sharedBefore[k - 1])) - even));
        worstAfter = std::max(worstAfter,
                              std::fabs(norm(subtract(xyzOf(sharedNodes[k]), xyzOf(sharedNodes[k - 1]))) - even));
    }
    EXPECT_LT(worstAfter, worstBefore);
    // Face nodes stay on their face's plane, where their (u, v) puts them.
    for (std::size_t i : {std::size_t{0}, secondIndex}) {
        const FaceGrid& g = grids[i];
        const Vec3 origin = xyzOf(g.at(0, 0));
        const Vec3 n = normals.at(g.face);
        for (int j = 1; j < g.ny; ++j)
            for (int k = 1; k < g.nx; ++k) {
                EXPECT_NEAR(dot(subtract(xyzOf(g.at(k, j)), origin), n), 0.0, 1e-9);
                expectUVMatchesPosition(g.at(k, j), g.face);
            }
    }
    const RealFacesQuality after = quality();
    EXPECT_GT(after.minAngle, before.minAngle);
    EXPECT_GT(after.minJacobian, before.minJacobian);
    EXPECT_GT(after.minAngle, 60.0);
}

TEST_F(GlobalSmoothRealFaces, AFailingFinalTestGivesTwoAndLeavesTheDatabaseAlone)
{
    jitter();
    const std::vector<unsigned char> before = databaseBytes();
    GlobalSmoothRun run = GlobalSmoothRun::forFaces(2);
    // Stands in for passes that leave one element of the first face turned
    // over in its (u, v) plane while the rest stay as they were.
    const int firstId = first->queryId();
    run.afterPasses = [firstId](qorGlobalSmoother& s) {
        FaceMesh& face = s.faceRecords().at(firstId);
        ASSERT_FALSE(face.elements.empty());
        std::swap(face.elements.front()[1], face.elements.front()[3]);
    };
    EXPECT_EQ(runGlobalSmoothing({first, second}, run), 2);
    EXPECT_TRUE(databaseBytes() == before);
    // The same run without the fault writes.
    EXPECT_EQ(runGlobalSmoothing({first, second}, GlobalSmoothRun::forFaces(2)), 0);
    EXPECT_FALSE(databaseBytes() == before);
}

TEST_F(GlobalSmoothRealFaces, MidNodesAreReplacedOnlyForQuadraticMeshes)
{
    for (int order : {1, 2}) {
        SCOPED_TRACE(order);
        if (order == 2) {
            TearDown();
            host = qorhost::ReferenceHost();
            attributes = qorhost::ReferenceMeshAttributes();
            host.meshOptions.on_queryElementOrder = [] { return 2; };
            SetUp();
            ASSERT_EQ(qorOptionCache::getElementOrder(), 2);
        }
        jitter();
        // Quadratic elements on the first face; a mid-node between two
        // interior nodes is followed.
        for (IElement* e : grids[0].elements)
            raiseToSecondOrder(e, first);
        const FaceGrid& g = grids[0];
        INode* ends[2] = {g.at(1, 1), g.at(2, 1)};
        IElementEdge* edge = getElementEdgeBetweenNodes(ends[0], ends[1]);
        ASSERT_NE(edge, nullptr);
        INode* mid = edge->queryMidNode();
        ASSERT_NE(mid, nullptr);
        const auto midBefore = uvOf(mid, first);

        EXPECT_EQ(runGlobalSmoothing({first, second}, GlobalSmoothRun::forFaces(2)), 0);
        const auto ua = uvOf(ends[0], first), ub = uvOf(ends[1], first);
        const auto midAfter = uvOf(mid, first);
        const bool atMean = std::fabs(midAfter[0] - 0.5 * (ua[0] + ub[0])) < 1e-12 &&
                            std::fabs(midAfter[1] - 0.5 * (ua[1] + ub[1])) < 1e-12;
        if (order == 2) {
            EXPECT_TRUE(atMean);
        } else {
            EXPECT_EQ(midAfter, midBefore);
            EXPECT_FALSE(atMean);
        }
    }
}

// The same two faces on a box scaled far from 1: the run succeeds and the
// quality improves just as at scale 1.
class GlobalSmoothRealFacesAtScale : public GlobalSmoothFixture {};

TEST_F(GlobalSmoothRealFacesAtScale, TinyAndHugeBoxesAreSmoothedAlike)
{
    for (double scale : {1e-4, 1e4}) {
        SCOPED_TRACE(scale);
        restart(qorhost::ReferenceGeometry::boxVolume().scaled(scale), 0.25 * scale);
        meshEdgesOf(faces);
        std::vector<FaceGrid> grids;
        for (IMeshFace* face : faces)
            grids.push_back(fillGrid(face));
        IMeshFace* a = faces[0];
        std::size_t bi = 1;
        while (bi < faces.size() && sharedEdge(a, faces[bi]) == nullptr)
            ++bi;
        ASSERT_LT(bi, faces.size());
        IMeshFace* b = faces[bi];
        jitterInterior(grids[0], 0.35);
        jitterInterior(grids[bi], 0.35);
        slideEdgeNodes(sharedEdge(a, b), {a, b}, 0.3);
        auto minAngle = [&]() {
            double m = 180.0;
            for (std::size_t i : {std::size_t{0}, bi}) {
                const FaceGrid& g = grids[i];
                for (int j = 0; j < g.ny; ++j)
                    for (int k = 0; k < g.nx; ++k) {
                        const Vec3 p[4] = {xyzOf(g.at(k, j)), xyzOf(g.at(k + 1, j)), xyzOf(g.at(k + 1, j + 1)),
                                           xyzOf(g.at(k, j + 1))};
                        for (int c = 0; c < 4; ++c) {
                            const Vec3 u = subtract(p[(c + 1) % 4], p[c]), v = subtract(p[(c + 3) % 4], p[c]);
                            m = std::min(m, std::acos(std::clamp(dot(u, v) / (norm(u) * norm(v)), -1.0, 1.0)) *
                                                180.0 / M_PI);
                        }
                    }
            }
            return m;
        };
        const double before = minAngle();
        const Vec3 corner = xyzOf(grids[0].at(0, 0));
        EXPECT_EQ(runGlobalSmoothing({a, b}, GlobalSmoothRun::forFaces(2)), 0);
        EXPECT_EQ(xyzOf(grids[0].at(0, 0)), corner);
        EXPECT_GT(minAngle(), before + 20.0);
        // Interior nodes stay on their face's plane.
        const Vec3 n = cross(subtract(xyzOf(grids[0].at(1, 0)), corner), subtract(xyzOf(grids[0].at(0, 1)), corner));
        for (int j = 1; j < grids[0].ny; ++j)
            for (int k = 1; k < grids[0].nx; ++k)
                EXPECT_NEAR(dot(subtract(xyzOf(grids[0].at(k, j)), corner), n) / (norm(n) * scale), 0.0, 1e-9);
    }
}
