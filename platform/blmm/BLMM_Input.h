// The input both module objects receive, and the output both hand back
// (new edges and faces with their nodes).  BLMMInputObject implements the
// shared input interface over one store; each mesher object adds its own
// GenerateLayers.
#ifndef QOR_BLMM_INPUT_H
#define QOR_BLMM_INPUT_H

#include "BLMM_Interfaces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

struct BLMMPoint {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// One entity (a volume or a face) and what was sent while it was current.
struct BLMMEntity {
    int64_t id = 0;
    std::vector<int64_t> nodes;  // in the order sent, without repeats
    std::set<int64_t> nodeSet;
    std::set<int64_t> frozen;
    std::set<int64_t> persistentNodes;
    std::set<int64_t> userNodes;
    std::set<int64_t> frozenFaceNodes;
};

// An element of a face: 3 or 4 node ids in the order sent.
struct BLMMFaceElement {
    std::array<int64_t, 4> nodes{};
    int count = 0;
};

struct BLMMInputStore {
    // Entities in the order they first became current; the position is the
    // entity's handle.
    std::vector<BLMMEntity> entities;
    std::map<int64_t, std::size_t> entityIndex;
    long current = -1;

    // Node coordinates by id (the first coordinates sent stay).
    std::map<int64_t, BLMMPoint> points;
    // Edges: their segments by edge id, in the order sent.
    std::map<int64_t, std::vector<std::pair<int64_t, int64_t>>> edges;
    std::vector<int64_t> edgeOrder;
    // Face elements by face id, faces in the order first sent.
    std::map<int64_t, std::vector<BLMMFaceElement>> faces;
    std::vector<int64_t> faceOrder;

    std::map<uint64_t, bool> boolOptions;
    std::map<uint64_t, double> doubleOptions;
    bool quadraticLayers = false;
    // Set by calls that could not be taken (no current entity, a non-finite
    // coordinate, an element with a repeated node); GenerateLayers then
    // refuses with BLMM_BAD_INPUT.
    bool badInput = false;

    BLMMEntity* currentEntity();
    // Unions over all entities.
    std::set<int64_t> allFrozen() const;
    std::set<int64_t> allUserNodes() const;
    // The largest node id sent (0 when none).
    int64_t largestNodeId() const;
};

// A new edge or face of the output and its nodes.
struct BLMMOutputNode {
    int64_t tag = 0;
    BLMMPoint point;
};

struct BLMMOutputEntity {
    int64_t tag = 0;
    std::vector<BLMMOutputNode> nodes;
};

class BLMMInputObject : public virtual IBLMMInput {
public:
    void ReservedInputA() override {}
    void ReservedInputB() override {}
    int GetRevision() override;
    void SetCurrentEntity(int64_t id) override;
    void AddNode(int64_t id, double x, double y, double z) override;
    void AddEdge(int64_t edgeId, int64_t nodeA, int64_t nodeB) override;
    void AddTriangle(int64_t faceId, int64_t a, int64_t b, int64_t c) override;
    void AddQuad(int64_t faceId, int64_t a, int64_t b, int64_t c, int64_t d) override;
    void SetFrozen(int64_t id) override;
    void AddPersistentNode(int64_t id) override;
    void AddUserDefinedNode(int64_t id) override;
    void AddFrozenFaceNode(int64_t id) override;
    void SetQuadraticLayers(bool quadratic) override;
    void SetBoolOption(uint64_t index, bool value) override;
    void SetDoubleOption(uint64_t index, double value) override;
    uint64_t GetNumErrorFaces() override;
    int64_t GetErrorFace(uint64_t i) override;
    uint64_t GetNumNewEdges() override;
    void GetNewEdge(uint64_t i, int64_t& edgeTag, uint64_t& numNodes) override;
    void GetNewEdgeNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z) override;
    uint64_t GetNumNewFaces() override;
    void GetNewFace(uint64_t i, int64_t& faceTag, uint64_t& numNodes) override;
    void GetNewFaceNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z) override;

    const BLMMInputStore& input() const { return m_zInput; }

protected:
    BLMMInputObject() = default;
    ~BLMMInputObject() = default;

    // Empties the output before a new generation.
    void clearOutput();

    BLMMInputStore m_zInput;
    std::vector<int64_t> m_zErrorFaces;
    std::vector<BLMMOutputEntity> m_zNewEdges;
    std::vector<BLMMOutputEntity> m_zNewFaces;
};

#endif
