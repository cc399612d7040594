// The reference plates meshed through the flat interface with the host's
// default face meshers (2-D mesher options 0, 1 and 6), in triangles and in
// quadrilaterals, with every length and the element size scaled by 1e-6 to
// 1e6: a model in another unit meshes as it does at scale 1.  Each run
// answers 0 without a fatal report, its elements are all of positive area
// and cover the plate, the element count stays close to the count at scale
// 1 and the smallest angle is no more than 1 degree below it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ReferenceFlatRun.h"
#include "qor/qor.h"

namespace {

// Checks that face meshing does not depend on the unit of length. meshScaled runs one whole
// session: it builds a plate at some scale, meshes all its faces in one request, reads nodes,
// elements and edge meshes back through the queries, and reduces them to the few figures in
// UnitFreeMesh. The parameterised test first takes those figures at scale 1 and then holds the
// runs at the other scales against them. The readback has to come before qorEnd, which closes each
// session. Setting QOR_UNIT_FREE_TABLE in the environment also prints the figures and any fatal
// reports.
constexpr double kPiUnitFree = 3.14159265358979323846;

// The defaults describe a run that never started: code stays -1 when initialisation fails. The
// smallest angle starts at 180, the upper limit of what cornerAngle returns, so the first corner
// measured replaces it or equals it. The area is in the scaled model's own units.
struct UnitFreeMesh {
    int code = -1;
    int fatal = 0;
    int elements = 0;
    int nonPositive = 0;
    double area = 0.0;
    double smallestAngle = 180.0;
    int edgeNodes = 0;  // nodes of the edge meshes, each edge counted apart
};

// Angle in degrees at the middle point, taken from x and y only. The cosine is clamped because
// rounding can push it just past 1, where acos gives NaN. The result is unsigned, so a reflex
// corner of 270 degrees reads as 90. If two of the points coincide, 0/0 gives NaN, std::min then
// keeps its first argument 1.0, and the angle comes out as 0.
double cornerAngle(const double* prev, const double* at, const double* next)
{
    const double ux = prev[0] - at[0], uy = prev[1] - at[1], vx = next[0] - at[0], vy = next[1] - at[1];
    const double cosine = (ux * vx + uy * vy) / (std::hypot(ux, uy) * std::hypot(vx, vy));
    return std::acos(std::max(-1.0, std::min(1.0, cosine))) * 180.0 / kPiUnitFree;
}

UnitFreeMesh meshScaled(qorhost::ReferenceGeometry (*make)(), double size, double scale, int shape, int option)
{
    qorhost::ReferenceMeshOptions options;
    options.elementShape = shape;
    options.faceElementType = shape;
    options.mesherOption = option;
    // The element size grows with the model, so the ratio of size to length, and with it the
    // expected element count, is the same at every scale.
    options.defaultFaceSize = size * scale;
    qorhost::FlatRun run(make().scaled(scale), options);
    UnitFreeMesh mesh;
    if (run.init() != 0)
        return mesh;
    mesh.code = qorMeshFaces(static_cast<int>(run.faceIds().size()), run.faceIds().data());
    // Counted before any query runs, so only reports from initialisation and meshing are included.
    mesh.fatal = static_cast<int>(run.host().errorHandler.fatalErrors.size());
    if (std::getenv("QOR_UNIT_FREE_TABLE") != nullptr)
        for (const auto& report : run.host().errorHandler.fatalErrors)
            std::printf("FATAL %d kind %d id %d\n", report.code, report.entityKind, report.entityId);
    if (mesh.code == 0) {
        for (int faceId : run.faceIds()) {
            const int n = qorQueryNumFaceNodes(faceId);
            // One spare entry keeps the buffers non-empty even when the count is zero or negative.
            std::vector<int> ids(static_cast<size_t>(std::max(n, 0)) + 1, 0);
            std::vector<double> xyz(3 * ids.size(), 0.0), uv(2 * ids.size(), 0.0);
            const int got = qorQueryFaceNodes(faceId, ids.data(), xyz.data(), uv.data());
            // The map points into xyz, which must not be resized while it is in use. Ids are keyed
            // by magnitude here and in the connectivity lookup, so their sign does not matter.
            std::map<int, const double*> nodes;
            for (int i = 0; i < got && i < n; ++i)
                nodes[std::abs(ids[static_cast<size_t>(i)])] = &xyz[3 * static_cast<size_t>(i)];
            const int e = qorQueryNumFaceElements(faceId);
            std::vector<int> elementIds(static_cast<size_t>(std::max(e, 0)) + 1, 0), counts(elementIds.size(), 0);
            // Each element owns a stride of 8 entries: the corners of element k start at 8 * k,
            // whatever its corner count.
            std::vector<int> connectivity(8 * elementIds.size(), 0);
            const int written = qorQueryFaceElements(faceId, elementIds.data(), counts.data(), connectivity.data());
            for (int k = 0; k < written && k < e; ++k) {
                const int m = counts[static_cast<size_t>(k)];
                std::vector<const double*> corners;
                for (int j = 0; j < m && j < 8; ++j) {
                    const auto it = nodes.find(std::abs(connectivity[8 * static_cast<size_t>(k) + static_cast<size_t>(j)]));
                    if (it != nodes.end())
                        corners.push_back(it->second);
                }
                ++mesh.elements;
                // An element with an unknown node, fewer than three corners or more than eight
                // counts as bad and adds no area.
                if (corners.size() != static_cast<size_t>(m) || m < 3) {
                    ++mesh.nonPositive;
                    continue;
                }
                // Shoelace sum, valid for triangles and quadrilaterals alike. The
                // counter-clockwise unit square gives 0 + 1 + 1 + 0 = 2, hence area 1; clockwise
                // order gives a negative sum.
                double twice = 0.0;
                for (int j = 0; j < m; ++j) {
                    const double* a = corners[static_cast<size_t>(j)];
                    const double* b = corners[static_cast<size_t>((j + 1) % m)];
                    twice += a[0] * b[1] - b[0] * a[1];
                    mesh.smallestAngle = std::min(
                        mesh.smallestAngle, cornerAngle(corners[static_cast<size_t>((j + m - 1) % m)], a, b));
                }
                // Written as a negation so that a NaN area also counts as bad.
                if (!(twice > 0.0))
                    ++mesh.nonPositive;
                mesh.area += 0.5 * twice;
            }
        }
    }
    for (int edgeId : run.edgeIds())
        mesh.edgeNodes += std::max(qorQueryNumEdgeNodes(edgeId), 0);
    qorEnd();
    return mesh;
}

struct UnitFreePlate {
    const char* name;
    qorhost::ReferenceGeometry (*make)();
    double size;  // element size at scale 1 (coarse: the table runs in seconds)
};

const UnitFreePlate kUnitFreePlates[] = {
    {"SquareHole", &qorhost::ReferenceGeometry::squarePlateWithSquareHole, 1.0},
    {"CircularHole", &qorhost::ReferenceGeometry::plateWithCircularHole, 1.0},
    {"LPlate", &qorhost::ReferenceGeometry::lShapedPlate, 0.25},
    {"QuarterAnnulus", &qorhost::ReferenceGeometry::quarterAnnulus, 0.2},
};

struct UnitFreeRoad {
    const char* name;
    int shape;
    int option;
    // Largest share the element count may stray from the count at scale 1:
    // coordinates scaled by a power of ten round otherwise, and the paved
    // rows of option 1 break their ties another way.
    double countShare;
};

void PrintTo(const UnitFreeRoad& road, std::ostream* out) { *out << road.name; }

class FaceMeshingUnitFree : public ::testing::TestWithParam<UnitFreeRoad> {};

TEST_P(FaceMeshingUnitFree, PlatesMeshAlikeInEveryUnit)
{
    const UnitFreeRoad& road = GetParam();
    for (const UnitFreePlate& plate : kUnitFreePlates) {
        SCOPED_TRACE(plate.name);
        const UnitFreeMesh reference = meshScaled(plate.make, plate.size, 1.0, road.shape, road.option);
        ASSERT_EQ(reference.code, 0);
        ASSERT_GT(reference.elements, 0);
        for (const double scale : {1e-6, 1e-4, 1e-3, 1e3, 1e6}) {
            SCOPED_TRACE(testing::Message() << "scale " << scale);
            const UnitFreeMesh mesh = meshScaled(plate.make, plate.size, scale, road.shape, road.option);
            if (std::getenv("QOR_UNIT_FREE_TABLE") != nullptr)
                std::printf("TABLE %s %s %g code %d fatal %d elements %d/%d angle %.2f/%.2f bad %d edge nodes %d/%d\n",
                            road.name, plate.name, scale, mesh.code, mesh.fatal, mesh.elements, reference.elements,
                            mesh.smallestAngle, reference.smallestAngle, mesh.nonPositive, mesh.edgeNodes,
                            reference.edgeNodes);
            ASSERT_EQ(mesh.code, 0);
            EXPECT_EQ(mesh.fatal, 0);
            EXPECT_EQ(mesh.edgeNodes, reference.edgeNodes) << "the same edge meshes";
            EXPECT_EQ(mesh.nonPositive, 0);
            // Areas grow with the square of the scale, so dividing by it brings the area back to
            // scale 1 before comparing.
            EXPECT_NEAR(mesh.area / (scale * scale), reference.area, 1e-9 * reference.area);
            // With a share of 0.06 and 200 reference elements, up to 12 more or fewer pass. With a
            // share of 0.01 and fewer than 100 elements, the counts must be equal.
            EXPECT_LE(std::abs(mesh.elements - reference.elements), road.countShare * reference.elements)
                << mesh.elements << " elements, " << reference.elements << " at scale 1";
            EXPECT_GE(mesh.smallestAngle, reference.smallestAngle - 1.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DefaultMeshers, FaceMeshingUnitFree,
                         ::testing::Values(UnitFreeRoad{"TrianglesOption0", 3, 0, 0.06},
                                           UnitFreeRoad{"QuadsOption0", 4, 0, 0.01},
                                           UnitFreeRoad{"TrianglesOption1", 3, 1, 0.1},
                                           UnitFreeRoad{"QuadsOption1", 4, 1, 0.01},
                                           UnitFreeRoad{"TrianglesOption6", 3, 6, 0.06},
                                           UnitFreeRoad{"QuadsOption6", 4, 6, 0.06}),
                         [](const ::testing::TestParamInfo<UnitFreeRoad>& info) { return std::string(info.param.name); });

}  // namespace
