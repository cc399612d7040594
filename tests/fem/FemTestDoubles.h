// Small stand-ins for the entity kinds the mesh database files, with a
// process-wide count of live objects so tests can see deletions.
#ifndef FEM_TEST_DOUBLES_H
#define FEM_TEST_DOUBLES_H

#include "CEdge.h"
#include "CSurface.h"
#include "CVertex.h"
#include "CVolume.h"
#include "AElement.h"
#include "CElementEdge.h"
#include "CElementFace.h"
#include "CNode.h"
#include "CNodeLine.h"
#include "CNodeVariants.h"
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
#include "AOrphanElementPatch.h"
#include "ISoftPoint.h"
#include "ISuperMeshEdge.h"
#include "ISuperMeshEdgeClan.h"
#include "IVertex.h"
#include "IVolume.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshNodeLoopFamilyAdapter.h"
#include "MeshVertexAdapter.h"
#include "MeshVolumeAdapter.h"
#include "SuperMeshEdgeAdapter.h"
#include "SuperMeshEdgeClanAdapter.h"

namespace fem_test {

inline int& liveCount()
{
    // A static local inside an inline function is one object for the whole program, so test files
    // that include this header read and change the same counter.
    static int n = 0;
    return n;
}

// Meant as a second base beside the entity class, so that building a fake raises the count and
// destroying it lowers the count. A fake deleted through a pointer to its entity base is counted
// down only if that base has a virtual destructor.
struct Counted {
    Counted() { ++liveCount(); }
    // A copied object would lower the count on destruction without having raised it, so the total
    // would drift downwards. Deleting the copy constructor also keeps the compiler from supplying
    // a move constructor.
    Counted(const Counted&) = delete;
    ~Counted() { --liveCount(); }
};

// One id (and optionally an application id and a label).
template <class I>
struct Ided : I, Counted {
    // The entity base is default-constructed and learns nothing of the id, which is kept here and
    // answered by queryId. Ided(5) therefore has id 5 with application id 0 and label 0.
    explicit Ided(int id, int appId = 0, int label = 0) : m_iId(id), m_iAppId(appId), m_iLabel(label) {}
    int queryId() const override { return m_iId; }
    int m_iId, m_iAppId, m_iLabel;
};

template <class I>
struct WithAppId : Ided<I> {
    using Ided<I>::Ided;
    // The base depends on the template parameter, so the member is found only through this->; a
    // bare m_iAppId would not compile.
    int queryAppId() const override { return this->m_iAppId; }
};

// The array has static storage, so the pointer stays valid for the whole run and can serve as a
// default argument.
inline const double* origin()
{
    static const double o[3] = {0.0, 0.0, 0.0};
    return o;
}

// The finite-element kinds are the library's own classes, counted.
struct FakeNode : CNode, Counted {
    explicit FakeNode(int id, const double* point = origin()) : CNode(id, point) {}
};
struct FakeElement : AElement, Counted {
    explicit FakeElement(int id) : AElement(id, 0, 1) {}
    // The list is empty whatever id the element has, so code that walks the key nodes runs its
    // loop zero times.
    std::vector<INode*> queryKeyNodeVector() const override { return {}; }
};
struct FakeElementEdge : CElementEdge, Counted {
    // Both end nodes and the mid node are null, so the edge has an id but refers to no node.
    explicit FakeElementEdge(int id) : CElementEdge(id, nullptr, nullptr, nullptr) {}
};
struct FakeElementFace : CElementFace, Counted {
    // Zero edges go with a null edge array, so the count must stay 0 for the array not to be read.
    explicit FakeElementFace(int id) : CElementFace(id, 0, nullptr) {}
};
struct FakeNodeLine : CNodeLine, Counted {
    explicit FakeNodeLine(int id) : CNodeLine(id) {}
};
using FakeNodeLoopFamily = Ided<qorhost::MeshNodeLoopFamilyAdapter>;
using FakeSuperEdge = Ided<qorhost::SuperMeshEdgeAdapter>;
using FakeClan = Ided<qorhost::SuperMeshEdgeClanAdapter>;
// An empty orphan patch under an id.
struct FakePatch : AOrphanElementPatch, Counted {
    explicit FakePatch(int id)
        : AOrphanElementPatch(id, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr,
                              nullptr, QOR_TzLocalRemeshMeshDefinition{}, QOR_TzLocalMappedHoleData{},
                              QOR_TzBoundaryFrozenElementEdgeData{})
    {
    }
};
// Geometry entities are the library's own classes, without a host.
struct FakeGeomFace : CSurface, Counted {
    // ATopology is a virtual base, so the most derived class has to construct it, and an
    // initialiser for it inside CSurface is skipped. Without this entry the two ids would not
    // reach ATopology. The edge, vertex and volume fakes follow the same rule.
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
// A plain mesh face: not a repair face.
struct FakeMeshFace : WithAppId<qorhost::MeshFaceAdapter> {
    using WithAppId<qorhost::MeshFaceAdapter>::WithAppId;
    bool isRepairFace() override { return false; }
};
using FakeMeshEdge = WithAppId<qorhost::MeshEdgeAdapter>;
using FakeMeshVolume = WithAppId<qorhost::MeshVolumeAdapter>;

struct FakeMeshVertex : WithAppId<qorhost::MeshVertexAdapter> {
    using WithAppId<qorhost::MeshVertexAdapter>::WithAppId;
    // The label is the third constructor argument: FakeMeshVertex(4, 40, 400) answers id 4,
    // application id 40 and display id 400, and without a third argument the display id is 0.
    int queryDisplayId() const override { return m_iLabel; }
};

struct FakeHardPoint : CHardPoint, Counted {
    // The arguments hold two separate ids: the first belongs to the hard point and the last to the
    // node it also is. Swapping them still compiles.
    FakeHardPoint(int hardPointId, int hostId, int nodeId) : CHardPoint(hardPointId, hostId, nodeId, origin()) {}
};
struct FakeSoftPoint : CSoftPoint, Counted {
    FakeSoftPoint(int softPointId, int nodeId) : CSoftPoint(softPointId, nodeId, origin()) {}
};

}  // namespace fem_test

#endif
