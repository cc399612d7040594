// At least two elements across the thin parts of a triangulated face:
// bounding edges covered by a single element edge are split, and interior
// element edges that run from boundary to boundary are swapped or split.
#include <algorithm>
#include <cstdio>
#include <cstdarg>
#include <utility>
#include <vector>

#include "AElement.h"
#include "CUtilElementEdge.h"
#include "CUtilMeshEdge.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "INode.h"
#include "qorFaceEntityLists.h"
#include "qorReportChannels.h"

namespace {

constexpr const char* kSourceFile = "meshgeometry/CUtilMeshFace";
constexpr int kMaxPasses = 3;

// One line to report channel 1.
void writeLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
void writeLine(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    qorLogWrite(1, text);
}

// A virtual face made with its flag on.
bool isFlaggedVirtualFace(IMeshFace* face) { return face->isVirtual() && face->usesBaseFaceSize(); }

// The node lies on a mesh edge (not a vertex) that has a master or a slave.
bool isOnPairedMeshEdge(const INode* node)
{
    IMeshGeometry* geometry = node->queryGeometry();
    if (geometry == nullptr || geometry->queryDimension() != 1)
        return false;
    IMeshEdge* edge = dynamic_cast<IMeshEdge*>(geometry);
    return edge != nullptr && (edge->hasSlaveEdge() || edge->hasMasterEdge());
}

}  // namespace

int CUtilMeshFace::enforceTwoElementsOnEdges(IMeshFace* face, double minLength, int option)
{
    if (face == nullptr)
        return 0;
    int splits = 0;
    bool failed = false;
    for (IMeshEdge* edge : qorFaceLists::withoutNulls(qorFaceLists::edges(face))) {
        if (edge->queryNumNodes() != 2 || edge->isNodeCopySlave())
            continue;
        INode* ends[2] = {nullptr, nullptr};
        if (edge->getNodes(ends) != 2 || ends[0] == nullptr || ends[1] == nullptr)
            continue;
        IElementEdge* elementEdge = getElementEdgeBetweenNodes(ends[0], ends[1]);
        if (elementEdge == nullptr)
            continue;
        if (minLength >= 1e-10 && minLength * minLength > getElementEdgeLengthSquared(elementEdge))
            continue;
        if (CUtilElementEdge::splitEdgeAtMidPoint(elementEdge, false, true, option != 0) != nullptr) {
            ++splits;
        } else {
            qorLogPrintf("enforceTwoElementsOnEdges : could not split element edge between nodes %d and %d\n",
                         ends[0]->queryId(), ends[1]->queryId());
            failed = true;
        }
    }
    if (splits > 0)
        qorLogPrintf("enforceTwoElementsOnEdges : performed %d edge splits\n", splits);
    return failed ? 1 : 0;
}

int CUtilMeshFace::enforceTwoElementsThruThickness(IMeshFace* face)
{
    if (face == nullptr)
        return 0;
    const int label = face->queryLabel();
    if (face->queryElementType() == 4) {
        writeLine(" .....Skipping Face with Quads  %d  \n", label);
        return 0;
    }
    if (isFlaggedVirtualFace(face)) {
        writeLine(" .....Skipping virtual Face  %d  \n", label);
        return 0;
    }
    if (!hasFeatureBoundaryEdge(face)) {
        writeLine(" .....Skipping Face %d has no bdry with surface discontinuity \n", label);
        return 0;
    }
    writeLine(" .....Enforce 2 elts on Face %d has at least one bdry with surface discontinuity \n", label);
    const double factor = face->querySizeScale();
    if (factor < 0.5) {
        writeLine(" .....Skipping Face %d too many failed remeshes attempts - dCurrElemSizeFactor = %g \n", label,
                  factor);
        return 0;
    }

    const bool inPlane = face->getSpaceStrategy() != nullptr;
    std::vector<std::pair<IElementEdge*, double>> list;
    std::vector<char> cleared;
    // (edge, list position), ordered by edge for look-up.
    std::vector<std::pair<IElementEdge*, size_t>> position;
    std::vector<IElementEdge*> ring;
    for (int pass = 1;; ++pass) {
        ElementEdgeIdSet bridging;
        const int n = findBoundaryBridgingElementEdges(face, bridging);
        if (n == 0)
            break;
        // Shortest first: plane lengths throw 1 for a node without (u, v).
        list.clear();
        for (IElementEdge* edge : bridging)
            list.emplace_back(edge, inPlane ? getElementEdgeLengthUV(edge, face) : getElementEdgeLengthSquared(edge));
        std::sort(list.begin(), list.end(), compareItemValueAscending<IElementEdge>);
        cleared.assign(list.size(), 0);
        position.clear();
        for (size_t k = 0; k < list.size(); ++k)
            position.emplace_back(list[k].first, k);
        std::sort(position.begin(), position.end());

        for (size_t j = 0; j < list.size(); ++j) {
            if (cleared[j])
                continue;
            IElementEdge* edge = list[j].first;
            if (CUtilElementEdge::isSwapAcceptableIn2D(edge, face) &&
                CUtilElementEdge::stableSwapBridgingEdge(face, edge, 0) == 0) {
                cleared[j] = 1;
                continue;
            }
            INode* mid = edge->queryMidNode();
            if (mid != nullptr && mid->queryNumElements() > 0)
                continue;
            INode* node = CUtilElementEdge::splitEdgeAtMidPoint(edge, false, true, true);
            if (node == nullptr)
                continue;
            // The element edges opposite the new node: a later bridging one
            // may now swap away.  Only positions after j still hold live
            // edges, so only they are looked up.
            ring.clear();
            collectNodeRingEdges(node, ring);
            const size_t nElemEdgesOppositeToNode = ring.size();
            ERROR_ASSERT_AT(4 == nElemEdgesOppositeToNode, kSourceFile, __LINE__);
            for (IElementEdge* other : ring) {
                const auto it = std::lower_bound(position.begin(), position.end(), std::make_pair(other, size_t{0}));
                if (it == position.end() || it->first != other || it->second <= j || cleared[it->second])
                    continue;
                if (CUtilElementEdge::stableSwapBridgingEdge(face, other, 0) == 0)
                    cleared[it->second] = 1;
            }
        }
        if (pass == kMaxPasses) {
            writeLine(" ##### FAILURE : Face %d has %d remaining bridging element edges \n", label, n);
            break;
        }
    }
    return 0;
}

int CUtilMeshFace::findBoundaryBridgingElementEdges(IMeshFace* face, ElementEdgeIdSet& bridging)
{
    if (face == nullptr)
        return static_cast<int>(bridging.size());
    const bool seamCut = face->isTessellationChanged();
    // Every meeting of an element edge with both nodes on the boundary; an
    // edge met twice or more (two elements of the face use it) bridges.
    std::vector<IElementEdge*> met;
    qorFaceLists::appendElementEdges(face, met, [](INode* const* ends) {
        return ends[0]->isOnGeometryBelowDimension(2) && ends[1]->isOnGeometryBelowDimension(2);
    });
    std::sort(met.begin(), met.end());
    for (size_t k = 0; k + 1 < met.size(); ++k) {
        if (met[k] != met[k + 1] || (k > 0 && met[k - 1] == met[k]))
            continue;
        IElementEdge* edge = met[k];
        INode* ends[2] = {nullptr, nullptr};
        edge->getEndNodes(ends);
        // Along a seam the face was cut open at, the two sides of the cut
        // are not a bridge.
        if (seamCut && (isOnPairedMeshEdge(ends[0]) || isOnPairedMeshEdge(ends[1])))
            continue;
        bridging.insert(edge);
    }
    return static_cast<int>(bridging.size());
}

bool CUtilMeshFace::hasFeatureBoundaryEdge(IMeshFace* face)
{
    for (IMeshEdge* edge : qorFaceLists::withoutNulls(qorFaceLists::edges(face)))
        if (CUtilMeshEdge::isFeatureEdge(edge))
            return true;
    return false;
}
