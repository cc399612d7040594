// Virtual face: quality measures of its own mesh.  Each measure walks the
// face's leading triangles, with their nodes taken from the mesh database,
// and stops at the first element of another node count.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshVirtualFace.h"
#include "CUtilMeshFace.h"
#include "INode.h"
#include "mutElementMeasures.h"
#include "qorErrorReport.h"
#include "qorNodeLocation.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kTiny52 = 2.220446049250313e-16;  // 2^-52

const char* const kAreaTag = "CMeshVirtualFace/ComputeAreaVolume";
const char* const kAspectTag = "AMeshSurface/evaluateMaxAspectRatio";
const char* const kConditionTag = "CMeshSurface::evaluateMeshConditionNumber";
const char* const kStretchTag = "CMeshVirtualFace/evaluateMinStretch";

// Inside a measure's handler: a non-zero integer code becomes the measure's
// warning, 0 is dropped, any other exception goes on to the caller.
void warnOnIntegerCode(const char* tag, int faceHostId)
{
    int code = 0;
    if (!qorIntegerCodeOfCurrentException(code))
        throw;
    if (code != 0)
        REPORT_WARNING(tag, code, faceHostId, 1);
}

// Hands the three corner nodes of each leading triangle to visit, which
// answers false to end the walk.  The walk also ends at the first element
// that is not a triangle and at a node the database does not know.
// Answers the number of elements passed.
template <class Visit>
int walkLeadingTriangles(IMeshFace* face, int count, Visit visit)
{
    if (count <= 0 || !CFeWorkSpace::hasInstance())
        return 0;
    const size_t n = static_cast<size_t>(count);
    std::vector<int> ids(n, 0), nodeCounts(n, 0), nodeIds(8 * n, 0);
    const int got = CUtilMeshFace::getElementConnectivity(face, ids.data(), nodeCounts.data(), nodeIds.data());
    const CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    int passed = 0;
    for (; passed < got && passed < count; ++passed) {
        const size_t i = static_cast<size_t>(passed);
        if (nodeCounts[i] != 3)
            break;
        INode* corners[3] = {nullptr, nullptr, nullptr};
        for (size_t k = 0; k < 3; ++k) {
            corners[k] = workspace->findNode(nodeIds[8 * i + k]);
            if (corners[k] == nullptr)
                return passed;
        }
        if (!visit(corners))
            return passed;
    }
    return passed;
}

void coordinatesOf(INode* const* corners, double (&p)[3][3])
{
    for (int k = 0; k < 3; ++k)
        corners[k]->queryCoordinates(p[k]);
}

}  // namespace

double CMeshVirtualFace::ComputeAreaVolume(double* area, double* sums)
{
    const int count = queryNumElements();
    if (!CFeWorkSpace::hasInstance() || count <= 0)
        return *area;
    try {
        *area = 0.0;
        sums[0] = sums[1] = sums[2] = 0.0;
        walkLeadingTriangles(this, count, [area, sums](INode* const* corners) {
            double p[3][3];
            coordinatesOf(corners, p);
            *area += mutTriangleArea3D(p[0], p[1], p[2]);
            double weighted[3];
            mutTriangleCentroidFlux3D(p[0], p[1], p[2], weighted);
            for (int c = 0; c < 3; ++c)
                sums[c] += weighted[c];
            return true;
        });
    } catch (...) {
        warnOnIntegerCode(kAreaTag, queryAppId());
    }
    return *area;
}

double CMeshVirtualFace::evaluateMaxAspectRatio()
{
    double largest = -1.0;
    try {
        // Each triangle at its own scale (see AMeshSurface).
        walkLeadingTriangles(this, queryNumElements(), [&largest](INode* const* corners) {
            double p[3][3];
            coordinatesOf(corners, p);
            double triangle[9] = {p[0][0], p[0][1], p[0][2], p[1][0], p[1][1],
                                  p[1][2], p[2][0], p[2][1], p[2][2]};
            const double ratio = triangleAspectRatioAtOwnScale(triangle);
            if (ratio > largest)
                largest = ratio;
            return true;
        });
    } catch (...) {
        warnOnIntegerCode(kAspectTag, queryAppId());
    }
    return largest;
}

double CMeshVirtualFace::evaluateMeshConditionNumber()
{
    const int count = queryNumElements();
    if (count <= 0)
        return 1.0;
    double result = 1.0;
    try {
        if (queryElementType() == 4) {
            double meanJacobian = 0.0, secondJacobian = 0.0;
            CUtilMeshFace::evaluateMeanQuadDistortion(this, &result, &meanJacobian, &secondJacobian);
            setJacobianRatios(meanJacobian, secondJacobian);
            return result;
        }
        double sumInverse = 0.0;
        bool degenerate = false;
        const int passed = walkLeadingTriangles(this, count, [this, &sumInverse, &degenerate](INode* const* corners) {
            double triangle[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
            for (int k = 0; k < 3; ++k)
                get2dLocationUV(corners[k], this, triangle[2 * k], triangle[2 * k + 1]);
            const double quality = mutTriangleQuality2D(triangle);
            if (quality < kTiny52) {
                degenerate = true;
                return false;
            }
            sumInverse += 1.0 / quality;
            return true;
        });
        if (degenerate)
            return 0.0;
        // A walk stopped before the end keeps 1.0.
        if (passed == count) {
            const double mean = sumInverse / static_cast<double>(count);
            if (mean > 1e-5) {
                result = 1.0 / mean;
                if (result < 0.3)
                    REPORT_WARNING(kConditionTag, 69, queryAppId(), 1);
            }
        }
    } catch (...) {
        warnOnIntegerCode(kConditionTag, queryAppId());
    }
    return result;
}

double CMeshVirtualFace::evaluateMinStretch()
{
    const int count = queryNumElements();
    if (count <= 0)
        return 1.0;
    double stretch = 1.0;
    try {
        const int passed = walkLeadingTriangles(this, count, [&stretch](INode* const* corners) {
            double p[3][3];
            coordinatesOf(corners, p);
            double shortest = 0.0;
            const double value = mutTriangleRadiusQuality3D(p[0], p[1], p[2], &shortest);
            if (value <= stretch)
                stretch = value;
            return true;
        });
        if (passed == count && stretch < 0.1)
            REPORT_WARNING(kStretchTag, 70, queryAppId(), 1);
    } catch (...) {
        warnOnIntegerCode(kStretchTag, queryAppId());
    }
    return stretch;
}
