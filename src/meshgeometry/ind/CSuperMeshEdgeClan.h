// The clan of super edges that share one interval count, the passes over
// all clans of the mesh database, and the data of the interior-vertex
// projection and sweep.
//
// A clan is made only by the mesh-geometry factory, which files it in the
// mesh database (its owner).  It keeps its members by key (the member's id,
// or the member count + 1 for a side without id) and never owns them.
#ifndef CSUPERMESHEDGECLAN_H
#define CSUPERMESHEDGECLAN_H

#include <array>
#include <map>
#include <set>
#include <vector>

#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"

class IMeshFace;

class CSuperMeshEdgeClan : public ISuperMeshEdgeClan {
public:
    // Takes the next clan id of the mesh database and the non-null sides
    // that belong to no clan yet.
    CSuperMeshEdgeClan(int count, ISuperMeshEdge* const* superEdges);
    ~CSuperMeshEdgeClan() override;
    CSuperMeshEdgeClan(const CSuperMeshEdgeClan&) = delete;
    CSuperMeshEdgeClan& operator=(const CSuperMeshEdgeClan&) = delete;

    int queryId() const override { return m_iId; }
    int queryNumMembers() override;
    int queryNumPartlyFixedMembers() override;
    int queryNumCountedMembers() override;
    int queryNumPartlySharing() override { return m_iNumPartlySharing; }
    int queryNumShorterSharing() override { return m_iNumShorterSharing; }
    int queryAuxCount1() override { return m_iAuxCount1; }
    int queryAuxCount2() override { return m_iAuxCount2; }
    int queryNumPairedMembers() override { return m_iNumPairedMembers; }
    void setNumPartlySharing(int n) override { m_iNumPartlySharing = n; }
    void setNumShorterSharing(int n) override { m_iNumShorterSharing = n; }
    void setAuxCount1(int n) override { m_iAuxCount1 = n; }
    void setAuxCount2(int n) override { m_iAuxCount2 = n; }
    void setNumPairedMembers(int n) override { m_iNumPairedMembers = n; }

    int getMembers(ISuperMeshEdge** out) override;
    int addMember(ISuperMeshEdge* superEdge) override;
    int removeMember(ISuperMeshEdge* superEdge) override;
    int setGoverningEdge(ISuperMeshEdge* superEdge) override;
    ISuperMeshEdge* chooseGoverningEdge() override;
    void setSweepSource(ISuperMeshEdge* superEdge) override { m_pSweepSource = superEdge; }
    ISuperMeshEdge* findGoverningEdge() override;
    ISuperMeshEdge* querySweepSource() override { return m_pSweepSource; }
    void computeIntervalRange() override;
    void queryCounts(int* partly, int* shorter, int* aux1, int* aux2) override;
    ISuperMeshEdge* queryGoverningEdge() override { return m_pGoverningEdge; }
    int clearMembers() override;

    int queryClanKind() override { return m_iClanKind; }
    void setClanKind(int kind) override { m_iClanKind = kind; }
    int queryMinIntervals() override { return m_iMinIntervals; }
    void setMinIntervals(int n) override { m_iMinIntervals = n; }
    int queryMaxIntervals() override { return m_iMaxIntervals; }
    void setMaxIntervals(int n) override { m_iMaxIntervals = n; }
    int queryNumIntervals() override { return m_iNumIntervals; }
    void setNumIntervals(int n) override { m_iNumIntervals = n; }
    void resetIntervals(int mode) override;
    void getDeviatingMembers(int* count, ISuperMeshEdge** out) override;
    void imposeNumIntervals() override;
    void getNeighbourClans(ISuperMeshEdge* superEdge, int* count, ISuperMeshEdgeClan** out) override;
    int queryNumNeighbourClans() override;
    bool hasSingleOpenMemberBesides(ISuperMeshEdge* superEdge) override;

    int collectMappedParameters(double* fractions) override;
    int mapInteriorVertices() override;
    int insertMappedVertices(int count, const double* fractions) override;
    int mapVertex(ISoftPoint* point) override;
    int projectInteriorVertices() override;
    int sweepInteriorVertices() override;

    ISuperMeshEdge* findMemberWithMostEdges() override;
    void orientMembers() override;
    void setReferenceSense(int sense) override { m_iReferenceSense = sense; }
    int queryReferenceSense() override { return m_iReferenceSense; }
    void setVertexMapState(int state) override { m_iVertexMapState = state; }
    int queryVertexMapState() override { return m_iVertexMapState; }
    void setInteriorProjected(bool flag) override { m_bInteriorProjected = flag; }
    bool isInteriorProjected() override { return m_bInteriorProjected; }
    void setInteriorSwept(bool flag) override { m_bInteriorSwept = flag; }
    bool isInteriorSwept() override { return m_bInteriorSwept; }
    bool hasMultiEdgeMember() override;
    IMeshEdge* findShortestMeshEdge() override;
    double queryShortestMeshEdgeLength() override;
    void setFrozenIntervals(int n) override { m_iFrozenIntervals = n; }
    bool hasFrozenIntervals() override { return m_iFrozenIntervals > 0; }
    int queryFrozenIntervals() override { return m_iFrozenIntervals > 0 ? m_iFrozenIntervals : 0; }
    void setMappingTolerance(double tolerance) override { m_dMappingTolerance = tolerance; }
    double queryMappingTolerance() override { return m_dMappingTolerance; }
    double computeMappingTolerance() override;
    bool areAllMembersSettled() override;
    int classifyMembersByDirection() override;
    void markFromVirtualFace() override { m_iOrigin = 1; }
    bool hasSpecialOrigin() override { return m_iOrigin != 0; }
    void markFromBlockMarkedFace() override { m_iOrigin = 2; }
    bool isFromBlockMarkedFace() override { return m_iOrigin == 2; }
    bool findDominantOfTwo(ISuperMeshEdge** out) override;
    bool getSimpleSequence(ISuperMeshEdge* start, SuperEdgeSequence& sequence, int* startIndex) override;
    double findLongestMember(ISuperMeshEdge** out) override;
    double findShortestMember(ISuperMeshEdge** out) override;
    bool isSweepCandidate() override;
    bool findMemberWithFlaggedEdge(ISuperMeshEdge** out) override;
    ISuperMeshEdge* findMemberOnSweepSourceFace() override;
    int mergeClan(ISuperMeshEdgeClan* other) override;
    void setFaceAppId(int appId) override { m_iFaceAppId = appId; }
    int queryFaceAppId() override { return m_iFaceAppId; }

    // Interior vertices of all members: each member's mesh edges - 1.
    virtual int queryNumInteriorVertices();

    // Seeds every clan of the mesh database (the arguments are not used):
    // carries interior vertices between members where the meshing mode asks
    // for it and resolves the clans' counts.  0 on success, 1 when the
    // vertex mapping failed, else the last resolution's result.
    static int seedClans(int numFaces, IMeshFace** faces);

private:
    using MemberMap = std::map<int, ISuperMeshEdge*>;

    // The member's key: its id, or the member count + 1 without one.
    int keyOf(ISuperMeshEdge* superEdge) const;
    // The members in key order.
    SuperEdgeSequence members() const;
    // The governing choice; storeAndKind6 also applies the kind-6 rule and
    // stores the choice.
    ISuperMeshEdge* chooseGoverning(bool storeAndKind6);

    int m_iId = 0;
    int m_iFaceAppId = 0;
    int m_iNumMembers = 0;
    int m_iNumPartlySharing = 0;
    int m_iNumShorterSharing = 0;
    int m_iAuxCount1 = 0;
    int m_iAuxCount2 = 0;
    int m_iNumPairedMembers = 0;
    int m_iMinIntervals = 0;
    int m_iMaxIntervals = 0;
    int m_iNumIntervals = 0;
    int m_iReferenceSense = 0;
    int m_iVertexMapState = -1;
    bool m_bInteriorProjected = false;
    bool m_bInteriorSwept = false;
    int m_iFrozenIntervals = -1;
    MemberMap m_zMembers;
    ISuperMeshEdge* m_pGoverningEdge = nullptr;
    ISuperMeshEdge* m_pSweepSource = nullptr;
    int m_iClanKind = -1;
    double m_dMappingTolerance = 0.0;
    int m_iOrigin = 0;
};

// ---- membership and the registry of the mesh database

// Of two clans to merge, the one that keeps the members (null when either
// is null).
ISuperMeshEdgeClan* chooseSurvivingClan(ISuperMeshEdgeClan* a, ISuperMeshEdgeClan* b);
// Removes (and destroys) every filed clan without members.
void deleteEmptySuperMeshEdgeClans();
// Empties and removes every filed clan that has members; empty clans stay.
void deleteAllSuperMeshEdgeClans();

// ---- interval resolution

// Resolves the clan's count and hands it to the members: 0, or 1 when the
// clan has no governing member.
int resolveClanIntervals(ISuperMeshEdgeClan* clan);
// The same for a clan whose members take the governing side's nodes.
int resolveSweptClanIntervals(ISuperMeshEdgeClan* clan);
// Reorders members along the strip from the governing member; unchanged
// unless every member is placed.
void orderMembersForSweep(ISuperMeshEdgeClan* clan, SuperEdgeSequence& members);
// The neighbouring prescribed clan with the smallest positive maximum below
// the clan's own, or null.
ISuperMeshEdgeClan* findSmallerNeighbourClan(ISuperMeshEdgeClan* clan);
// The next unresolved clan of the mesh database to resolve, or null.
ISuperMeshEdgeClan* pickNextClanToResolve();

// ---- simple sequence and sweep candidacy

// Every step of the sequence is at least ratio times as long as the gap
// between the step's side and the next.
bool checkSequenceSpacing(const SuperEdgeSequence& sequence, double ratio);

// ---- passes over all clans

enum class ClanVertexPass { Projection = 0, Mapping = 1 };

int projectClanVertices(std::vector<ISuperMeshEdgeClan*>& clans, ClanVertexPass mode);
int prepareSweepSources(std::vector<ISuperMeshEdgeClan*>& clans);
// Carries the soft points start .. end - 1 of the list to the other members
// of a clan of the sides that do not record them yet.
void propagateSoftPoints(int start, int end, std::vector<ISoftPoint*>& softPoints);
void adjustFreeMapClanMembers();
int resolveFreeMapClans(int numFaces, IMeshFace** faces);
ISuperMeshEdgeClan* pickClanWithMostFirstDirectionMembers();
// The mean of the first-direction members' target counts (or the smaller of
// the largest target and the smallest maximum when many members cannot
// reach the largest) becomes the clan's count.
void resolveClanByMean(ISuperMeshEdgeClan* clan);
void reconcileAdjustedMemberCounts();
int reimposeDeviatingClans(int numFaces, IMeshFace** faces);
int reimposeFrozenClans(int numFaces, IMeshFace** faces);

// ---- interior-vertex projection

struct SMEProjCandidate {
    int own = 0;                     // 1 for a vertex of the member itself
    double fraction = 0.0;           // along the member's own direction
    std::array<double, 3> point{};
};

struct SMEVertProjData {
    double tolerance = 0.0;
    std::vector<SMEProjCandidate> candidates;
    std::vector<std::set<int>> groups;
    std::vector<int> selected;
};

using VertProjDataMap = std::map<ISuperMeshEdge*, SMEVertProjData, ISuperMeshEdge::Less>;

bool getCandidateVertProjPtData(ISuperMeshEdge* member, VertProjDataMap& data);
bool selectProjectedVertices(VertProjDataMap& data);

// ---- interior-vertex sweep

struct SMESweepData {
    bool isSource = false;
    double tolerance = 0.0;
    std::vector<double> fractions;
    std::vector<std::array<double, 3>> points;
    std::vector<std::pair<double, std::array<double, 3>>> records;
};

using SweepDataMap = std::map<ISuperMeshEdge*, SMESweepData, ISuperMeshEdge::Less>;
using SweepRowFlags = std::vector<bool>;

void buildSweepData(const SuperEdgeSequence& sequence, SweepDataMap& data);
bool prepareSweepSource(ISuperMeshEdge* source, SweepDataMap& data, SweepRowFlags& rows);
void carryRows(ISuperMeshEdge* from, ISuperMeshEdge* to, const SweepRowFlags& rows, SweepDataMap& data);
// Every quadrilateral between the rows of consecutive sides has its corner
// angles within [angleRange[0], angleRange[1]] degrees.
bool checkRowQuads(const SuperEdgeSequence& sequence, const SweepDataMap& data, const double angleRange[2]);

#endif
