/*
 * Runs the triangulator so that an abort exception never has to unwind through it: the poll stores
 * the exception and asks for a stop, and the wrapper throws it again after the triangulator is
 * back. Other exceptions are turned into result codes. A separate printer writes the lists of a
 * record as text.
 */
#include "mutTriangulate.h"

#include <cstdio>
#include <exception>

#include "qorDebugWrappers.h"

namespace {

// The triangulator's poll: the abort poll of the run, whose exception is
// kept to be thrown again once the triangulator has returned.
int pollRunAbort(void* data) noexcept
{
    // Zero lets the triangulator go on and 1 asks it to stop. The data pointer must be the address
    // of the caller's exception_ptr, since the exception itself can't leave a noexcept function.
    try {
        qorDebugAbortPoll();
        return 0;
    } catch (...) {
        *static_cast<std::exception_ptr*>(data) = std::current_exception();
        return 1;
    }
}

}  // namespace

int mutTriangulate(const char* switches, TriangulatorRecord* in, TriangulatorRecord* out,
                   TriangulatorRecord* third)
{
    // A null area bound selects the plain polled call in mutTriangulateSized.
    return mutTriangulateSized(switches, in, out, third, nullptr, nullptr);
}

int mutTriangulateSized(const char* switches, TriangulatorRecord* in, TriangulatorRecord* out,
                        TriangulatorRecord* third, double (*areaBound)(double x, double y, void* data),
                        void* areaData)
{
    // Stays empty unless the poll catches something, so it doubles as the sign of an abort.
    std::exception_ptr abort;
    int code = -1;
    try {
        code = areaBound != nullptr
                   ? cmu_triangulate_sized(switches, in, out, third, &pollRunAbort, &abort, areaBound, areaData)
                   : cmu_triangulate_polled(switches, in, out, third, &pollRunAbort, &abort);
    } catch (int thrown) {
        code = thrown;
    } catch (...) {
        code = -1;
    }
    // This has to stand after the try block, where catch (...) would swallow the exception again.
    // An abort takes precedence over whatever code was returned.
    if (abort)
        std::rethrow_exception(abort);
    return code;
}

namespace {

// Finishes a line that the caller began. Callers pass null when markers are switched off, so one
// test covers both cases.
void printLineEnd(const int64_t* markers, int64_t i)
{
    if (markers)
        std::printf("   marker %zd\n", markers[i]);
    else
        std::printf("\n");
}

}  // namespace

void mutPrintTriangulation(const TriangulatorRecord* r, int markers, int triangles, int neighbours,
                           int segments, int edges, int normals)
{
    for (int64_t i = 0; i < r->numberOfPoints; ++i) {
        std::printf("Point %4zd:", i);
        for (int j = 0; j < 2; ++j)
            std::printf("  %.6g", r->pointList[2 * i + j]);
        if (r->numberOfPointAttributes > 0) {
            std::printf("   attributes");
            // Attributes are stored point by point: with 2 per point, those of point 3 are entries
            // 6 and 7.
            for (int64_t j = 0; j < r->numberOfPointAttributes; ++j)
                std::printf("  %.6g", r->pointAttributeList[i * r->numberOfPointAttributes + j]);
        }
        printLineEnd(markers ? r->pointMarkerList : nullptr, i);
    }
    std::printf("\n");

    // One loop serves both flags, so a triangle's corners and neighbours appear on adjacent lines.
    if (triangles || neighbours) {
        for (int64_t i = 0; i < r->numberOfTriangles; ++i) {
            if (triangles) {
                std::printf("Triangle %4zd points:", i);
                // The number of corners is the row length and may exceed 3, while the neighbour
                // list has three entries per triangle.
                for (int64_t j = 0; j < r->numberOfCorners; ++j)
                    std::printf("  %4zd", r->triangleList[i * r->numberOfCorners + j]);
                if (r->numberOfTriangleAttributes > 0) {
                    std::printf("   attributes");
                    for (int64_t j = 0; j < r->numberOfTriangleAttributes; ++j)
                        std::printf("  %.6g", r->triangleAttributeList[i * r->numberOfTriangleAttributes + j]);
                }
                std::printf("\n");
            }
            if (neighbours) {
                std::printf("Triangle %4zd neighbors:", i);
                for (int j = 0; j < 3; ++j)
                    std::printf("  %4zd", r->neighborList[3 * i + j]);
                std::printf("\n");
            }
        }
        std::printf("\n");
    }

    if (segments) {
        for (int64_t i = 0; i < r->numberOfSegments; ++i) {
            std::printf("Segment %4zd points:", i);
            for (int j = 0; j < 2; ++j)
                std::printf("  %4zd", r->segmentList[2 * i + j]);
            printLineEnd(markers ? r->segmentMarkerList : nullptr, i);
        }
        std::printf("\n");
    }

    if (edges) {
        for (int64_t i = 0; i < r->numberOfEdges; ++i) {
            std::printf("Edge %4zd points:", i);
            for (int j = 0; j < 2; ++j)
                std::printf("  %4zd", r->edgeList[2 * i + j]);
            // An entry of -1 means the edge has no second end point; its normal is printed in
            // addition. The normal list is not read for other edges.
            if (normals && r->edgeList[2 * i + 1] == -1)
                for (int j = 0; j < 2; ++j)
                    std::printf("  %.6g", r->normalList[2 * i + j]);
            printLineEnd(markers ? r->edgeMarkerList : nullptr, i);
        }
        std::printf("\n");
    }
}
