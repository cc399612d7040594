// Splitting quadrilaterals of a face into triangle pairs: the face-wide
// passes over bad or badly angled quadrilaterals, the split of one
// quadrilateral judged in space or in the parameter plane, and the count of
// the pairs such splits left.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "CShellElement.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "CUtilElementEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "qor/qor_supports.h"
#include "qorFaceEntityLists.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qorServices.h"
#include "qorSurfaceAdaptiveLocalRemesh.h"
#include "qor_error.h"
#include "sizeGeometryRoutines.h"

namespace {

constexpr double kZero = 1.1920928955078125e-07;    // 2^-23
constexpr double kTiny = 2.220446049250313e-16;     // 2^-52
constexpr double kLargestQuadAngle = 179.0;

// A first-order shell quadrilateral: dimension 2 and four nodes.
bool isConsideredQuad(const IElement* element)
{
    return element != nullptr && element->queryDimension() == 2 && element->queryNumNodes() == 4;
}

// The four corners of a first-order quadrilateral.
void cornersOf(const IElement* element, INode* corners[4])
{
    const ElementNodeList& nodes = element->queryNodeVector();
    for (int k = 0; k < 4; ++k)
        corners[k] = nodes[k];
}

bool cornersDiffer(INode* const c[4])
{
    for (int k = 0; k < 4; ++k)
        if (c[k] == nullptr || c[k] == c[(k + 1) % 4])
            return false;
    return true;
}

double distance(const double* p, const double* q)
{
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]));
}

// Smallest and largest corner angle (degrees) of a quadrilateral.
void cornerAngles(IElement* element, double& smallest, double& largest)
{
    double values[4] = {0.0, 0.0, 0.0, 0.0};
    element->checkQuality(7, values);
    smallest = values[0];
    largest = values[3];
}

bool isSeamPartner(const INode* node)
{
    return node->queryMasterNode() != nullptr || node->querySlaveScarNode() != nullptr;
}

// Cuts the quadrilateral with corners c (points pts, three values each) along
// the given diagonal (choice 1 corners 0-2, 2 corners 1-3, else the better
// one for pts) unless the length guard forbids it.  The two triangles are
// paired and inherit the marker; the quadrilateral is freed.  When the
// second triangle cannot be made the first goes again and the
// quadrilateral stays.
void splitAlongDiagonal(IMeshFace* face, IElement* quad, INode* const c[4], const double pts[12], int choice,
                        bool planar)
{
    bool along02;
    if (choice == 1 || choice == 2) {
        along02 = choice == 1;
    } else {
        int32_t split[2] = {-1, -1};
        chooseQuadSplitDiagonal(pts, split);
        // No choice (a degenerate side or diagonal): corners 1-3.
        along02 = split[0] == 0 && split[1] == 2;
    }
    const int d0 = along02 ? 0 : 1;
    const int d1 = d0 + 2;

    if (qorOptionCache::isTargetMELQuadMeshingOn() != 0 && !qorRunState::isInNodeMovementUpdate() &&
        !(planar && qorOptionCache::hasLargeTargetMEL(face))) {
        const double m = face->queryTargetSize();
        if (m > kZero) {
            for (int k = 0; k < 4; ++k)
                if (distance(pts + 3 * k, pts + 3 * ((k + 1) % 4)) < m)
                    return;
            if (distance(pts + 3 * d0, pts + 3 * d1) < m)
                return;
        }
    }

    // Mid-nodes follow the new element edges when the diagonal touches the
    // boundary, except at seam nodes.
    const bool updateMidNodes = (c[d0]->isOnGeometryBelowDimension(2) || c[d1]->isOnGeometryBelowDimension(2)) &&
                                !isSeamPartner(c[d0]) && !isSeamPartner(c[d1]);
    INode* first[3];
    INode* second[3];
    if (along02) {
        first[0] = c[0], first[1] = c[1], first[2] = c[2];
        second[0] = c[0], second[1] = c[2], second[2] = c[3];
    } else {
        first[0] = c[0], first[1] = c[1], first[2] = c[3];
        second[0] = c[1], second[1] = c[2], second[2] = c[3];
    }
    IElement* a = face->addTria(first, updateMidNodes);
    if (a == nullptr)
        return;
    IElement* b = face->addTria(second, updateMidNodes);
    if (b == nullptr) {
        if (a->release(false) == 0)
            delete a;
        return;
    }
    CShellElement* sa = dynamic_cast<CShellElement*>(a);
    CShellElement* sb = dynamic_cast<CShellElement*>(b);
    if (sa != nullptr && sb != nullptr) {
        sa->setPairedTria(sb);
        sb->setPairedTria(sa);
    }
    if (quad->isFlag0()) {
        a->setFlag0();
        b->setFlag0();
    }
    // Releasing takes the quadrilateral off the face, its element face and
    // the mesh database.
    if (quad->release(false) == 0)
        delete quad;
}

// The corner angle (degrees) at b between a and c of points with three
// values each; 0 at a degenerate corner.
double cornerAngleAt(const double* a, const double* b, const double* c)
{
    double u[3], w[3];
    for (int k = 0; k < 3; ++k) {
        u[k] = a[k] - b[k];
        w[k] = c[k] - b[k];
    }
    const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
    const double lw = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
    if (!(lu > 0.0) || !(lw > 0.0))
        return 0.0;
    const double cosine = (u[0] * w[0] + u[1] * w[1] + u[2] * w[2]) / (lu * lw);
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / 3.14159265358979323846;
}

// The largest corner angle of a quadrilateral in space.
double largestCornerAngle(INode* const c[4])
{
    double p[12];
    for (int k = 0; k < 4; ++k)
        c[k]->queryCoordinates(p + 3 * k);
    double largest = 0.0;
    for (int k = 0; k < 4; ++k)
        largest = std::max(largest, cornerAngleAt(p + 3 * ((k + 3) % 4), p + 3 * k, p + 3 * ((k + 1) % 4)));
    return largest;
}

// One element around a node judged in the face's parameter plane: twice its
// signed area and its largest corner angle, the node standing at uv.
struct PlaneShape {
    double twiceArea = 0.0;
    double largestAngle = 0.0;
    bool located = true;
};

PlaneShape planeShapeOf(IMeshFace* face, IElement* element, const INode* node, const double* uv)
{
    PlaneShape shape;
    const ElementNodeList& nodes = element->queryNodeVector();
    const int n = std::min<int>(element->queryNumKeyNodes(), static_cast<int>(nodes.size()));
    if (n < 3 || n > 4) {
        shape.located = false;
        return shape;
    }
    double p[12] = {};
    for (int k = 0; k < n; ++k) {
        if (nodes[static_cast<size_t>(k)] == node) {
            p[3 * k] = uv[0];
            p[3 * k + 1] = uv[1];
        } else if (nodes[static_cast<size_t>(k)] == nullptr ||
                   !get2dLocation(nodes[static_cast<size_t>(k)], face, p + 3 * k)) {
            shape.located = false;
            return shape;
        }
        p[3 * k + 2] = 0.0;
    }
    for (int k = 0; k < n; ++k) {
        const double* a = p + 3 * k;
        const double* b = p + 3 * ((k + 1) % n);
        shape.twiceArea += a[0] * b[1] - b[0] * a[1];
        shape.largestAngle = std::max(shape.largestAngle, cornerAngleAt(p + 3 * ((k + n - 1) % n), a, b));
    }
    return shape;
}

// Moves a free node that stands at a straight corner of the quadrilateral
// quad in the parameter plane: towards the mean of its neighbours (the
// whole step, else half or a quarter of it) or, when that mean lies on the
// straight line too, into the quadrilateral (a half, a quarter or an eighth
// of the way to its centre).  The first place that keeps every element
// around the node on its side and brings the largest angle among them below
// the straight-corner bound is taken.  True when the node moved.
bool relaxStraightCornerNode(IMeshFace* face, IElement* quad, INode* node, ITriangleMap* map)
{
    if (node->isHardPoint() || node->isOnGeometryBelowDimension(2) || isSeamPartner(node) ||
        node->isSlaveNode() || node->hasSlaveNodes() || !isNodeMovable(node, 1))
        return false;
    double at[2] = {0.0, 0.0};
    if (!get2dLocation(node, face, at))
        return false;
    std::vector<INode*> adjacent(static_cast<size_t>(std::max(0, node->queryNumElementEdges())), nullptr);
    const int found = adjacent.empty() ? 0 : node->queryAdjacentNodes(adjacent.data());
    double mean[2] = {0.0, 0.0};
    int counted = 0;
    for (int k = 0; k < found; ++k) {
        double uv[2];
        if (adjacent[static_cast<size_t>(k)] != nullptr && get2dLocation(adjacent[static_cast<size_t>(k)], face, uv)) {
            mean[0] += uv[0];
            mean[1] += uv[1];
            ++counted;
        }
    }
    if (counted < 3)
        return false;
    mean[0] /= counted;
    mean[1] /= counted;

    const std::vector<IElement*> around = node->queryElementVector();
    std::vector<PlaneShape> before;
    before.reserve(around.size());
    double worstBefore = 0.0;
    for (IElement* element : around) {
        // A node of a second-order element would leave its mid-nodes behind.
        if (element == nullptr || element->queryNumNodes() != element->queryNumKeyNodes())
            return false;
        before.push_back(planeShapeOf(face, element, node, at));
        if (!before.back().located || before.back().twiceArea == 0.0)
            return false;
        worstBefore = std::max(worstBefore, before.back().largestAngle);
    }
    // The quadrilateral's centre in the parameter plane.
    double centre[2] = {0.0, 0.0};
    INode* c[4];
    cornersOf(quad, c);
    for (INode* corner : c) {
        double uv[2];
        if (!get2dLocation(corner, face, uv))
            return false;
        centre[0] += 0.25 * uv[0];
        centre[1] += 0.25 * uv[1];
    }
    const double targets[6][3] = {{mean[0], mean[1], 1.0},     {mean[0], mean[1], 0.5},     {mean[0], mean[1], 0.25},
                                  {centre[0], centre[1], 0.5}, {centre[0], centre[1], 0.25}, {centre[0], centre[1], 0.125}};
    for (const auto& target : targets) {
        const double share = target[2];
        const double uv[2] = {at[0] + share * (target[0] - at[0]), at[1] + share * (target[1] - at[1])};
        bool sound = true;
        double worst = 0.0;
        for (size_t i = 0; i < around.size() && sound; ++i) {
            const PlaneShape shape = planeShapeOf(face, around[i], node, uv);
            sound = shape.located && (shape.twiceArea > 0.0) == (before[i].twiceArea > 0.0) && shape.twiceArea != 0.0;
            worst = std::max(worst, shape.largestAngle);
        }
        if (!sound || !(worst < kLargestQuadAngle) || !(worst < worstBefore))
            continue;
        double point[3] = {0.0, 0.0, 0.0};
        const int location = map->Interpolate2d(uv[0], uv[1], 1, point, qorOptionCache::getInterpolationOption());
        if (location != 0 || !std::isfinite(point[0]) || !std::isfinite(point[1]) || !std::isfinite(point[2]))
            continue;
        node->setParametricLocation(dynamic_cast<IMeshGeometry*>(face), uv);
        node->setCoordinates(point);
        return true;
    }
    return false;
}

// The split the face-wide passes make: in the parameter plane for a folded
// quadrilateral (negative ratio or smallest determinant), else in space
// with the automatic diagonal.
int splitJudged(IMeshFace* face, IElement* quad, double ratio, double smallest)
{
    if (ratio < 0.0 || smallest < 0.0)
        return CUtilMeshFace::splitQuadIntoTriangles2D(face, quad);
    return CUtilMeshFace::splitQuadIntoTriangles(face, quad, 0);
}

}  // namespace

int CUtilMeshFace::relaxStraightQuadCorners(IMeshFace* face)
{
    if (face == nullptr || face->isFrozen())
        return 0;
    try {
        ITriangleMap* map = face->getLoadedTriangleMap();
        if (map == nullptr)
            return 0;
        const std::vector<IElement*> elements = qorFaceLists::withoutNulls(qorFaceLists::elements(face));
        int moved = 0;
        for (IElement* element : elements) {
            if (!isConsideredQuad(element))
                continue;
            INode* c[4];
            cornersOf(element, c);
            if (!cornersDiffer(c))
                continue;
            // The corners in turn while one of them stands straight.
            for (int k = 0; k < 4; ++k) {
                double p[9];
                c[(k + 3) % 4]->queryCoordinates(p);
                c[k]->queryCoordinates(p + 3);
                c[(k + 1) % 4]->queryCoordinates(p + 6);
                if (cornerAngleAt(p, p + 3, p + 6) > kLargestQuadAngle && relaxStraightCornerNode(face, element, c[k], map))
                    ++moved;
                if (!(largestCornerAngle(c) > kLargestQuadAngle))
                    break;
            }
        }
        return moved;
    } catch (...) {
        qorRethrowIfNotBuiltOrAborted();
        return 0;
    }
}

int CUtilMeshFace::splitBadQuads(IMeshFace* face, double warpThreshold, double ratioThreshold)
{
    if (face == nullptr)
        return 0;
    try {
        if (face->queryElementType() == 3)
            return 0;
        const std::vector<IElement*> elements = qorFaceLists::withoutNulls(qorFaceLists::elements(face));
        if (elements.empty())
            return 0;
        if (ratioThreshold > kZero && ratioThreshold < 1.0)
            ratioThreshold = 1.0 / ratioThreshold;

        TYX::CaeQor::IElementSupport* support = qorServices::getElementSupport();
        const bool byHost = support != nullptr && !qorRunState::isOrphanPatchRemeshing() &&
                            (qorSurfaceAdaptiveLocalRemesh::queryInstance() != nullptr ||
                             qorOptionCache::isQualityChecksOn());
        const bool patchMode = qorRunState::isHostPatchMode();

        for (IElement* element : elements) {
            if (!isConsideredQuad(element))
                continue;
            if (patchMode && element->isFlag1())
                continue;
            double ratio = 0.0, smallest = 0.0;
            bool keep;
            if (!byHost) {
                double warp[4] = {0.0, 0.0, 0.0, 0.0};
                element->checkQuality(3, warp);
                double smallestAngle = 0.0, largestAngle = 0.0;
                cornerAngles(element, smallestAngle, largestAngle);
                element->computeJacobian(smallest, ratio);
                keep = warp[0] <= warpThreshold && ratio <= ratioThreshold && smallest >= kTiny &&
                       largestAngle <= kLargestQuadAngle;
            } else {
                INode* c[4];
                cornersOf(element, c);
                double corners[12];
                for (int k = 0; k < 4; ++k)
                    c[k]->queryCoordinates(corners + 3 * k);
                // A host that writes nothing leaves the quadrilateral to the
                // element's own Jacobian.
                double warp = 0.0, extra = 0.0;
                smallest = 1.0;
                ratio = 1.0;
                support->queryElementQuality(corners, &warp, &smallest, &ratio, &extra, false);
                keep = warp <= warpThreshold && ratio <= ratioThreshold && smallest >= kTiny;
                if (keep) {
                    element->computeJacobian(smallest, ratio);
                    keep = ratio <= ratioThreshold && smallest >= kTiny;
                }
            }
            if (keep)
                continue;
            if (splitJudged(face, element, ratio, smallest) != 0)
                return 1;
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int CUtilMeshFace::splitQuadsFailingAngles(IMeshFace* face, double maxQuadAngle, double minQuadAngle,
                                           double minTriAngle)
{
    if (face == nullptr || (maxQuadAngle <= 0.0 && minQuadAngle <= 0.0 && minTriAngle <= 0.0))
        return 0;
    try {
        const std::vector<IElement*> elements = qorFaceLists::withoutNulls(qorFaceLists::elements(face));
        for (IElement* element : elements) {
            if (!isConsideredQuad(element) || element->isFlag1())
                continue;
            double s = 0.0, l = 0.0;
            if (maxQuadAngle > 0.0 || minQuadAngle > 0.0)
                cornerAngles(element, s, l);
            const bool candidate = minTriAngle > 0.0 && s > minTriAngle &&
                                   ((minQuadAngle > 0.0 && s < minQuadAngle) || (maxQuadAngle > 0.0 && l > maxQuadAngle));
            if (!candidate)
                continue;
            INode* c[4];
            cornersOf(element, c);
            double corners[12];
            for (int k = 0; k < 4; ++k)
                c[k]->queryCoordinates(corners + 3 * k);
            int32_t split[2] = {-1, -1};
            if (!checkQuadSplitMinAngle(corners, split, minTriAngle))
                continue;
            double smallest = 0.0, ratio = 0.0;
            element->computeJacobian(smallest, ratio);
            if (splitJudged(face, element, ratio, smallest) != 0)
                return 1;
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        return 1;
    }
}

int CUtilMeshFace::splitQuadIntoTriangles(IMeshFace* face, IElement* element, int choice)
{
    if (face == nullptr || !isConsideredQuad(element))
        return 0;
    try {
        if (element->queryOrder() == 2 || element->queryNeutralType() != 2)
            return 0;
        INode* c[4];
        cornersOf(element, c);
        if (!cornersDiffer(c))
            return 0;
        double pts[12];
        for (int k = 0; k < 4; ++k)
            c[k]->queryCoordinates(pts + 3 * k);
        splitAlongDiagonal(face, element, c, pts, choice, false);
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    return 0;
}

int CUtilMeshFace::splitQuadIntoTriangles2D(IMeshFace* face, IElement* element)
{
    if (face == nullptr || !isConsideredQuad(element))
        return 0;
    try {
        if (element->isFlag1() || element->queryOrder() == 2 || element->queryNeutralType() != 2)
            return 0;
        INode* c[4];
        cornersOf(element, c);
        if (!cornersDiffer(c))
            return 0;
        // The corners in the parameter plane; a corner without (u, v) on the
        // face leaves the quadrilateral as it is.
        double pts[12];
        for (int k = 0; k < 4; ++k) {
            if (!get2dLocation(c[k], face, pts + 3 * k))
                return 0;
            pts[3 * k + 2] = 0.0;
        }
        splitAlongDiagonal(face, element, c, pts, 0, true);
    } catch (...) {
        qorRethrowIfNotBuilt();
    }
    return 0;
}

int CUtilMeshFace::countSplitQuadTriaPairs(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    if (face->isFrozen()) {
        if (face->queryFrozenOrder() != 1 || face->queryInitialElementType() != 4)
            return 0;
    } else if (face->isMeshed()) {
        if (face->queryElementOrder() != 1 || face->queryElementType() != 4)
            return 0;
    } else {
        return 0;
    }
    // The three-node elements with a partner, in list order, and the ids of
    // them and their partners (sorted) with a counted flag each.
    std::vector<std::pair<const CShellElement*, const CShellElement*>> paired;
    for (IElement* element : qorFaceLists::withoutNulls(qorFaceLists::elements(face))) {
        if (element->queryNumNodes() != 3)
            continue;
        const CShellElement* shell = dynamic_cast<const CShellElement*>(element);
        if (shell != nullptr && shell->getPairedTria() != nullptr)
            paired.emplace_back(shell, shell->getPairedTria());
    }
    std::vector<int> ids;
    ids.reserve(2 * paired.size());
    for (const auto& [shell, partner] : paired) {
        ids.push_back(shell->queryId());
        ids.push_back(partner->queryId());
    }
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    std::vector<char> counted(ids.size(), 0);
    const auto slot = [&](const CShellElement* e) -> char& {
        return counted[static_cast<size_t>(std::lower_bound(ids.begin(), ids.end(), e->queryId()) - ids.begin())];
    };
    int pairs = 0;
    for (const auto& [shell, partner] : paired) {
        char& a = slot(shell);
        char& b = slot(partner);
        if (a != 0 || b != 0)
            continue;
        ++pairs;
        a = 1;
        b = 1;
    }
    return pairs;
}
