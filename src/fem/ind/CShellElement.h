// Shell elements (triangles and quadrilaterals) and beam elements (two-node
// lines).  Each owns one element face: a shell's face is the ring of its
// element edges, a beam's face holds its single element edge.
#ifndef CSHELLELEMENT_H
#define CSHELLELEMENT_H

#include "AElement.h"

class CShellElement : public AElement {
public:
    // 3 nodes make a triangle, 4 a quadrilateral (order 1); any other count
    // leaves the type unknown and the order 0.  The element lists itself on
    // the face (when given).
    CShellElement(int id, IElementFace* face, int nodeCount, INode* const* nodes);
    ~CShellElement() override;

    std::vector<INode*> queryKeyNodeVector() const override;
    // The same nodes as queryKeyNodeVector, without a list on the heap.
    int queryKeyNodes(INode** out) const override;
    int queryNumElementFaces() const override { return m_pzFace ? 1 : 0; }
    int queryElementFaces(IElementFace** out) const override;
    int queryNumEdges() const override;
    int queryElementEdges(IElementEdge** out) const override;
    int queryDimension() const override { return 2; }
    int replaceNode(INode* oldNode, INode* newNode) override;
    void raiseOrderFromMidNodes() override;
    void setFlag0() override { m_iFlags |= 0x01; }
    void setFlag1() override { m_iFlags |= 0x02; }
    void setFlag4() override { m_iFlags |= 0x10; }
    IElementEdge* queryCommonElementEdge(const IElement* other) const override;
    // Shell metric by code (1 grade, 2 skew or smallest angle, 3 warp,
    // 4 taper, 5 edge-length ratio, 6 Jacobian ratio, 7 corner angles);
    // values has room for 4: the value, then the shortest edge and longest
    // edge (code 5) and the largest angle (code 7).
    int checkQuality(int metric, double* values) override;
    // checkQuality in two steps, for a caller that asks several metrics of
    // one element: the node coordinates (up to 8 nodes, a missing node as
    // the origin; answers the node count), then a metric on them.
    int gatherCoordinates(double xyz[24]) const;
    static int checkQualityAt(int metric, int nodeCount, const double* xyz, double* values);
    int computeJacobian(double& minimum, double& ratio) override;
    // computeJacobian on coordinates gatherCoordinates returned: the same
    // values for a first-order element of at most 8 nodes, all present (its
    // nodes need no reordering); false, with nothing written, otherwise.
    bool computeJacobianAt(int nodeCount, const double* xyz, double& minimum, double& ratio) const;
    void accept(IElementVisitor* visitor) override;
    void setElementFaces(IElementFace* const* faces) override;
    void forgetElementFace(IElementFace* face) override;
    void detachFromElementFaces() override;

    CShellElement* getPairedTria() const { return m_pzPairedTria; }
    void setPairedTria(CShellElement* triangle) { m_pzPairedTria = triangle; }
    // For a quadrilateral split into the two triangles of a paired
    // neighbour: 1 or 2 naming the diagonal through the given corner's
    // parity, 0 when there is nothing to answer.
    int querySplitDiagonal(INode* corner, int count, IElement* const* elements) const;

private:
    IElementFace* m_pzFace;
    CShellElement* m_pzPairedTria = nullptr;
};

class CBeamElement : public AElement {
public:
    CBeamElement(int id, IElementFace* face, INode* const* nodes);
    ~CBeamElement() override;

    std::vector<INode*> queryKeyNodeVector() const override;
    int queryNumElementFaces() const override { return m_pzFace ? 1 : 0; }
    int queryElementFaces(IElementFace** out) const override;
    int queryNumEdges() const override;
    int queryElementEdges(IElementEdge** out) const override;
    int queryDimension() const override { return 1; }
    void accept(IElementVisitor* visitor) override;
    void setElementFaces(IElementFace* const* faces) override;
    void forgetElementFace(IElementFace* face) override;
    void detachFromElementFaces() override;

private:
    IElementFace* m_pzFace;
};

#endif
