// The closed triangle surface the layers leave inside a volume for the
// tetrahedral mesher, and the diagonals of the quadrilaterals it splits for
// the transition pyramids.
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

#include "BLMM_Interfaces.h"
#include "CFeWorkSpace.h"
#include "IElementEdge.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorBoundaryLayerMesher.h"

namespace {

// The root is left out because the values are only compared with each other, and squaring keeps
// their order.
double squaredDistance(const INode* a, const INode* b)
{
    double p[3];
    double q[3];
    a->queryCoordinates(p);
    b->queryCoordinates(q);
    return (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
}

}  // namespace

// Reads the envelope faces from the library and turns their triangles and split quadrilaterals
// into one list of node ids. The library object must exist, the volume must be registered with its
// handle set, and the node tags must be mapped beforehand. Besides filling the two output lists,
// it records the split diagonals, the linear edges and the envelope nodes that later steps use. A
// missing library or a node that is no longer valid raises a logic error, and the outputs may then
// be partly filled.
void qorBoundaryLayerMesher::GetTetMeshEnvelope(IMeshVolume* volume, std::vector<INode*>& nodes,
                                                std::vector<int>& triangles)
{
    IBLMMVolumeMesher* library = m_pzVolumeMesher;
    print("BLMM: Returning tet mesh envelope for volume ID %i\n", volume != nullptr ? volume->queryId() : 0);
    if (library == nullptr)
        throw std::logic_error("GetTetMeshEnvelope(): no boundary-layer library");
    library->SetCurrentEntity(volume->queryId());
    // These are the layer faces found before sending, a different set from the one hasFace()
    // answers from.
    const std::set<int>& layerFaces = m_zFoundLayerFaceIds;
    nodes.clear();
    triangles.clear();
    const bool transition = isTransitionVolume(volume);
    print("BLMM:   Volume ID %i has %d mesh volumes\n", volume->queryId(),
          static_cast<int>(library->GetNumMeshingVolumes()));
    // The resize comes before the reference to this volume's set is taken, since growing the
    // vector could move the sets. Sets already filled for other volumes are kept.
    m_zPyramidDiagonals.resize(m_zVolumes.size());
    const int index = volumeIndexOf(volume, "BLMM: Could not find the index for the mesh volume");
    print("BLMM:     Using volume with index %d\n", index);
    NodePairSet& diagonals = m_zPyramidDiagonals[static_cast<size_t>(index)];
    const std::uint64_t handle = m_zHandles[static_cast<size_t>(index)];

    std::uint64_t numFaces = 0;
    library->GetNumEnvelopeFaces(handle, numFaces);
    print("BLMM:   Tet mesh envelope has %d faces\n", static_cast<int>(numFaces));

    const CFeWorkSpace* fe = CFeWorkSpace::getInstance();
    // Keyed by tag, so a node shared by several triangles is listed once, and the nodes come out
    // in ascending tag order.
    std::map<std::int64_t, INode*> used;
    const auto resolve = [&](std::int64_t tag) {
        INode* node = GetNodeWithTag(tag);
        // A node deleted since it was mapped is no longer in the mesh
        // database under the id it had.
        const auto mapped = m_zNodeTags.find(tag);
        // The lookup uses the id saved at mapping time and compares only addresses, so a node that
        // may have been deleted is never dereferenced by this test.
        if (fe == nullptr || fe->findNode(mapped->second.id) != node) {
            print("BLMM: ERROR -- encountered invalid node while generating tet mesh envelope!\n");
            print("BLMM: Were some nodes deleted?! Aborting...");
            throw std::logic_error("GetTetMeshEnvelope(): encountered invalid node with generating mesh envelope");
        }
        used.emplace(tag, node);
        return node;
    };
    const auto addTriangle = [&](INode* a, INode* b, INode* c) {
        triangles.push_back(a->queryId());
        triangles.push_back(b->queryId());
        triangles.push_back(c->queryId());
    };

    for (std::uint64_t i = 0; i < numFaces; ++i) {
        std::int64_t faceTag = 0;
        std::uint64_t faceHandle = 0;
        std::uint64_t numTriangles = 0;
        std::uint64_t numQuads = 0;
        library->GetEnvelopeFace(handle, i, faceTag, faceHandle, numTriangles, numQuads);
        const bool layerFace = layerFaces.count(static_cast<int>(faceTag)) != 0;
        for (std::uint64_t t = 0; t < numTriangles; ++t) {
            std::int64_t tags[3] = {0, 0, 0};
            library->GetEnvelopeTriangle(faceHandle, t, tags);
            INode* corner[3] = {resolve(tags[0]), resolve(tags[1]), resolve(tags[2])};
            addTriangle(corner[0], corner[1], corner[2]);
            // In a transition volume the sides of layer faces are recorded as linear edges. The
            // modulo closes the loop: corners 0-1, 1-2 and 2-0. A side shared by two triangles is
            // stored once, because makePair orders its ends.
            if (transition && layerFace)
                for (int e = 0; e < 3; ++e)
                    m_zLinearEdges.insert(makePair(corner[e], corner[(e + 1) % 3]));
        }
        for (std::uint64_t q = 0; q < numQuads; ++q) {
            std::int64_t tags[4] = {0, 0, 0, 0};
            library->GetEnvelopeQuad(faceHandle, q, tags);
            INode* a = resolve(tags[0]);
            INode* b = resolve(tags[1]);
            INode* c = resolve(tags[2]);
            INode* d = resolve(tags[3]);
            // The quadrilateral is split along its shorter diagonal. For corners (0,0), (2,0),
            // (3,1), (1,1) the squared lengths are 10 for a-c and 2 for b-d, so b-d is used. Equal
            // diagonals, as in a square, also take b-d. Both splits keep the corner direction of
            // the quadrilateral, so neighbouring triangles stay consistently oriented.
            if (squaredDistance(a, c) < squaredDistance(b, d)) {
                addTriangle(a, b, c);
                addTriangle(a, c, d);
                diagonals.insert(makePair(a, c));
            } else {
                addTriangle(a, b, d);
                addTriangle(d, b, c);
                diagonals.insert(makePair(b, d));
            }
            // Only the four outer sides are recorded; the diagonal exists just in the envelope and
            // goes into its own set.
            if (transition && layerFace) {
                INode* corner[4] = {a, b, c, d};
                for (int e = 0; e < 4; ++e)
                    m_zLinearEdges.insert(makePair(corner[e], corner[(e + 1) % 4]));
            }
        }
    }
    for (const auto& [tag, node] : used) {
        nodes.push_back(node);
        m_zEnvelopeNodes.insert(node);
    }
    // The flag is raised but not lowered here, so one volume with split quadrilaterals keeps it
    // set for the whole mesher.
    if (!diagonals.empty())
        m_bTransitionPyramids = true;
    print("BLMM:   Filled tet envelope with %d nodes and %d tri connectivity entries (%d tris)\n",
          static_cast<int>(nodes.size()), static_cast<int>(triangles.size()), static_cast<int>(triangles.size() / 3));
    print("BLMM:   Found %d pyramid edges, and created %d tris to create them later\n",
          static_cast<int>(diagonals.size()), 0);
    print("BLMM:   Found %d linear edges on which drop midnodes will be created\n",
          static_cast<int>(m_zLinearEdges.size()));
}

// Turns the diagonals recorded by GetTetMeshEnvelope into element edges, so that call has to come
// first for this volume. The caller's set is added to, not cleared, and the closing total
// therefore includes edges it already held.
void qorBoundaryLayerMesher::GetAdditionalPyramidEdges(IMeshVolume* volume, ElementEdgeIdSet& edges)
{
    const int index =
        volumeIndexOf(volume, "BLMM: GetAdditionalPyramidEdges(): Could not find the index for the mesh volume");
    // A static empty set gives the reference something lasting to bind to when no envelope call
    // has yet sized the diagonals up to this index.
    static const NodePairSet kNone;
    const NodePairSet& diagonals = static_cast<size_t>(index) < m_zPyramidDiagonals.size()
                                       ? m_zPyramidDiagonals[static_cast<size_t>(index)]
                                       : kNone;
    print("BLMM: fetching %d edges as diagonal edges for transition pyramid element generation\n",
          static_cast<int>(diagonals.size()));
    print("BLMM:   Using volume with index %d\n", index);
    // A diagonal for which no element edge is found is skipped, so fewer edges may be added than
    // the number logged above.
    for (const NodePair& diagonal : diagonals)
        if (IElementEdge* edge = FindElementEdge(diagonal.first, diagonal.second))
            edges.insert(edge);
    print("BLMM: now have a total of %d diagonal edges to remove\n", static_cast<int>(edges.size()));
}
