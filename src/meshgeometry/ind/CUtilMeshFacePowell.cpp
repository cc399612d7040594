// One-ring centre smoothing of a face's interior nodes: each node in turn is
// placed, in the face's parameter plane, at the point of its ordered
// one-ring that sees the ring edges under equal angles from a set distance,
// when every element around it stays oriented and well shaped there.
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "mutElementMeasures.h"
#include "mutPolygonCentre.h"
#include "qorShortEdgeRelocation.h"

namespace {

// Smoothing works on a private copy of the face's mesh: tables of (u, v) by node label and of node
// labels by element label are filled once from the face, and the passes read and change only
// these. In each pass a node's ring supplies a search area and a distance target, the optimiser
// proposes a point, and the proposal enters the table only if the elements around the node accept
// it. The nodes themselves are written once, after the last pass, so a run that ends early by an
// exception changes none of them.
constexpr int kPasses = 5;
// The node's distance target, as a share of the mean ring radius.
constexpr double kTargetShare = 0.8;
// An element is good above this shape quality.
constexpr double kMinQuality = 0.6;
constexpr double kUnitTolerance = 2.220446049250313e-16;  // 2^-52

using PositionTable = std::map<int, std::array<double, 2>>;
using ElementTable = std::map<int, std::vector<int>>;

// The element's node ids; an element of another face is not in the table.
const std::vector<int>& elementNodesOf(const ElementTable& table, int id)
{
    const auto found = table.find(id);
    if (found == table.end())
        throw std::out_of_range("invalid map<K, T> key");
    return found->second;
}

// Whether the element, with the node h at the candidate and every other node
// at its table position, is oriented and of good shape.
bool isElementGoodAt(const std::vector<int>& nodeIds, int h, const double candidate[2], const PositionTable& positions)
{
    const size_t n = nodeIds.size();
    // Elements with any other node count are refused, so a node touching one, such as a six-node
    // triangle, keeps its place.
    if (n != 3 && n != 4)
        return false;
    // The third column stays zero, which lets the 3D quality measures judge the element in the
    // parameter plane.
    double rows[4][3] = {};
    for (size_t i = 0; i < n; ++i) {
        if (nodeIds[i] == h) {
            rows[i][0] = candidate[0];
            rows[i][1] = candidate[1];
        } else {
            const auto found = positions.find(nodeIds[i]);
            if (found == positions.end())
                return false;
            rows[i][0] = found->second[0];
            rows[i][1] = found->second[1];
        }
    }
    if (CUtilMeshFace::isElementInverted(rows, static_cast<int>(n)))
        return false;
    double quality = 0.0;
    if (n == 3)
        mutTriangleShapeQuality3D(&quality, &rows[0][0]);
    else
        mutQuadCornerQuality3D(&quality, &rows[0][0], 1);
    return quality > kMinQuality;
}

}  // namespace

// Sums the cross products of successive corners, which gives twice the signed area; the third
// value of each row is ignored. Corners (0,0), (1,0), (0,1) give 1 and are not inverted, while the
// reverse order gives -1 and is. Zero area does not count as inverted.
bool CUtilMeshFace::isElementInverted(const double (*rows)[3], int count)
{
    double twiceArea = 0.0;
    for (int i = 0; i < count; ++i) {
        const double* a = rows[i];
        const double* b = rows[(i + 1) % count];
        twiceArea += a[0] * b[1] - a[1] * b[0];
    }
    return twiceArea < 0.0;
}

int CUtilMeshFace::SmoothFacePowellsMethod(IMeshFace* face)
{
    if (face == nullptr || face->queryNumElements() <= 0)
        return 0;
    IMeshGeometry* geometry = dynamic_cast<IMeshGeometry*>(face);
    std::vector<IElement*> faceElements(static_cast<size_t>(face->queryNumElements()));
    // The list is cut to the count actually delivered, and a negative count becomes an empty list.
    faceElements.resize(static_cast<size_t>(std::max(face->getElements(faceElements.data()), 0)));

    PositionTable positions;
    std::set<int> movable;
    ElementTable elementNodes;
    for (IElement* element : faceElements) {
        if (element == nullptr)
            continue;
        std::vector<int>& ids = elementNodes[element->queryLabel()];
        ids.clear();
        for (INode* node : element->queryNodeVector()) {
            if (node == nullptr)
                continue;
            const int id = node->queryLabel();
            ids.push_back(id);
            // Neighbouring elements share nodes, so a node's location is read and its freedom to
            // move decided only at the first meeting.
            if (positions.count(id))
                continue;
            double uv[2] = {0.0, 0.0};
            if (geometry)
                node->queryParametricLocation(geometry, uv);
            positions[id] = {uv[0], uv[1]};
            // Nodes on edges or vertices of the geometry stay fixed, yet their positions are in
            // the table and shape the rings of their neighbours.
            if (!node->isOnGeometryBelowDimension(2))
                movable.insert(id);
        }
    }
    if (movable.empty())
        return 0;

    CFeWorkSpace* workspace = CFeWorkSpace::getInstance();
    std::vector<INode*> ring;
    std::vector<IElement*> ringElements;
    std::vector<std::array<double, 2>> points;
    std::vector<double> start, ringPoints, box;
    for (int pass = 0; pass < kPasses; ++pass) {
        // Nodes are visited in ascending label order, and an accepted move is seen at once by the
        // nodes that follow, so the result depends on the labels.
        for (int h : movable) {
            INode* node = workspace->findNode(h);
            if (node == nullptr)
                continue;
            bool boundary = false;
            ring.clear();
            ringElements.clear();
            // An empty ring must stop here, because the mean radius below divides by the ring's
            // size.
            if (getNodeOneRing(ring, ringElements, &boundary, node) == 1 || ring.empty())
                continue;

            points.clear();
            // The node itself takes the first slot and its ring follows from index 1, which is why
            // the counts and sums below leave out one entry.
            points.push_back(positions.at(h));
            double centroid[2] = {0.0, 0.0};
            for (INode* r : ring) {
                const auto found = r ? positions.find(r->queryLabel()) : positions.end();
                if (found == positions.end())
                    continue;
                points.push_back(found->second);
                centroid[0] += found->second[0];
                centroid[1] += found->second[1];
            }
            const size_t known = points.size() - 1;
            if (known > 0) {
                centroid[0] /= static_cast<double>(known);
                centroid[1] /= static_cast<double>(known);
            }
            double radius = 0.0;
            for (size_t i = 1; i < points.size(); ++i)
                radius += std::hypot(points[i][0] - centroid[0], points[i][1] - centroid[1]);
            radius /= static_cast<double>(ring.size());

            // A ring without positions, or lying on the node, gives nothing
            // to search in.
            if (prepareRingCentreSearch(points, start, ringPoints, box) != 0)
                continue;
            const double dx = box[1] - box[0];
            const double dy = box[3] - box[2];
            double middle[4] = {box[0], box[0], box[2], box[2]};
            // The search is given the middle half of the box: a side from 0 to 4 yields 1 and 3.
            // When the squared diagonal is below the tolerance, both bounds of each direction stay
            // at the lower corner.
            if (dx * dx + dy * dy >= kUnitTolerance) {
                middle[0] = box[0] + 0.25 * dx;
                middle[1] = box[0] + 0.75 * dx;
                middle[2] = box[2] + 0.25 * dy;
                middle[3] = box[2] + 0.75 * dy;
            }
            const double target = kTargetShare * radius;
            mutOptimisePolygonCentre(start, ringPoints, middle, &target);
            const double candidate[2] = {start[0], start[1]};

            bool good = true;
            for (IElement* element : node->queryElementVector()) {
                if (element == nullptr)
                    continue;
                if (!isElementGoodAt(elementNodesOf(elementNodes, element->queryLabel()), h, candidate, positions))
                    good = false;
            }
            // A refused candidate leaves the node where it was, and the next pass tries again with
            // whatever its neighbours have become.
            if (good)
                positions[h] = {candidate[0], candidate[1]};
        }
    }

    for (int h : movable) {
        INode* node = workspace->findNode(h);
        if (node == nullptr || geometry == nullptr)
            continue;
        const std::array<double, 2>& uv = positions.at(h);
        // Only (u, v) is stored here; projectNodesFrom2D is the method that turns it into space
        // coordinates.
        node->setParametricLocation(geometry, uv[0], uv[1]);
    }
    return 0;
}
