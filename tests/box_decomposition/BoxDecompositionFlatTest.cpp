// The box decomposition on the host's road: plates whose holes carry
// mapped-hole controls meshed through qorMeshFaces in quadrilaterals, at
// three scales, with two holes, with holes whose boxes would overlap and
// with a hole too near the border for a free box.  The face is cut and
// meshed through its blocks; the face is read back from the library after
// the run, its elements as a host reads them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "CAppWorkSpace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ReferenceFlatRun.h"
#include "ReferenceMappedHoles.h"
#include "qor/qor_flat.h"

namespace {

constexpr double kFlatPi = 3.14159265358979323846;

struct FlatPlateResult {
    int code = -1;
    int decomposed = -1;
    std::vector<std::array<double, 8>> ringBoxes;  // the box of each ring block's hole
    int anchoredRings = 0;  // ring blocks closed against the face boundary
    int elements = 0;       // face elements read back through the flat queries
    int flatElements = 0;   // of those, elements without a positive area about +z
    double area = 0.0;      // the elements' area
};

// The face's elements as a host reads them: how many, and how many have no
// positive area about +z.
void readFaceElements(int faceId, FlatPlateResult& result)
{
    const int numNodes = qorQueryNumFaceNodes(faceId);
    const int numElements = qorQueryNumFaceElements(faceId);
    if (numNodes <= 0 || numElements <= 0)
        return;
    std::vector<int> nodeIds(static_cast<size_t>(numNodes));
    std::vector<double> xyz(3 * static_cast<size_t>(numNodes)), uv(2 * static_cast<size_t>(numNodes));
    const int gotNodes = qorQueryFaceNodes(faceId, nodeIds.data(), xyz.data(), uv.data());
    std::map<int, std::array<double, 2>> at;
    for (int k = 0; k < gotNodes; ++k)
        at[std::abs(nodeIds[static_cast<size_t>(k)])] = {xyz[3 * static_cast<size_t>(k)], xyz[3 * static_cast<size_t>(k) + 1]};
    std::vector<int> ids(static_cast<size_t>(numElements)), counts(static_cast<size_t>(numElements)),
        rows(8 * static_cast<size_t>(numElements));
    result.elements = qorQueryFaceElements(faceId, ids.data(), counts.data(), rows.data());
    for (int e = 0; e < result.elements; ++e) {
        const int n = counts[static_cast<size_t>(e)];
        double twice = 0.0;
        bool placed = n == 3 || n == 4;
        for (int k = 0; placed && k < n; ++k) {
            const auto a = at.find(std::abs(rows[8 * static_cast<size_t>(e) + static_cast<size_t>(k)]));
            const auto b = at.find(std::abs(rows[8 * static_cast<size_t>(e) + static_cast<size_t>((k + 1) % n)]));
            placed = a != at.end() && b != at.end();
            if (placed)
                twice += a->second[0] * b->second[1] - b->second[0] * a->second[1];
        }
        result.flatElements += placed && twice > 0.0 ? 0 : 1;
        result.area += placed ? 0.5 * twice : 0.0;
    }
}

// Meshes the model's first face with the controls on the hole loops named
// (1-based loop positions of the model's face) and reads the face back.
FlatPlateResult meshPlate(const qorhost::ReferenceGeometry& model, double size, const std::vector<size_t>& holes,
                          double holeRadius, double washer)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 1;
    options.optionFlags = 0;
    options.defaultFaceSize = size;
    std::set<int> edges;
    for (size_t l : holes)
        for (int edge : model.faces()[0].loops[l].edges)
            edges.insert(edge);
    qorhost::FlatRun flat(model, options);
    const double length = 2.0 * kFlatPi * holeRadius;
    const int n = std::max(4, 2 * static_cast<int>(length / (2.0 * size) + 0.5));
    qorhost::MappedHoleControl control;
    control.count = 2;
    control.width = washer;
    control.size = length / (n + 0.2);
    control.kind = 0;
    qorhost::installMappedHoleControl(flat.host(), edges, control);
    FlatPlateResult result;
    if (flat.init() != 0)
        return result;
    int faceId = flat.faceIds().front();
    result.code = qorMeshFaces(1, &faceId);
    if (result.code == 0)
        readFaceElements(faceId, result);
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    IMeshFace* face = workspace != nullptr ? workspace->findMeshFace(faceId) : nullptr;
    if (face != nullptr) {
        result.decomposed = face->isBlockDecomposed() ? 1 : 0;
        const int count = face->queryNumVirtualFaces();
        std::vector<IMeshFace*> blocks(static_cast<size_t>(count > 0 ? count : 0), nullptr);
        if (count > 0)
            face->getVirtualFaces(blocks.data());
        for (IMeshFace* block : blocks) {
            if (block == nullptr || !block->isBoxWithHole() || block->isBoxWithHoleBoolean())
                continue;
            std::vector<IMeshLoop*> loops(static_cast<size_t>(block->queryNumLoops()), nullptr);
            block->getLoops(loops.data());
            std::array<double, 8> box{};
            for (IMeshLoop* loop : loops)
                if (loop != nullptr && loop->getHoleBoxCorners(box.data()) == 0)
                    break;
            result.ringBoxes.push_back(box);
            // A box-side loop with a boundary edge among its sides.
            bool boundary = false;
            for (IMeshLoop* loop : loops) {
                if (loop == nullptr || loop->hasEdgeWithHostIntervals())
                    continue;
                std::vector<IMeshEdge*> sides(static_cast<size_t>(loop->queryNumEdges()), nullptr);
                loop->getEdges(sides.data());
                for (IMeshEdge* side : sides)
                    boundary = boundary || (side != nullptr && !side->isVirtual());
            }
            result.anchoredRings += boundary ? 1 : 0;
        }
    }
    qorEnd();
    return result;
}

// The (u, v) boxes of two corner sets overlap by more than the tolerance.
bool boxesOverlap(const std::array<double, 8>& a, const std::array<double, 8>& b, double tolerance)
{
    auto range = [](const std::array<double, 8>& c, int axis, double& lo, double& hi) {
        lo = std::min({c[axis], c[2 + axis], c[4 + axis], c[6 + axis]});
        hi = std::max({c[axis], c[2 + axis], c[4 + axis], c[6 + axis]});
    };
    double alo, ahi, blo, bhi, clo, chi, dlo, dhi;
    range(a, 0, alo, ahi);
    range(b, 0, blo, bhi);
    range(a, 1, clo, chi);
    range(b, 1, dlo, dhi);
    return std::min(ahi, bhi) - std::max(alo, blo) > tolerance && std::min(chi, dhi) - std::max(clo, dlo) > tolerance;
}

TEST(BoxDecompositionFlat, MappedHoleIsRingedAtEveryScale)
{
    for (double scale : {1e-6, 1.0, 1e6}) {
        const FlatPlateResult r =
            meshPlate(qorhost::ReferenceGeometry::plateWithCircularHole().scaled(scale), scale, {1}, 2.0 * scale,
                      0.5 * scale);
        EXPECT_EQ(r.code, 0) << scale;
        EXPECT_GT(r.elements, 0) << scale;
        EXPECT_EQ(r.flatElements, 0) << scale;
        EXPECT_NEAR(r.area, (100.0 - 4.0 * kFlatPi) * scale * scale, 0.02 * 100.0 * scale * scale) << scale;
        EXPECT_EQ(r.decomposed, 1) << scale;
        EXPECT_EQ(r.ringBoxes.size(), 1u) << scale;
    }
    // Without the control the plate is meshed whole.
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = 1;
    options.defaultFaceSize = 1.0;
    qorhost::FlatRun plain(qorhost::ReferenceGeometry::plateWithCircularHole(), options);
    ASSERT_EQ(plain.init(), 0);
    const qorhost::FlatRunResult whole = plain.run(qorhost::FlatRun::Kind::Faces);
    EXPECT_EQ(whole.code, 0);
    EXPECT_FALSE(whole.elementIds.empty());
    qorEnd();
}

// Two controlled holes of the twenty, 5 apart: a ring each; with a washer
// that would make their boxes overlap the boxes are shrunk or one hole is
// left without a ring, and no two rings overlap.
TEST(BoxDecompositionFlat, TwoHolesGetRingsThatDoNotOverlap)
{
    struct Case {
        double washer;
        size_t fewestRings;
        int code;
    } cases[] = {{0.3, 2, 0}, {1.8, 1, 0}};
    for (const Case& c : cases) {
        const FlatPlateResult r =
            meshPlate(qorhost::ReferenceGeometry::plateWithTwentyHoles(), 0.5, {1, 2}, 1.0, c.washer);
        EXPECT_EQ(r.code, c.code) << c.washer;
        if (c.code == 0) {
            EXPECT_GT(r.elements, 0) << c.washer;
            EXPECT_EQ(r.flatElements, 0) << c.washer;
        }
        EXPECT_GE(r.ringBoxes.size(), c.fewestRings) << c.washer;
        EXPECT_LE(r.ringBoxes.size(), 2u) << c.washer;
        for (size_t i = 0; i < r.ringBoxes.size(); ++i)
            for (size_t j = i + 1; j < r.ringBoxes.size(); ++j)
                EXPECT_FALSE(boxesOverlap(r.ringBoxes[i], r.ringBoxes[j], 1e-9)) << c.washer;
    }
}

// A hole 0.2 from the border leaves no room for its box inside the plate:
// the box is clipped to the border and its block closes against it (its
// side along the border follows the boundary edge); a hole in the middle
// gets a free ring.
TEST(BoxDecompositionFlat, HoleNearTheBorderClosesAgainstIt)
{
    const qorhost::Corners2 outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    struct Case {
        double cx;
        int anchored;
    } cases[] = {{2.2, 1}, {5.0, 0}};
    for (const Case& c : cases) {
        const FlatPlateResult r =
            meshPlate(qorhost::plateWithCircularHole(outer, 2, c.cx, 5.0, 2.0, 96), 1.0, {1}, 2.0, 0.5);
        EXPECT_EQ(r.code, 0) << c.cx;
        EXPECT_GT(r.elements, 0) << c.cx;
        EXPECT_EQ(r.flatElements, 0) << c.cx;
        EXPECT_NEAR(r.area, 100.0 - 4.0 * kFlatPi, 2.0) << c.cx;
        EXPECT_EQ(r.decomposed, 1) << c.cx;
        EXPECT_EQ(r.ringBoxes.size(), 1u) << c.cx;
        EXPECT_EQ(r.anchoredRings, c.anchored) << c.cx;
    }
}

}  // namespace
