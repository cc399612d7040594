// Solid elements: tetrahedron, pyramid, pentahedron (wedge) and hexahedron
// of order 1 or 2.  Their element faces live in one table per class keyed by
// the element; element edges are found through the faces.
#ifndef CSOLIDELEMENT_H
#define CSOLIDELEMENT_H

#include <cstddef>

#include "AElement.h"

using EdgeCorners = int[2];

class CSolidElement : public AElement {
public:
    // First order, with as many nodes from the array as the type has corners.
    CSolidElement(int id, int type, INode* const* nodes);

    std::vector<INode*> queryKeyNodeVector() const override;
    int queryKeyNodes(INode** out) const override;
    int queryDimension() const override { return 3; }
    int queryElementFaceNodes(IElementFace* face, int option, INode** out) const override;
    int queryFaceNodes(int faceIndex, int reversed, INode** out) const override;
    int queryNumElementFaces() const override;
    int queryElementFaces(IElementFace** out) const override;
    int queryNumEdges() const override;
    int queryElementEdges(IElementEdge** out) const override;
    void setFlag2() override { m_iFlags |= 0x04; }
    void setFlag3() override { m_iFlags |= 0x08; }
    int computeJacobian(double& minimum, double& ratio) override;
    void accept(IElementVisitor* visitor) override;
    void setElementFaces(IElementFace* const* faces) override;
    void forgetElementFace(IElementFace* face) override;
    void detachFromElementFaces() override;

    // Signed volume of the element (corners first to the element formula).
    virtual double computeVolume();
    // Jacobian acceptance of the element in host order (the host's element
    // support decides when there is one).
    bool isJacobianAcceptable(double limit, bool flag);

protected:
    // Number of faces and element edges, and the corner pairs of the edges
    // in reporting order.
    virtual int faceCount() const = 0;
    virtual int edgeCount() const = 0;
    virtual const EdgeCorners* edgeTable() const = 0;
    // The class's face table entry of this element (faceCount entries), or
    // null; `create` makes an empty one.
    virtual IElementFace** faceEntry(bool create) const = 0;
    virtual void eraseFaceEntry() = 0;
};

class CTetra : public CSolidElement {
public:
    CTetra(int id, INode* const* nodes);
    ~CTetra() override;
    // Collapse ratio (first) and height ratio (second) of the corners.
    int computeTetraMeasures(double& first, double& second) override;

protected:
    int faceCount() const override { return 4; }
    int edgeCount() const override { return 6; }
    const EdgeCorners* edgeTable() const override;
    IElementFace** faceEntry(bool create) const override;
    void eraseFaceEntry() override;
};

class CPyramid : public CSolidElement {
public:
    CPyramid(int id, INode* const* nodes);
    ~CPyramid() override;

protected:
    int faceCount() const override { return 5; }
    int edgeCount() const override { return 8; }
    const EdgeCorners* edgeTable() const override;
    IElementFace** faceEntry(bool create) const override;
    void eraseFaceEntry() override;
};

class CPenta : public CSolidElement {
public:
    CPenta(int id, INode* const* nodes);
    ~CPenta() override;

protected:
    int faceCount() const override { return 5; }
    int edgeCount() const override { return 9; }
    const EdgeCorners* edgeTable() const override;
    IElementFace** faceEntry(bool create) const override;
    void eraseFaceEntry() override;
};

class CHexa : public CSolidElement {
public:
    CHexa(int id, INode* const* nodes);
    ~CHexa() override;

protected:
    int faceCount() const override { return 6; }
    int edgeCount() const override { return 12; }
    const EdgeCorners* edgeTable() const override;
    IElementFace** faceEntry(bool create) const override;
    void eraseFaceEntry() override;
};

// Number of elements holding an entry in the face table of a solid class
// (neutral type 3 tetrahedron, 4 hexahedron, 6 pentahedron, 7 pyramid; 0 for
// any other type).  The first call of each type creates that table; the
// library creates all four when it is loaded.
std::size_t solidFaceTableSize(int neutralType);

#endif
