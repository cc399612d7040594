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
    virtual int queryNumMembers() = 0;
    // Members of kind 4, of kind 5 (statuses recomputed).
    virtual int queryNumPartlyFixedMembers() = 0;
    virtual int queryNumCountedMembers() = 0;
    virtual int queryNumPartlySharing() = 0;
    virtual int queryNumShorterSharing() = 0;
    virtual int queryAuxCount1() = 0;
    virtual int queryAuxCount2() = 0;
    virtual int queryNumPairedMembers() = 0;
    virtual void setNumPartlySharing(int /*n*/) = 0;
    virtual void setNumShorterSharing(int /*n*/) = 0;
    virtual void setAuxCount1(int /*n*/) = 0;
    virtual void setAuxCount2(int /*n*/) = 0;
    virtual void setNumPairedMembers(int /*n*/) = 0;

    // Membership.  getMembers copies the members in key order into out
    // (sized from queryNumMembers) and answers their number.  addMember
    // answers 0, or the id of the clan the side already belongs to (nothing
    // added); removeMember answers 0, or 1 for null or a side that is not a
    // member.
    virtual int getMembers(ISuperMeshEdge** /*out*/) = 0;
    virtual int addMember(ISuperMeshEdge* /*superEdge*/) = 0;
    virtual int removeMember(ISuperMeshEdge* /*superEdge*/) = 0;

    // The governing member (its count governs the clan) and the sweep source.
    // setGoverningEdge answers 1 for null or a side that is not a member.
    virtual int setGoverningEdge(ISuperMeshEdge* /*superEdge*/) = 0;
    // The stored governing member, else chosen and stored.
    virtual ISuperMeshEdge* chooseGoverningEdge() = 0;
    virtual void setSweepSource(ISuperMeshEdge* /*superEdge*/) = 0;
    // The stored governing member, else the choice without storing it.
    virtual ISuperMeshEdge* findGoverningEdge() = 0;
    virtual ISuperMeshEdge* querySweepSource() = 0;
    // Fills the counters, the clan kind and the admissible count range.
    virtual void computeIntervalRange() = 0;
    // Partly sharing, shorter sharing, aux 1, aux 2 into the non-null outputs.
    virtual void queryCounts(int* /*partly*/, int* /*shorter*/, int* /*aux1*/, int* /*aux2*/) = 0;
    virtual ISuperMeshEdge* queryGoverningEdge() = 0;
    // Every member leaves the clan and the member set is emptied; 0.
    virtual int clearMembers() = 0;

    // Kind, admissible range and the clan's interval count (not positive:
    // unresolved; 999: the sizes cannot be met).
    virtual int queryClanKind() = 0;
    virtual void setClanKind(int /*kind*/) = 0;
    virtual int queryMinIntervals() = 0;
    virtual void setMinIntervals(int /*n*/) = 0;
    virtual int queryMaxIntervals() = 0;
    virtual void setMaxIntervals(int /*n*/) = 0;
    virtual int queryNumIntervals() = 0;
    virtual void setNumIntervals(int /*n*/) = 0;
    virtual void resetIntervals(int /*mode*/) = 0;
    // Members whose interval sum differs from the clan's count; out may be
    // null (count only) or hold queryNumMembers entries.
    virtual void getDeviatingMembers(int* /*count*/, ISuperMeshEdge** /*out*/) = 0;
    virtual void imposeNumIntervals() = 0;
    // The registered clans of the sides sharing mesh edges with the given
    // member (every member for null); out may be null (count only) or hold
    // queryNumNeighbourClans entries.
    virtual void getNeighbourClans(ISuperMeshEdge* /*superEdge*/, int* /*count*/, ISuperMeshEdgeClan** /*out*/) = 0;
    virtual int queryNumNeighbourClans() = 0;
    virtual bool hasSingleOpenMemberBesides(ISuperMeshEdge* /*superEdge*/) = 0;

    // Interior vertices carried between members by fractions.
    // collectMappedParameters needs room for queryNumInteriorVertices values.
    virtual int collectMappedParameters(double* /*fractions*/) = 0;
    virtual int mapInteriorVertices() = 0;
    virtual int insertMappedVertices(int /*count*/, const double* /*fractions*/) = 0;
    virtual int mapVertex(ISoftPoint* /*point*/) = 0;
    // Interior vertices projected across the strip of faces, and swept from
    // the sweep source; 0 on success, 1 on failure.
    virtual int projectInteriorVertices() = 0;
    virtual int sweepInteriorVertices() = 0;

    virtual ISuperMeshEdge* findMemberWithMostEdges() = 0;
    virtual void orientMembers() = 0;
    virtual void setReferenceSense(int /*sense*/) = 0;
    virtual int queryReferenceSense() = 0;
    virtual void setVertexMapState(int /*state*/) = 0;
    virtual int queryVertexMapState() = 0;
    virtual void setInteriorProjected(bool /*flag*/) = 0;
    virtual bool isInteriorProjected() = 0;
    virtual void setInteriorSwept(bool /*flag*/) = 0;
    virtual bool isInteriorSwept() = 0;
    virtual bool hasMultiEdgeMember() = 0;
    // The members' mesh edge with the shortest geometry edge, and its length
    // (the largest finite double for an empty clan).
    virtual IMeshEdge* findShortestMeshEdge() = 0;
    virtual double queryShortestMeshEdgeLength() = 0;
    // A count frozen for the clan; counts only when positive.
    virtual void setFrozenIntervals(int /*n*/) = 0;
    virtual bool hasFrozenIntervals() = 0;
    virtual int queryFrozenIntervals() = 0;
    virtual void setMappingTolerance(double /*tolerance*/) = 0;
    virtual double queryMappingTolerance() = 0;
    virtual double computeMappingTolerance() = 0;
    virtual bool areAllMembersSettled() = 0;
    // 1 first direction, 2 second direction, 0 neither.
    virtual int classifyMembersByDirection() = 0;
    // Origin: formed on a virtual face, or on a face carrying the block mark.
    virtual void markFromVirtualFace() = 0;
    virtual bool hasSpecialOrigin() = 0;
    virtual void markFromBlockMarkedFace() = 0;
    virtual bool isFromBlockMarkedFace() = 0;
    virtual bool findDominantOfTwo(ISuperMeshEdge** /*out*/) = 0;
    // The strip of members through start (side, opposite, twin, opposite,
    // ...) from one end to the other; startIndex is start's place in it.
    virtual bool getSimpleSequence(ISuperMeshEdge* /*start*/, SuperEdgeSequence& /*sequence*/, int* /*startIndex*/) = 0;
    // The longest / shortest member into out and its length (null, 0.0 when
    // empty).
    virtual double findLongestMember(ISuperMeshEdge** /*out*/) = 0;
    virtual double findShortestMember(ISuperMeshEdge** /*out*/) = 0;
    virtual bool isSweepCandidate() = 0;
    virtual bool findMemberWithFlaggedEdge(ISuperMeshEdge** /*out*/) = 0;
    virtual ISuperMeshEdge* findMemberOnSweepSourceFace() = 0;

    // Merging: every member of other moves here; other stays filed, empty.
    virtual int mergeClan(ISuperMeshEdgeClan* /*other*/) = 0;

    // The host id of the cylindrical face whose pair of sides made the
    // clan (0 when none).
    virtual void setFaceAppId(int /*appId*/) = 0;
    virtual int queryFaceAppId() = 0;
};

#endif
