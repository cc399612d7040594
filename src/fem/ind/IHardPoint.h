// A node at a prescribed hard point.  queryId is the library's hard-point
// id, queryAppId the host's id of the point; the node itself is reached by
// dynamic_cast to INode.
#ifndef IHARDPOINT_H
#define IHARDPOINT_H

#include <utility>

class IMeshEdge;
class IMeshFace;
class IMeshVertex;

class IHardPoint {
public:
    virtual ~IHardPoint() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    // Records the mesh entity the point was placed on, with a value; an
    // entity already recorded keeps its value.
    virtual void addEntityUse(IMeshEdge* entity, int value) = 0;
    // The first recorded entity (in address order) that lies on the face
    // other than through its node, with its value; (null, 0) when none.
    virtual void findEntityUseOnFace(std::pair<IMeshEdge*, int>& use, IMeshFace* face) const = 0;

    // Flanking pairs: the two vertices placed at the influence distance of
    // the point's local size on either side of it on one face.  Stored as
    // ids, smaller first, each pair once; nothing when either is null.
    virtual void addFlankingPair(IMeshVertex* first, IMeshVertex* second) = 0;
    // The first flanking pair whose two vertices both lie on the face; both
    // null when there is none.
    virtual void queryPartnerPair(IMeshVertex** first, IMeshVertex** second, IMeshFace* face) const = 0;
};

#endif
