// A clan: the super edges (sides of mapped faces) that are tied together
// through opposite sides and shared sides and therefore carry one common
// interval count.  The clan does not own its members; each member records
// the clan's id (ISuperMeshEdge::setClanId).  The mesh database files clans
// by id and owns them.
//
// A member's kind is its interval status (ISuperMeshEdge::queryIntervalStatus):
// 0 nothing fixed, 1 meshed, 3 frozen, 4 some frozen or meshed, 5 counted,
// 6 some counted.  Walks over the members go in ascending key order (the
// member's id).  queryId is 0 or less while no id was given; every other
// operation fails with code 3 unless the implementation answers it.
#ifndef ISUPERMESHEDGECLAN_H
#define ISUPERMESHEDGECLAN_H

#include <vector>

#include "qor_error.h"

class IMeshEdge;
class ISoftPoint;
class ISuperMeshEdge;

using SuperEdgeSequence = std::vector<ISuperMeshEdge*>;

class ISuperMeshEdgeClan {
public:
    virtual ~ISuperMeshEdgeClan() = default;
    virtual int queryId() const = 0;

    // Member counts and the counters filled by computeIntervalRange.
    virtual int queryNumMembers() { QOR_NOT_YET_BUILT(); }
    // Members of kind 4, of kind 5 (statuses recomputed).
    virtual int queryNumPartlyFixedMembers() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumCountedMembers() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumPartlySharing() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumShorterSharing() { QOR_NOT_YET_BUILT(); }
    virtual int queryAuxCount1() { QOR_NOT_YET_BUILT(); }
    virtual int queryAuxCount2() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumPairedMembers() { QOR_NOT_YET_BUILT(); }
    virtual void setNumPartlySharing(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual void setNumShorterSharing(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual void setAuxCount1(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual void setAuxCount2(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual void setNumPairedMembers(int /*n*/) { QOR_NOT_YET_BUILT(); }

    // Membership.  getMembers copies the members in key order into out
    // (sized from queryNumMembers) and answers their number.  addMember
    // answers 0, or the id of the clan the side already belongs to (nothing
    // added); removeMember answers 0, or 1 for null or a side that is not a
    // member.
    virtual int getMembers(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int addMember(ISuperMeshEdge* /*superEdge*/) { QOR_NOT_YET_BUILT(); }
    virtual int removeMember(ISuperMeshEdge* /*superEdge*/) { QOR_NOT_YET_BUILT(); }

    // The governing member (its count governs the clan) and the sweep source.
    // setGoverningEdge answers 1 for null or a side that is not a member.
    virtual int setGoverningEdge(ISuperMeshEdge* /*superEdge*/) { QOR_NOT_YET_BUILT(); }
    // The stored governing member, else chosen and stored.
    virtual ISuperMeshEdge* chooseGoverningEdge() { QOR_NOT_YET_BUILT(); }
    virtual void setSweepSource(ISuperMeshEdge* /*superEdge*/) { QOR_NOT_YET_BUILT(); }
    // The stored governing member, else the choice without storing it.
    virtual ISuperMeshEdge* findGoverningEdge() { QOR_NOT_YET_BUILT(); }
    virtual ISuperMeshEdge* querySweepSource() { QOR_NOT_YET_BUILT(); }
    // Fills the counters, the clan kind and the admissible count range.
    virtual void computeIntervalRange() { QOR_NOT_YET_BUILT(); }
    // Partly sharing, shorter sharing, aux 1, aux 2 into the non-null outputs.
    virtual void queryCounts(int* /*partly*/, int* /*shorter*/, int* /*aux1*/, int* /*aux2*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual ISuperMeshEdge* queryGoverningEdge() { QOR_NOT_YET_BUILT(); }
    // Every member leaves the clan and the member set is emptied; 0.
    virtual int clearMembers() { QOR_NOT_YET_BUILT(); }

    // Kind, admissible range and the clan's interval count (not positive:
    // unresolved; 999: the sizes cannot be met).
    virtual int queryClanKind() { QOR_NOT_YET_BUILT(); }
    virtual void setClanKind(int /*kind*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryMinIntervals() { QOR_NOT_YET_BUILT(); }
    virtual void setMinIntervals(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryMaxIntervals() { QOR_NOT_YET_BUILT(); }
    virtual void setMaxIntervals(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumIntervals() { QOR_NOT_YET_BUILT(); }
    virtual void setNumIntervals(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual void resetIntervals(int /*mode*/) { QOR_NOT_YET_BUILT(); }
    // Members whose interval sum differs from the clan's count; out may be
    // null (count only) or hold queryNumMembers entries.
    virtual void getDeviatingMembers(int* /*count*/, ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void imposeNumIntervals() { QOR_NOT_YET_BUILT(); }
    // The registered clans of the sides sharing mesh edges with the given
    // member (every member for null); out may be null (count only) or hold
    // queryNumNeighbourClans entries.
    virtual void getNeighbourClans(ISuperMeshEdge* /*superEdge*/, int* /*count*/, ISuperMeshEdgeClan** /*out*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryNumNeighbourClans() { QOR_NOT_YET_BUILT(); }
    virtual bool hasSingleOpenMemberBesides(ISuperMeshEdge* /*superEdge*/) { QOR_NOT_YET_BUILT(); }

    // Interior vertices carried between members by fractions.
    // collectMappedParameters needs room for queryNumInteriorVertices values.
    virtual int collectMappedParameters(double* /*fractions*/) { QOR_NOT_YET_BUILT(); }
    virtual int mapInteriorVertices() { QOR_NOT_YET_BUILT(); }
    virtual int insertMappedVertices(int /*count*/, const double* /*fractions*/) { QOR_NOT_YET_BUILT(); }
    virtual int mapVertex(ISoftPoint* /*point*/) { QOR_NOT_YET_BUILT(); }
    // Interior vertices projected across the strip of faces, and swept from
    // the sweep source; 0 on success, 1 on failure.
    virtual int projectInteriorVertices() { QOR_NOT_YET_BUILT(); }
    virtual int sweepInteriorVertices() { QOR_NOT_YET_BUILT(); }

    virtual ISuperMeshEdge* findMemberWithMostEdges() { QOR_NOT_YET_BUILT(); }
    virtual void orientMembers() { QOR_NOT_YET_BUILT(); }
    virtual void setReferenceSense(int /*sense*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryReferenceSense() { QOR_NOT_YET_BUILT(); }
    virtual void setVertexMapState(int /*state*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryVertexMapState() { QOR_NOT_YET_BUILT(); }
    virtual void setInteriorProjected(bool /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isInteriorProjected() { QOR_NOT_YET_BUILT(); }
    virtual void setInteriorSwept(bool /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isInteriorSwept() { QOR_NOT_YET_BUILT(); }
    virtual bool hasMultiEdgeMember() { QOR_NOT_YET_BUILT(); }
    // The members' mesh edge with the shortest geometry edge, and its length
    // (the largest finite double for an empty clan).
    virtual IMeshEdge* findShortestMeshEdge() { QOR_NOT_YET_BUILT(); }
    virtual double queryShortestMeshEdgeLength() { QOR_NOT_YET_BUILT(); }
    // A count frozen for the clan; counts only when positive.
    virtual void setFrozenIntervals(int /*n*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasFrozenIntervals() { QOR_NOT_YET_BUILT(); }
    virtual int queryFrozenIntervals() { QOR_NOT_YET_BUILT(); }
    virtual void setMappingTolerance(double /*tolerance*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryMappingTolerance() { QOR_NOT_YET_BUILT(); }
    virtual double computeMappingTolerance() { QOR_NOT_YET_BUILT(); }
    virtual bool areAllMembersSettled() { QOR_NOT_YET_BUILT(); }
    // 1 first direction, 2 second direction, 0 neither.
    virtual int classifyMembersByDirection() { QOR_NOT_YET_BUILT(); }
    // Origin: formed on a virtual face, or on a face carrying the block mark.
    virtual void markFromVirtualFace() { QOR_NOT_YET_BUILT(); }
    virtual bool hasSpecialOrigin() { QOR_NOT_YET_BUILT(); }
    virtual void markFromBlockMarkedFace() { QOR_NOT_YET_BUILT(); }
    virtual bool isFromBlockMarkedFace() { QOR_NOT_YET_BUILT(); }
    virtual bool findDominantOfTwo(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    // The strip of members through start (side, opposite, twin, opposite,
    // ...) from one end to the other; startIndex is start's place in it.
    virtual bool getSimpleSequence(ISuperMeshEdge* /*start*/, SuperEdgeSequence& /*sequence*/, int* /*startIndex*/)
    {
        QOR_NOT_YET_BUILT();
    }
    // The longest / shortest member into out and its length (null, 0.0 when
    // empty).
    virtual double findLongestMember(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual double findShortestMember(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool isSweepCandidate() { QOR_NOT_YET_BUILT(); }
    virtual bool findMemberWithFlaggedEdge(ISuperMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual ISuperMeshEdge* findMemberOnSweepSourceFace() { QOR_NOT_YET_BUILT(); }

    // Merging: every member of other moves here; other stays filed, empty.
    virtual int mergeClan(ISuperMeshEdgeClan* /*other*/) { QOR_NOT_YET_BUILT(); }
};

#endif
