// Consistency check of the dependency records of target-dependent faces:
// no edge both a master and a target, and one master edge per target edge.
#include <map>
#include <set>
#include <vector>

#include "CAppWorkSpace.h"
#include "ERROR_assertion.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorFaceDependencyRecord.h"
#include "qorReportChannels.h"
#include "qorSurfaceDependencyMesher.h"

namespace {

// Edges are told apart by id, not by address, so the log lists them in the same order on each run.
struct EdgeIdLess {
    bool operator()(const IMeshEdge* a, const IMeshEdge* b) const { return a->queryId() < b->queryId(); }
};

using EdgeSet = std::set<IMeshEdge*, EdgeIdLess>;

}  // namespace

// Gathers the edge pairs of all the faces first and judges them afterwards, so that a conflict
// between two faces is found as well as one within a face. An empty list is consistent.
bool qorSurfaceDependencyMesher::checkFaceDependencies(const std::vector<IMeshFace*>& faces)
{
    if (faces.empty())
        return true;
    CAppWorkSpace* workspace = CAppWorkSpace::getInstance();
    EdgeSet masters;
    EdgeSet targets;
    std::map<IMeshEdge*, EdgeSet, EdgeIdLess> mastersOfTarget;
    qorFaceDependency dependency;
    for (IMeshFace* face : faces) {
        if (face == nullptr)
            continue;
        int n = 0;
        // n also bounds the reads from the pair arrays below.
        const bool dependent = isTargetDependentFace(face, &n);
        if (MACH__checking_level.value() != 0 && !dependent)
            ERROR_assertion_failed("mesh3d/ind/qorSurfaceDependencyMesher", __LINE__, "true == bIsTargetDependentFace");
        dependency.readFrom(face, n, true);
        const QOR_TzFaceDependency& record = dependency.record();
        // Records in mapping mode take no part in the edge checks.
        if (record.bMappingMode)
            continue;
        if (MACH__checking_level.value() != 0 && record.iTargetFaceId != face->queryAppId())
            ERROR_assertion_failed("mesh3d/ind/qorSurfaceDependencyMesher", __LINE__,
                                   "zFaceDependency.iTargetFaceId == pTargetMeshFace->appFaceId()");
        if (workspace == nullptr || record.piMasterEdgeIds == nullptr)
            continue;
        // Only the entries the arrays hold are read, whatever the record says.
        const int pairs = record.iNumEdgePairs < n ? record.iNumEdgePairs : n;
        // With 4 pairs in the record and n = 3, three are read; a negative count reads none.
        for (int i = 0; i < pairs; ++i) {
            IMeshEdge* master = workspace->findMeshEdge(record.piMasterEdgeIds[i]);
            IMeshEdge* target = workspace->findMeshEdge(record.piTargetEdgeIds[i]);
            // A pair with an edge the workspace does not find is left out of both checks.
            if (master == nullptr || target == nullptr)
                continue;
            masters.insert(master);
            targets.insert(target);
            // Being a set, this counts a pair repeated by several records once.
            mastersOfTarget[target].insert(master);
        }
    }
    bool consistent = true;
    std::vector<IMeshEdge*> both;
    // If one face maps edge 5 to 7 and another maps 7 to 9, edge 7 is in both sets and is
    // reported.
    for (IMeshEdge* edge : masters)
        if (targets.count(edge) != 0)
            both.push_back(edge);
    if (!both.empty()) {
        qorLogPrintf(" Warning : Failed Cyclic dependency : an edge cannot be both a source and a target (else the "
                     "order of meshing the faces is critical) \n");
        qorLogPrintf(" Warning : Failed - list of edges that are both source and target in the surface dependency "
                     "definition : \n");
        for (size_t i = 0; i < both.size(); ++i) {
            qorLogPrintf("  %d", both[i]->queryAppId());
            // Breaks the list after every fifth id.
            if ((i + 1) % 5 == 0)
                qorLogPrintf("\n");
        }
        qorLogPrintf("\n");
        // No return yet, so one call reports both kinds of fault.
        consistent = false;
    }
    for (const auto& [target, mastersOfThis] : mastersOfTarget) {
        // A target edge 7 with masters 5 and 6 fails here; a single master is the rule.
        if (mastersOfThis.size() <= 1)
            continue;
        qorLogPrintf(" Warning : Failed one to one invariant - Target Edge : %d has %d Master Edges : ",
                     target->queryAppId(), static_cast<int>(mastersOfThis.size()));
        for (IMeshEdge* master : mastersOfThis)
            qorLogPrintf(" %d", master->queryAppId());
        qorLogPrintf("\n");
        consistent = false;
    }
    return consistent;
}
