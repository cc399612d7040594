// A mesh vertex: the mesh-geometry object of one geometry vertex (or a
// clone of one, or a virtual vertex on a node).  queryId is the workspace
// id (0 or negative for virtual vertices), queryAppId the host id of the
// geometry vertex, queryDisplayId the label the host shows for it.
// Every operation is pure: each vertex class lists what it does not build yet.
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
    virtual IMeshVertex* queryClonedVertex() const = 0;
    virtual IVertex* queryGeomVertex() const = 0;

    // Node creation: each answers the existing vertex node when there is one.
    virtual INode* createNodeWithLabel(int /*label*/) = 0;
    // At the point, or at the vertex coordinates when point is null.
    virtual INode* createNode(const double* /*point*/) = 0;
    virtual INode* createCloneNode() = 0;
    virtual INode* createHardPointNode(int /*label*/) = 0;
    virtual INode* queryNode() const = 0;
    virtual INode* queryCloneNode() const = 0;

    // The edges that end at the vertex, in the order they were added.
    virtual void addEdge(IMeshEdge* /*edge*/) = 0;
    virtual void removeEdge(IMeshEdge* /*edge*/) = 0;
    virtual int queryNumEdges() const = 0;
    virtual int getEdges(IMeshEdge** /*out*/) const = 0;

    // Sizes.
    virtual int queryHostSize(double* /*size*/, double* /*second*/) = 0;
    virtual int proposeSize(double /*size*/) = 0;
    virtual bool hasHostSize() const = 0;
    virtual int querySize(double* /*size*/) = 0;

    // Frozen mesh.
    virtual bool isFrozen() = 0;
    virtual void updateFrozenStatus() = 0;
    virtual bool hasNonCollapsibleEdge() = 0;
    virtual bool hasNodeCopySlaveEdge() = 0;
    virtual void loadNodeWithLabel(int /*label*/) = 0;
    virtual void loadFrozenData() = 0;

    // A location of the caller's, kept apart from the geometry vertex.
    virtual void setLocation(const double* /*point*/) = 0;
    // Copies the location into out when one is set; answers it (or null).
    virtual const double* queryLocation(double* /*out*/) const = 0;

    virtual bool isClone() const = 0;
    virtual bool hasClone() const = 0;
    virtual bool isCloneOf(const IMeshVertex* /*vertex*/) const = 0;
    virtual double queryMinAdjacentElementLength() = 0;

    virtual int releaseNode(INode* /*node*/) = 0;
    virtual void setNode(INode* /*node*/) = 0;

    virtual double addSizeSample(const double* /*size*/) = 0;
    virtual double queryMeanSizeSample() const = 0;
    virtual int resetSizeSamples() = 0;
    virtual void setSize(const double* /*size*/) = 0;

    virtual bool isAttachedTo(const void* /*entity*/) const = 0;
    virtual void attachTo(void* /*entity*/) = 0;
    virtual void* queryAttachedEntity() const = 0;

    virtual bool isOnSingleSweepSourceFace() = 0;
    virtual bool isOnSingleSweepTargetFace() = 0;
    virtual bool isVirtual() const = 0;

    virtual void addLinkedVertex(IMeshVertex* /*vertex*/) = 0;
    virtual int queryNumLinkedVertices() const = 0;
    virtual int getLinkedVertices(IMeshVertex** /*out*/) const = 0;
    virtual void clearLinkedVertices() = 0;
    virtual void removeLinkedVertex(IMeshVertex* /*vertex*/) = 0;
    virtual void addPartnerVertex(IMeshVertex* /*vertex*/) = 0;
    virtual int queryNumPartnerVertices() const = 0;
    virtual int getPartnerVertices(IMeshVertex** /*out*/) const = 0;
    virtual void clearPartnerVertices() = 0;
    virtual void removePartnerVertex(IMeshVertex* /*vertex*/) = 0;

    virtual void queryCoordinates(double* /*xyz*/) const = 0;

    virtual void addAttachedEdge(IMeshEdge* /*edge*/) = 0;
    virtual int queryNumAttachedEdges() const = 0;
    virtual int getAttachedEdges(IMeshEdge** /*out*/) const = 0;
    virtual bool isAttachedEdge(const IMeshEdge* /*edge*/) const = 0;

    virtual bool isMarked() const = 0;
    virtual void setMarked(bool /*marked*/) = 0;

    // Pairs of vertex ids, smaller id first, each pair once.
    virtual void addVertexPair(IMeshVertex* /*a*/, IMeshVertex* /*b*/) = 0;
    // The stored pairs whose vertices lie on the face, two per pair in an
    // array the caller frees with SM_free; count 0 and null when none.
    virtual void getVertexPairs(int* /*count*/, IMeshVertex*** /*pairs*/, IMeshFace* /*face*/) = 0;

    virtual void setValue(double /*value*/) = 0;
    virtual double queryValue() const = 0;

    // Fallback split partners: the partners a block decomposition takes
    // again when a face falls back to its fallback split vertices (each
    // vertex listed once).
    virtual void addFallbackPartner(IMeshVertex* /*vertex*/) = 0;
    virtual int countFallbackPartners() const = 0;
    virtual int getFallbackPartners(IMeshVertex** /*out*/) const = 0;
    virtual void removeFallbackPartner(IMeshVertex* /*vertex*/) = 0;
};

#endif
