// Element faces: a ring of element edges (one edge for a beam) and up to
// four elements that use it.
#ifndef CELEMENTFACE_H
#define CELEMENTFACE_H

#include "IElementFace.h"
#include "qorEntityPool.h"

class CElementFace : public IElementFace {
public:
    // Stores the given edges (duplicates skipped, at most four) and
    // registers the face with each of them.
    CElementFace(int id, int count, IElementEdge* const* edges);
    ~CElementFace() override = default;
    CElementFace(const CElementFace&) = delete;
    QOR_POOLED_OBJECT
    CElementFace& operator=(const CElementFace&) = delete;

    int release(bool deleteUnusedEdges) override;
    int queryId() const override { return m_iId; }
    int queryLabel() const override { return m_iId; }
    int queryNumElementEdges() const override;
    int getElementEdges(IElementEdge** out) const override;
    int addElement(IElement* element) override;
    void removeElement(IElement* element) override;
    int queryNumElements() const override;
    int getElements(IElement** out) const override;
    std::vector<IElement*> queryElements() const override;
    int queryNumSides() const override { return queryNumElementEdges(); }
    int getCornerNodes(INode** out) const override;
    int queryNumNodes() const override;
    int getNodes(INode** out) const override;
    int getElementNodesOnFace(IElement* element, INode** out) override;
    int getNodeCoordinates(double* out) const override;
    int getNodeCoordinatesCopy(double* out) const override { return getNodeCoordinates(out); }
    IElementEdge* queryCommonElementEdge(const IElementFace* other) const override;
    int queryMidNodeMask() const override;
    double queryFaceValue() const override { return -2.2250738585072014e-308; }

    // When no element uses the face, takes it off each of its edges.
    void detachFromElementEdges();

private:
    int m_iId;
    IElement* m_apElements[4] = {nullptr, nullptr, nullptr, nullptr};
    IElementEdge* m_apEdges[4] = {nullptr, nullptr, nullptr, nullptr};
};

#endif
