// The mesh volume over the reference host's box (2 x 3 x 4, six faces): its
// creation through the mesh-geometry factory, host answers and caches, mesh
// removal, node list, layer count, face scale and bounding volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CAppWorkSpace.h"
#include "CFeWorkSpace.h"
#include "CMeshEdge.h"
#include "CMeshVolume.h"
#include "IElement.h"
#include "IMeshVertex.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "IVolume.h"
#include "ReportCaptureTestBase.h"
#include "qorRunState.h"
#include "qor_error.h"

using qorhost::ReferenceGeometry;
using TYX::CaeQor::qorBoundingVolumeData;

namespace {

// The code an operation throws; 0 when it returns.
int codeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (const TYX::CaeQor::Error& e) {
        return e.queryCode();
    } catch (int code) {
        return code;
    }
    return 0;
}

// A ball control of the given size around the origin.
qorBoundingVolumeData ball(double size, double radius)
{
    auto* shape = new TYX::CaeQor::qorBvSphere();
    shape->m_dRadius = radius;
    return qorBoundingVolumeData(shape, size, false, 0);
}

}  // namespace

class MeshVolumeTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        use(ReferenceGeometry::boxVolume());
    }

    void TearDown() override
    {
        qorRunState::setSweepSourceFaceId(0);
        ReportCaptureTestBase::TearDown();
    }

    int boxId() const { return model.volumes()[0].id; }
    IVolume* geomBox() { return geometry().createVolume(boxId()); }

    // The box's mesh volume made by the factory (filed in both registries).
    CMeshVolume& box()
    {
        IMeshVolume* made = factory().createMeshVolume(geomBox(), 0);
        EXPECT_NE(made, nullptr);
        return *dynamic_cast<CMeshVolume*>(made);
    }

    // A tetrahedron of fresh volume nodes.
    static IElement* tetra(CMeshVolume& volume, double shift)
    {
        INode* nodes[4] = {volume.createNode(shift, 0, 0), volume.createNode(shift + 1, 0, 0),
                           volume.createNode(shift, 1, 0), volume.createNode(shift, 0, 1)};
        return volume.createTetra(nodes);
    }
};

// ---- creation through the factory

TEST_F(MeshVolumeTest, CreateMeshVolumeFilesTheBoxWithItsSixFaces)
{
    IVolume* geom = geomBox();
    IMeshVolume* volume = factory().createMeshVolume(geom, 0);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->queryId(), geom->queryId());
    EXPECT_EQ(volume->queryAppId(), boxId());
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVolume(volume->queryId()), volume);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshVolume(boxId()), volume);
    ASSERT_EQ(volume->queryNumFaces(), 6);
    for (IMeshFace* face : volume->getFaceVector()) {
        EXPECT_TRUE(volume->hasFace(face));
        EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshFace(face->queryAppId()), face);
        IMeshVolume* users[2] = {nullptr, nullptr};
        ASSERT_EQ(face->queryNumVolumes(), 1);
        face->getVolumes(users);
        EXPECT_EQ(users[0], volume);
    }
    // A second request answers the filed volume.
    EXPECT_EQ(factory().createMeshVolume(geom, 0), volume);
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshVolumeCount(), 1);
    EXPECT_EQ(factory().createMeshVolume(nullptr, 0), nullptr);
}

// The whole road from a host id, the volume's frozen load included.
TEST_F(MeshVolumeTest, GetMeshVolumeGivesTheBoxWithSixFacesInBothRegistries)
{
    IMeshVolume* volume = nullptr;
    const int code = codeOf([&] { volume = factory().getMeshVolume(boxId(), 0); });
    ASSERT_EQ(code, 0);
    ASSERT_NE(volume, nullptr);
    EXPECT_EQ(volume->queryNumFaces(), 6);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findMeshVolume(volume->queryId()), volume);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshVolume(boxId()), volume);
    EXPECT_EQ(factory().getMeshVolume(boxId(), 0), volume);
    EXPECT_EQ(factory().getMeshVolume(-1, 0), nullptr);
}

// A face whose frozen mesh fails is made again on the second pass: it joins
// the volume, and its load's code marks the face, the volume and the report.
TEST_F(MeshVolumeTest, SecondPassMarksTheFaceAndTheVolumeWithTheFrozenCode)
{
    const int faceId = model.faces()[0].id;
    host.meshFace.on_isFaceFrozen = [faceId](int id) { return id == faceId; };
    host.meshFace.on_queryNumFrozenElements = [](int) { return 1; };
    host.meshFace.on_getFrozenElements = [](int, int* ids, int* counts, int* nodes, int* order) {
        if (ids)
            ids[0] = 77;
        if (counts)
            counts[0] = 3;
        if (nodes) {
            nodes[0] = 9001;
            nodes[1] = 9002;
            nodes[2] = 9003;
        }
        if (order)
            *order = 1;
        return 1;
    };

    IMeshVolume* volume = factory().createMeshVolume(geomBox(), 0);
    ASSERT_NE(volume, nullptr);
    IMeshFace* failed = CAppWorkSpace::getInstance()->findMeshFace(faceId);
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(volume->queryNumFaces(), 6);
    EXPECT_TRUE(volume->hasFace(failed));
    EXPECT_EQ(volume->getFaceVector().back(), failed) << "the face joins after the others";

    // One fatal report from the face's creation, one from the volume's.
    const auto& fatal = host.errorHandler.fatalErrors;
    ASSERT_EQ(fatal.size(), 2u);
    const int code = fatal[1].code;
    EXPECT_NE(code, 0);
    EXPECT_EQ(fatal[1].entityKind, 1);
    EXPECT_EQ(fatal[1].entityId, faceId);
    EXPECT_EQ(failed->queryMeshState(), code);
    EXPECT_EQ(volume->queryVolumeStatus(), code);
    EXPECT_NE(channel1().find("CMeshGeomFactory::createMeshVolume"), std::string::npos);
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshVolume(boxId()), volume);
}

// The repair volume's early steps: no volume for a negative id, the filed
// volume for a known id; making a new one is not in this build (code 3).
TEST_F(MeshVolumeTest, RepairVolumeAnswersFiledVolumesBeforeMakingOne)
{
    EXPECT_EQ(factory().createMeshRepairVolume(-1, 0, nullptr), nullptr);
    CMeshVolume& volume = box();
    EXPECT_EQ(factory().createMeshRepairVolume(boxId(), 0, nullptr), &volume);
    // A new id gives a new repair volume, filed under it.
    IMeshVolume* made = factory().createMeshRepairVolume(boxId() + 100, 0, nullptr);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->isRepairVolume());
    EXPECT_EQ(CAppWorkSpace::getInstance()->findMeshVolume(boxId() + 100), made);
}

// ---- status, face scale, record

TEST_F(MeshVolumeTest, NewVolumeStatusAndFaceScale)
{
    CMeshVolume& volume = box();
    EXPECT_EQ(volume.queryVolumeStatus(), -1);
    EXPECT_EQ(volume.queryFaceScale(), 1.0);
    const std::vector<IMeshFace*> faces = volume.getFaceVector();
    ASSERT_EQ(faces.size(), 6u);
    for (IMeshFace* face : faces)
        face->setSizeScale(0.5);

    volume.setFaceScale(2.0);
    EXPECT_EQ(volume.queryFaceScale(), 2.0);
    for (IMeshFace* face : faces)
        EXPECT_EQ(face->querySizeScale(), 0.5);

    volume.setFaceScale(1.0);
    EXPECT_EQ(volume.queryFaceScale(), 1.0);
    for (IMeshFace* face : faces)
        EXPECT_EQ(face->querySizeScale(), 1.0);
}

// The local record answers while A, C, B or D is set; with all four zero the
// host is asked every time, even when E or F is set.
TEST_F(MeshVolumeTest, VolumeRecordAnswersLocallyOnlyWithOneOfItsFirstFourValues)
{
    host.meshVolume.on_queryVolumeRecord = [](int, int* a, double* b, int* c, double* d, int* e, double* f) {
        *a = 7;
        *b = 7.5;
        *c = 8;
        *d = 8.5;
        *e = 9;
        *f = 9.5;
        return 0;
    };
    CMeshVolume& volume = box();
    int a = 0, c = 0, e = 0;
    double b = 0, d = 0, f = 0;

    volume.setVolumeRecord(0, 0.0, 0, 0.0, 4, 2.5);
    volume.queryVolumeRecord(&a, &b, &c, &d, &e, &f);
    volume.queryVolumeRecord(&a, &b, &c, &d, &e, &f);
    EXPECT_EQ(host.meshVolume.calls("queryVolumeRecord"), 2);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(e, 9);
    EXPECT_EQ(f, 9.5);

    struct Case {
        int a;
        double b;
        int c;
        double d;
    };
    for (const Case& k : {Case{1, 0, 0, 0}, Case{0, 0.25, 0, 0}, Case{0, 0, 3, 0}, Case{0, 0, 0, 0.75}}) {
        host.meshVolume.clearCalls();
        volume.setVolumeRecord(k.a, k.b, k.c, k.d, 4, 2.5);
        volume.queryVolumeRecord(&a, &b, &c, &d, &e, &f);
        EXPECT_EQ(host.meshVolume.calls("queryVolumeRecord"), 0);
        EXPECT_EQ(a, k.a);
        EXPECT_EQ(b, k.b);
        EXPECT_EQ(c, k.c);
        EXPECT_EQ(d, k.d);
        EXPECT_EQ(e, 4);
        EXPECT_EQ(f, 2.5);
    }
}

// ---- host answers and caches

// Shape, sweep type, order and size are asked until the host gives a value
// above 0, which is then kept.
TEST_F(MeshVolumeTest, HostAnswersAreKeptOnceAboveZero)
{
    int answer = -1;
    host.meshVolume.on_queryElementShape = [&](int) { return answer; };
    host.meshVolume.on_querySweepType = [&](int) { return answer; };
    host.meshVolume.on_queryElementOrder = [&](int) { return answer; };
    host.meshVolume.on_queryElementSize = [&](int, double* size) {
        *size = answer;
        return 0;
    };
    CMeshVolume& volume = box();
    struct Query {
        const char* name;
        std::function<double()> ask;
    };
    const std::vector<Query> queries = {
        {"queryElementShape", [&] { return double(volume.queryElementShape()); }},
        {"querySweepType", [&] { return double(volume.querySweepType()); }},
        {"queryElementOrder", [&] { return double(volume.queryElementOrder()); }},
        {"queryElementSize",
         [&] {
             double size = 0;
             volume.queryElementSize(&size);
             return size;
         }},
    };
    for (int value : {-1, 0}) {
        answer = value;
        for (const Query& q : queries)
            EXPECT_EQ(q.ask(), value) << q.name;
    }
    answer = 2;
    for (const Query& q : queries)
        EXPECT_EQ(q.ask(), 2.0) << q.name;
    answer = 5;
    for (const Query& q : queries) {
        EXPECT_EQ(q.ask(), 2.0) << q.name;
        EXPECT_EQ(host.meshVolume.calls(q.name), 3) << q.name;
    }

    // The frozen state is asked once; the local setting D wins over the host.
    host.meshVolume.on_isVolumeFrozen = [](int) { return true; };
    EXPECT_TRUE(volume.isFrozen());
    EXPECT_TRUE(volume.isFrozen());
    EXPECT_EQ(host.meshVolume.calls("isVolumeFrozen"), 1);
    host.meshVolume.on_queryVolumeSettingD = [](int) { return 6; };
    EXPECT_EQ(volume.queryVolumeSettingD(), 6);
    volume.setVolumeSettingD(0);
    EXPECT_EQ(volume.queryVolumeSettingD(), 0);
    EXPECT_EQ(host.meshVolume.calls("queryVolumeSettingD"), 1);
}

// ---- layers

TEST_F(MeshVolumeTest, KeptLayerCountYieldsToTheSweepInProgress)
{
    host.meshOptions.on_querySweepSmoothing = [] { return 5; };
    CMeshVolume& volume = box();
    EXPECT_EQ(volume.queryDivisionCount(), 5);
    EXPECT_EQ(volume.queryNumLayers(), 5);

    host.meshOptions.on_querySweepSmoothing = [] { return 9; };
    EXPECT_EQ(volume.queryNumLayers(), 5) << "the kept count stands";

    qorRunState::setSweepSourceFaceId(7);
    EXPECT_EQ(volume.queryNumLayers(), 7);
    qorRunState::setSweepSourceFaceId(0);
    EXPECT_EQ(volume.queryNumLayers(), 7) << "the sweep's count was kept";
    qorRunState::setSweepSourceFaceId(-2);
    EXPECT_EQ(volume.queryNumLayers(), 7) << "a count below 1 is not kept";
}

TEST_F(MeshVolumeTest, DivisionCountWinsUnlessTheSweepSetsOne)
{
    host.meshOptions.on_querySweepSmoothing = [] { return 4; };
    qorRunState::setSweepSourceFaceId(6);
    CMeshVolume& volume = box();
    EXPECT_EQ(volume.queryNumLayers(), 6);
}

// ---- bounding volumes

TEST_F(MeshVolumeTest, EqualHostBoundingVolumesAreKeptOnceAndLoadedOnce)
{
    host.meshVolume.on_queryNumBoundingVolumes = [](int) { return 3; };
    host.meshVolume.on_getBoundingVolumes = [](int, qorBoundingVolumeData* records) {
        records[0] = ball(2.0, 1.0);
        records[1] = ball(1.0, 1.0);
        records[2] = ball(2.0, 1.0);
        return 3;
    };
    CMeshVolume& volume = box();
    EXPECT_TRUE(volume.hasBoundingVolumes());
    std::vector<qorBoundingVolumeData> out;
    ASSERT_EQ(volume.getBoundingVolumes(out), 2);
    EXPECT_EQ(out[0].m_dSize, 1.0);
    EXPECT_EQ(out[1].m_dSize, 2.0);
    ASSERT_NE(out[1].m_pzShape, nullptr);
    EXPECT_EQ(volume.getBoundingVolumes(out), 2);
    EXPECT_EQ(host.meshVolume.calls("queryNumBoundingVolumes"), 1);
    EXPECT_EQ(host.meshVolume.calls("getBoundingVolumes"), 1);

    // A face of the volume takes the volume's controls.
    std::vector<qorBoundingVolumeData> ofFace;
    EXPECT_EQ(volume.getFaceVector().front()->getBoundingVolumes(ofFace), 2);
}

TEST_F(MeshVolumeTest, VolumeWithoutBoundingVolumesAsksTheHostOnce)
{
    CMeshVolume& volume = box();
    EXPECT_FALSE(volume.hasBoundingVolumes());
    std::vector<qorBoundingVolumeData> out;
    EXPECT_EQ(volume.getBoundingVolumes(out), 0);
    EXPECT_EQ(host.meshVolume.calls("queryNumBoundingVolumes"), 1);
    EXPECT_EQ(host.meshVolume.calls("getBoundingVolumes"), 0);
}

// ---- mesh removal

TEST_F(MeshVolumeTest, DeleteMeshWithoutElementsChangesNothing)
{
    CMeshVolume& volume = box();
    INode* node = volume.createNode(1, 1, 1);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(volume.deleteMesh(), 0);
    EXPECT_EQ(volume.queryVolumeStatus(), -1);
    EXPECT_EQ(volume.queryNumNodes(), 1);
    EXPECT_EQ(CFeWorkSpace::getInstance()->findNode(node->queryId()), node);
}

// Elements and nodes leave the volume and the mesh database; a node that
// no element used goes too.  Afterwards the status is 1.
TEST_F(MeshVolumeTest, DeleteMeshRemovesElementsAndNodes)
{
    CMeshVolume& volume = box();
    ASSERT_NE(tetra(volume, 0.0), nullptr);
    ASSERT_NE(tetra(volume, 0.5), nullptr);
    INode* loose = volume.createNode(1, 1, 1);
    ASSERT_NE(loose, nullptr);
    const int looseId = loose->queryId();
    std::vector<INode*> nodes(static_cast<size_t>(volume.queryNumNodes()), nullptr);
    volume.getNodes(nodes.data());
    std::vector<int> nodeIds;
    for (INode* node : nodes)
        nodeIds.push_back(node->queryId());
    std::vector<int> elementIds;
    for (IElement* element : *volume.getElementList())
        elementIds.push_back(element->queryId());
    ASSERT_EQ(nodeIds.size(), 9u);
    EXPECT_TRUE(volume.isMeshed());

    EXPECT_EQ(volume.deleteMesh(), 0);
    EXPECT_EQ(volume.queryVolumeStatus(), 1);
    EXPECT_FALSE(volume.isMeshed());
    EXPECT_EQ(volume.queryNumElements(), 0);
    EXPECT_EQ(volume.queryNumNodes(), 0);
    CFeWorkSpace* db = CFeWorkSpace::getInstance();
    for (int id : nodeIds)
        EXPECT_EQ(db->findNode(id), nullptr) << id;
    for (int id : elementIds)
        EXPECT_EQ(db->findElement(id), nullptr) << id;
    EXPECT_EQ(db->findNode(looseId), nullptr);

    // Nothing left to remove: the status stays.
    volume.setVolumeStatus(3);
    EXPECT_EQ(volume.deleteMesh(), 0);
    EXPECT_EQ(volume.queryVolumeStatus(), 3);
}

// ---- mesh nodes

// The own nodes in creation order, then each node of the faces once, by id.
TEST_F(MeshVolumeTest, MeshNodesAreOwnNodesThenDistinctFaceNodesById)
{
    CMeshVolume& volume = box();
    // Nodes on every vertex of the box, and one inside one edge; each lies
    // on two or three faces.
    for (const auto& v : model.vertices())
        ASSERT_NE(factory().getMeshVertex(v.id)->createNode(nullptr), nullptr);
    auto* edge = dynamic_cast<CMeshEdge*>(factory().getMeshEdge(model.edges()[0].id));
    ASSERT_NE(edge, nullptr);
    double a[3] = {0, 0, 0};
    double b[3] = {0, 0, 0};
    edge->queryStartVertex()->queryCoordinates(a);
    edge->queryEndVertex()->queryCoordinates(b);
    const double mid[3] = {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2};
    ASSERT_NE(edge->createNodeOnEdge(mid), nullptr);
    INode* inner = volume.createNode(1, 1, 1);
    INode* second = volume.createNode(1, 2, 1);

    const int count = volume.queryNumMeshNodes();
    ASSERT_EQ(count, 2 + 8 + 1);
    std::vector<INode*> nodes(static_cast<size_t>(count) + 1, nullptr);
    EXPECT_EQ(volume.getMeshNodes(nodes.data()), count);
    EXPECT_EQ(nodes[0], inner);
    EXPECT_EQ(nodes[1], second);
    for (int i = 3; i < count; ++i)
        EXPECT_LT(nodes[i - 1]->queryId(), nodes[i]->queryId());
    EXPECT_EQ(nodes[static_cast<size_t>(count)], nullptr);
}

// Of a face whose tessellation changed, a node that is the clone of another
// does not count; of the other faces every node does.
TEST_F(MeshVolumeTest, MeshNodesLeaveOutClonesOfAFaceWhoseTessellationChanged)
{
    CMeshVolume& volume = box();
    IMeshFace* face = volume.getFaceVector().front();
    INode* original = face->createNode(1, 1, 0);
    INode* clone = face->createNode(1, 1, 0);
    ASSERT_NE(original, nullptr);
    ASSERT_NE(clone, nullptr);
    clone->setMasterScarNode(original);
    EXPECT_EQ(volume.queryNumMeshNodes(), 2);

    face->notifyTessellationChanged();
    ASSERT_TRUE(face->isTessellationChanged());
    ASSERT_EQ(volume.queryNumMeshNodes(), 1);
    INode* nodes[2] = {nullptr, nullptr};
    EXPECT_EQ(volume.getMeshNodes(nodes), 1);
    EXPECT_EQ(nodes[0], original);
}
