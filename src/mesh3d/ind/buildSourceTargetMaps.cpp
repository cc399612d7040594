// The main road of dependent-face meshing: the target face gets a mesh whose
// nodes and elements correspond one to one with its master's, through the
// node maps; then the seam slave edges, short edges at vertices without
// nodes and the record's coordinate system are dealt with.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "CQorUnvWrite.h"
#include "CUtilMeshFace.h"
#include "CaeUtils_TransformDependentLocations.h"
#include "IEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "qorCurveFreeMesher.h"
#include "qorMeshToolFactory.h"
#include "qorReportChannels.h"
#include "qorSurfaceDependencyMesher.h"
#include "qor_error.h"

namespace {

// Answered when the master face has no mesh yet, so that a caller can tell it from the 1 given for
// a missing face or record.
constexpr int kBadInput = 111;

// A null face gives an empty list, so the loops over it simply do nothing.
std::vector<IMeshEdge*> edgesOf(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    if (face != nullptr)
        face->getEdgeVector(edges);
    return edges;
}

// Null when there is no tool factory; the two seam steps take that as nothing to do and answer 0.
qorCurveFreeMesher* curveMesher()
{
    qorMeshToolFactory* tools = qorMeshToolFactory::getInstance();
    return tools != nullptr ? tools->get1DMesher(0) : nullptr;
}

// The length of the edge's geometry, the mesh edge's own for none.
double geometryLength(IMeshEdge* edge)
{
    IEdge* geometry = edge->queryGeomEdge();
    return geometry != nullptr ? geometry->queryLength() : edge->queryLength();
}

}  // namespace

// Runs the steps as three ordered groups: boundary, interior, closing. Each step answers 0 to go
// on, and the first other code ends the run and is returned as it is, with the work of the earlier
// steps left in place.
int qorSurfaceDependencyMesher::buildSourceTargetMaps()
{
    IMeshFace* master = queryMasterFace();
    IMeshFace* target = queryTargetFace();
    const QOR_TzFaceDependency* record = currentRecord();
    if (master == nullptr || target == nullptr || record == nullptr)
        return 1;
    if (!master->isMeshed())
        return kBadInput;
    // A frozen master gets its nodes projected before any step reads them, unless the record is in
    // mapping mode.
    if (master->isFrozen()) {
        if (!record->bMappingMode)
            CUtilMeshFace::projectFrozenFaceNodes(master);
        // True just for a second-order master with a first-order target: orders 2 and 1 set it,
        // orders 2 and 2 clear it.
        m_bSkipMidNodes = master->queryFrozenOrder() == 2 && target->queryElementOrder() == 1;
    }

    // The boundary comes first, seam edges before the discretization of the target's boundary.
    int (qorSurfaceDependencyMesher::*const boundary[])() = {&qorSurfaceDependencyMesher::meshMasterSeamSlaveEdges,
                                                            &qorSurfaceDependencyMesher::meshTargetSeamSlaveEdges,
                                                            &qorSurfaceDependencyMesher::discretizeTargetBoundary};
    for (auto step : boundary)
        if (int code = (this->*step)())
            return code;
    // A frozen target skips the interior steps, while the boundary and closing steps still run for
    // it.
    if (!target->isFrozen()) {
        int (qorSurfaceDependencyMesher::*const interior[])() = {
            &qorSurfaceDependencyMesher::meshTargetTriangleMap, &qorSurfaceDependencyMesher::createMasterFaceTriangleMap,
            &qorSurfaceDependencyMesher::mapMasterNodes, &qorSurfaceDependencyMesher::mapMasterElements,
            &qorSurfaceDependencyMesher::mapQuadraticMidNodes};
        for (auto step : interior)
            if (int code = (this->*step)())
                return code;
    }
    // transformTargetNodes stands last because it walks the node map, which the two remap steps
    // before it may still change.
    int (qorSurfaceDependencyMesher::*const closing[])() = {
        &qorSurfaceDependencyMesher::remapMasterSlaveEdgeNodes, &qorSurfaceDependencyMesher::remapTargetSlaveEdgeNodes,
        &qorSurfaceDependencyMesher::markShortEdgesAtNodelessVertices, &qorSurfaceDependencyMesher::transformTargetNodes};
    for (auto step : closing)
        if (int code = (this->*step)())
            return code;

    // This has to follow the closing steps: it overwrites the positions transformTargetNodes gave,
    // so that each target node ends exactly on its master node.
    if (record->bDuplicateMesh) {
        for (const auto& [masterNode, targetNode] : m_zMasterToTargetNodeMap)
            if (masterNode != nullptr && targetNode != nullptr)
                targetNode->setCoordinates(masterNode->queryCoordinates().data());
    }
    // A frozen master hands on its initial element type, any other master its current one.
    target->setElementType(master->isFrozen() ? master->queryInitialElementType() : master->queryElementType());
    return 0;
}

// Copies the mesh onto those edges of the master face that are node-copy slaves. An int thrown on
// the way becomes the return code; other exceptions pass through to the caller.
int qorSurfaceDependencyMesher::meshMasterSeamSlaveEdges()
{
    qorCurveFreeMesher* mesher = curveMesher();
    if (mesher == nullptr)
        return 0;
    try {
        for (IMeshEdge* edge : edgesOf(queryMasterFace()))
            if (edge != nullptr && edge->isNodeCopySlave())
                if (int code = mesher->copyMasterMesh(edge, edge->queryElementOrder() == 1))
                    return code;
    } catch (int code) {
        return code;
    }
    return 0;
}

// Does the same for the target face, but just where the slave edge has no frozen data of its own
// and its master edge has.
int qorSurfaceDependencyMesher::meshTargetSeamSlaveEdges()
{
    qorCurveFreeMesher* mesher = curveMesher();
    if (mesher == nullptr)
        return 0;
    try {
        for (IMeshEdge* edge : edgesOf(queryTargetFace())) {
            // An edge with loaded frozen data keeps it; copying would put the master's mesh in its
            // place.
            if (edge == nullptr || !edge->isNodeCopySlave() || edge->isFrozenDataLoaded())
                continue;
            IMeshEdge* master = edge->queryMasterEdge();
            if (master != nullptr && master->isFrozenDataLoaded())
                if (int code = mesher->copyMasterMesh(edge, false))
                    return code;
        }
    } catch (int code) {
        return code;
    }
    return 0;
}

// Moves the node pairs from the nodes of slave edges to the scar nodes behind them. masterSide
// tells which side of the map the face's nodes are on, and so which way the partner is looked up
// and the new pair is entered.
int qorSurfaceDependencyMesher::remapSlaveEdgeNodes(IMeshFace* face, bool masterSide)
{
    try {
        for (IMeshEdge* edge : edgesOf(face)) {
            if (edge == nullptr || !edge->hasMasterEdge())
                continue;
            // The list is sized by the announced count and then cut to the count getNodes answers;
            // negative counts are taken as 0.
            std::vector<INode*> nodes(static_cast<size_t>(std::max(edge->queryNumNodes(), 0)), nullptr);
            nodes.resize(static_cast<size_t>(std::max(edge->getNodes(nodes.data()), 0)));
            if (nodes.empty())
                continue;
            // Reached after the empty check, so an edge without nodes keeps its flag.
            edge->setFrozenDataLoaded(false);
            for (INode* x : nodes) {
                if (x == nullptr)
                    continue;
                // Partner and scar node must be read before the block below, which may delete x.
                INode* partner = masterSide ? getTargetNode(x) : getMasterNode(x);
                INode* y = x->queryMasterScarNode();
                // A node that no element or element edge uses is taken off the mesher and deleted
                // once release answers 0. A node still in use stays, but its partner is paired
                // with the scar node all the same.
                if (x->queryNumElementEdges() == 0 && x->queryNumElements() == 0) {
                    removeNode(x);
                    if (x->release() == 0)
                        delete x;
                }
                // Without a scar node or a partner there is nothing to pair. The master node goes
                // first in addNodePair, hence the two orders.
                if (y != nullptr && partner != nullptr) {
                    if (masterSide)
                        addNodePair(y, partner);
                    else
                        addNodePair(partner, y);
                }
            }
        }
    } catch (int code) {
        return code;
    }
    return 0;
}

int qorSurfaceDependencyMesher::remapMasterSlaveEdgeNodes()
{
    return remapSlaveEdgeNodes(queryMasterFace(), true);
}

int qorSurfaceDependencyMesher::remapTargetSlaveEdgeNodes()
{
    return remapSlaveEdgeNodes(queryTargetFace(), false);
}

// Gives each vertex of the target face that has no node one marked edge, the shortest that meets
// there.
int qorSurfaceDependencyMesher::markShortEdgesAtNodelessVertices()
{
    // Ordering by id makes the walk independent of addresses, and a vertex shared by two edges is
    // entered once.
    struct ById {
        bool operator()(const IMeshVertex* a, const IMeshVertex* b) const { return a->queryId() < b->queryId(); }
    };
    std::set<IMeshVertex*, ById> nodeless;
    for (IMeshEdge* edge : edgesOf(queryTargetFace())) {
        if (edge == nullptr)
            continue;
        for (IMeshVertex* vertex : {edge->queryStartVertex(), edge->queryEndVertex()})
            if (vertex != nullptr && vertex->queryNode() == nullptr)
                nodeless.insert(vertex);
    }
    for (IMeshVertex* vertex : nodeless) {
        // These are all the edges at the vertex, so the marked one need not belong to the target
        // face.
        std::vector<IMeshEdge*> edges(static_cast<size_t>(std::max(vertex->queryNumEdges(), 0)), nullptr);
        edges.resize(static_cast<size_t>(std::max(vertex->getEdges(edges.data()), 0)));
        IMeshEdge* shortest = nullptr;
        double length = 0.0;
        for (IMeshEdge* edge : edges) {
            if (edge == nullptr)
                continue;
            const double l = geometryLength(edge);
            // The strict comparison keeps the first of equals: lengths 2.0, 0.5, 0.5 choose the
            // second edge.
            if (shortest == nullptr || l < length) {
                shortest = edge;
                length = l;
            }
        }
        if (shortest != nullptr)
            shortest->setShortEdgeStatus(1);
    }
    return 0;
}

// Places each target node at the transformed position of its master node. The target's former
// position is not used, apart from the anchor pair that sets up the transform.
int qorSurfaceDependencyMesher::transformTargetNodes()
{
    const QOR_TzFaceDependency* record = currentRecord();
    // Kind 3 leaves the nodes where they are and counts as success.
    if (record == nullptr || record->iCsysKind == 3)
        return 0;
    double masterAnchor[3] = {0.0, 0.0, 0.0};
    double targetAnchor[3] = {0.0, 0.0, 0.0};
    // The transform needs one known pair of points; a map without one ends in 1 before any node is
    // moved.
    if (findTransformAnchorPair(m_zMasterToTargetNodeMap, masterAnchor, targetAnchor) != 0)
        return 1;
    TYX::CaeUtils::TransformDependentLocations* transform = nullptr;
    try {
        transform = new TYX::CaeUtils::TransformDependentLocations(
            record->zCsys, static_cast<TYX::CaeUtils::CsysType>(record->iCsysKind), masterAnchor, targetAnchor);
    } catch (...) {
        return 1;
    }
    int result = 0;
    try {
        double from[3];
        double to[3];
        for (const auto& [masterNode, targetNode] : m_zMasterToTargetNodeMap) {
            if (masterNode == nullptr || targetNode == nullptr)
                continue;
            // The master's coordinates go into a local copy, so the transform does not touch the
            // master node.
            masterNode->queryCoordinates(from);
            transform->GetTransformedLoc(from, to);
            targetNode->setCoordinates(to);
        }
    } catch (...) {
        // A walk cut short leaves target nodes half moved: not a success.
        result = 1;
    }
    // Written after the move, and also when the move failed, so the pairs show the positions
    // reached. Faces 12 and 34 give Transformed_MapSegments_Master_FID_12_To_Target_FID_34.unv.
    try {
        const char* directory = qorReportDirectory();
        if (directory != nullptr && directory[0] != '\0') {
            IMeshFace* master = queryMasterFace();
            IMeshFace* target = queryTargetFace();
            const std::string name = "Transformed_MapSegments_Master_FID_" +
                                     std::to_string(master != nullptr ? master->queryAppId() : 0) + "_To_Target_FID_" +
                                     std::to_string(target != nullptr ? target->queryAppId() : 0) + ".unv";
            const std::string path = qorDebugFilePath(name.c_str());
            CQorUnvWrite writer(path.empty() ? name : path, path.empty());
            writer.writeNodePairs(m_zMasterToTargetNodeMap);
        }
    } catch (...) {
        // The debug file is not part of the result.
    }
    // Reached on every path once the transform exists, because both blocks above catch everything.
    delete transform;
    return result;
}
