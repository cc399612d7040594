// The element size that governs a node's neighbourhood, read from the mesh
// geometry that owns the node; the post-process node movers scale their
// steps and acceptance limits by it.
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorLengthFixers.h"
#include "qorMeshFaceAdjacency.h"

namespace {

constexpr double kSizeTolerance = 1.1920928955078125e-7;  // 2^-23

// The element size of the first face in `faces` (count n); false when none.
bool firstFaceSize(IMeshFace* const* faces, int n, double* size)
{
    if (n <= 0 || faces[0] == nullptr)
        return false;
    faces[0]->queryElementSize(size);
    return true;
}

}  // namespace

int queryLocalElementSize(INode* node, double* size)
{
    IMeshGeometry* owner = node != nullptr ? node->queryGeometry() : nullptr;
    if (owner == nullptr)
        return 1;
    switch (owner->queryDimension()) {
    case 2:
        if (auto* face = dynamic_cast<IMeshFace*>(owner))
            face->queryElementSize(size);
        break;
    case 1:
        if (auto* edge = dynamic_cast<IMeshEdge*>(owner)) {
            const double own = edge->queryHostElementSize();
            if (own > kSizeTolerance) {
                *size = own;
                break;
            }
            const int n = queryEdgeFaceCount(edge);
            if (n > 0) {
                std::vector<IMeshFace*> faces(static_cast<size_t>(n), nullptr);
                firstFaceSize(faces.data(), queryEdgeFaces(edge, faces.data()), size);
            }
        }
        break;
    case 0:
        if (auto* vertex = dynamic_cast<IMeshVertex*>(owner)) {
            double own = 0.0;
            vertex->queryHostSize(&own, nullptr);
            if (own > kSizeTolerance) {
                *size = own;
                break;
            }
            const int n = countFacesAroundVertex(vertex);
            if (n > 0) {
                std::vector<IMeshFace*> faces(static_cast<size_t>(n), nullptr);
                firstFaceSize(faces.data(), queryFacesAroundVertex(vertex, faces.data()), size);
            }
        }
        break;
    default:
        break;
    }
    return 0;
}
