// Unit normals of a shell mesh at a set of nodes, for the node movers that
// push nodes off the surface: the angle-weighted normal of the node's ordered
// ring, or the mean element normal where no ring can be built.
#include <array>
#include <cmath>
#include <vector>

#include "CUtilMeshFace.h"
#include "IElement.h"
#include "INode.h"
#include "qorLengthFixers.h"

namespace {

// Double and single precision epsilons: the least element normal and the
// least mean normal that count.
constexpr double kElementNormalTol = 2.220446049250313e-16;
constexpr double kMeanNormalTol = 1.1920928955078125e-07;

std::array<double, 3> positionOf(const qorCoordinateTable& coordinates, int node)
{
    const auto it = coordinates.find(node);
    return it == coordinates.end() ? std::array<double, 3>{0.0, 0.0, 0.0} : it->second;
}

// The mean of the unit normals of the node's elements (each from its first
// three nodes), stored only when it does not vanish.  A node or element
// missing from the tables raises std::out_of_range.
void storeMeanElementNormal(int node, qorVectorTable& normals, const qorCoordinateTable& coordinates,
                            const qorIdSetTable& nodeElements, const qorElementNodeTable& elementNodes)
{
    double sum[3] = {0.0, 0.0, 0.0};
    int withNormal = 0;
    for (const int element : nodeElements.at(node)) {
        const std::vector<int>& ids = elementNodes.at(element);
        const std::array<double, 3> p0 = positionOf(coordinates, ids.at(0));
        const std::array<double, 3> p1 = positionOf(coordinates, ids.at(1));
        const std::array<double, 3> p2 = positionOf(coordinates, ids.at(2));
        const double a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double b[3] = {p2[0] - p1[0], p2[1] - p1[1], p2[2] - p1[2]};
        const double cr[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        const double length = std::sqrt(cr[0] * cr[0] + cr[1] * cr[1] + cr[2] * cr[2]);
        if (length <= kElementNormalTol)
            continue;
        for (int c = 0; c < 3; ++c)
            sum[c] -= cr[c] / length;
        ++withNormal;
    }
    const int k = 3 * withNormal;
    double mean[3] = {0.0, 0.0, 0.0};
    if (k > 0)
        for (int c = 0; c < 3; ++c)
            mean[c] = sum[c] / k;
    const double length = std::sqrt(mean[0] * mean[0] + mean[1] * mean[1] + mean[2] * mean[2]);
    if (length <= kMeanNormalTol)
        return;
    normals[node] = {mean[0] / length, mean[1] / length, mean[2] / length};
}

}  // namespace

int computeNodeNormals(const NodeIdSet& nodes, qorVectorTable& normals, const qorCoordinateTable& coordinates,
                       const qorIdSetTable& nodeElements, const qorElementNodeTable& elementNodes)
{
    std::vector<INode*> ring;
    std::vector<IElement*> ringElements;
    std::vector<std::vector<double>> ringPoints;
    for (INode* node : nodes) {
        if (!node)
            continue;
        try {
            bool open = false;
            if (CUtilMeshFace::getNodeOneRing(ring, ringElements, &open, node) == 1) {
                storeMeanElementNormal(node->queryId(), normals, coordinates, nodeElements, elementNodes);
                continue;
            }
            ringPoints.resize(ring.size());
            for (size_t i = 0; i < ring.size(); ++i) {
                ringPoints[i].resize(3);
                ring[i]->queryCoordinates(ringPoints[i].data());
            }
            double centre[3];
            node->queryCoordinates(centre);
            // A ring whose weighted normals cancel keeps the zero vector.
            double normal[3] = {0.0, 0.0, 0.0};
            CUtilMeshFace::computeAngleWeightedNodeNormal(centre, ringPoints, !open, normal);
            normals[node->queryId()] = {normal[0], normal[1], normal[2]};
        } catch (...) {
            return 1;
        }
    }
    return 0;
}
