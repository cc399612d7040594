// Source/target face dependencies of a meshing request: which faces are
// meshed later from a source face, the source faces that must exist first,
// the match edges between ordinary faces, and the master of a two-way
// (match-mesh-control) pair.
#include <cstring>
#include <set>
#include <unordered_set>
#include <vector>

#include "CAppWorkSpace.h"
#include "CElementEdge.h"
#include "CGeomFactory.h"
#include "CMeshGeomFactory.h"
#include "CUtilMeshFace.h"
#include "ERROR_assertion.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorMeshFaceAdjacency.h"
#include "qor/qor_records.h"

namespace {

constexpr const char* kSourceFile = "meshgeometry/ind/CUtilMeshFace";
// The dependency record handed on with a match-edge question: int 0, int 3,
// then 144 zero bytes.
constexpr int kMatchRecordInts = 2 + 144 / static_cast<int>(sizeof(int));

void check(bool ok, int line, const char* text)
{
    if (MACH__checking_level.value() != 0 && !ok)
        ERROR_assertion_failed(kSourceFile, line, text);
}

// The host's face-dependency record, read without its edge arrays.  Every
// read starts from all zeros with the coordinate-system kind at its default 3.
class FaceDependencyRecord {
public:
    FaceDependencyRecord() { reset(); }

    void reset()
    {
        std::memset(&m_zRecord, 0, sizeof(m_zRecord));
        m_zRecord.iCsysKind = 3;
    }

    // Reads the face's record from the host (through the face).
    void readFrom(IMeshFace* face)
    {
        reset();
        face->getDependencyRecord(&m_zRecord);
    }

    int sourceFaceId() const { return m_zRecord.iMasterFaceId; }
    int targetFaceId() const { return m_zRecord.iTargetFaceId; }
    bool duplicateMasterMesh() const { return m_zRecord.bDuplicateMesh; }
    bool matchMeshControl() const { return m_zRecord.bMappingMode; }

private:
    QOR_TzFaceDependency m_zRecord;
};

// Whether the host declares the face a target-dependent face.
bool isTargetDependent(IMeshFace* face)
{
    int source = 0;
    return face->queryDependencySource(&source);
}

// The host's match edge of an edge (null when it names none or the edge is
// not handed out); the dependency record passed on is int 0, int 3, zeros.
bool queryMatchEdge(IMeshEdge* edge, IMeshEdge** match)
{
    int record[kMatchRecordInts] = {};
    record[1] = 3;
    bool flag = false;
    *match = nullptr;
    return edge->queryMatchEdge(match, &flag, record);
}

// The mesh face registered under a host face id, or null.
IMeshFace* registeredFace(int hostId)
{
    CAppWorkSpace* app = CAppWorkSpace::getInstance();
    return app != nullptr ? app->findMeshFace(hostId) : nullptr;
}

// A face that the host sizes itself: point sizes, a fillet, or an explicit
// element count or size.
bool hasOwnSizing(IMeshFace* face)
{
    return CUtilMeshFace::hasNodeSizeControl(face, nullptr, nullptr) || face->isFillet() ||
           CUtilMeshFace::hasExplicitCountOrSize(face);
}

int countConstrainedEdges(IMeshFace* face)
{
    std::vector<IMeshEdge*> edges;
    return static_cast<int>(CUtilMeshFace::collectConstrainedEdges(edges, face).size());
}

struct FaceIdLess {
    bool operator()(const IMeshFace* a, const IMeshFace* b) const
    {
        const int ia = a->queryId();
        const int ib = b->queryId();
        return ia != ib ? ia < ib : a < b;
    }
};

}  // namespace

IMeshFace* CUtilMeshFace::chooseMasterFace(IMeshFace* target, IMeshFace* source)
{
    if (target == nullptr || source == nullptr)
        return nullptr;
    if (target->isFrozen())
        return target;
    if (source->isFrozen())
        return source;
    if (hasOwnSizing(target))
        return target;
    if (hasOwnSizing(source))
        return source;
    const int nTarget = countConstrainedEdges(target);
    const int nSource = countConstrainedEdges(source);
    if (nTarget == 0)
        return nSource == 0 ? target : source;
    // A tie goes to the source.
    return nSource > 0 && nSource >= nTarget ? source : target;
}

std::vector<IMeshEdge*>& CUtilMeshFace::collectConstrainedEdges(std::vector<IMeshEdge*>& out, IMeshFace* face)
{
    out.clear();
    if (face == nullptr)
        return out;
    std::vector<IMeshEdge*> edges;
    face->getEdgeVector(edges);
    out.reserve(edges.size());
    for (IMeshEdge* edge : edges) {
        if (edge == nullptr)
            continue;
        qorMeshControlRecord freeMatch;
        if (edge->isFrozen() || edge->queryMeshControl(&freeMatch) || edge->queryIntervals() > 0)
            out.push_back(edge);
    }
    return out;
}

void CUtilMeshFace::lockFaceElementEdges(IMeshFace* face)
{
    if (face == nullptr)
        return;
    for (IElementEdge* elementEdge : collectElementEdgesOfFace(face))
        addLockedElementEdge(elementEdge);
}

void CUtilMeshFace::collectTargetDependentFaces(int count, IMeshFace* faces[], std::vector<IMeshFace*>& dependentFaces,
                                                std::vector<IMeshEdge*>& matchEdges)
{
    MeshEdgeIdSet dependentEdges;
    MeshEdgeIdSet otherEdges;
    // The faces the dependent list holds, entries from before the call
    // included.
    std::unordered_set<IMeshFace*> listed(dependentFaces.begin(), dependentFaces.end());
    auto append = [&](IMeshFace* face) {
        dependentFaces.push_back(face);
        listed.insert(face);
    };

    FaceDependencyRecord record;
    std::vector<IMeshEdge*> edges;
    for (int i = 0; faces != nullptr && i < count; ++i) {
        IMeshFace* face = faces[i];
        if (face == nullptr)
            continue;
        edges.clear();
        face->getEdgeVector(edges);
        if (!isTargetDependent(face)) {
            for (IMeshEdge* edge : edges)
                if (edge != nullptr)
                    otherEdges.insert(edge);
            continue;
        }
        for (IMeshEdge* edge : edges)
            if (edge != nullptr)
                dependentEdges.insert(edge);
        // A frozen target keeps its mesh: neither listed nor swapped.
        if (face->isFrozen())
            continue;

        record.readFrom(face);
        if (!record.matchMeshControl()) {
            append(face);
            continue;
        }
        check(record.targetFaceId() == face->queryAppId(), __LINE__,
              "zFaceDependency.iTargetFaceId == pFace->appFaceId()");
        IMeshFace* source = registeredFace(record.sourceFaceId());
        IMeshFace* master = chooseMasterFace(face, source);
        if (master == source) {
            // The source stays master.  Without a registered source there is
            // nothing to list once the face itself is listed.
            if (listed.count(face) == 0)
                append(face);
            else if (source != nullptr)
                append(source);
        } else {
            // The face became master: its source is meshed from it.
            append(listed.count(source) != 0 ? face : source);
        }
    }

    // Match-edge pairs whose two edges lie on ordinary faces only.
    MeshEdgeIdSet pairs;
    for (IMeshEdge* edge : otherEdges) {
        IMeshEdge* match = nullptr;
        if (!queryMatchEdge(edge, &match))
            continue;
        if (dependentEdges.count(edge) != 0 || match == nullptr || dependentEdges.count(match) != 0)
            continue;
        pairs.insert(edge);
        pairs.insert(match);
    }
    matchEdges.insert(matchEdges.end(), pairs.begin(), pairs.end());
}

void CUtilMeshFace::createSourceFacesOfDependentFaces(std::vector<IMeshFace*>& dependentFaces)
{
    FaceDependencyRecord record;
    for (IMeshFace* face : dependentFaces) {
        if (face == nullptr)
            continue;
        record.reset();
        const bool bIsTargetDependentFace = isTargetDependent(face);
        check(true == bIsTargetDependentFace, __LINE__, "true == bIsTargetDependentFace");
        record.readFrom(face);
        check(record.targetFaceId() == face->queryAppId(), __LINE__,
              "zFaceDependency.iTargetFaceId == pTargetMeshFace->appFaceId()");
        if (registeredFace(record.sourceFaceId()) != nullptr || record.duplicateMasterMesh())
            continue;
        CGeomFactory* geometry = CGeomFactory::getInstance();
        IFace* geomFace = geometry != nullptr ? geometry->createSurface(record.sourceFaceId()) : nullptr;
        if (geomFace == nullptr)
            continue;
        // The new face registers itself.
        if (CMeshGeomFactory* factory = CMeshGeomFactory::getInstance())
            factory->createMeshSurface(geomFace, 1, 0);
    }
}

void CUtilMeshFace::collectDependentFacesOfMatchEdges(int count, IMeshFace* faces[],
                                                      std::vector<IMeshFace*>& dependentFaces,
                                                      std::vector<IMeshEdge*>& matchEdges)
{
    if (faces == nullptr || count <= 0)
        return;
    const std::vector<IMeshFace*> list(faces, faces + count);
    std::unordered_set<IMeshFace*> listedFaces(dependentFaces.begin(), dependentFaces.end());
    std::unordered_set<IMeshEdge*> listedEdges(matchEdges.begin(), matchEdges.end());
    for (IMeshEdge* edge : collectEdgesOfFaces(list)) {
        IMeshEdge* match = nullptr;
        if (edge == nullptr || !queryMatchEdge(edge, &match))
            continue;
        bool found = false;
        for (IMeshFace* face : getFacesOfEdge(edge)) {
            if (face == nullptr || !isTargetDependent(face) || face->isMeshed())
                continue;
            if (listedFaces.insert(face).second)
                dependentFaces.push_back(face);
            found = true;
        }
        if (!found && !edge->isFrozenDataLoaded() && listedEdges.insert(edge).second)
            matchEdges.push_back(edge);
    }
}

void CUtilMeshFace::removeTargetDependentFaces(int* count, IMeshFace* faces[])
{
    if (count == nullptr || faces == nullptr || *count <= 0)
        return;
    const std::vector<IMeshFace*> copy(faces, faces + *count);
    const std::unordered_set<IMeshFace*> inCopy(copy.begin(), copy.end());
    std::set<IMeshFace*, FaceIdLess> kept;
    FaceDependencyRecord record;
    for (IMeshFace* face : copy) {
        if (face == nullptr)
            continue;
        if (!isTargetDependent(face)) {
            kept.insert(face);
            continue;
        }
        record.readFrom(face);
        if (!record.matchMeshControl())
            continue;
        IMeshFace* source = registeredFace(record.sourceFaceId());
        kept.insert(source != nullptr && inCopy.count(source) != 0 ? chooseMasterFace(face, source) : face);
    }
    if (kept.size() >= copy.size())
        return;
    *count = static_cast<int>(kept.size());
    IMeshFace** out = faces;
    for (IMeshFace* face : kept)
        *out++ = face;
}
