// Checks of a node-loop family's planar mesh, the fold repair in 3-D, the
// self-intersection report of a single loop and the meshed-face summary.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "ATopology.h"
#include "CHshTbl.h"
#include "CMeshNodeLoop.h"
#include "IElement.h"
#include "IMeshNodeLoop.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "mutSegmentCrossings.h"
#include "mutVectorHelpers.h"
#include "qorErrorReport.h"
#include "qorNodeLoopMesher.h"
#include "qorReportChannels.h"
#include "qor_error.h"

namespace {

// Smallest z of the (u,v) cross product of a valid element's first corners.
constexpr double kLeastPlanarCross = 5.0 / 4194304.0;  // 5 * 2^-22
// Serves both as the limit on a squared length, so vectors shorter than about 1.5e-8 count as
// zero, and as the tolerance handed to the normalisation in the fold repair.
constexpr double kEpsilon = 2.220446049250313e-16;     // 2^-52
// Cosine of 179.9 degrees.
constexpr double kSliverCosine = -0.99999847691;
constexpr int kTriangleType = 3;
constexpr int kQuadType = 4;
constexpr int kRetryGeneratorType = 2;
constexpr int kNodeLoopEntityKind = 6;

// Returns the family's elements, with the list cut to the number getElements reports. The clamp
// keeps a negative or too large return value from giving a bad size. Entries can still be null, so
// callers test each one.
std::vector<IElement*> elementsOf(IMeshNodeLoopFamily* family)
{
    const int count = std::max(0, family->queryNumElements());
    std::vector<IElement*> elements(static_cast<size_t>(count), nullptr);
    elements.resize(static_cast<size_t>(std::clamp(family->getElements(elements.data()), 0, count)));
    return elements;
}

// Works like elementsOf for the nodes of one loop. A null loop gives an empty list, and getNodes
// is not called when there is nothing to fetch.
std::vector<INode*> nodesOfLoop(IMeshNodeLoop* loop)
{
    const int count = loop ? std::max(0, loop->queryNumNodes()) : 0;
    std::vector<INode*> nodes(static_cast<size_t>(count), nullptr);
    if (count > 0)
        nodes.resize(static_cast<size_t>(std::clamp(loop->getNodes(nodes.data()), 0, count)));
    return nodes;
}

void subtract(double out[3], const double a[3], const double b[3])
{
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// The cross product of the edge vectors b - a and c - a (not normalised).
void triangleNormal(INode* a, INode* b, INode* c, double out[3])
{
    double pa[3], pb[3], pc[3], ab[3], ac[3];
    a->queryCoordinates(pa);
    b->queryCoordinates(pb);
    c->queryCoordinates(pc);
    subtract(ab, pb, pa);
    subtract(ac, pc, pa);
    mutCrossProduct3D(out, ab, ac);
}

// The unit vector from a to b, or false for a zero-length one.
bool unitVector(const double a[3], const double b[3], double out[3])
{
    subtract(out, b, a);
    const double squared = dot(out, out);
    // The test is on the squared length, before any division, so a false return leaves the raw
    // difference in out and the caller must not use it as a direction.
    if (squared < kEpsilon)
        return false;
    if (squared <= 1.0 - kEpsilon || squared >= 1.0 + kEpsilon) {
        const double length = std::sqrt(squared);
        out[0] /= length;
        out[1] /= length;
        out[2] /= length;
    }
    return true;
}

// Edge of the fold repair: its two node ids (smaller first) as key, its
// index in the edge list.
struct FoldEdgeItem {
    // Two full words, matching the key length of 2 given to the hash table in fix3d. The index
    // leads from the table entry to the FoldEdgeUse of the same edge.
    uint64_t key[2];
    int64_t index;
};

// The triangles of an edge, by position in the element list; only edges of
// exactly two are candidates, so two are kept.
struct FoldEdgeUse {
    // Goes on counting past two although only two triangles are stored. That is how an edge shared
    // by three or more triangles is told apart from a proper pair.
    int count = 0;
    int triangles[2] = {-1, -1};
};

// The step through uint32_t stops sign extension: id -1 becomes 4294967295 rather than a word with
// all 64 bits set.
uint64_t idWord(int id) { return static_cast<uint64_t>(static_cast<uint32_t>(id)); }

}  // namespace

bool qorNodeLoopMesher::is2DMeshValid(IMeshNodeLoopFamily* family)
{
    if (!family)
        return false;
    // Meshes from this generator type and quadrilateral meshes are accepted without looking at any
    // element. A family without nodes or elements also passes, below.
    if (family->queryGeneratorType() == kRetryGeneratorType || family->queryElementShape() == kQuadType)
        return true;
    if (family->queryNumNodes() <= 0 || family->queryNumElements() <= 0)
        return true;
    for (IElement* element : elementsOf(family)) {
        if (!element)
            continue;
        const ElementNodeList& nodes = element->queryNodeVector();
        if (nodes.size() < 3)
            return false;
        double u[3] = {0.0, 0.0, 0.0};
        double v[3] = {0.0, 0.0, 0.0};
        for (size_t k = 0; k < 3; ++k)
            queryNodeLoopLocation(nodes[k], family, u[k], v[k]);
        // Twice the signed area of the triangle in (u,v). Corners (0,0), (1,0), (0,1) give 1,
        // while the same corners in clockwise order give -1 and fail, so inverted triangles are
        // caught as well as flat ones.
        const double cross = (u[1] - u[0]) * (v[2] - v[0]) - (v[1] - v[0]) * (u[2] - u[0]);
        // The limit is absolute, about 1.19e-6, and does not scale with the element size: a right
        // triangle with legs of 0.001 gives 1e-6 and fails. The negated comparison also rejects a
        // NaN.
        if (!(cross >= kLeastPlanarCross))
            return false;
    }
    return true;
}

bool qorNodeLoopMesher::hasDegenerateTriangle(IMeshNodeLoopFamily* family)
{
    if (!family || family->queryElementShape() != kTriangleType)
        return false;
    if (family->queryNumNodes() <= 0 || family->queryNumElements() <= 0)
        return false;
    for (IElement* element : elementsOf(family)) {
        if (!element)
            continue;
        const ElementNodeList& nodes = element->queryNodeVector();
        if (nodes.size() < 3 || !nodes[0] || !nodes[1] || !nodes[2])
            continue;
        double p[3][3];
        for (size_t k = 0; k < 3; ++k)
            nodes[k]->queryCoordinates(p[k]);
        // Looks at the angle at each corner in 3-D. An edge too short to have a direction counts
        // as degenerate at once.
        for (int k = 0; k < 3; ++k) {
            double first[3], second[3];
            if (!unitVector(p[k], p[(k + 1) % 3], first) || !unitVector(p[k], p[(k + 2) % 3], second))
                return true;
            // Holds when the corner opens wider than 179.9 degrees, so its node lies almost on the
            // opposite edge. A thin needle with two corners near 90 degrees passes, as long as its
            // short edge still has a direction.
            if (dot(first, second) < kSliverCosine)
                return true;
        }
    }
    return false;
}

bool qorNodeLoopMesher::fix3d(IMeshNodeLoopFamily* family)
{
    if (!family || family->queryGeneratorType() == kRetryGeneratorType || family->queryElementShape() == kQuadType)
        return false;
    if (family->queryNumNodes() <= 0 || family->queryNumElements() <= 0)
        return false;

    // Triangles and their normals.
    const std::vector<IElement*> all = elementsOf(family);
    std::vector<IElement*> triangles;
    std::vector<INode*> corners;
    triangles.reserve(all.size());
    corners.reserve(3 * all.size());
    for (IElement* element : all) {
        if (!element)
            continue;
        const ElementNodeList& nodes = element->queryNodeVector();
        // Only elements of exactly three nodes take part, because the repair replaces them with
        // triangles built from three nodes.
        if (nodes.size() != 3 || !nodes[0] || !nodes[1] || !nodes[2])
            continue;
        triangles.push_back(element);
        corners.insert(corners.end(), {nodes[0], nodes[1], nodes[2]});
    }
    const size_t count = triangles.size();
    if (count < 2)
        return false;
    // The normals are computed once, before any swap, and left at their raw length, since the fold
    // test below needs only the sign of their dot product.
    std::vector<double> normals(3 * count, 0.0);
    for (size_t t = 0; t < count; ++t)
        triangleNormal(corners[3 * t], corners[3 * t + 1], corners[3 * t + 2], &normals[3 * t]);

    // Edge table.
    CHshTblFix table(3 * count, 2, sizeof(FoldEdgeItem));
    std::vector<FoldEdgeUse> uses;
    // Only a starting capacity. The list may grow beyond it, which is why the reference to an
    // entry is taken after emplace_back and not kept between edges.
    uses.reserve(2 * count);
    for (size_t t = 0; t < count; ++t)
        for (size_t k = 0; k < 3; ++k) {
            const int a = corners[3 * t + k]->queryId();
            const int b = corners[3 * t + (k + 1) % 3]->queryId();
            // The smaller id comes first, so the edge run as 7-3 in one triangle and 3-7 in its
            // neighbour has the same key {3, 7}. The index is the position the edge will get if it
            // turns out to be new.
            FoldEdgeItem item{{idWord(std::min(a, b)), idWord(std::max(a, b))}, static_cast<int64_t>(uses.size())};
            void* found = nullptr;
            const int status = table.findOrInsertItem(&item, &found);
            if (status < 0)
                throw static_cast<int>(QOR_GENERAL_NOT_ENOUGH_MEMORY);
            // A status of 1 means the edge is already in the table and its stored index is used.
            // Otherwise an entry is appended, which makes the index just inserted true.
            size_t index = uses.size();
            if (status == 1 && found)
                index = static_cast<size_t>(static_cast<FoldEdgeItem*>(found)->index);
            else
                uses.emplace_back();
            FoldEdgeUse& use = uses[index];
            if (use.count < 2)
                use.triangles[use.count] = static_cast<int>(t);
            ++use.count;
        }

    // Folded pairs, in edge order; a triangle changes at most once.
    std::vector<unsigned char> changed(count, 0);
    bool swapped = false;
    for (const FoldEdgeUse& use : uses) {
        // Skips border edges, which have one triangle, and edges where three or more meet, since
        // neither has a single diagonal to swap.
        if (use.count != 2)
            continue;
        const size_t t1 = static_cast<size_t>(use.triangles[0]);
        const size_t t2 = static_cast<size_t>(use.triangles[1]);
        // A negative product means the normals point to opposite sides. For example (0,0,1) and
        // (0,0,-0.2) give -0.2 and the pair is examined further.
        if (dot(&normals[3 * t1], &normals[3 * t2]) >= 0.0)
            continue;
        // After a swap the stored normals and corners of both triangles are out of date and their
        // elements may be deleted, so no later edge may use them.
        if (changed[t1] || changed[t2])
            continue;
        INode* const* first = &corners[3 * t1];
        INode* const* second = &corners[3 * t2];
        // The shared edge p-q as it runs in T1 (p, q, r), and s of T2.
        int k = -1;
        for (int i = 0; i < 3 && k < 0; ++i) {
            INode* a = first[i];
            INode* b = first[(i + 1) % 3];
            const bool hasA = a == second[0] || a == second[1] || a == second[2];
            const bool hasB = b == second[0] || b == second[1] || b == second[2];
            if (hasA && hasB)
                k = i;
        }
        if (k < 0)
            continue;
        INode* p = first[k];
        INode* q = first[(k + 1) % 3];
        INode* r = first[(k + 2) % 3];
        INode* s = nullptr;
        for (int i = 0; i < 3; ++i)
            if (second[i] != p && second[i] != q)
                s = second[i];
        // When s equals r both triangles have the same three nodes, and there is no second
        // diagonal to swap to.
        if (!s || s == r)
            continue;
        double n1[3], n2[3];
        // The new triangles share the diagonal r-s and keep the winding of T1. With p (0,0), q
        // (1,0), r (0.5,1) and s (0.5,-1), T1 and both new triangles run counter-clockwise.
        triangleNormal(s, r, p, n1);
        triangleNormal(r, s, q, n2);
        (void)mutNormalizeWithTolerance(n1, kEpsilon);
        (void)mutNormalizeWithTolerance(n2, kEpsilon);
        // If the new pair would be folded as well, the old triangles stay as they are.
        if (dot(n1, n2) < 0.0)
            continue;
        // An element is deleted only when release returns 0. The nodes are still at hand
        // afterwards, because p, q, r and s were copied out of the corner list.
        for (IElement* old : {triangles[t1], triangles[t2]})
            if (old->release(false) == 0)
                delete old;
        INode* const made1[3] = {s, r, p};
        INode* const made2[3] = {r, s, q};
        family->createTria(made1, 0);
        family->createTria(made2, 0);
        changed[t1] = 1;
        changed[t2] = 1;
        swapped = true;
    }
    return swapped;
}

int qorNodeLoopMesher::check2DMeshLoopsIntersections(IMeshNodeLoopFamily* family, int loopCount,
                                                     IMeshNodeLoop** loops, NodeLoopNodeMap& /*map*/,
                                                     std::vector<int>& ids)
{
    if (!family || loopCount != 1 || !loops || !loops[0])
        return 1;
    FILE* file = nullptr;
    int result = 0;
    try {
        if (const char* directory = qorReportDirectory()) {
            const std::string path = std::string(directory) + "segmentsIntersectingIn2DSpace.txt";
            file = std::fopen(path.c_str(), "w");
        }
        // The segments are read in the loop's own order: the loop intake may
        // have reversed the generator's order behind the first node.
        const std::vector<INode*> nodes = nodesOfLoop(loops[0]);
        const int n = static_cast<int>(nodes.size());
        std::vector<double> u(nodes.size(), 0.0);
        std::vector<double> v(nodes.size(), 0.0);
        std::vector<int> nodeIds(nodes.size(), 0);
        for (size_t i = 0; i < nodes.size(); ++i) {
            // This integer code is caught by the catch-all handler below and becomes the return
            // value, so it does not leave the method.
            if (!nodes[i])
                throw static_cast<int>(QOR_GENERAL_FAILED);
            queryNodeLoopLocation(nodes[i], family, u[i], v[i]);
            nodeIds[i] = nodes[i]->queryId();
        }
        for (int k = 0; k < n; ++k) {
            // The modulo closes the loop: with four nodes the segments are 0-1, 1-2, 2-3 and 3-0.
            const int next = (k + 1) % n;
            if (!mutEdgeCrossesPolygon2D(k, next, k, nodeIds.data(), u.data(), v.data()))
                continue;
            // Both ends are added for each crossing segment, so a node between two such segments
            // is listed twice. markIntersectionNodes removes the repeats.
            ids.push_back(nodeIds[static_cast<size_t>(k)]);
            ids.push_back(nodeIds[static_cast<size_t>(next)]);
            if (file)
                std::fprintf(file, "%i %i \n", nodeIds[static_cast<size_t>(k)], nodeIds[static_cast<size_t>(next)]);
        }
    } catch (const TYX::CaeQor::Error&) {
        // The file is a plain handle with no owner, so it must be closed here before the error
        // object travels on to the caller.
        if (file)
            std::fclose(file);
        throw;
    } catch (...) {
        int code = QOR_GENERAL_FAILED;
        if (!qorIntegerCodeOfCurrentException(code))
            code = QOR_GENERAL_FAILED;
        result = code;
    }
    if (file)
        std::fclose(file);
    if (result > 0)
        REPORT_FATAL_ERROR("mesh3d/qorNodeLoopMesher::check2DMeshLoopsIntersections", result, 0, kNodeLoopEntityKind);
    return result;
}

void qorNodeLoopMesher::markIntersectionNodes(IMeshNodeLoopFamily* family, int* callerIds, std::vector<int>& ids)
{
    if (!callerIds || !family) {
        ids.clear();
        return;
    }
    // Sorting is needed twice: unique removes only neighbouring repeats, and the binary search
    // below relies on the order.
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // Runs through all loops without restarting, so callerIds must hold one entry per loop node in
    // the family's loop order. With loops of 4 and 3 nodes, the second loop starts at entry 4.
    size_t position = 0;
    for (IMeshNodeLoop* loop : [&] {
             const int count = std::max(0, family->queryNumNodeLoops());
             std::vector<IMeshNodeLoop*> loops(static_cast<size_t>(count), nullptr);
             loops.resize(static_cast<size_t>(std::clamp(family->getNodeLoops(loops.data()), 0, count)));
             return loops;
         }()) {
        for (INode* node : nodesOfLoop(loop)) {
            // Marked once: an entry already negative stays negative when a
            // retry finds the same crossing again.
            if (node && std::binary_search(ids.begin(), ids.end(), node->queryId()) && callerIds[position] > 0)
                callerIds[position] = -callerIds[position];
            // Advances for null and unlisted nodes too, otherwise every later entry would be
            // matched with the wrong node.
            ++position;
        }
    }
    ids.clear();
}

void qorNodeLoopMesher::reportMeshedFace(IMeshNodeLoopFamily* family)
{
    // Without a report directory nothing is written and the log is not opened.
    if (!family || !qorReportDirectory())
        return;
    qorLogOpen(1);
    char line[256];
    // All lines share one buffer: snprintf fills it first, then its return value decides whether
    // it is written. A negative value, meaning a formatting error, drops the line.
    auto write = [&line](int length) {
        if (length > 0)
            qorLogWrite(1, line);
    };
    write(std::snprintf(line, sizeof(line), "==================================================\n"));
    // The two identification lines appear only if the family is also an ATopology and both of its
    // ids are positive. The other lines do not depend on this.
    if (auto* view = dynamic_cast<ATopology*>(family)) {
        if (view->queryId() > 0 && view->queryAppId() > 0) {
            write(std::snprintf(line, sizeof(line), "Meshed Face Tag        = %d\n", view->queryId()));
            write(std::snprintf(line, sizeof(line), "Meshed Face YB-Id     = %d\n", view->queryAppId()));
        }
    }
    write(std::snprintf(line, sizeof(line), "Number of Nodes       = %d\n", family->queryNumNodes()));
    write(std::snprintf(line, sizeof(line), "Number of Elements    = %d\n", family->queryNumElements()));
    const int type = family->queryElementShape();
    const char* typeName = type == 3 ? "Triangle" : type == 4 ? "Quadrangle" : "Unknown";
    write(std::snprintf(line, sizeof(line), "Element Type          = %s\n", typeName));
    const int order = family->queryElementOrder();
    // Every order other than 2 is printed as linear, whereas an unexpected element shape above is
    // printed as Unknown.
    const char* orderName = order == 2 ? "parabolic" : "linear";
    write(std::snprintf(line, sizeof(line), "Element order         = %s \n", orderName));
    write(std::snprintf(line, sizeof(line), "Element Size          = %g\n", family->queryElementSize()));
    qorLogClose(1);
}
