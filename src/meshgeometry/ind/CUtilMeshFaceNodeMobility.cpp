// Whether a face holds the nodes on it: the face categories that restrict
// node movement, and the surroundings that exempt a face from holding them.
#include <utility>
#include <vector>

#include "CUtilElementEdge.h"
#include "CUtilMeshFace.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorMeshFaceAdjacency.h"
#include "qorRunState.h"

namespace {

constexpr double kSmallLength = 1.1920928955078125e-7;  // 2^-23
// Nearest-neighbour distances above this fraction of the target size (and
// below the size) never hold a node.
constexpr double kShortEdgeBand = 0.85;

int hostKindOf(IMeshFace* face)
{
    int kind = 0;
    if (!face->queryHostShape(&kind))
        kind = 0;
    return kind;
}

// The first category of the face: fillet, host marker, bead, flange, else
// its host kind.
int categoryOf(IMeshFace* face, int hostKind)
{
    if (face->isFillet())
        return 8;
    if (face->hasHostMarker())
        return 14;
    if (face->isBead())
        return 12;
    if (face->isFlange())
        return 15;
    return hostKind;
}

bool restrictsAsCategory(IMeshFace* face, int category, int hostKind)
{
    switch (category) {
    case 3:
    case 4:
    case 5:
    case 6:
    case 11: return true;
    case 8:
    case 9:
    case 10:
    case 13:
        return face->isMeshed() &&
               (qorRunState::classifyFaceMesherCode(face) != 0 || face->queryNumRidgeCurveDefs() > 0 ||
                face->queryFilletMeshKind() != -1 || hostKind == 13);
    case 12: return face->isBead();
    case 14: return face->hasHostMarker();
    default: return false;
    }
}

bool isRestrictingNeighbour(IMeshFace* face)
{
    if (face->isFillet() || face->isFlange())
        return true;
    const int kind = hostKindOf(face);
    return kind == 3 || kind == 8 || kind == 12 || kind == 13 || kind == 14;
}

}  // namespace

bool CUtilMeshFace::hasRestrictedNeighbour(IMeshFace* face, IMeshEdge* edge, IMeshVertex* vertex)
{
    if (!face)
        return false;
    if (!face->isBead()) {
        std::vector<IMeshFace*> adjacent(static_cast<size_t>(countAdjacentFaces(face)));
        adjacent.resize(static_cast<size_t>(queryAdjacentFaces(face, adjacent.data())));
        for (IMeshFace* f : adjacent)
            if (f && f->isBead())
                return true;
    }
    if (face->hasNeighbourMarker())
        return true;
    std::vector<IMeshFace*> around;
    if (edge)
        around = getFacesOfEdge(edge);
    else if (vertex)
        around = collectFacesAroundVertex(vertex);
    for (IMeshFace* f : around)
        if (f && f != face && isRestrictingNeighbour(f))
            return true;
    return false;
}

bool CUtilMeshFace::isNodeMovableOnFace(IMeshFace* face, INode* node, int count, const int* categories)
{
    if (!face || count <= 0 || !categories)
        return true;
    const double size = face->queryTargetSize();
    const int hostKind = hostKindOf(face);
    const int category = categoryOf(face, hostKind);
    for (int i = 0; i < count; ++i) {
        // A face with the neighbour marker decides nothing on any entry.
        if (face->hasNeighbourMarker())
            continue;
        if (categories[i] != category || !restrictsAsCategory(face, category, hostKind))
            continue;
        // A node a little closer to its nearest neighbour than the target
        // size may still move, so that short element edges can even out.
        if (size > kSmallLength && node) {
            std::pair<double, double> range;
            if (queryNodeNeighbourDistanceRange(node, range) == 0) {
                const double d = range.first;
                if (d < size && d / size > kShortEdgeBand)
                    return true;
            }
        }
        if (hasRestrictedNeighbour(face, nullptr, nullptr))
            return true;
        if (qorRunState::isInPostProcessStep())
            return true;
        return false;
    }
    return true;
}
