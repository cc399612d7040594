// Narrow regions of a triangle-meshed face: triangles that stand on one
// boundary edge and reach with their third corner to a boundary node on the
// other side, with a height over the edge within a threshold.  Each such
// place is recorded as a pair of points, one on either side.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "CUtilElementEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorEdgeMultimap.h"
#include "qorLoopTraversal.h"

namespace {

constexpr double kTiny = 1.1920928955078125e-7;     // 2^-23
constexpr double kZero = 2.220446049250313e-16;     // 2^-52
constexpr double kHuge = 1e10;

using Point = std::array<double, 3>;

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Twice the area of the triangle of side lengths a, b, c (Heron).
double twiceHeronArea(double a, double b, double c)
{
    const double s = 0.5 * (a + b + c);
    return 2.0 * std::sqrt(std::max(0.0, s * (s - a) * (s - b) * (s - c)));
}

// Mesh edges ordered by their workspace id.
struct EdgeByIdLess {
    bool operator()(const IMeshEdge* a, const IMeshEdge* b) const { return a->queryId() < b->queryId(); }
};

// The mesh edge holding both boundary nodes.  Besides two nodes on one edge
// or on the two vertices of an edge, a node on an edge and a node on one of
// that edge's end vertices share the edge.
IMeshEdge* edgeOfBoundaryNodes(INode* a, INode* b)
{
    if (IMeshEdge* edge = CUtilMeshEdge::findEdgeOfTwoNodes(a, b))
        return edge;
    for (int pass = 0; pass < 2; ++pass) {
        INode* onEdge = pass == 0 ? a : b;
        INode* onVertex = pass == 0 ? b : a;
        auto* edge = dynamic_cast<IMeshEdge*>(onEdge->queryGeometry());
        auto* vertex = dynamic_cast<IMeshVertex*>(onVertex->queryGeometry());
        if (edge != nullptr && vertex != nullptr &&
            (edge->queryStartVertex() == vertex || edge->queryEndVertex() == vertex))
            return edge;
    }
    return nullptr;
}

// The boundary edge map of the face: every pair of consecutive nodes of its
// loops, keyed by node id.  A loop (other than a one-node loop) without
// nodes raises code 28.
void buildBoundaryEdgeMap(IMeshFace* face, EdgeMultimap& map)
{
    const int numLoops = face->queryNumLoops();
    if (numLoops <= 0)
        return;
    std::vector<IMeshLoop*> loops(static_cast<size_t>(numLoops), nullptr);
    loops.resize(static_cast<size_t>(std::clamp(face->getLoops(loops.data()), 0, numLoops)));
    std::vector<INode*> nodes;
    for (IMeshLoop* loop : loops) {
        if (loop == nullptr)
            continue;
        const int capacity = countLoopNodes(loop, false);
        if (capacity == 1)
            continue;
        nodes.assign(static_cast<size_t>(std::max(capacity, 0)), nullptr);
        const int n = capacity > 0 ? std::clamp(getLoopNodesFiltered(loop, nodes.data()), 0, capacity) : 0;
        if (n <= 0)
            throw 28;
        for (int i = 0; i < n; ++i) {
            INode* p = nodes[static_cast<size_t>(i)];
            INode* q = nodes[static_cast<size_t>((i + 1) % n)];
            if (p != nullptr && q != nullptr)
                edgeMapAddEdge(map, p->queryId(), q->queryId());
        }
    }
}

// The height over each side of the triangle, the largest (and 0).
double largestHeight(const Point& p0, const Point& p1, const Point& p2)
{
    const double sides[3] = {distance(p0, p1), distance(p1, p2), distance(p2, p0)};
    const double area2 = twiceHeronArea(sides[0], sides[1], sides[2]);
    double largest = 0.0, previous = kHuge;
    for (int i = 0; i < 3; ++i) {
        // A degenerate side repeats the height before it.
        const double h = sides[i] <= kTiny ? previous : area2 / sides[i];
        largest = std::max(largest, h);
        previous = h;
    }
    return largest;
}

}  // namespace

bool CUtilMeshFace::detectNarrowRegion(IMeshFace* face, double threshold, int* count, int* ids,
                                       NarrowNodeSet* nodes, NarrowPartnerMap* partners, NarrowLabelMap* labels,
                                       NarrowPointMap* points)
{
    if (count != nullptr)
        *count = 0;
    if (face == nullptr)
        return false;
    // Without a mesh there is nothing to show the face is wide enough.
    if (!face->isMeshed())
        return true;
    if (face->queryElementType() != 3)
        return false;

    EdgeMultimap boundary;
    buildBoundaryEdgeMap(face, boundary);

    const int numElements = face->queryNumElements();
    std::vector<IElement*> elements(static_cast<size_t>(std::max(numElements, 0)), nullptr);
    if (numElements > 0)
        elements.resize(static_cast<size_t>(std::clamp(face->getElements(elements.data()), 0, numElements)));

    std::set<IMeshEdge*, EdgeByIdLess> touched;
    int onBoundary = 0;  // elements with every corner on the boundary
    int oneSide = 0;     // of those, elements with exactly one boundary side
    int pair = 0;        // point pairs recorded so far
    std::vector<IMeshEdge*> vertexEdges;
    for (IElement* element : elements) {
        if (element == nullptr || element->queryNumKeyNodes() > 4 || !areAllKeyNodesOnBoundary(element))
            continue;
        ++onBoundary;
        std::pair<INode*, INode*> side{nullptr, nullptr};
        if (!findSingleMappedElementSide(element, boundary, side))
            continue;
        ++oneSide;
        INode* t = side.first;
        INode* v = side.second;
        INode* w = nullptr;
        INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
        const int numCorners = std::clamp(element->queryNumKeyNodes(), 0, 4);
        if (numCorners > 0)
            element->queryKeyNodes(corners);
        for (int i = 0; i < numCorners; ++i)
            if (corners[i] != nullptr && corners[i] != t && corners[i] != v)
                w = corners[i];
        if (t == nullptr || v == nullptr || w == nullptr)
            continue;

        const Point pt = t->queryCoordinates();
        const Point pv = v->queryCoordinates();
        const Point pw = w->queryCoordinates();
        const double f = distance(pt, pv);
        const double a = distance(pv, pw);
        const double b = distance(pw, pt);
        const double h = f <= kTiny ? kHuge : twiceHeronArea(f, a, b) / f;
        if (h > threshold)
            continue;

        // The foot of the height on the side, as a fraction j of the way
        // from v to t.  Beyond either end the nearest end stands for it, and
        // the place counts only when w lies within the threshold of it.
        bool usable = false;
        Point foot = pv;
        if (f > kZero && a > kZero && h > kZero) {
            const double j = ((pw[0] - pv[0]) * (pt[0] - pv[0]) + (pw[1] - pv[1]) * (pt[1] - pv[1]) +
                              (pw[2] - pv[2]) * (pt[2] - pv[2])) /
                             (f * f);
            if (j >= 1.0) {
                foot = pt;
                usable = b <= threshold;
            } else if (j < 0.0) {
                foot = pv;
                usable = a <= threshold;
            } else {
                for (size_t c = 0; c < 3; ++c)
                    foot[c] = pv[c] + j * (pt[c] - pv[c]);
                usable = true;
            }
        }
        IMeshEdge* nearEdge = edgeOfBoundaryNodes(t, v);

        // The edges the place touches, and the edge across from the side.
        for (INode* node : {t, v, w}) {
            auto* edge = dynamic_cast<IMeshEdge*>(node->queryGeometry());
            if (edge != nullptr && touched.insert(edge).second && nodes != nullptr)
                nodes->insert(node);
        }
        IMeshEdge* farEdge = dynamic_cast<IMeshEdge*>(w->queryGeometry());
        if (farEdge == nullptr) {
            auto* vertex = dynamic_cast<IMeshVertex*>(w->queryGeometry());
            const int numVertexEdges = vertex != nullptr ? vertex->queryNumEdges() : 0;
            if (numVertexEdges <= 0)
                continue;
            vertexEdges.assign(static_cast<size_t>(numVertexEdges), nullptr);
            if (vertex->getEdges(vertexEdges.data()) <= 0 || vertexEdges[0] == nullptr)
                continue;
            farEdge = vertexEdges[0];
        }
        if (!usable || nearEdge == nullptr)
            continue;

        // The pair: the far point at (or projected from) w, the near point
        // at (or projected from) the foot.
        Point farPoint = pw;
        Point projected{};
        double param = 0.0, dist = 0.0;
        farEdge->projectPointOnEdge(pw.data(), projected.data(), &param, &dist, false);
        if (param >= 0.0 && param <= 1.0 && dist < 2.0 * h)
            farPoint = projected;
        Point nearPoint = foot;
        nearEdge->projectPointOnEdge(foot.data(), projected.data(), &param, &dist, false);
        if (param > kZero && param < 1.0 - kZero && dist < 2.0 * h)
            nearPoint = projected;

        const int first = 2 * pair + 1;
        const int second = 2 * pair + 2;
        ++pair;
        if (labels != nullptr) {
            labels->emplace(first, farEdge->queryDisplayId());
            labels->emplace(second, nearEdge->queryDisplayId());
        }
        if (partners != nullptr)
            partners->emplace(first, second);
        if (points != nullptr) {
            points->emplace(first, farPoint);
            points->emplace(second, nearPoint);
        }
    }

    if (!touched.empty() && ids != nullptr) {
        // The caller's array holds one id per edge of the face.
        const int room = face->queryNumEdges();
        int k = 0;
        for (IMeshEdge* edge : touched)
            if (k < room)
                ids[k++] = edge->queryAppId();
        if (count != nullptr)
            *count = k;
        return true;
    }
    if (onBoundary != static_cast<int>(elements.size()) || elements.empty())
        return false;
    if (oneSide > 0)
        return false;
    // Every triangle lies wholly on the boundary and none stands on a single
    // boundary side (a single triangle, say): narrow when its largest height
    // is within the threshold.
    IElement* first = elements.front();
    INode* corners[4] = {nullptr, nullptr, nullptr, nullptr};
    if (first->queryNumKeyNodes() < 3 || first->queryNumKeyNodes() > 4)
        return false;
    first->queryKeyNodes(corners);
    if (corners[0] == nullptr || corners[1] == nullptr || corners[2] == nullptr)
        return false;
    return threshold >= largestHeight(corners[0]->queryCoordinates(), corners[1]->queryCoordinates(),
                                      corners[2]->queryCoordinates());
}
