// A mesh vertex: the mesh-geometry object of one geometry vertex (or a
// clone of one, or a virtual vertex on a node).  queryId is the workspace
// id (0 or negative for virtual vertices), queryAppId the host id of the
// geometry vertex, queryDisplayId the label the host shows for it.
// Operations a vertex kind does not answer fail with code 3.
#ifndef IMESHVERTEX_H
#define IMESHVERTEX_H

#include "qor_error.h"

class IMeshEdge;
class IMeshFace;
class INode;
class IVertex;

class IMeshVertex {
public:
    virtual ~IMeshVertex() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryDisplayId() const = 0;
    virtual IMeshVertex* queryClonedVertex() const { QOR_NOT_YET_BUILT(); }
    virtual IVertex* queryGeomVertex() const { QOR_NOT_YET_BUILT(); }

    // Node creation: each answers the existing vertex node when there is one.
    virtual INode* createNodeWithLabel(int /*label*/) { QOR_NOT_YET_BUILT(); }
    // At the point, or at the vertex coordinates when point is null.
    virtual INode* createNode(const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* createCloneNode() { QOR_NOT_YET_BUILT(); }
    virtual INode* createHardPointNode(int /*label*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* queryNode() const { QOR_NOT_YET_BUILT(); }
    virtual INode* queryCloneNode() const { QOR_NOT_YET_BUILT(); }

    // The edges that end at the vertex, in the order they were added.
    virtual void addEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual void removeEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumEdges() const { QOR_NOT_YET_BUILT(); }
    virtual int getEdges(IMeshEdge** /*out*/) const { QOR_NOT_YET_BUILT(); }

    // Sizes.
    virtual int queryHostSize(double* /*size*/, double* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual int proposeSize(double /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasHostSize() const { QOR_NOT_YET_BUILT(); }
    virtual int querySize(double* /*size*/) { QOR_NOT_YET_BUILT(); }

    // Frozen mesh.
    virtual bool isFrozen() { QOR_NOT_YET_BUILT(); }
    virtual void updateFrozenStatus() { QOR_NOT_YET_BUILT(); }
    virtual bool hasNonCollapsibleEdge() { QOR_NOT_YET_BUILT(); }
    virtual bool hasNodeCopySlaveEdge() { QOR_NOT_YET_BUILT(); }
    virtual void loadNodeWithLabel(int /*label*/) { QOR_NOT_YET_BUILT(); }
    virtual void loadFrozenData() { QOR_NOT_YET_BUILT(); }

    // A location of the caller's, kept apart from the geometry vertex.
    virtual void setLocation(const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    // Copies the location into out when one is set; answers it (or null).
    virtual const double* queryLocation(double* /*out*/) const { QOR_NOT_YET_BUILT(); }

    virtual bool isClone() const { QOR_NOT_YET_BUILT(); }
    virtual bool hasClone() const { QOR_NOT_YET_BUILT(); }
    virtual bool isCloneOf(const IMeshVertex* /*vertex*/) const { QOR_NOT_YET_BUILT(); }
    virtual double queryMinAdjacentElementLength() { QOR_NOT_YET_BUILT(); }

    virtual int releaseNode(INode* /*node*/) { QOR_NOT_YET_BUILT(); }
    virtual void setNode(INode* /*node*/) { QOR_NOT_YET_BUILT(); }

    virtual double addSizeSample(const double* /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMeanSizeSample() const { QOR_NOT_YET_BUILT(); }
    virtual int resetSizeSamples() { QOR_NOT_YET_BUILT(); }
    virtual void setSize(const double* /*size*/) { QOR_NOT_YET_BUILT(); }

    virtual bool isAttachedTo(const void* /*entity*/) const { QOR_NOT_YET_BUILT(); }
    virtual void attachTo(void* /*entity*/) { QOR_NOT_YET_BUILT(); }
    virtual void* queryAttachedEntity() const { QOR_NOT_YET_BUILT(); }

    virtual bool isOnSingleSweepSourceFace() { QOR_NOT_YET_BUILT(); }
    virtual bool isOnSingleSweepTargetFace() { QOR_NOT_YET_BUILT(); }
    virtual bool isVirtual() const { QOR_NOT_YET_BUILT(); }

    virtual void addLinkedVertex(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumLinkedVertices() const { QOR_NOT_YET_BUILT(); }
    virtual int getLinkedVertices(IMeshVertex** /*out*/) const { QOR_NOT_YET_BUILT(); }
    virtual void clearLinkedVertices() { QOR_NOT_YET_BUILT(); }
    virtual void removeLinkedVertex(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }
    virtual void addPartnerVertex(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumPartnerVertices() const { QOR_NOT_YET_BUILT(); }
    virtual int getPartnerVertices(IMeshVertex** /*out*/) const { QOR_NOT_YET_BUILT(); }
    virtual void clearPartnerVertices() { QOR_NOT_YET_BUILT(); }
    virtual void removePartnerVertex(IMeshVertex* /*vertex*/) { QOR_NOT_YET_BUILT(); }

    virtual void queryCoordinates(double* /*xyz*/) const { QOR_NOT_YET_BUILT(); }

    virtual void addAttachedEdge(IMeshEdge* /*edge*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumAttachedEdges() const { QOR_NOT_YET_BUILT(); }
    virtual int getAttachedEdges(IMeshEdge** /*out*/) const { QOR_NOT_YET_BUILT(); }
    virtual bool isAttachedEdge(const IMeshEdge* /*edge*/) const { QOR_NOT_YET_BUILT(); }

    virtual bool isMarked() const { QOR_NOT_YET_BUILT(); }
    virtual void setMarked(bool /*marked*/) { QOR_NOT_YET_BUILT(); }

    // Pairs of vertex ids, smaller id first, each pair once.
    virtual void addVertexPair(IMeshVertex* /*a*/, IMeshVertex* /*b*/) { QOR_NOT_YET_BUILT(); }
    // The stored pairs whose vertices lie on the face, two per pair in an
    // array the caller frees with SM_free; count 0 and null when none.
    virtual void getVertexPairs(int* /*count*/, IMeshVertex*** /*pairs*/, IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }

    virtual void setValue(double /*value*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryValue() const { QOR_NOT_YET_BUILT(); }
};

#endif
