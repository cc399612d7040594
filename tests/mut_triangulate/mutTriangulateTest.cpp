/*
 * Checks how mutTriangulate reports success and failure, and what mutPrintTriangulation writes to
 * standard output. Calls to the triangulator pass through a link-time wrapper, which first runs
 * g_triangulatorFault if a test has set it and then goes on to the real entry. A fault that throws
 * therefore stands in for a failure inside the triangulator, and the tests check which return code
 * it turns into. The fault is global state, so a test that sets it must clear it before the next
 * test runs.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "mutTriangulate.h"
#include "qor_error.h"

// The link wraps cmu_triangulate_polled, the entry mutTriangulate calls: a
// test may install what the triangulator does instead.
extern "C" int __real_cmu_triangulate_polled(const char*, TriangulatorRecord*, TriangulatorRecord*,
                                             TriangulatorRecord*, int (*)(void*), void*);

namespace {
// Empty means no fault, and the wrapper then only forwards its arguments.
std::function<void()> g_triangulatorFault;
}

// The linker's wrap option sends calls for the plain name here and binds the __real_ name to the
// original. Both need C linkage, since a mangled name would not match the symbol the linker looks
// for.
extern "C" int __wrap_cmu_triangulate_polled(const char* s, TriangulatorRecord* in, TriangulatorRecord* out,
                                             TriangulatorRecord* v, int (*poll)(void*), void* data)
{
    if (g_triangulatorFault)
        g_triangulatorFault();
    return __real_cmu_triangulate_polled(s, in, out, v, poll, data);
}

namespace {

// Frees the output lists when a test ends, also after a failed expectation. The braces on r start
// its pointers at null, so a run that fails before filling them leaves no stray addresses for the
// destructor. Just the three lists named there are released.
struct RecordOwner {
    TriangulatorRecord r{};
    ~RecordOwner()
    {
        tri_free(r.pointList);
        tri_free(r.triangleList);
        tri_free(r.segmentList);
    }
};

// The unit square as a planar graph.
struct Square {
    // Corners run counter-clockwise as x, y pairs, and each pair of segments entries names two
    // corners by zero-based index, with 3, 0 closing the outline.
    double points[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    int64_t segments[8] = {0, 1, 1, 2, 2, 3, 3, 0};
    TriangulatorRecord in{};
    Square()
    {
        // The record points into this same object, so a copied Square would still refer to the
        // arrays of the one it was copied from.
        in.pointList = points;
        in.numberOfPoints = 4;
        in.segmentList = segments;
        in.numberOfSegments = 4;
    }
};

}  // namespace

TEST(MutTriangulate, SuccessFillsTheOutputRecord)
{
    Square sq;
    RecordOwner out;
    EXPECT_EQ(mutTriangulate("pzYYBPQ", &sq.in, &out.r, nullptr), 0);
    // Four corners with no point added give 4 - 2 = 2 triangles.
    EXPECT_EQ(out.r.numberOfTriangles, 2);
    EXPECT_EQ(out.r.numberOfPoints, 4);
}

TEST(MutTriangulate, TriangulatorFailuresBecomeCodes)
{
    // Crossing segments: the triangulator's own code comes back.
    double points[8] = {0, 0, 1, 1, 0, 1, 1, 0};
    int64_t segments[4] = {0, 1, 2, 3};
    TriangulatorRecord in{};
    in.pointList = points;
    in.numberOfPoints = 4;
    in.segmentList = segments;
    in.numberOfSegments = 2;
    RecordOwner out;
    EXPECT_EQ(mutTriangulate("pzYYBPQ", &in, &out.r, nullptr), TRI_ERROR_CROSSING_SEGMENTS);
    // Same input with one more character in the switches: the answer changes from the crossing
    // error to the bad input error.
    EXPECT_EQ(mutTriangulate("pzYYBPQ#", &in, &out.r, nullptr), TRI_ERROR_BAD_INPUT);

    // A thrown int becomes the return code itself, whatever its sign, and the other types become
    // -1. The enumeration belongs with the latter because a handler for int does not catch an
    // enum: matching a handler applies no integral conversion.
    struct Case {
        const char* name;
        std::function<void()> fault;
        int expected;
    } cases[] = {
        {"int 3", [] { throw 3; }, 3},
        {"int -7", [] { throw -7; }, -7},
        {"std::runtime_error", [] { throw std::runtime_error("x"); }, -1},
        {"enumeration", [] { throw QOR_GENERAL_NOT_ENOUGH_MEMORY; }, -1},
        {"string", [] { throw std::string("x"); }, -1},
    };
    Square sq;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_triangulatorFault = c.fault;
        RecordOwner o;
        EXPECT_EQ(mutTriangulate("pzYYBPQ", &sq.in, &o.r, nullptr), c.expected);
    }
    // Puts the real triangulator back for later tests. The loop uses EXPECT, which carries on
    // after a mismatch; an ASSERT would return early and leave the fault installed.
    g_triangulatorFault = nullptr;
}

// The triangulator answers its failures; they pass through unchanged.
TEST(MutTriangulate, TriangulatorAnswersPassThrough)
{
    Square sq;
    RecordOwner out;
    // The added switch limits the triangle area to 1e-12, so a square of area 1 would need at
    // least 10^12 triangles. The run has to end with the memory code and leave no point list
    // behind.
    EXPECT_EQ(mutTriangulate("pzYYBPQa1e-12", &sq.in, &out.r, nullptr), TRI_ERROR_NO_MEMORY);
    EXPECT_EQ(out.r.pointList, nullptr);

    // A hole point on a segment that parts nothing (it ends inside the
    // square) lies in the square's one region and empties it.
    double points[12] = {0, 0, 10, 0, 10, 10, 0, 10, 5, 4, 5, 6};
    int64_t segments[10] = {0, 1, 1, 2, 2, 3, 3, 0, 4, 5};
    double hole[2] = {5, 5};
    TriangulatorRecord in{};
    in.pointList = points;
    in.numberOfPoints = 6;
    in.segmentList = segments;
    in.numberOfSegments = 5;
    in.holeList = hole;
    in.numberOfHoles = 1;
    // Each run gets a record of its own, so the lists of one run are not overwritten before they
    // are freed.
    RecordOwner emptied;
    EXPECT_EQ(mutTriangulate("pzYYBPQ", &in, &emptied.r, nullptr), 0);
    EXPECT_EQ(emptied.r.numberOfTriangles, 0);

    // Across the square the segment parts two regions of one depth: the
    // point on it cannot be placed.
    points[8] = 5;
    // The record already refers to this array, so editing it in place is enough. The segment now
    // runs from (5, 0) to (5, 10) and cuts the square into two halves of 5 by 10.
    points[9] = 0;
    points[10] = 5;
    points[11] = 10;
    RecordOwner refused;
    EXPECT_EQ(mutTriangulate("pzYYBPQ", &in, &refused.r, nullptr), TRI_ERROR_BAD_INPUT);
}

TEST(MutTriangulate, PrintsPointsOnlyWithoutFlags)
{
    Square sq;
    testing::internal::CaptureStdout();
    // With every flag at zero the point list and its closing blank line are still printed.
    mutPrintTriangulation(&sq.in, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Point    0:  0  0\nPoint    1:  1  0\nPoint    2:  1  1\nPoint    3:  0  1\n\n");
}

TEST(MutTriangulate, PrintsEveryListItsFlagsSelect)
{
    double points[6] = {0, 0, 2.5, 0, 0, 1};
    double attributes[3] = {7, 8, 9};
    int64_t pointMarkers[3] = {1, 0, 1};
    int64_t triangles[3] = {0, 1, 2};
    double triangleAttributes[1] = {0.5};
    int64_t neighbours[3] = {-1, -1, -1};
    int64_t segments[2] = {0, 1};
    int64_t segmentMarkers[1] = {4};
    // The second edge has -1 for an endpoint, which makes it a ray. Its direction is the second
    // pair in normals, (-1, 0.5), and that pair is printed after the -1; the first edge has two
    // real endpoints, so its 0, 0 is left out.
    int64_t edges[4] = {0, 1, 2, -1};
    int64_t edgeMarkers[2] = {1, 2};
    double normals[4] = {0, 0, -1, 0.5};
    TriangulatorRecord r{};
    r.pointList = points;
    r.pointAttributeList = attributes;
    r.pointMarkerList = pointMarkers;
    r.numberOfPoints = 3;
    r.numberOfPointAttributes = 1;
    r.triangleList = triangles;
    r.triangleAttributeList = triangleAttributes;
    r.neighborList = neighbours;
    r.numberOfTriangles = 1;
    r.numberOfCorners = 3;
    r.numberOfTriangleAttributes = 1;
    r.segmentList = segments;
    r.segmentMarkerList = segmentMarkers;
    r.numberOfSegments = 1;
    r.edgeList = edges;
    r.edgeMarkerList = edgeMarkers;
    r.normalList = normals;
    r.numberOfEdges = 2;

    testing::internal::CaptureStdout();
    mutPrintTriangulation(&r, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Point    0:  0  0   attributes  7   marker 1\n"
              "Point    1:  2.5  0   attributes  8   marker 0\n"
              "Point    2:  0  1   attributes  9   marker 1\n"
              "\n"
              "Triangle    0 points:     0     1     2   attributes  0.5\n"
              "Triangle    0 neighbors:    -1    -1    -1\n"
              "\n"
              "Segment    0 points:     0     1   marker 4\n"
              "\n"
              "Edge    0 points:     0     1   marker 1\n"
              "Edge    1 points:     2    -1  -1  0.5   marker 2\n"
              "\n");

    // Neighbours alone, no markers, edges without normals.
    testing::internal::CaptureStdout();
    // The third and fifth flags select neighbours and edges. Point attributes still appear because
    // no flag governs them, while the markers go from points and edges alike.
    mutPrintTriangulation(&r, 0, 0, 1, 0, 1, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Point    0:  0  0   attributes  7\n"
              "Point    1:  2.5  0   attributes  8\n"
              "Point    2:  0  1   attributes  9\n"
              "\n"
              "Triangle    0 neighbors:    -1    -1    -1\n"
              "\n"
              "Edge    0 points:     0     1\n"
              "Edge    1 points:     2    -1\n"
              "\n");
}
