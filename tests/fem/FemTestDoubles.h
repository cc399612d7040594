// Small stand-ins for the entity kinds the mesh database files, with a
// process-wide count of live objects so tests can see deletions.
#ifndef FEM_TEST_DOUBLES_H
#define FEM_TEST_DOUBLES_H

#include "CEdge.h"
#include "CSurface.h"
#include "CVertex.h"
#include "CVolume.h"
#include "IEdge.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IElementFace.h"
#include "IFace.h"
#include "IHardPoint.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshNodeLoopFamily.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "INodeLine.h"
#include "IOrphanElementPatch.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "IVertex.h"
#include "IVolume.h"

namespace fem_test {

inline int& liveCount()
{
    static int n = 0;
    return n;
}

struct Counted {
    Counted() { ++liveCount(); }
    Counted(const Counted&) = delete;
    ~Counted() { --liveCount(); }
};

// One id (and optionally an application id and a label).
template <class I>
struct Ided : I, Counted {
    explicit Ided(int id, int appId = 0, int label = 0) : m_iId(id), m_iAppId(appId), m_iLabel(label) {}
    int queryId() const override { return m_iId; }
    int m_iId, m_iAppId, m_iLabel;
};

template <class I>
struct WithAppId : Ided<I> {
    using Ided<I>::Ided;
    int queryAppId() const override { return this->m_iAppId; }
};

struct FakeNode : Ided<INode> {
    using Ided<INode>::Ided;
    int queryLabel() const override { return m_iId; }
};
using FakeElement = Ided<IElement>;
using FakeElementEdge = Ided<IElementEdge>;
using FakeElementFace = Ided<IElementFace>;
using FakeNodeLine = Ided<INodeLine>;
using FakeNodeLoopFamily = Ided<IMeshNodeLoopFamily>;
using FakeSuperEdge = Ided<ISuperMeshEdge>;
using FakeClan = Ided<ISuperMeshEdgeClan>;
using FakePatch = Ided<IOrphanElementPatch>;
// Geometry entities are the library's own classes, without a host.
struct FakeGeomFace : CSurface, Counted {
    FakeGeomFace(int id, int appId) : ATopology(id, appId), CSurface(id, appId, nullptr) {}
};
struct FakeGeomEdge : CEdge, Counted {
    FakeGeomEdge(int id, int appId) : ATopology(id, appId), CEdge(id, appId, nullptr, nullptr, nullptr) {}
};
struct FakeGeomVertex : CVertex, Counted {
    FakeGeomVertex(int id, int appId) : ATopology(id, appId), CVertex(id, appId, nullptr) {}
};
struct FakeGeomVolume : CVolume, Counted {
    FakeGeomVolume(int id, int appId) : ATopology(id, appId), CVolume(id, appId, nullptr) {}
};
using FakeMeshFace = WithAppId<IMeshFace>;
using FakeMeshEdge = WithAppId<IMeshEdge>;
using FakeMeshVolume = WithAppId<IMeshVolume>;

struct FakeMeshVertex : WithAppId<IMeshVertex> {
    using WithAppId<IMeshVertex>::WithAppId;
    int queryLabel() const override { return m_iLabel; }
};

// A hard point answers its own ids through IHardPoint and the node id
// through INode.
struct HardPointIds : IHardPoint {
    HardPointIds(int id, int hostId) : m_iHardPointId(id), m_iHostId(hostId) {}
    int queryId() const override { return m_iHardPointId; }
    int queryAppId() const override { return m_iHostId; }
    int m_iHardPointId, m_iHostId;
};
struct FakeHardPoint : HardPointIds, FakeNode {
    FakeHardPoint(int hardPointId, int hostId, int nodeId) : HardPointIds(hardPointId, hostId), FakeNode(nodeId) {}
};

struct SoftPointIds : ISoftPoint {
    explicit SoftPointIds(int id) : m_iSoftPointId(id) {}
    int queryId() const override { return m_iSoftPointId; }
    int m_iSoftPointId;
};
struct FakeSoftPoint : SoftPointIds, FakeNode {
    FakeSoftPoint(int softPointId, int nodeId) : SoftPointIds(softPointId), FakeNode(nodeId) {}
};

}  // namespace fem_test

#endif
