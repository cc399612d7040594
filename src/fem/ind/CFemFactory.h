// The element factory: the only creator of nodes, node variants, elements,
// element edges, element faces and node lines.  Each creation chooses the
// id, reuses an existing entity where one is shared (element edges between
// faces, element faces between elements), and files the new object in the
// mesh database before handing it out.
#ifndef CFEMFACTORY_H
#define CFEMFACTORY_H

#include <cstdint>
#include <cstddef>
#include <set>
#include <unordered_map>
#include <utility>

#include "qor/qor_records.h"

class INode;
class IElement;
class IElementEdge;
class IElementFace;
class IHardPoint;
class ISoftPoint;
class INodeLine;
class IMeshGeometry;
class CHardlineNode;
class AOrphanElementPatch;

using NodePair = std::pair<INode*, INode*>;

class IFemFactory {
public:
    virtual ~IFemFactory() = default;
    virtual INode* createNode(double u, double v, IMeshGeometry* geometry) = 0;
    virtual INode* createNodeWithId(int id, double u, double v, IMeshGeometry* geometry) = 0;
    virtual INode* createNodeWithIdAtPoint(int id, const double* point) = 0;
    virtual INode* createNodeAtPoint(const double* point) = 0;
    virtual INode* createDropMidNode(const double* point) = 0;
    virtual CHardlineNode* createHardlineNode(int id, const double* point) = 0;
    virtual IHardPoint* createHardPointWithIds(int hostId, int nodeId, const double* point) = 0;
    virtual IHardPoint* createHardPoint(int hostId, const double* point) = 0;
    virtual ISoftPoint* createSoftPoint(int softPointId, const double* point) = 0;
    virtual IElement* createTriaWithId(int id, INode* const* nodes) = 0;
    virtual IElement* createTria(INode* const* nodes) = 0;
    virtual IElement* createQuadWithId(int id, INode* const* nodes) = 0;
    virtual IElement* createQuad(INode* const* nodes) = 0;
    virtual IElement* createTetra(INode* const* nodes) = 0;
    virtual IElement* createPyramid(INode* const* nodes) = 0;
    virtual IElement* createPenta(INode* const* nodes) = 0;
    virtual IElement* createHexa(INode* const* nodes) = 0;
    virtual IElement* createBeam(const NodePair& nodes) = 0;
    virtual IElementEdge* createElementEdge(INode* nodeA, INode* nodeB, INode* midNode) = 0;
    virtual IElementEdge* createElementEdgeFromPair(const NodePair& nodes) = 0;
    virtual INodeLine* createNodeLine(int id) = 0;
    virtual void rememberElementEdge(IElementEdge* edge) = 0;
    virtual void forgetRememberedElementEdges() = 0;
    // A new orphan element patch over the host's input mesh (4 connectivity
    // entries per element, 3 coordinates per node), the caller's four id maps
    // (node id -> index, index -> node id, element id -> index, index ->
    // element id; null leaves one empty) and the three remeshing records.
    // Not filed: the caller registers it.  Null when it cannot be made.
    virtual AOrphanElementPatch* createOrphanElementPatch(
        int patchId, int elementCount, const int* elementIds, const int* nodesPerElement, const int* connectivity,
        int nodeCount, const int* nodeIds, const double* coordinates,
        const std::unordered_map<int, int>* nodeIndexMap, const std::unordered_map<int, int>* nodeIdMap,
        const std::unordered_map<int, int>* elementIndexMap, const std::unordered_map<int, int>* elementIdMap,
        const QOR_TzLocalRemeshMeshDefinition& definition, const QOR_TzLocalMappedHoleData& holeData,
        const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges) = 0;
    virtual int createSolidElementFaces(IElement* element) = 0;
};

class CFemFactory : public IFemFactory {
public:
    // The process-wide factory, made on first use.
    static CFemFactory* getInstance();
    static void deleteInstance();
    // True while an instance exists (it is not created by asking).
    static bool hasInstance();

    ~CFemFactory() override;

    INode* createNode(double u, double v, IMeshGeometry* geometry) override;
    INode* createNodeWithId(int id, double u, double v, IMeshGeometry* geometry) override;
    INode* createNodeWithIdAtPoint(int id, const double* point) override;
    INode* createNodeAtPoint(const double* point) override;
    INode* createDropMidNode(const double* point) override;
    CHardlineNode* createHardlineNode(int id, const double* point) override;
    IHardPoint* createHardPointWithIds(int hostId, int nodeId, const double* point) override;
    IHardPoint* createHardPoint(int hostId, const double* point) override;
    ISoftPoint* createSoftPoint(int softPointId, const double* point) override;
    IElement* createTriaWithId(int id, INode* const* nodes) override;
    IElement* createTria(INode* const* nodes) override;
    IElement* createQuadWithId(int id, INode* const* nodes) override;
    IElement* createQuad(INode* const* nodes) override;
    IElement* createTetra(INode* const* nodes) override;
    IElement* createPyramid(INode* const* nodes) override;
    IElement* createPenta(INode* const* nodes) override;
    IElement* createHexa(INode* const* nodes) override;
    IElement* createBeam(const NodePair& nodes) override;
    IElementEdge* createElementEdge(INode* nodeA, INode* nodeB, INode* midNode) override;
    IElementEdge* createElementEdgeFromPair(const NodePair& nodes) override;
    INodeLine* createNodeLine(int id) override;
    void rememberElementEdge(IElementEdge* edge) override;
    void forgetRememberedElementEdges() override;
    AOrphanElementPatch* createOrphanElementPatch(
        int patchId, int elementCount, const int* elementIds, const int* nodesPerElement, const int* connectivity,
        int nodeCount, const int* nodeIds, const double* coordinates,
        const std::unordered_map<int, int>* nodeIndexMap, const std::unordered_map<int, int>* nodeIdMap,
        const std::unordered_map<int, int>* elementIndexMap, const std::unordered_map<int, int>* elementIdMap,
        const QOR_TzLocalRemeshMeshDefinition& definition, const QOR_TzLocalMappedHoleData& holeData,
        const QOR_TzBoundaryFrozenElementEdgeData& frozenEdges) override;
    // Gives a solid its element faces when the volume-mesher option asks for
    // them: 1 when they were set, 0 otherwise.
    int createSolidElementFaces(IElement* element) override;

    // Batches for the volume meshers.  Ids run on from the next automatic
    // id, asked once per batch.  Nodes: count points (3 reals each) into
    // out.  Tetrahedra: corner k of tetrahedron t is
    // table[corners[4 t + k]]; with element faces switched on each goes the
    // single way.  Both answer how many were made: all, or those before the
    // first one refused (a missing or repeated corner, an id past the
    // largest, no memory).
    size_t createNodesAtPoints(size_t count, const double* xyz, INode** out);
    size_t createTetras(size_t count, const int32_t* corners, INode* const* table, IElement** out);

    // The element face over 3, 4, 6 or 8 nodes (corners, or corners and
    // mid-side nodes interleaved): the face every side edge already shares,
    // else a new one.  Null for another count or a null node.
    IElementFace* findOrCreateElementFace(int count, INode* const* nodes);

    int queryNumRememberedElementEdges() const { return static_cast<int>(m_zRemembered.size()); }

private:
    CFemFactory() = default;

    struct ById {
        bool operator()(const IElementEdge* a, const IElementEdge* b) const;
    };

    IElement* createShell(int id, bool automaticId, int count, INode* const* nodes);
    IElement* createSolid(int type, INode* const* nodes);

    std::set<IElementEdge*, ById> m_zRemembered;
};

#endif
