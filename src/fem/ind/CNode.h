// Nodes: ANode holds what every node has (owning geometry, coordinates, id,
// mark) and answers the host's public node type; CNode is the plain node,
// with the relations only some nodes need kept in an extension record made
// on first use.
#ifndef CNODE_H
#define CNODE_H

#include <cstdint>
#include <utility>
#include <vector>

#include "INode.h"
#include "SM_alloc.h"
#include "TSmallList.h"
#include "qorEntityPool.h"
#include "qor/qor_fem.h"

class ANode : public TYX::CaeQor::Node, public virtual INode {
public:
    ANode(int id, double x, double y, double z);

    int queryId() const override { return m_iId; }
    void queryCoordinates(double* point) const override;
    const double* queryCoordinatePointer() const override { return m_adXYZ; }
    bool isHardPoint(int* out) const override;
    bool isSoftPoint(int* out) const override;
    virtual int queryMark() const { return m_iMark; }

protected:
    IMeshGeometry* m_pzGeometry = nullptr;
    double m_adXYZ[3];
    int m_iId;
    int m_iMark = -1;
};

class CNode : public ANode {
public:
    // A node at a parametric location on a geometry: coordinates (0, 0, 0)
    // until the creator sets them, no owning geometry.
    CNode(int id, double u, double v, IMeshGeometry* geometry);
    CNode(int id, const double* point);
    ~CNode() override;
    CNode(const CNode&) = delete;
    QOR_POOLED_OBJECT
    CNode& operator=(const CNode&) = delete;

    using ANode::isHardPoint;
    using ANode::isSoftPoint;
    using ANode::queryCoordinates;

    int queryLabel() const override { return queryId(); }
    int release() override;

    void setCoordinates(double x, double y, double z) override;
    void setCoordinates(const double* point) override;
    void queryCoordinates(double& x, double& y, double& z) const override;
    std::array<double, 3> queryCoordinates() const override;

    void setFirstSize(double size) override;
    double queryFirstSize() const override;
    void queryFirstSize(double& size) const override { size = queryFirstSize(); }

    bool setParametricLocation(IMeshGeometry* geometry, double u, double v) override;
    bool setParametricLocation(IMeshGeometry* geometry, const double* uv) override;
    bool queryParametricLocation(IMeshGeometry* geometry, double& u, double& v) override;
    bool queryParametricLocation(IMeshGeometry* geometry, double* uv) override;
    bool findParametricLocation(IMeshGeometry* geometry, double* uv) const override;
    bool findStoredParametricLocation(IMeshGeometry* geometry, double* uv) const override;

    void setSecondSize(double size) override;
    double querySecondSize() const override;
    void querySecondSize(double& size) const override { size = querySecondSize(); }
    void setThirdSize(double size) override;
    double queryThirdSize() const override;

    int queryNumElements() const override;
    int queryElements(IElement** out) const override;
    std::vector<IElement*> queryElementVector() const override;

    int queryNumElementEdges() const override;
    int queryElementEdges(IElementEdge** out) const override;
    std::vector<IElementEdge*> queryElementEdgeVector() const override;
    ElementEdgeList::const_iterator beginElementEdges() const override;
    ElementEdgeList::iterator beginElementEdges() override;
    ElementEdgeList::const_iterator endElementEdges() const override;
    ElementEdgeList::iterator endElementEdges() override;
    int queryAdjacentNodes(INode** out) const override;
    void addElementEdge(IElementEdge* edge) override;
    void removeElementEdge(IElementEdge* edge) override;

    void setGeometry(IMeshGeometry* geometry) override;
    void detachFromGeometry(IMeshGeometry* geometry) override;
    void setGeometryDirect(IMeshGeometry* geometry) override;
    IMeshGeometry* queryGeometry() const override { return m_pzGeometry; }
    bool isOnGeometryBelowDimension(int dimension) const override;
    bool isOnVertex() const override;
    bool isMidnode() const override;
    bool isDropMidNode() const override { return false; }
    bool isHardlineNode() const override { return false; }

    void addSlaveNode(INode* node) override;
    void setMasterNode(INode* node) override;
    void removeSlaveNode(INode* node) override;
    bool isSlaveOf(const INode* node) const override;
    bool isSlaveNode() const override;
    bool hasSlaveNodes() const override;
    INode* queryMasterNode() const override;
    int queryNumSlaveNodes() const override;
    int querySlaveNodes(INode** out) const override;
    void setMasterScarNode(INode* node) override;
    void setSlaveScarNode(INode* node) override;
    INode* queryMasterScarNode() const override;
    INode* querySlaveScarNode() const override;

    bool isHardPoint() const override { return false; }
    bool isSoftPoint() const override;
    INodeLine* queryNodeLine() const override;
    void setAssociatedObject(void* object) override;
    void* queryAssociatedObject() const override;
    void setSoftPoint(ISoftPoint* point) override;
    ISoftPoint* querySoftPoint() const override;
    int queryNumObservers() const override;
    void addObserver(INodeObserver* observer) override;
    bool isMarked() const override { return m_iMark == -999; }
    void markNode() override;
    void setParametricFlag() override;
    bool queryParametricFlag() const override;
    INode* queryMappedNode() const override;

    // Frees the node's scratch relations between runs (sizes, links,
    // observers, attached pointers).  The element-edge registrations stay:
    // the element edges still refer to the node; so do the node's (u,v) on
    // its geometries, which the face node queries answer.
    void releaseScratchData();
    bool hasExtension() const { return ext() != nullptr; }

protected:
    // Where the node sits on a geometry, in that geometry's parameters.
    struct Location {
        IMeshGeometry* geometry;
        double u;
        double v;
    };
    struct ParametricRecord {
        QOR_POOLED_OBJECT
        // The locations beyond the one the node holds itself.
        TSmallList<Location, 1> locations;
        double thirdSize;
        double firstSize = 0.0;
        double secondSize = 0.0;
        unsigned char flag = 0;
        ParametricRecord();
    };
    struct LinkRecord {
        QOR_POOLED_OBJECT
        std::vector<INode*, TYX::Memory::SMAlloc<INode*>> slaves;
        INode* master = nullptr;
        INode* masterScar = nullptr;
        INode* slaveScar = nullptr;
        LinkRecord() { slaves.reserve(2); }
    };
    // What only some nodes need, made on first use.
    struct Extension {
        QOR_POOLED_OBJECT
        ParametricRecord* parametric = nullptr;
        LinkRecord* links = nullptr;
        std::vector<INodeObserver*, TYX::Memory::SMAlloc<INodeObserver*>>* observers = nullptr;
        void* associated = nullptr;
        ISoftPoint* softPoint = nullptr;
        Extension() = default;
        ~Extension();
        Extension(const Extension&) = delete;
        Extension& operator=(const Extension&) = delete;
    };
    // One pooled block holds the extension pointer and the node's element
    // edges (edgeCapacity slots follow the header), so that a meshed node
    // costs one pointer in itself and one block.
    struct Relations {
        Extension* extension;
        std::uint32_t edgeCount;
        std::uint32_t edgeCapacity;
    };

    Extension* ext() const { return m_pzRelations ? m_pzRelations->extension : nullptr; }
    Extension* extension();
    ParametricRecord* parametric();
    LinkRecord* links();
    // True when a virtual mesh vertex was made from this node.
    bool hasVirtualVertex() const;
    // Unhooks masters, slaves, scar partners and tells the observers.
    void cleanupRelations();
    // The block with room for at least `capacity` element edges.
    Relations* relationsWithRoom(std::uint32_t capacity);
    IElementEdge* const* edgeSlots() const;
    IElementEdge** edgeSlots();
    // The stored location on a geometry, or null.
    const Location* findLocation(const IMeshGeometry* geometry) const;

    Relations* m_pzRelations = nullptr;
    // The node's first parametric location; the geometry is noLocation()
    // while there is none.
    IMeshGeometry* m_pzLocationGeometry;
    double m_adLocation[2] = {0.0, 0.0};
};

// Frees every node's scratch relations after a driver run, unless the
// host's debug support asks to keep them.
void releaseNodeScratchData();

#endif
