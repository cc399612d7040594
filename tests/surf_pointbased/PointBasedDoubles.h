// Test doubles of the point-based mesher: a face of given loops (each a list
// of (u, v) points with ids, served as the loop's point cluster), and a
// generator that records the loops handed to it.
#ifndef SURF_POINTBASED_DOUBLES_H
#define SURF_POINTBASED_DOUBLES_H

#include <array>
#include <string>
#include <vector>

#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"
#include "RecordingGenerator.h"
#include "qorSurfacePointBasedMesher.h"

namespace pointbased {

using Points = std::vector<std::array<double, 2>>;

// Serves the same stored points through two interfaces, the raw arrays of getClusterPoints and the
// vectors of getLoopPoints. The two differ in return value and in the xyz they deliver.
class PointLoop : public qorhost::MeshLoopAdapter {
public:
    // Ids count up from firstId. Coordinates are stored interleaved as u0, v0, u1, v1, so uv is
    // twice as long as ids.
    PointLoop(const Points& points, int firstId)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            ids.push_back(firstId + static_cast<int>(i));
            uv.push_back(points[i][0]);
            uv.push_back(points[i][1]);
        }
    }

    int queryNumClusterPoints() override { return static_cast<int>(ids.size()); }
    // Each output is optional and skipped when null. The caller sizes the arrays from
    // queryNumClusterPoints: n ids, 2n values for outUv and 3n for xyz. Vertex and edge ids are 0
    // for all points.
    int getClusterPoints(int* outIds, int* vertexIds, int* edgeIds, double* outUv, double* xyz) override
    {
        for (size_t i = 0; i < ids.size(); ++i) {
            if (outIds)
                outIds[i] = ids[i];
            if (vertexIds)
                vertexIds[i] = 0;
            if (edgeIds)
                edgeIds[i] = 0;
            if (outUv) {
                outUv[2 * i] = uv[2 * i];
                outUv[2 * i + 1] = uv[2 * i + 1];
            }
            if (xyz) {
                // The face lies in the plane z = 0 with x = u and y = v, so lengths are the same
                // in the plane and in space.
                xyz[3 * i] = uv[2 * i];
                xyz[3 * i + 1] = uv[2 * i + 1];
                xyz[3 * i + 2] = 0.0;
            }
        }
        // This is a status, whereas getLoopPoints returns the number of points.
        return 0;
    }
    int getLoopPoints(int mode, std::vector<int>* outIds, std::vector<double>* outUv,
                      std::vector<double>* xyz) override
    {
        // Recorded before the mode is checked, so requests that get no points are visible to a
        // test as well.
        modes.push_back(mode);
        // Only mode 2 delivers the cluster. In other modes, and for an empty loop, the result is 0
        // and the output vectors keep their old content, so a caller has to go by the count.
        if (mode != 2 || ids.empty())
            return 0;
        if (outIds)
            *outIds = ids;
        if (outUv)
            *outUv = uv;
        // Only the length is right here, the coordinates are all zero. Code that needs real
        // positions has to use getClusterPoints or the (u, v) values.
        if (xyz)
            xyz->assign(3 * ids.size(), 0.0);
        return static_cast<int>(ids.size());
    }
    void usePointCluster(bool use) override { clusterSwitch = use; }
    bool queryUsePointCluster() override { return clusterSwitch; }
    bool isOuterLoop() override { return outer; }
    bool isDegenerate(int) override { return degenerate; }
    bool hasNodeSharingSlaveEdge() override { return false; }
    bool hasRepeatedEdge() override { return false; }

    // Set by PointFace for its first loop; a PointLoop built on its own is an inner one.
    bool outer = false;
    bool degenerate = false;
    std::vector<int> ids;
    std::vector<double> uv;
    std::vector<int> modes;
    bool clusterSwitch = false;
};

class PointFace : public qorhost::MeshFaceAdapter {
public:
    // The first list becomes the outer loop whatever its size or direction, so a test has to put
    // the outer boundary first. An empty list of loops gives a face without any.
    explicit PointFace(const std::vector<Points>& loopPoints, double size = 1.0) : elementSize(size)
    {
        int next = 1;
        // The vector may not grow after construction, since getLoops hands out the addresses of
        // its elements.
        loops.reserve(loopPoints.size());
        for (const Points& points : loopPoints) {
            loops.emplace_back(points, next);
            // Ids stay unique over the whole face: after a first loop of 4 points with ids 1 to 4,
            // the second starts at 5.
            next += static_cast<int>(points.size());
        }
        if (!loops.empty())
            loops.front().outer = true;
    }

    // Differs from the application id 70 on purpose of telling them apart: a message with "Face
    // 70" shows which of the two was printed.
    int queryId() const override { return 7; }
    int queryAppId() const override { return 70; }
    int queryNumLoops() override { return static_cast<int>(loops.size()); }
    // The array must have room for queryNumLoops() pointers. They point into this face, which
    // keeps ownership, and are valid only while it lives.
    int getLoops(IMeshLoop** out) override
    {
        for (size_t i = 0; i < loops.size(); ++i)
            out[i] = &loops[i];
        return static_cast<int>(loops.size());
    }
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    void setElementSize(double size) override { elementSize = size; }
    bool isVirtual() override { return false; }
    int ensureOuterLoops() override { return 0; }
    void setLoopSelfIntersection(int value) override { crossing = value; }
    void setMeshState(int code) override { state = code; }
    // No geometry and no space strategy stand behind this face, so code tested on it has to get by
    // with the points of the loops.
    IFace* queryGeomFace() override { return nullptr; }
    ISpaceStrategy* getSpaceStrategy() override { return nullptr; }

    std::vector<PointLoop> loops;
    double elementSize;
    // Starts at -1 so that a stored 0 can be told from a value that was never set.
    int crossing = -1;
    int state = 0;
};

// One loop as the generator received it.
struct ReceivedLoop {
    bool outer = false;
    std::vector<double> u, v, sizes;
};

// Keeps the content of each loop next to the call names of its base class, so tests can check both
// what was delivered and whether a call came at all.
class LoopRecorder : public qorhost::RecordingGenerator {
public:
    int setOuterLoop(int n, INode* const*, double* u, double* v, double* sizes, unsigned char, unsigned char,
                     int) override
    {
        // The name goes into the inherited call list, under which tests look it up with count().
        calls.push_back("setOuterLoop");
        // Stored before the answer is given, so a loop refused through outerAnswer is still found
        // in received.
        received.push_back(copy(true, n, u, v, sizes));
        return outerAnswer;
    }
    int addInnerLoop(int n, INode* const*, double* u, double* v, double* sizes, int, int, unsigned char,
                     unsigned char, unsigned char) override
    {
        calls.push_back("addInnerLoop");
        received.push_back(copy(false, n, u, v, sizes));
        return 0;
    }
    int setNumInnerLoops(int n) override
    {
        calls.push_back("setNumInnerLoops");
        innerLoops = n;
        return 0;
    }
    int setElementShape(int shape, const double* size) override
    {
        calls.push_back("setElementShape");
        shapeKind = shape;
        // A null size is recorded as -1, which no real element size equals.
        shapeSize = size != nullptr ? *size : -1.0;
        return 0;
    }

    std::vector<ReceivedLoop> received;
    // Stays -1 until setNumInnerLoops is called, so a value of 0 shows a call that announced no
    // inner loops.
    int innerLoops = -1;
    int shapeKind = 0;
    double shapeSize = 0.0;
    int outerAnswer = 0;

private:
    // Copies the values because the arrays belong to the caller and may be gone when the test
    // looks at them. All three must hold n entries.
    static ReceivedLoop copy(bool outer, int n, const double* u, const double* v, const double* sizes)
    {
        ReceivedLoop loop;
        loop.outer = outer;
        loop.u.assign(u, u + n);
        loop.v.assign(v, v + n);
        loop.sizes.assign(sizes, sizes + n);
        return loop;
    }
};

// Twice the signed area of a polygon.
inline double doubledArea(const std::vector<double>& u, const std::vector<double>& v)
{
    double sum = 0.0;
    for (size_t i = 0; i < u.size(); ++i) {
        // The index wraps round to add the closing edge. For the square (0, 0), (4, 0), (4, 4),
        // (0, 4) the terms are 0, 16, 16 and 0, which gives 32 for an area of 16. A positive sum
        // means counter-clockwise; an empty polygon gives 0 without reaching the modulo.
        const size_t j = (i + 1) % u.size();
        sum += u[i] * v[j] - u[j] * v[i];
    }
    return sum;
}

inline MedialAxisGenerationParameters medialRequest(double spacing = 0.0)
{
    // The empty braces keep the fields from being indeterminate, so a test only sets those it is
    // about. A spacing of 0 leaves the choice of spacing to the mesher.
    MedialAxisGenerationParameters p{};
    p.dPointSpacing = spacing;
    return p;
}

}  // namespace pointbased

#endif
