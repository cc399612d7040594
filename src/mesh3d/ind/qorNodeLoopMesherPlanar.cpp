// The node-loop mesher's planar hand-over: generator preparation, loops with
// their target sizes, interior constraint points and the storage of the
// generated nodes and elements, for node-loop families and for faces.
#include "qorNodeLoopMesher.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <new>
#include <unordered_map>
#include <vector>

#include "A2DMeshGeneration.h"
#include "CMeshNodeLoop.h"
#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IElement.h"
#include "IHardPoint.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "ISpaceStrategy.h"
#include "MaxAreaPlaneStrategy.h"
#include "laplaceSmoothFaceMeshNodes.h"
#include "mutPolygonOrientation.h"
#include "qorErrorReport.h"
#include "qorLoopTraversal.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qor_error.h"
#include "utlMatrix.h"

namespace {

// The small integers below are result codes: they are thrown as plain int, caught by the int
// handlers further down and returned to the caller. kFailedToFlatten is instead compared with the
// mesh state a face reports, and kEntityKind only goes into the error report of setLoops.
constexpr int kEntityKind = 6;
constexpr int kFailedToMesh = 1;
constexpr int kFailedToCreateElement = 12;
constexpr int kNodeNotFound = 15;
constexpr int kFailedToFlatten = 14;
constexpr int kNotEnoughMemory = 28;
// Compared with squared lengths in steepOuterLoopNodes, so a segment whose horizontal length is
// below about 1.5e-8 counts as vertical there.
constexpr double kEps52 = 2.220446049250313e-16;  // 2^-52
constexpr double kSteepSlope = 2.5;
constexpr double kSpacingRatioLimit = 25.0;
constexpr double kDefaultConstraintSize = 100000.0;
constexpr int kNoSizeControl = 0;
constexpr int kConstantSizeControl = 1;

// ---- the two kinds of owner behind one interface

// A node-loop family: (u,v) stored for the family, nodes and elements made
// by the family.
struct FamilyOwner {
    // Both owner structs offer the same method names, and the templates below rely on that instead
    // of a common base class; a method added for one template must exist in both. The pointers are
    // borrowed. geometry is null when the cast in ownerOf fails, and setLoops and storeMesh then
    // return 0 without doing anything.
    IMeshNodeLoopFamily* family;
    IMeshGeometry* geometry;

    ISpaceStrategy* strategy() const { return family->querySpaceStrategy(); }
    double elementSize() const { return family->queryElementSize(); }
    void setElementSize(double size) const { family->setElementSize(size); }
    int constraintCount() const { return std::max(0, family->queryNumImprintPoints()); }
    std::vector<INode*> loopNodes(IMeshNodeLoop* loop) const
    {
        std::vector<INode*> nodes;
        const int count = loop ? loop->queryNumNodes() : 0;
        if (count <= 0)
            return nodes;
        nodes.assign(static_cast<size_t>(count), nullptr);
        // The list shrinks to the number of nodes actually delivered. The clamp turns a negative
        // answer into an empty list and keeps a larger one from growing the list past the
        // requested count.
        nodes.resize(static_cast<size_t>(std::clamp(loop->getNodes(nodes.data()), 0, count)));
        return nodes;
    }
    void uv(INode* node, double& u, double& v) const { queryNodeLoopLocation(node, family, u, v); }
    INode* createNode(const double* point) const { return family->createNodeAtPoint(point); }
    IElement* createTria(INode* const* nodes) const { return family->createTria(nodes, 0); }
    IElement* createQuad(INode* const* nodes) const { return family->createQuad(nodes); }
};

// A face meshed by the node-loop method: its loops without mid-side nodes,
// (u,v) on the face, nodes and elements made on the face.
struct FaceOwner {
    IMeshFace* face;
    IMeshGeometry* geometry;

    ISpaceStrategy* strategy() const { return face->getSpaceStrategy(); }
    double elementSize() const
    {
        double size = 0.0;
        face->queryElementSize(&size);
        return size;
    }
    void setElementSize(double size) const { face->setElementSize(size); }
    // A face's interior points are not counted here but reach handOverLoops through its announced
    // argument. As a result the steepness test there, which asks for a count of zero, still runs
    // for a face that has such points.
    int constraintCount() const { return 0; }
    std::vector<INode*> loopNodes(IMeshLoop* loop) const
    {
        std::vector<INode*> nodes;
        const int count = loop ? countLoopNodes(loop, false) : 0;
        if (count <= 0)
            return nodes;
        nodes.assign(static_cast<size_t>(count), nullptr);
        nodes.resize(static_cast<size_t>(std::clamp(getLoopNodesFiltered(loop, nodes.data()), 0, count)));
        return nodes;
    }
    void uv(INode* node, double& u, double& v) const
    {
        u = 0.0;
        v = 0.0;
        get2dLocationUV(node, face, u, v);
    }
    INode* createNode(const double* point) const { return face->createNodeAtPoint(point); }
    IElement* createTria(INode* const* nodes) const { return face->addTria(nodes, true); }
    IElement* createQuad(INode* const* nodes) const { return face->addQuad(nodes, true); }
};

FamilyOwner ownerOf(IMeshNodeLoopFamily* family) { return {family, dynamic_cast<IMeshGeometry*>(family)}; }
FaceOwner ownerOf(IMeshFace* face) { return {face, dynamic_cast<IMeshGeometry*>(face)}; }

// One loop's nodes and their (u,v), read in loop order.
struct LoopPoints {
    // The three vectors run in parallel. A null node keeps its place with (u,v) = (0,0), so
    // positions still match. After any change to the order of nodes, read must be called again, or
    // the coordinates belong to the wrong nodes.
    std::vector<INode*> nodes;
    std::vector<double> u, v;

    template <class Owner>
    void read(const Owner& owner)
    {
        u.assign(nodes.size(), 0.0);
        v.assign(nodes.size(), 0.0);
        for (size_t k = 0; k < nodes.size(); ++k)
            if (nodes[k])
                owner.uv(nodes[k], u[k], v[k]);
    }
    int size() const { return static_cast<int>(nodes.size()); }
};

// By convention loops[0] is the outer loop. A missing array or a null first entry gives an empty
// result, which outerLoopThin takes as not thin.
template <class Owner, class Loop>
LoopPoints outerLoopPoints(const Owner& owner, Loop** loops)
{
    LoopPoints points;
    if (!loops || !loops[0])
        return points;
    points.nodes = owner.loopNodes(loops[0]);
    points.read(owner);
    return points;
}

// ---- loop tests

template <class Owner, class Loop>
bool outerLoopThin(const Owner& owner, Loop** loops)
{
    try {
        const LoopPoints loop = outerLoopPoints(owner, loops);
        const int n = loop.size();
        if (n < 1)
            return false;
        double perimeter = 0.0;
        double twiceArea = 0.0;
        for (int k = 0; k < n; ++k) {
            const int next = (k + 1) % n;
            perimeter += std::hypot(loop.u[next] - loop.u[k], loop.v[next] - loop.v[k]);
            twiceArea += loop.u[k] * loop.v[next] - loop.u[next] * loop.v[k];
        }
        // A loop of no length has no shape to judge.
        if (!(perimeter > 0.0))
            return false;
        // A tenth of the mean segment length is compared with twice the area over the perimeter, a
        // measure of width. A counter-clockwise 10 by 0.1 rectangle with 4 nodes has perimeter
        // 20.2 and twice the area 2, so 0.505 > 0.099 and it is thin; at 10 by 1 the test reads
        // 0.55 > 0.909 and fails.
        return 0.1 * perimeter / n > twiceArea / perimeter;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return false;
    }
}

// Collects the ids of outer-loop nodes where the boundary climbs steeply out of the projection
// plane, by comparing the slopes of the segments before and after each node. Only a
// MaxAreaPlaneStrategy supplies the plane frame needed; with another strategy ids stays as it was
// and the answer is 0. New ids are appended, so the caller provides an empty vector if it wants to
// count them.
template <class Owner, class Loop>
int steepOuterLoopNodes(const Owner& owner, Loop** loops, std::vector<int>& ids)
{
    try {
        auto* plane = dynamic_cast<MaxAreaPlaneStrategy*>(owner.strategy());
        if (!plane || !loops || !loops[0])
            return 0;
        const std::vector<INode*> nodes = owner.loopNodes(loops[0]);
        const int n = static_cast<int>(nodes.size());
        if (n < 2)
            return 0;
        // Three values per node: two in-plane coordinates, then the height over the plane. The
        // slopes below are height difference over in-plane distance.
        std::vector<double> frame(3 * nodes.size(), 0.0);
        for (int k = 0; k < n; ++k) {
            if (!nodes[static_cast<size_t>(k)])
                throw kFailedToMesh;
            double p[3];
            nodes[static_cast<size_t>(k)]->queryCoordinates(p);
            plane->toPlaneFrame(p[0], p[1], p[2], &frame[3 * k], &frame[3 * k + 1], &frame[3 * k + 2]);
        }
        // A node recorded twice is listed once.
        std::vector<char> recorded(nodes.size(), 0);
        // The flag belongs to the position in the loop, not to the node id. Position 0 can be
        // recorded twice, once for a vertical closing segment and once by the walk.
        const auto record = [&](int k) {
            if (!recorded[static_cast<size_t>(k)]) {
                recorded[static_cast<size_t>(k)] = 1;
                ids.push_back(nodes[static_cast<size_t>(k)]->queryId());
            }
        };
        const auto horizontal2 = [&](int a, int b) {
            const double dx = frame[3 * b] - frame[3 * a];
            const double dy = frame[3 * b + 1] - frame[3 * a + 1];
            return dx * dx + dy * dy;
        };
        // The closing segment gives the slope the walk starts from.
        double previous = 0.0;
        const double closing = horizontal2(n - 1, 0);
        if (closing < kEps52)
            record(0);
        else
            previous = (frame[2] - frame[3 * (n - 1) + 2]) / std::sqrt(closing);
        for (int k = 0; k < n; ++k) {
            const int next = (k + 1) % n;
            const double h2 = horizontal2(k, next);
            double slope = 0.0;
            if (h2 < kEps52) {
                record(k);
            } else {
                slope = (frame[3 * next + 2] - frame[3 * k + 2]) / std::sqrt(h2);
                // A node is steep when either neighbouring slope exceeds 2.5 in size or when the
                // two differ by more than that. Slopes of 1.5 before and -1.5 after pass the first
                // two tests, but their difference of 3.0 records the node, which catches a sharp
                // ridge between moderate slopes.
                if (std::fabs(slope) > kSteepSlope || std::fabs(previous) > kSteepSlope ||
                    std::fabs(previous - slope) > kSteepSlope)
                    record(k);
            }
            // After a vertical segment the value carried on is 0, so the next node is judged by
            // its outgoing slope alone; the vertical segment itself was already recorded at its
            // start node.
            previous = slope;
        }
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return kFailedToMesh;
    }
    return 0;
}

// ---- loop intake

// The next node-map index: after the largest given so far.
int nextMapIndex(const NodeLoopNodeMap& map) { return map.empty() ? 1 : map.rbegin()->first + 1; }

// Gives the loop's nodes their map indices as the generator numbers them: a
// node whose id occurred earlier in the same loop shares that index.
void numberLoop(const std::vector<INode*>& nodes, NodeLoopNodeMap& map)
{
    std::unordered_map<int, int> seen;
    seen.reserve(nodes.size());
    for (INode* node : nodes) {
        if (!node)
            throw kFailedToMesh;
        const int index = nextMapIndex(map);
        // The index is taken only when the id is new to this loop, so a repeat leaves no gap: ids
        // 7, 8, 7, 9 in an empty map give 7 index 1, 8 index 2 and 9 index 3. The set of seen ids
        // is local to the call, so a node shared by two loops gets an index in each.
        if (seen.emplace(node->queryId(), index).second)
            map[index] = node;
    }
}

// Turns a non-zero generator answer into an int exception, so a refused call ends the whole
// hand-over and its code becomes the result.
void checkHandOver(int answer)
{
    if (answer != 0)
        throw answer;
}

// Passes all loops to the generator in one go: it announces the number of inner loops, decides on
// the size control, then orients, numbers and sizes each loop before handing it over. The map is
// filled in the same order as the loops are passed, because storeMesh later looks up element
// corners by these indices.
template <class Owner, class Loop>
int handOverLoops(qorNodeLoopMesher& mesher, const Owner& owner, int loopCount, Loop** loops,
                  I2DLinMeshGen* generator, NodeLoopNodeMap& map, int mode, double size, int announced)
{
    map.clear();
    const int np = owner.constraintCount();
    // The outer loop is not an inner one, hence the minus one, while each constraint point counts
    // as a loop of one node. Three loops and two imprint points announce 3 + 2 + 0 - 1 = 4 inner
    // loops.
    checkHandOver(generator->setNumInnerLoops(loopCount + np + announced - 1));

    // Without a size: a region whose outer loop climbs steeply out of the
    // plane follows the spacing of its boundary nodes.
    const bool sizeGiven = size > 0.0;
    if (!sizeGiven)
        size = 0.0;
    int result = 0;
    bool steep = false;
    if (!sizeGiven && np == 0 && !outerLoopThin(owner, loops)) {
        std::vector<int> ids;
        // A non-zero code from this test does not stop the hand-over; it is kept and returned at
        // the end. A single steep node is not enough to switch to boundary spacing, at least two
        // are needed.
        result = steepOuterLoopNodes(owner, loops, ids);
        steep = ids.size() > 1;
    }

    // This changes an option in qorOptionCache, not a local setting, and nothing in this function
    // puts it back. The override lasts until restoreSizeControlOption is called, also when a later
    // step throws.
    mesher.overrideSizeControlOption(sizeGiven ? kConstantSizeControl : kNoSizeControl);
    generator->setElementShape(mode, &size);
    // Without a given size this is 0 and serves as a mark for not yet set; the first steep loop
    // then fixes the lower limit, which stays the same for the loops after it.
    double minimum = 0.1 * size;
    double extent = 0.0;

    LoopPoints loop;
    std::vector<double> sizes;
    for (int i = 0; i < loopCount; ++i) {
        loop.nodes = owner.loopNodes(loops[i]);
        const int n = loop.size();
        if (n < 1)
            throw kFailedToMesh;
        loop.read(owner);
        // Inner loops are turned counter-clockwise as well as the outer one. The reversal leaves
        // the first node in place, so 1, 2, 3, 4 becomes 1, 4, 3, 2, and the coordinates are read
        // again to follow the nodes. Numbering has to wait until after this step, since the
        // indices follow the order handed over.
        if (!mutIsPolygonCCW(n, loop.u.data(), loop.v.data())) {
            std::reverse(loop.nodes.begin() + 1, loop.nodes.end());
            loop.read(owner);
        }
        numberLoop(loop.nodes, map);

        if (sizeGiven) {
            sizes.assign(loop.nodes.size(), size);
        } else {
            // Only the outer loop sets the extent, the diagonal of its (u,v) box, and inner loops
            // reuse it. A box of 3 by 4 has extent 5 and gives a size of 50, large enough not to
            // limit the elements by itself. The generator is told again because the earlier call
            // passed 0, and the owner's element size is overwritten too.
            if (i == 0) {
                const auto [uLo, uHi] = std::minmax_element(loop.u.begin(), loop.u.end());
                const auto [vLo, vHi] = std::minmax_element(loop.v.begin(), loop.v.end());
                extent = std::hypot(*uHi - *uLo, *vHi - *vLo);
                size = 10.0 * extent;
                generator->setElementShape(mode, &size);
                owner.setElementSize(size);
            }
            sizes.assign(loop.nodes.size(), 10.0 * extent);
        }
        if (steep) {
            // The spacing is not capped: the cap would be a share of a size
            // that was not given.
            const double ratio = mutPolylineNodeSpacing(n, 0.0, loop.u.data(), loop.v.data(), sizes.data());
            // A very uneven boundary brings the size down from ten times the extent to a tenth of
            // it. With an extent of 5 the size falls from 50 to 0.5, and if no minimum was set yet
            // it becomes 0.05, so no node size passed for this loop lies below that.
            if (ratio > kSpacingRatioLimit) {
                size = 0.1 * extent;
                generator->setElementShape(mode, &size);
                owner.setElementSize(size);
            }
            if (!(minimum > 0.0))
                minimum = 0.1 * size;
            for (double& s : sizes)
                s = std::max(s, minimum);
        }

        // The outer loop has to go in first, which is why the caller must pass it as loops[0].
        if (i == 0)
            checkHandOver(
                generator->setOuterLoop(n, loop.nodes.data(), loop.u.data(), loop.v.data(), sizes.data(), 0, 0, 0));
        else
            checkHandOver(generator->addInnerLoop(n, loop.nodes.data(), loop.u.data(), loop.v.data(), sizes.data(),
                                                  0, 0, 0, 0, 0));
    }
    return result;
}

// Guards the hand-over and turns its exceptions into result codes. Missing arguments, or a null
// entry anywhere in loops, return 0 before the map is cleared or the generator is touched.
template <class Owner, class Loop>
int setLoops(qorNodeLoopMesher& mesher, const Owner& owner, int loopCount, Loop** loops, I2DLinMeshGen* generator,
             NodeLoopNodeMap& map, int mode, double size, int announced)
{
    if (loopCount <= 0 || !loops || !generator || !owner.geometry)
        return 0;
    for (int i = 0; i < loopCount; ++i)
        if (!loops[i])
            return 0;
    int result = 0;
    try {
        result = handOverLoops(mesher, owner, loopCount, loops, generator, map, mode, size, announced);
    } catch (const std::bad_alloc&) {
        result = kNotEnoughMemory;
    } catch (int code) {
        // The order of the handlers matters: int codes pass on unchanged, a TYX::CaeQor::Error
        // travels on to the caller, and only what is left is looked up as a known code, with
        // kFailedToMesh when there is none.
        result = code;
    } catch (const TYX::CaeQor::Error&) {
        throw;
    } catch (...) {
        int code = 0;
        result = qorKnownCodeOfCurrentException(code) && code != 0 ? code : kFailedToMesh;
    }
    if (result > 0)
        REPORT_FATAL_ERROR("mesh3d/qorNodeLoopMesher::set2DMeshLoops", result, 0, kEntityKind);
    return result;
}

// ---- storage of the generated mesh

double twiceArea(const double* a, const double* b, const double* c)
{
    // Positive when a, b, c run counter-clockwise, negative when clockwise, zero when they lie on
    // one line.
    return (b[0] - a[0]) * (c[1] - a[1]) - (b[1] - a[1]) * (c[0] - a[0]);
}

// The two triangles of a quadrilateral split along its better diagonal: the
// one whose smaller triangle is the larger.
void splitQuad(INode* const* quad, const double* uv, INode* first[3], INode* second[3])
{
    const double* p0 = uv;
    const double* p1 = uv + 2;
    const double* p2 = uv + 4;
    const double* p3 = uv + 6;
    // Each diagonal is rated by its smaller triangle. For (0,0), (1,0), (3,3), (0,1) the diagonal
    // p0-p2 gives doubled areas 3 and 3, while p1-p3 gives 1 and 5; 3 beats 1, so the cut runs
    // along p0-p2.
    const double a = std::min(twiceArea(p0, p1, p2), twiceArea(p0, p2, p3));
    const double b = std::min(twiceArea(p0, p1, p3), twiceArea(p1, p2, p3));
    const bool alongP0P2 = (a >= b && a > 0.0) || (a < b && b <= 0.0);
    if (alongP0P2) {
        // In both cases the triangles keep the corner order of the quadrilateral, so they face the
        // same way as it did.
        first[0] = quad[0], first[1] = quad[1], first[2] = quad[2];
        second[0] = quad[2], second[1] = quad[3], second[2] = quad[0];
    } else {
        first[0] = quad[0], first[1] = quad[1], first[2] = quad[3];
        second[0] = quad[1], second[1] = quad[2], second[2] = quad[3];
    }
}

IElement* created(IElement* element)
{
    if (!element)
        throw kFailedToCreateElement;
    return element;
}

// Area vector of an element from its corner nodes' coordinates (Newell's
// sum, so a quadrilateral's counts whole).
void areaVector(const IElement* element, double out[3])
{
    // The sum has the length of twice the area and points along the normal: a unit square run
    // counter-clockwise in the xy plane gives (0, 0, 2). Elements with fewer than three nodes
    // leave it at zero.
    out[0] = out[1] = out[2] = 0.0;
    const ElementNodeList& nodes = element->queryNodeVector();
    const size_t n = nodes.size();
    if (n < 3)
        return;
    for (size_t k = 0; k < n; ++k) {
        const std::array<double, 3> a = nodes[k]->queryCoordinates();
        const std::array<double, 3> b = nodes[(k + 1) % n]->queryCoordinates();
        out[0] += (a[1] - b[1]) * (a[2] + b[2]);
        out[1] += (a[2] - b[2]) * (a[0] + b[0]);
        out[2] += (a[0] - b[0]) * (a[1] + b[1]);
    }
}

// Smooths the placed nodes unless that turns an element over: plain
// smoothing can fold a strongly graded mesh, and then the nodes go back
// where the generator put them.  Nodes that could not be placed (started
// at the centre) need the smoothing whatever it does.
int smoothKeepingOrientation(const std::vector<INode*>& placed, const std::vector<IElement*>& elements,
                             bool allPlaced)
{
    if (!allPlaced)
        return laplaceSmoothFaceMeshNodes(placed);
    // The smoother moves the nodes in place, so positions and area vectors must be saved before it
    // runs; afterwards there is nothing left to compare with or return to.
    std::vector<std::array<double, 3>> before(placed.size());
    for (size_t i = 0; i < placed.size(); ++i)
        before[i] = placed[i]->queryCoordinates();
    std::vector<double> normals(3 * elements.size(), 0.0);
    for (size_t e = 0; e < elements.size(); ++e)
        areaVector(elements[e], &normals[3 * e]);
    const int result = laplaceSmoothFaceMeshNodes(placed);
    bool folded = false;
    for (size_t e = 0; e < elements.size() && !folded; ++e) {
        double after[3];
        areaVector(elements[e], after);
        const double* was = &normals[3 * e];
        // The new area vector must point to the same side as the old one. Written as a negated
        // test, it also counts a zero area and a NaN as folded. One such element is enough to put
        // all placed nodes back, not just its own.
        folded = !(after[0] * was[0] + after[1] * was[1] + after[2] * was[2] > 0.0);
    }
    if (folded)
        for (size_t i = 0; i < placed.size(); ++i)
            placed[i]->setCoordinates(before[i].data());
    return result;
}

// Reads the generated mesh, checks its indices, creates the new nodes, then the elements, and
// smooths last. The map must still hold the loop nodes from set2DMeshLoops under the generator's
// numbers; the new nodes are added to it, so on success it covers the nodes used by the stored
// elements.
template <class Owner>
int storeMesh(const Owner& owner, I2DLinMeshGen* generator, NodeLoopNodeMap& map, int elementType)
{
    if (!generator || !owner.geometry)
        return 0;
    int result = 0;
    try {
        int nodeCount = 0;
        int elementCount = 0;
        int boundaryCount = 0;
        generator->queryMeshCount(0, &nodeCount);
        generator->queryMeshCount(1, &elementCount);
        generator->queryMeshCount(2, &boundaryCount);
        const int newCount = std::max(0, nodeCount - boundaryCount);
        std::vector<double> uv(2 * static_cast<size_t>(newCount), 0.0);
        if (newCount > 0) {
            // Generator numbers start at 1 with the boundary nodes in front. With 40 nodes, 24 of
            // them boundary nodes, 16 are new and are read from number 25 on.
            const int first = boundaryCount + 1;
            checkHandOver(generator->queryNodes(&newCount, &first, uv.data()));
        }
        const int elements = std::max(0, elementCount);
        std::vector<int> cornerCounts(static_cast<size_t>(elements), 0);
        std::vector<int> kinds(static_cast<size_t>(elements), 0);
        // Every element has four corner slots, so element e starts at 4 * e even if it is a
        // triangle; an unused slot is not read.
        std::vector<int> corners(4 * static_cast<size_t>(elements), -1);
        if (elements > 0) {
            const int first = 1;
            checkHandOver(generator->queryElements(&elements, &first, cornerCounts.data(), kinds.data(),
                                                   corners.data()));
        }
        // Every corner must name a loop node or a new node before anything
        // is made, so that a bad index leaves the owner as it was.
        for (int e = 0; e < elements; ++e) {
            const int count = cornerCounts[static_cast<size_t>(e)];
            if (count != 3 && count != 4)
                continue;
            for (int k = 0; k < count; ++k) {
                const int index = corners[4 * static_cast<size_t>(e) + k];
                // New nodes are not in the map yet at this point, so they are accepted by their
                // range, while the others must already have an entry.
                const bool isNew = index > boundaryCount && index <= nodeCount;
                if (!isNew && map.find(index) == map.end())
                    throw kNodeNotFound;
            }
        }

        ISpaceStrategy* strategy = owner.strategy();
        const int interpolation = strategy ? qorOptionCache::getInterpolationOption() : 0;
        // A node the projection object cannot place (a strategy that maps
        // only the loop nodes answers non-zero) starts at the centre of the
        // boundary nodes; the smoothing below moves it into the mesh.
        double centre[3] = {0.0, 0.0, 0.0};
        if (strategy) {
            int counted = 0;
            // Indices above boundaryCount are left out. If no boundary node is found, the centre
            // stays at the origin and the division is skipped.
            for (const auto& [index, boundaryNode] : map) {
                if (index > boundaryCount || !boundaryNode)
                    continue;
                double p[3] = {0.0, 0.0, 0.0};
                boundaryNode->queryCoordinates(p);
                for (int c = 0; c < 3; ++c)
                    centre[c] += p[c];
                ++counted;
            }
            for (int c = 0; counted > 0 && c < 3; ++c)
                centre[c] /= counted;
        }
        std::vector<INode*> placed;
        bool allPlaced = true;
        for (int i = 0; i < newCount; ++i) {
            const double u = uv[2 * static_cast<size_t>(i)];
            const double v = uv[2 * static_cast<size_t>(i) + 1];
            // Without a strategy the (u,v) pair itself is the position, with z = 0. Such nodes are
            // not added to placed, so neither the element list nor the smoothing at the end comes
            // into play.
            double point[3] = {u, v, 0.0};
            if (strategy && (strategy->mapToSpace(u, v, &point[0], &point[1], &point[2], interpolation) != 0 ||
                             !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))) {
                std::copy(centre, centre + 3, point);
                allPlaced = false;
            }
            INode* node = owner.createNode(point);
            if (!node)
                throw kNotEnoughMemory;
            node->setParametricLocation(owner.geometry, u, v);
            // The key is the generator's own number, so the corner indices can be looked up
            // directly: with 24 boundary nodes the first new node is stored under 25.
            map[boundaryCount + 1 + i] = node;
            if (strategy)
                placed.push_back(node);
        }

        INode* nodes[4] = {nullptr, nullptr, nullptr, nullptr};
        double cornerUV[8];
        std::vector<IElement*> made;
        if (!placed.empty())
            made.reserve(static_cast<size_t>(elements));
        auto keep = [&](IElement* element) {
            if (!placed.empty())
                made.push_back(element);
        };
        for (int e = 0; e < elements; ++e) {
            const int count = cornerCounts[static_cast<size_t>(e)];
            if (count != 3 && count != 4)
                continue;
            for (int k = 0; k < count; ++k) {
                const auto found = map.find(corners[4 * static_cast<size_t>(e) + k]);
                // The earlier check only proved that an entry exists; this one also stops on an
                // entry that holds a null node.
                if (found == map.end() || !found->second)
                    throw kNodeNotFound;
                nodes[k] = found->second;
            }
            if (count == 3) {
                keep(created(owner.createTria(nodes)));
            } else if (elementType == 4) {
                // An element type of 4 keeps quadrilaterals whole and 3 cuts each into two
                // triangles; for other values a four-cornered element is not stored. Triangles
                // from the generator are stored whatever the type.
                keep(created(owner.createQuad(nodes)));
            } else if (elementType == 3) {
                for (int k = 0; k < 4; ++k)
                    owner.uv(nodes[k], cornerUV[2 * k], cornerUV[2 * k + 1]);
                INode* first[3];
                INode* second[3];
                splitQuad(nodes, cornerUV, first, second);
                keep(created(owner.createTria(first)));
                keep(created(owner.createTria(second)));
            }
        }
        if (!placed.empty())
            result = smoothKeepingOrientation(placed, made, allPlaced);
    } catch (const std::bad_alloc&) {
        return kNotEnoughMemory;
    } catch (int code) {
        return code;
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    return result;
}

}  // namespace

// ---- size-control option of a request

void qorNodeLoopMesher::overrideSizeControlOption(int value)
{
    // Only the first override saves the option. If it was 2 and is overridden with 1 and then 0,
    // restoring brings back 2, not 1.
    if (!m_bSizeControlSaved) {
        m_iSavedSizeControl = qorOptionCache::getSizeControlOption();
        m_bSizeControlSaved = true;
    }
    qorOptionCache::overrideSizeControlOption(value);
}

void qorNodeLoopMesher::restoreSizeControlOption()
{
    if (!m_bSizeControlSaved)
        return;
    qorOptionCache::overrideSizeControlOption(m_iSavedSizeControl);
    // Clearing the flag makes a second restore do nothing and lets the next override save the
    // value current at that time.
    m_bSizeControlSaved = false;
}

// ---- generator preparation

void qorNodeLoopMesher::prepareGenerator(I2DLinMeshGen* generator, int ownerId)
{
    if (!generator)
        return;
    // The generator's own smoothing is off; storeMesh smooths the nodes itself once they have been
    // mapped to space.
    generator->setSmoothingSwitch(0);
    generator->setCleaningSwitch(0);
    generator->setFaceId(ownerId);
    generator->setSurfaceFlag(0);
    if (auto* base = dynamic_cast<A2DMeshGeneration*>(generator))
        base->setContextOption(1);
    // Tuning values; only the tri-quad generators read them.
    generator->setSetupParameters(0.0, 0.0, 20.0, 0);
}

// ---- loops

int qorNodeLoopMesher::set2DMeshLoops(IMeshNodeLoopFamily* family, int loopCount, IMeshNodeLoop** loops,
                                      I2DLinMeshGen* generator, NodeLoopNodeMap& map, int mode, double size)
{
    if (!family)
        return 0;
    // Zero further points are announced, because handOverLoops already counts the family's imprint
    // points through constraintCount.
    return setLoops(*this, ownerOf(family), loopCount, loops, generator, map, mode, size, 0);
}

// The face's hard points and further interior points come in later as
// one-node loops (set2DMeshConstraint): the generator is told of them here.
int qorNodeLoopMesher::set2DMeshLoops(IMeshFace* face, int loopCount, IMeshLoop** loops, I2DLinMeshGen* generator,
                                      NodeLoopNodeMap& map, int mode, double size)
{
    if (!face)
        return 0;
    const int points = std::max(0, face->queryNumInteriorHardPoints()) + std::max(0, face->queryNumInteriorSizePoints());
    return setLoops(*this, ownerOf(face), loopCount, loops, generator, map, mode, size, points);
}

int qorNodeLoopMesher::findSteepOuterLoopNodes(IMeshNodeLoopFamily* family, IMeshNodeLoop** loops,
                                               std::vector<int>& ids)
{
    return family ? steepOuterLoopNodes(ownerOf(family), loops, ids) : 0;
}

int qorNodeLoopMesher::findSteepOuterLoopNodes(IMeshFace* face, IMeshLoop** loops, std::vector<int>& ids)
{
    return face ? steepOuterLoopNodes(ownerOf(face), loops, ids) : 0;
}

bool qorNodeLoopMesher::isOuterLoopThin(IMeshNodeLoopFamily* family, IMeshNodeLoop** loops)
{
    return family && outerLoopThin(ownerOf(family), loops);
}

bool qorNodeLoopMesher::isOuterLoopThin(IMeshFace* face, IMeshLoop** loops)
{
    return face && outerLoopThin(ownerOf(face), loops);
}

// ---- constraint points

bool qorNodeLoopMesher::set2DMeshConstraint(IMeshNodeLoopFamily* family, I2DLinMeshGen* generator,
                                            NodeLoopNodeMap& map)
{
    // Here true means failure and false means success or nothing to do, unlike the face version,
    // which returns a code. Call it after set2DMeshLoops: that function clears the map and
    // announces these points to the generator.
    if (!family || !generator)
        return false;
    try {
        const FamilyOwner owner = ownerOf(family);
        const int np = owner.constraintCount();
        if (np == 0)
            return false;
        std::vector<double> points(2 * static_cast<size_t>(np), 0.0);
        const int n = std::clamp(family->getImprintPoints(points.data()), 0, np);
        const double familySize = family->queryElementSize();
        double size = familySize > 0.0 ? familySize : kDefaultConstraintSize;
        for (int i = 0; i < n; ++i) {
            double u = points[2 * static_cast<size_t>(i)];
            double v = points[2 * static_cast<size_t>(i) + 1];
            INode* node = family->createNode(u, v);
            if (!node)
                return true;
            node->setParametricLocation(owner.geometry, u, v);
            node->setFirstSize(size);
            // Each point takes the next free index, so after 24 loop nodes the first imprint point
            // becomes 25. The loop stops at the first point that fails, and earlier ones stay in
            // the map and the generator.
            map[nextMapIndex(map)] = node;
            if (generator->addInnerLoop(1, &node, &u, &v, &size, 0, 0, 0, 0, 0) != 0)
                return true;
        }
    } catch (...) {
        qorRethrowIfNotBuilt();
        return true;
    }
    return false;
}

int qorNodeLoopMesher::set2DMeshConstraint(IMeshFace* face, I2DLinMeshGen* generator, NodeLoopNodeMap& map)
{
    if (!face || !generator)
        return 0;
    try {
        if (auto* base = dynamic_cast<A2DMeshGeneration*>(generator))
            base->setConstraintFlags(1, 0);
        const int hardCount = std::max(0, face->queryNumInteriorHardPoints());
        const int furtherCount = std::max(0, face->queryNumInteriorSizePoints());
        if (hardCount + furtherCount == 0)
            return 0;
        std::vector<int> ids(static_cast<size_t>(hardCount), 0);
        // Hard points fill the first hardCount slots and further points start at slot hardCount,
        // even if fewer hard points were delivered. With hardCount 3 and only 2 delivered, slot 2
        // is not used and the further points still begin at 3.
        std::vector<double> points(3 * static_cast<size_t>(hardCount + furtherCount), 0.0);
        std::vector<double> sizes(static_cast<size_t>(hardCount + furtherCount), 0.0);
        int hard = 0;
        if (hardCount > 0)
            hard = std::clamp(face->queryInteriorHardPoints(ids.data(), points.data(), sizes.data()), 0, hardCount);
        int further = 0;
        if (furtherCount > 0)
            further = std::clamp(face->getInteriorSizePoints(&points[3 * static_cast<size_t>(hardCount)],
                                                             &sizes[static_cast<size_t>(hardCount)]),
                                 0, furtherCount);
        // The state is read after the point queries, and an unmeshable face is refused before any
        // node is created. Its own state is the code returned, with kFailedToMesh standing in when
        // that state is 0.
        const int status = face->queryMeshState();
        if (status == kFailedToFlatten || CUtilMeshFace::isUnmeshable(face))
            throw status != 0 ? status : kFailedToMesh;

        const FaceOwner owner = ownerOf(face);
        ISpaceStrategy* strategy = owner.strategy();
        const auto handOver = [&](int index, bool isHard) {
            double* p = &points[3 * static_cast<size_t>(index)];
            // The first two coordinates are the starting (u,v) and remain so when the face has no
            // strategy; otherwise the point is projected to the plane. The node itself is created
            // from the full point p.
            double u = p[0];
            double v = p[1];
            if (strategy)
                strategy->mapToPlane(p[0], p[1], p[2], &u, &v);
            double size = sizes[static_cast<size_t>(index)];
            // A hard point is created under its own id and must also be an INode; if the cast
            // gives null, the point counts as failed, just like a node that could not be made.
            INode* node = isHard ? dynamic_cast<INode*>(face->createHardPoint(ids[static_cast<size_t>(index)], p))
                                 : face->createNodeAtPoint(p);
            if (!node)
                throw kFailedToMesh;
            node->setParametricLocation(owner.geometry, u, v);
            node->setFirstSize(size);
            map[nextMapIndex(map)] = node;
            checkHandOver(generator->addInnerLoop(1, &node, &u, &v, &size, 0, 0, 0, 0, 0));
        };
        for (int i = 0; i < hard; ++i)
            handOver(i, true);
        for (int i = 0; i < further; ++i)
            handOver(hardCount + i, false);
    } catch (const std::bad_alloc& error) {
        std::printf("Error: in qorNodeLoopMesher::set2DMeshConstraint ..\n");
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", error.what());
        return kNotEnoughMemory;
    } catch (int code) {
        return code;
    } catch (...) {
        // A point that could not be handed over is no success.
        qorRethrowIfNotBuilt();
        return kFailedToMesh;
    }
    return 0;
}

// ---- storage

int qorNodeLoopMesher::store2DMesh(IMeshNodeLoopFamily* family, I2DLinMeshGen* generator, NodeLoopNodeMap& map,
                                   int elementType)
{
    return family ? storeMesh(ownerOf(family), generator, map, elementType) : 0;
}

int qorNodeLoopMesher::store2DMesh(IMeshFace* face, I2DLinMeshGen* generator, NodeLoopNodeMap& map, int elementType)
{
    return face ? storeMesh(ownerOf(face), generator, map, elementType) : 0;
}
