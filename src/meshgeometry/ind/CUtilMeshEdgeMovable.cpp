// Whether smoothing may move a node on a mesh edge or at a mesh vertex:
// only in the post-processing step, except next to thin map-meshable faces,
// where boundary nodes may have to move so that the elements across the
// narrow width stay usable.
#include <algorithm>
#include <cmath>
#include <vector>

#include "CUtilMeshEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorRunState.h"

namespace {

constexpr double kEps = 1.1920928955078125e-7;  // 2^-23

// What the thin-face test reads of a map-meshable face.
struct FaceWidths {
    double first = 0.0;      // smallest width of the medial axis
    double last = 0.0;       // mean width
    double sizeValue = 0.0;  // the face's element size value
    double size = 0.0;       // the face's element size
};

FaceWidths readWidths(IMeshFace* face)
{
    FaceWidths w;
    double widths[3] = {0.0, 0.0, 0.0};
    if (face->getMedialWidths(widths) == 0) {
        w.first = widths[0];
        w.last = widths[2];
    }
    w.sizeValue = face->queryTargetSize();
    face->queryElementSize(&w.size);
    return w;
}

// A face next to this one across its edges carries the multiblock mark.
bool hasMarkedNeighbour(IMeshFace* face)
{
    const int n = countAdjacentFaces(face);
    if (n <= 0)
        return false;
    std::vector<IMeshFace*> neighbours(static_cast<size_t>(n), nullptr);
    neighbours.resize(static_cast<size_t>(std::clamp(queryAdjacentFaces(face, neighbours.data()), 0, n)));
    for (IMeshFace* neighbour : neighbours)
        if (neighbour != nullptr && neighbour->hasDecompositionMark())
            return true;
    return false;
}

bool positive(const FaceWidths& w) { return w.sizeValue > kEps && w.first > kEps && w.last > kEps; }

// Node on a mesh edge: the first map-meshable face of the edge whose widths
// make it thin stops the search.  lastSizeValue is that of the last face
// examined.
bool isNearThinFaceOfEdge(IMeshEdge* edge, double& lastSizeValue)
{
    bool near = false;
    for (IMeshFace* face : getFacesOfEdge(edge)) {
        if (face == nullptr || !face->isFillet())
            continue;
        const FaceWidths w = readWidths(face);
        lastSizeValue = w.sizeValue;
        if (hasMarkedNeighbour(face))
            near = true;
        if (!positive(w))
            continue;
        if (face->queryNumLoops() == 2) {
            if (w.last > 2.0 * w.sizeValue && qorOptionCache::getMaxElementSize() > w.last)
                return true;
        } else if (w.first <= 1.1 * w.sizeValue || w.last < 0.6 * w.size) {
            return true;
        }
    }
    return near;
}

// Node at a mesh vertex: the same over the faces around the vertex, with
// the factor 1.2 and without the two-loop rule.
bool isNearThinFaceOfVertex(IMeshVertex* vertex, double& lastSizeValue)
{
    bool near = false;
    const int n = countFacesAroundVertex(vertex);
    std::vector<IMeshFace*> faces(static_cast<size_t>(std::max(n, 0)), nullptr);
    faces.resize(static_cast<size_t>(std::clamp(queryFacesAroundVertex(vertex, faces.data()), 0, std::max(n, 0))));
    for (IMeshFace* face : faces) {
        if (face == nullptr || !face->isFillet())
            continue;
        const FaceWidths w = readWidths(face);
        lastSizeValue = w.sizeValue;
        if (hasMarkedNeighbour(face))
            near = true;
        if (positive(w) && (w.first <= 1.2 * w.sizeValue || w.last < 0.6 * w.size))
            return true;
    }
    return near;
}

int movableInRunStep() { return qorRunState::isInPostProcessStep() ? 1 : 0; }

}  // namespace

int CUtilMeshEdge::isBoundaryNodeMovable(INode* node)
{
    try {
        if (node == nullptr)
            return movableInRunStep();
        IMeshGeometry* owner = node->queryGeometry();
        auto* edge = dynamic_cast<IMeshEdge*>(owner);
        auto* vertex = edge == nullptr ? dynamic_cast<IMeshVertex*>(owner) : nullptr;
        if (edge == nullptr && vertex == nullptr)
            return movableInRunStep();

        qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
        double lastSizeValue = 0.0;
        bool near = false;
        if (edge != nullptr) {
            if (tools != nullptr)
                tools->markNodeMovementEntity(node->queryLabel(), 3);
            near = isNearThinFaceOfEdge(edge, lastSizeValue);
        } else {
            if (tools != nullptr)
                tools->markNodeMovementEntity(node->queryLabel(), 4);
            near = isNearThinFaceOfVertex(vertex, lastSizeValue);
        }
        if (!near)
            return movableInRunStep();

        // A node that has drifted far enough from where it was recorded stays.
        if (tools != nullptr && lastSizeValue > kEps) {
            double recorded[3] = {0.0, 0.0, 0.0};
            if (tools->queryNodeMovementPosition(node->queryLabel(), recorded) == 0) {
                double now[3] = {0.0, 0.0, 0.0};
                node->queryCoordinates(now);
                const double drift = std::sqrt((now[0] - recorded[0]) * (now[0] - recorded[0]) +
                                               (now[1] - recorded[1]) * (now[1] - recorded[1]) +
                                               (now[2] - recorded[2]) * (now[2] - recorded[2]));
                if (drift > 0.2 * lastSizeValue)
                    return 0;
            }
        }
        return 1;
    } catch (...) {
        return 0;
    }
}
