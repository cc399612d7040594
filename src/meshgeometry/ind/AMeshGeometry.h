// The shared base of the mesh entities that own nodes and elements: an
// identity (the topology part, application id always 0), a dimension and
// the two lists of owned nodes and elements.  Every creation goes to the
// element factory; node creation is timed in progress timer 36, element
// creation in timer 37.  The lists hold plain pointers: nodes and elements
// belong to the mesh database.
#ifndef AMESHGEOMETRY_H
#define AMESHGEOMETRY_H

#include <cstddef>
#include <cstdint>

#include "ATopology.h"
#include "IMeshGeometry.h"

class CHardlineNode;
class ISoftPoint;

class AMeshGeometry : public IMeshGeometry, public ATopology {
public:
    AMeshGeometry(int id, int dimension);
    ~AMeshGeometry() override;

    int queryDimension() const override { return m_iDimension; }
    int queryNumNodes() const override;
    int queryNodeCapacity() const override;
    IElement* createQuadWithId(int id, INode* const* nodes) override;
    IElement* createQuad(INode* const* nodes) override;
    IElement* createTriaWithId(int id, INode* const* nodes, unsigned char flag) override;
    IElement* createTria(INode* const* nodes, unsigned char flag) override;
    IElement* createTetra(INode* const* nodes) override;
    IElement* createHexa(INode* const* nodes) override;
    IElement* createPenta(INode* const* nodes) override;
    IElement* createBeam(INode* const* nodes) override;
    INode* createNode(double x, double y, double z) override;
    INode* createNodeWithIdAtPoint(int id, const double* point) override;
    INode* createNodeAtPoint(const double* point) override;
    INode* createHardlineNode(int id, const double* point) override;
    IHardPoint* createHardPoint(int hardPointId, const double* point) override;
    int deleteNode(INode* node) override;
    int deleteElement(IElement* element) override;
    void reserveNodes(int count) override;
    void reserveElements(int count) override;
    NodeList* getNodeList() override { return &m_zNodes; }
    MeshElementList* getElementList() override { return &m_zElements; }
    int queryNumBounds() const override;
    int queryBoundingGeometries(IMeshGeometry** out) const override;

    // Only in the base.
    // Batches (see CFemFactory::createNodesAtPoints and createTetras), timed
    // once each; the answers are the numbers made.  A mesh geometry that
    // lists its nodes or elements lists the batch too.
    virtual size_t createNodes(size_t count, const double* xyz, INode** out);
    virtual size_t createTetras(size_t count, const int32_t* corners, INode* const* table, IElement** out);
    virtual IElement* createPyramid(INode* const* nodes);
    virtual INode* createNodeWithId(int id, double x, double y, double z);
    virtual INode* createDropMidNode(const double* point);
    virtual IHardPoint* createHardPointWithIds(int hardPointId, int nodeId, const double* point);
    virtual ISoftPoint* createSoftPoint(int id, const double* point);

protected:
    NodeList m_zNodes;
    MeshElementList m_zElements;

private:
    int m_iDimension;

public:
    // Empties the own node and element lists.
    void forgetMesh() override {
        if (NodeList* pzNodes = getNodeList())
            pzNodes->clear();
        if (MeshElementList* pzElements = getElementList())
            pzElements->clear();
    }
};

#endif
