// Quadrilateral face meshing through the flat interface on the reference
// plates at scales 1e-6, 1 and 1e6.  Quad-dominant (the host's 2-D mesher
// options 0 and 3): a model in another unit gives the same split into
// quadrilaterals and triangles as at scale 1; options 1 and 6 mesh soundly
// at every scale.  Quadrilaterals only (options
// 0, 1 and 3): no quadrilateral keeps a straight corner (a triangle with a
// node on its side; the plates with a round hole gave some at every scale).
// Each mesh is sound: every element of positive area with no corner above
// 179 degrees, no unused node, the plate's area covered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

constexpr double kPiQuadScale = 3.14159265358979323846;

// Tallies of one meshing request, summed over all faces of the run. `code` stays -1 when the
// library could not be started, and the counts, area and angles are filled only when the request
// answered 0, so a failed run shows zero elements, a largest angle of 0 and a smallest of 180.
// `area` is in the scaled model's unit squared and must be divided by the scale squared before
// runs are compared.
struct QuadScaleMesh {
    int code = -1;
    int fatal = 0;
    int quads = 0;
    int triangles = 0;
    int other = 0;
    // Elements whose signed area is not above zero, and also those with fewer than three corners
    // or with a corner that is not among the face's nodes.
    int nonPositive = 0;
    int unusedNodes = 0;
    double area = 0.0;
    double largestAngle = 0.0;   // largest corner angle of any element, degrees
    double smallestAngle = 180.0;
};

// Angle in degrees at `at` between the directions to its two neighbours, from 0 to 180, using x
// and y only. Lengths cancel in the quotient, so the result does not depend on the model's unit.
// For (0, 0), (1, 0), (2, 0) the directions are (-1, 0) and (1, 0), the cosine is -1 and the
// corner reads 180: a straight one.
double quadScaleCorner(const double* prev, const double* at, const double* next)
{
    const double ux = prev[0] - at[0], uy = prev[1] - at[1], vx = next[0] - at[0], vy = next[1] - at[1];
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    // Rounding can push the cosine of a straight corner just past -1, where acos gives no number,
    // hence the clamp. The argument order matters too: with two coincident points the cosine is
    // 0/0, std::min(1.0, NaN) returns 1.0, and the corner reads 0 degrees.
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / kPiQuadScale;
}

// Meshes all faces of one plate in a single request on a fresh host, then reads each face back
// while the library is still open. `size` is the element size at scale 1, and `quadOnly` is what
// the host answers when asked for quadrilaterals only (0 or 1).
QuadScaleMesh meshQuadsScaled(const std::function<qorhost::ReferenceGeometry()>& make, double size, double scale, int option,
                              int quadOnly)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = 4;
    options.faceElementType = 4;
    options.mesherOption = option;
    // The size grows with the geometry, so the ratio of element to plate is the same at every
    // scale: 0.25 at scale 1e-6 becomes 2.5e-7.
    options.defaultFaceSize = size * scale;
    qorhost::FlatRun run(make().scaled(scale), options);
    run.host().meshOptions.on_queryQuadOnlyOption = [quadOnly] { return quadOnly; };
    QuadScaleMesh mesh;
    if (run.init() != 0)
        return mesh;
    mesh.code = qorMeshFaces(static_cast<int>(run.faceIds().size()), run.faceIds().data());
    // Taken whatever the code is, so a request that answers 0 but still reported a fatal error is
    // noticed by the checks.
    mesh.fatal = static_cast<int>(run.host().errorHandler.fatalErrors.size());
    if (mesh.code == 0) {
        for (int faceId : run.faceIds()) {
            const int n = qorQueryNumFaceNodes(faceId);
            // The extra entry keeps the buffers non-empty when the count is zero or negative.
            std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
            std::vector<double> xyz(3 * ids.size(), 0.0), uv(2 * ids.size(), 0.0);
            const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
            // Points into `xyz`, which must not be resized while this map is in use. Keys are
            // absolute node numbers, and the connectivity below is looked up the same way, so a
            // sign on either side does not break the match.
            std::map<int, const double*> nodes;
            for (int i = 0; i < got && i < n; ++i)
                nodes[std::abs(ids[static_cast<size_t>(i)])] = &xyz[3 * static_cast<size_t>(i)];
            // Kept per face: a node counts as used only if an element of this same face names it.
            std::set<int> used;
            const int e = qorQueryNumFaceElements(faceId);
            std::vector<int> elementIds(static_cast<size_t>(std::max(e, 0)) + 1, 0), counts(elementIds.size(), 0);
            // Each element has a row of eight entries whatever its corner count, so the corners of
            // element 2 start at entry 16.
            std::vector<int> connectivity(8 * elementIds.size(), 0);
            const int written = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
            for (int k = 0; k < written && k < e; ++k) {
                const int m = counts[static_cast<size_t>(k)];
                mesh.quads += m == 4 ? 1 : 0;
                mesh.triangles += m == 3 ? 1 : 0;
                mesh.other += m != 3 && m != 4 ? 1 : 0;
                std::vector<const double*> corners;
                // The bound of 8 keeps the reading inside the element's row. A larger count leaves
                // `corners` short of `m`, which the size check below turns into a bad element.
                for (int j = 0; j < m && j < 8; ++j) {
                    const int id = std::abs(connectivity[8 * static_cast<size_t>(k) + static_cast<size_t>(j)]);
                    used.insert(id);
                    const auto it = nodes.find(id);
                    if (it != nodes.end())
                        corners.push_back(it->second);
                }
                // Must come before the angle and area loop, which indexes `corners` up to `m` and
                // would run past its end if a node had not been found.
                if (corners.size() != static_cast<size_t>(m) || m < 3) {
                    ++mesh.nonPositive;
                    continue;
                }
                // Shoelace sum, twice the signed area, positive for corners running
                // counterclockwise in the xy plane. The unit square from (0, 0) gives 0 + 1 + 1 +
                // 0 = 2, so an area of 1.
                double twice = 0.0;
                for (int j = 0; j < m; ++j) {
                    const double* a = corners[static_cast<size_t>(j)];
                    const double* b = corners[static_cast<size_t>((j + 1) % m)];
                    twice += a[0] * b[1] - b[0] * a[1];
                    // Adding m - 1 before the remainder steps back one corner without going
                    // negative: for corner 0 of a quadrilateral it gives 3.
                    const double angle = quadScaleCorner(corners[static_cast<size_t>((j + m - 1) % m)], a, b);
                    mesh.largestAngle = std::max(mesh.largestAngle, angle);
                    mesh.smallestAngle = std::min(mesh.smallestAngle, angle);
                }
                // Written as a negation so that an area that is not a number is counted as well.
                if (!(twice > 0.0))
                    ++mesh.nonPositive;
                // The sign is kept, so an element running clockwise lowers the sum and shows up in
                // the area comparison too.
                mesh.area += 0.5 * twice;
            }
            for (const auto& node : nodes)
                mesh.unusedNodes += used.count(node.first) == 0 ? 1 : 0;
        }
    }
    // Reached after a failed request as well, because the tests start the library again for the
    // next scale or plate.
    qorEnd();
    return mesh;
}

// A plate to mesh, with its geometry and element size both given at scale 1.
struct QuadScalePlate {
    const char* name;
    std::function<qorhost::ReferenceGeometry()> make;
    double size;
};

// The faces of the 2 x 3 x 4 cuboid.
qorhost::ReferenceGeometry quadScaleRectangle(double a, double b)
{
    return qorhost::ReferenceGeometry::planarPolygon({{0.0, 0.0}, {a, 0.0}, {a, b}, {0.0, b}}, 1);
}

// The rectangles come twice, differing only in size: 0.4 divides the sides 2 and 4 evenly (5 and
// 10 elements), while 0.35 divides none of the sides evenly (2 / 0.35 is about 5.7).
const QuadScalePlate kQuadScalePlates[] = {
    {"SquareHole", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0},
    {"CircularHole", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0},
    {"HexagonalCircularHole", &qorhost::ReferenceGeometry::hexagonalPlateWithCircularHole, 1.0},
    {"LPlate", &qorhost::ReferenceGeometry::lShapedPlate, 0.25},
    {"QuarterAnnulus", &qorhost::ReferenceGeometry::quarterAnnulus, 0.2},
    {"TwoSquareHoles", &qorhost::ReferenceGeometry::plateWithTwoSquareHoles, 0.5},
    {"Rectangle23", [] { return quadScaleRectangle(2.0, 3.0); }, 0.35},
    {"Rectangle24", [] { return quadScaleRectangle(2.0, 4.0); }, 0.35},
    {"Rectangle34", [] { return quadScaleRectangle(3.0, 4.0); }, 0.35},
    {"Rectangle23Coarse", [] { return quadScaleRectangle(2.0, 3.0); }, 0.4},
    {"Rectangle24Coarse", [] { return quadScaleRectangle(2.0, 4.0); }, 0.4},
    {"Rectangle34Coarse", [] { return quadScaleRectangle(3.0, 4.0); }, 0.4},
};

struct QuadScaleRoad {
    const char* name;
    int option;
    int quadOnly;
};

// Found by googletest through the argument's type, so a failing case is shown by name instead of
// as raw bytes.
void PrintTo(const QuadScaleRoad& road, std::ostream* out) { *out << road.name; }

// The checks every mesh passes; true when it was made.
bool quadScaleSound(const QuadScaleMesh& mesh, const QuadScaleMesh& reference, double scale)
{
    EXPECT_EQ(mesh.code, 0);
    // Callers skip their own comparisons on false, since the zero counts of a failed run would
    // only add misleading failures.
    if (mesh.code != 0)
        return false;
    EXPECT_EQ(mesh.fatal, 0);
    EXPECT_EQ(mesh.other, 0);
    EXPECT_EQ(mesh.nonPositive, 0);
    EXPECT_EQ(mesh.unusedNodes, 0);
    EXPECT_LE(mesh.largestAngle, 179.0) << "no corner stands straight";
    // Dividing by the scale squared brings the area back to scale 1, where the expected value is
    // the area of the reference mesh; the tolerance is relative, one part in 1e9.
    EXPECT_NEAR(mesh.area / (scale * scale), reference.area, 1e-9 * reference.area);
    return true;
}

void quadScalePrint(const QuadScaleRoad& road, const QuadScalePlate& plate, double scale, const QuadScaleMesh& mesh)
{
    // Prints a row for each mesh when the variable is set, whatever its value; it has no effect on
    // the outcome.
    if (std::getenv("QOR_QUAD_SCALE_TABLE") != nullptr)
        std::printf("TABLE %s %s %g code %d fatal %d quads %d tris %d other %d bad %d unused %d angles %.2f..%.2f\n",
                    road.name, plate.name, scale, mesh.code, mesh.fatal, mesh.quads, mesh.triangles, mesh.other,
                    mesh.nonPositive, mesh.unusedNodes, mesh.smallestAngle, mesh.largestAngle);
}

class QuadDominantAtScale : public ::testing::TestWithParam<QuadScaleRoad> {};

TEST_P(QuadDominantAtScale, SameSplitInEveryUnit)
{
    const QuadScaleRoad& road = GetParam();
    for (const QuadScalePlate& plate : kQuadScalePlates) {
        SCOPED_TRACE(plate.name);
        // Meshed once per plate and reused as the scale 1 case below, which still goes through the
        // soundness checks.
        const QuadScaleMesh reference = meshQuadsScaled(plate.make, plate.size, 1.0, road.option, road.quadOnly);
        for (const double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale);
            const QuadScaleMesh mesh =
                scale == 1.0 ? reference : meshQuadsScaled(plate.make, plate.size, scale, road.option, road.quadOnly);
            quadScalePrint(road, plate, scale, mesh);
            if (!quadScaleSound(mesh, reference, scale))
                continue;
            EXPECT_EQ(mesh.quads, reference.quads) << "quadrilaterals as at scale 1";
            EXPECT_EQ(mesh.triangles, reference.triangles) << "triangles as at scale 1";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshers, QuadDominantAtScale,
                         ::testing::Values(QuadScaleRoad{"Option0", 0, 0}, QuadScaleRoad{"Option3", 3, 0}),
                         [](const ::testing::TestParamInfo<QuadScaleRoad>& info) { return std::string(info.param.name); });

// The paving mesher (option 1) and the triangle-pairing converter (option
// 6) mesh soundly at every scale, though their split may differ: the paver's
// decisions still depend on the face's extent in its working plane, and the
// converter's triangles on how the scaled coordinates round.
class QuadDominantSound : public ::testing::TestWithParam<QuadScaleRoad> {};

TEST_P(QuadDominantSound, SoundInEveryUnit)
{
    const QuadScaleRoad& road = GetParam();
    for (const QuadScalePlate& plate : kQuadScalePlates) {
        SCOPED_TRACE(plate.name);
        const QuadScaleMesh reference = meshQuadsScaled(plate.make, plate.size, 1.0, road.option, road.quadOnly);
        for (const double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale);
            const QuadScaleMesh mesh =
                scale == 1.0 ? reference : meshQuadsScaled(plate.make, plate.size, scale, road.option, road.quadOnly);
            quadScalePrint(road, plate, scale, mesh);
            if (quadScaleSound(mesh, reference, scale)) {
                // Only a majority of quadrilaterals is asked for here, not the reference's counts;
                // the reference serves for the area alone.
                EXPECT_GT(mesh.quads, mesh.triangles);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Meshers, QuadDominantSound,
                         ::testing::Values(QuadScaleRoad{"Option1", 1, 0}, QuadScaleRoad{"Option6", 6, 0}),
                         [](const ::testing::TestParamInfo<QuadScaleRoad>& info) { return std::string(info.param.name); });

class QuadOnlyCorners : public ::testing::TestWithParam<QuadScaleRoad> {};

TEST_P(QuadOnlyCorners, NoQuadrilateralStandsStraightAtAnyScale)
{
    const QuadScaleRoad& road = GetParam();
    for (const QuadScalePlate& plate : kQuadScalePlates) {
        SCOPED_TRACE(plate.name);
        const QuadScaleMesh reference = meshQuadsScaled(plate.make, plate.size, 1.0, road.option, road.quadOnly);
        for (const double scale : {1e-6, 1.0, 1e6}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale);
            const QuadScaleMesh mesh =
                scale == 1.0 ? reference : meshQuadsScaled(plate.make, plate.size, scale, road.option, road.quadOnly);
            quadScalePrint(road, plate, scale, mesh);
            if (quadScaleSound(mesh, reference, scale)) {
                // Together with the check that no element has other than three or four corners,
                // this means that quadrilaterals alone are left.
                EXPECT_EQ(mesh.triangles, 0);
            }
        }
    }
}

// Option 6 is absent because it refuses such a request when triangles remain, which the converter
// test below covers.
INSTANTIATE_TEST_SUITE_P(Meshers, QuadOnlyCorners,
                         ::testing::Values(QuadScaleRoad{"Option0", 0, 1}, QuadScaleRoad{"Option1", 1, 1},
                                           QuadScaleRoad{"Option3", 3, 1}),
                         [](const ::testing::TestParamInfo<QuadScaleRoad>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// The triangle-pairing converter (option 6) makes a quad-dominant mesh: the
// triangles it cannot pair stay.  Asked for quadrilaterals only, the face
// that keeps triangles is refused (74 on the face) and keeps no node of its
// own, at any scale; the triangle-quad mesher (option 0) serves the same
// request with quadrilaterals only.
TEST(QuadOnlyConverter, AFaceThatKeepsTrianglesIsRefusedWhereTheTriQuadMesherServesTheRequest)
{
    for (const double scale : {1e-6, 1.0, 1e6}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const QuadScaleMesh served =
            meshQuadsScaled(&qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0, scale, 0, 1);
        EXPECT_EQ(served.code, 0);
        EXPECT_EQ(served.triangles, 0);
        EXPECT_GT(served.quads, 0);
        EXPECT_EQ(served.nonPositive, 0);
        EXPECT_EQ(served.unusedNodes, 0);
        // 84 is the 10 x 10 plate less its 4 x 4 hole, so this area is compared with the exact
        // value and not with another mesh.
        EXPECT_NEAR(served.area, 84.0 * scale * scale, 1e-9 * scale * scale);

        // Run by hand because meshQuadsScaled ends the library before it returns and keeps only
        // the number of errors, while the checks here query the refused face and look into each
        // report.
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 4;
        options.faceElementType = 4;
        options.mesherOption = 6;
        options.defaultFaceSize = scale;
        qorhost::FlatRun run(qorhost::ReferenceGeometry::squarePlateWithSquareHole().scaled(scale), options);
        run.host().meshOptions.on_queryQuadOnlyOption = [] { return 1; };
        ASSERT_EQ(run.init(), 0);
        const int face = run.faceIds().front();
        EXPECT_NE(qorMeshFaces(1, &face), 0);
        EXPECT_EQ(qorQueryNumFaceElements(face), 0);
        // Interior nodes only: nothing is asked here about nodes on the face's edges.
        EXPECT_EQ(qorQueryNumFaceInteriorNodes(face), 0);
        int refused = 0;
        for (const qorhost::HostErrorReport& r : run.host().errorHandler.fatalErrors)
            refused += r.code == 74 && r.entityKind == 1 && r.entityId == face ? 1 : 0;
        // Exactly one report must match in code, kind and face, so a refusal told twice fails as
        // well.
        EXPECT_EQ(refused, 1);
        qorEnd();
    }
}

}  // namespace
