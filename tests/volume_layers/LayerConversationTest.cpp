// The volume boundary-layer mesher's conversation with a layer library whose
// answers each test scripts: what it sends, how it takes the new nodes, faces
// and layer elements back, the envelope it hands the tetrahedral mesher, and
// the codes it fails with.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "MeshGeometryTestBase.h"
#include "ReferenceMeshOptions.h"
#include "ReferenceVolumeLayers.h"
#include "ScriptedLayerModule.h"
#include "qorBoundaryLayerMesher.h"
#include "qorElementIdSets.h"
#include "qorHybridHexMesher.h"
#include "qorServices.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"
#include "qor_error.h"

using qorhost::BoundaryLayerOptionValues;
using qorhost::FaceLayerDefinition;
using qorhost::ReferenceGeometry;
using qorhost::ReferenceVolumeLayers;
using scriptedlayers::Face;
using scriptedlayers::Node;
using scriptedlayers::NodeGroup;

namespace {

// Tags of new nodes: far above every node id of these small models.
constexpr std::int64_t kNewTag = 1000000;

int conversationCodeOf(const std::function<void()>& call)
{
    try {
        call();
    } catch (int code) {
        return code;
    } catch (const TYX::CaeQor::Error& error) {
        return error.queryCode();
    }
    return 0;
}

class LayerConversationTest : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        MeshGeometryTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
        unsetenv("OPW_ROOTS");
        unsetenv("VUQE_BASE_DIR");
        setenv("VUQE_RZA_DIR", QOR_SCRIPTED_LAYER_DIR, 1);
        m_pModule = dlopen(QOR_SCRIPTED_LAYER_DIR "/libTESK_BLMM.so", RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(m_pModule, nullptr) << dlerror();
        auto entry = reinterpret_cast<scriptedlayers::ScriptEntry>(dlsym(m_pModule, "ScriptedLayerScript"));
        ASSERT_NE(entry, nullptr);
        m_pzScript = entry();
        *m_pzScript = scriptedlayers::Script();
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        options.defaultFaceSize = 1.0;
        options.install(host);
    }
    void TearDown() override
    {
        qorBoundaryLayerMesher::releaseInstance();
        qorHybridHexMesher::deleteInstance();
        MeshGeometryTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
        unsetenv("VUQE_RZA_DIR");
        if (m_pModule != nullptr)
            dlclose(m_pModule);
    }

    scriptedlayers::Script& script() { return *m_pzScript; }
    IMeshVolume* volume(size_t k = 0) { return factory().getMeshVolume(model.volumes()[k].id, 0); }

    // Installs the model and the layer faces, meshes the volumes' faces and
    // registers the volumes with the layer mesher.
    qorBoundaryLayerMesher* prepare(ReferenceGeometry geometry, const ReferenceVolumeLayers& layers)
    {
        use(std::move(geometry));
        layers.install(host);
        std::vector<int> ids;
        for (const ReferenceGeometry::Volume& v : model.volumes())
            ids.push_back(v.id);
        EXPECT_EQ(qorSurfaceMesherAdaptor::meshVolumeSkin(static_cast<int>(ids.size()), ids.data()), 0);
        qorBoundaryLayerMesher* mesher = qorBoundaryLayerMesher::getInstance();
        for (size_t k = 0; k < ids.size(); ++k)
            mesher->AddMeshVolume(volume(k));
        return mesher;
    }

    static std::vector<IElement*> elementsOf(IMeshFace* face)
    {
        std::vector<IElement*> elements(static_cast<size_t>(std::max(face->queryNumElements(), 0)));
        if (!elements.empty())
            elements.resize(static_cast<size_t>(face->getElements(elements.data())));
        return elements;
    }
    static std::vector<INode*> meshNodesOf(IMeshVolume* v)
    {
        std::vector<INode*> nodes(static_cast<size_t>(std::max(v->queryNumMeshNodes(), 0)));
        if (!nodes.empty())
            nodes.resize(static_cast<size_t>(v->getMeshNodes(nodes.data())));
        return nodes;
    }
    // The volume's node at a point (a box corner survives the re-mesh).
    static INode* nodeAt(IMeshVolume* v, double x, double y, double z)
    {
        for (INode* node : meshNodesOf(v)) {
            double p[3];
            node->queryCoordinates(p);
            if (std::abs(p[0] - x) < 1e-9 && std::abs(p[1] - y) < 1e-9 && std::abs(p[2] - z) < 1e-9)
                return node;
        }
        return nullptr;
    }

    // The box with layers on its bottom face and a library that re-meshes
    // the bottom as a fan around a new node, with one new node inside and
    // one layer tetrahedron.
    struct BottomRun {
        INode* corner[4] = {};
        std::int64_t id[4] = {};
        int bottom = 0;
    };
    BottomRun scriptBottomRun()
    {
        BottomRun run;
        const double xy[4][2] = {{0, 0}, {0, 3}, {2, 3}, {2, 0}};
        for (int k = 0; k < 4; ++k) {
            run.corner[k] = nodeAt(volume(), xy[k][0], xy[k][1], 0.0);
            EXPECT_NE(run.corner[k], nullptr);
            run.id[k] = run.corner[k] != nullptr ? run.corner[k]->queryId() : 0;
        }
        run.bottom = volume()->getFaceVector()[0]->queryId();
        scriptedlayers::VolumeAnswers& answers = script().volumes[volume()->queryId()];
        // The first face node comes back under an existing node's id.
        answers.newFaces = {NodeGroup{run.bottom, {Node{run.id[0], 0, 0, 0}, Node{kNewTag + 1, 1, 1.5, 0}}}};
        // The volume reports the face's new node again.
        answers.newVolumes = {NodeGroup{0, {Node{kNewTag + 2, 1, 1.5, 0.05}, Node{kNewTag + 1, 1, 1.5, 0}}}};
        answers.tets = {{run.id[0], run.id[1], kNewTag + 1, kNewTag + 2}};
        Face bottomFace;
        bottomFace.tag = run.bottom;
        for (int k = 0; k < 4; ++k)
            bottomFace.triangles.push_back({run.id[k], run.id[(k + 1) % 4], kNewTag + 1});
        script().outputs[0] = {bottomFace};
        return run;
    }

private:
    void* m_pModule = nullptr;
    scriptedlayers::Script* m_pzScript = nullptr;
};

TEST_F(LayerConversationTest, WithoutLayerFacesTheLibraryIsNeverLoaded)
{
    qorBoundaryLayerMesher* mesher = prepare(ReferenceGeometry::boxVolume(), ReferenceVolumeLayers());
    EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 0);
    EXPECT_EQ(script().created, 0);
    EXPECT_TRUE(script().calls.empty());
    EXPECT_EQ(mesher->queryWarningCode(), 0);
}

// Every face, its elements, nodes, layer settings and the host's options
// reach the library in order; a code other than 0 and 1 goes on, and with
// no layer element the request fails with 249.
TEST_F(LayerConversationTest, TheInputReachesTheLibraryAndNoLayerElementGives249)
{
    ReferenceGeometry box = ReferenceGeometry::boxVolume();
    qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxEveryFace(box, {1, 3, 0.05, 1.2}));
    IMeshVolume* v = volume();
    const int nodes = static_cast<int>(meshNodesOf(v).size());
    int triangles = 0;
    for (IMeshFace* face : v->getFaceVector())
        triangles += face->queryNumElements();
    ASSERT_GT(triangles, 0);
    script().generateCode = 2;

    EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 249);
    EXPECT_EQ(script().created, 1);
    EXPECT_EQ(script().calls.front(), "SetCurrentEntity " + std::to_string(v->queryId()));
    EXPECT_EQ(script().count("AddNode "), nodes);
    EXPECT_EQ(script().count("AddTriangle "), triangles);
    EXPECT_EQ(script().count("AddQuad "), 0);
    EXPECT_GT(script().count("AddEdge "), 0);
    EXPECT_EQ(script().count("SetFrozen "), 0);
    for (IMeshFace* face : v->getFaceVector()) {
        EXPECT_TRUE(script().has("SetBoundaryLayerFace " + std::to_string(face->queryId()) + " 1 3 0.050000 1.200000"));
        EXPECT_TRUE(mesher->hasFace(face));
        EXPECT_EQ(face->queryNumElements(), 0);  // the library re-meshes it
    }
    EXPECT_EQ(script().count("AddPersistentNode ") + script().count("AddUserDefinedNode "),
              static_cast<int>(meshNodesOf(v).size()));
    // The options, in order, with the flat adapter's defaults.
    const std::vector<std::string> options = {
        "SetQuadraticLayers 0",  "SetBoolOption 0 0",     "SetBoolOption 1 0",     "SetBoolOption 2 0",
        "SetDoubleOption 4 120", "SetDoubleOption 5 0",   "SetDoubleOption 6 3",   "SetBoolOption 3 1",
        "SetDoubleOption 7 2",   "SetBoolOption 5 0",     "GenerateLayers"};
    const auto first = std::find(script().calls.begin(), script().calls.end(), options.front());
    ASSERT_NE(first, script().calls.end());
    ASSERT_GE(script().calls.end() - first, static_cast<long>(options.size()));
    EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(options.size())), options);
}

// A face whose host freeze flag is set is sent as frozen when one volume
// holds it; a face two volumes share is not.  A face without elements is
// not sent at all.
TEST_F(LayerConversationTest, HostFrozenFacesAndFacesWithoutElements)
{
    for (int volumes : {1, 2}) {
        SCOPED_TRACE(volumes);
        if (volumes == 2) {
            qorBoundaryLayerMesher::releaseInstance();
            restart();
            script() = scriptedlayers::Script();
        }
        ReferenceGeometry g = ReferenceGeometry::boxVolume();
        if (volumes == 2)
            g.addVolume(g.volumes().front().faces);
        const int flagged = g.volumes().front().faces[2];
        host.meshFace.on_queryBoundaryLayerFaceFlag = [flagged](int id) { return id == flagged; };
        ReferenceVolumeLayers layers;
        for (const ReferenceGeometry::Volume& v : g.volumes())
            layers.addAll(v);
        qorBoundaryLayerMesher* mesher = prepare(g, layers);
        IMeshFace* wall = volume()->getFaceVector()[2];
        IMeshFace* top = volume()->getFaceVector()[1];
        top->deleteMesh(false);
        ASSERT_EQ(top->queryNumElements(), 0);
        script().generateCode = 2;
        EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 249);
        EXPECT_EQ(script().has("SetFrozen " + std::to_string(wall->queryId())), volumes == 1);
        const std::string topId = std::to_string(top->queryId());
        EXPECT_EQ(script().count("AddTriangle " + topId + " "), 0);
        EXPECT_EQ(script().count("SetBoundaryLayerFace " + topId + " "), 0);
        EXPECT_FALSE(mesher->hasFace(top));
        EXPECT_TRUE(mesher->hasFace(wall));
    }
}

// The host's options as the library gets them.
TEST_F(LayerConversationTest, TheHostsOptionsAreSentByIndex)
{
    struct Case {
        BoundaryLayerOptionValues values;
        std::vector<std::string> sent;
    };
    BoundaryLayerOptionValues all;
    all.elementOrder = 2;
    all.flag0 = true, all.value0 = 11, all.value1 = 12;
    all.flag1 = true, all.value2 = 13;
    all.flag2 = true, all.value3 = 14;
    all.value4 = 15, all.value5 = 16, all.value6 = 17, all.flag5 = true;
    BoundaryLayerOptionValues second;
    second.flag2 = true, second.value3 = 0.5;
    const std::vector<Case> cases = {
        {all,
         {"SetQuadraticLayers 1", "SetBoolOption 0 1", "SetDoubleOption 0 11", "SetDoubleOption 1 12",
          "SetBoolOption 1 1", "SetDoubleOption 2 13", "SetBoolOption 2 1", "SetDoubleOption 3 14",
          "SetDoubleOption 4 15", "SetDoubleOption 5 16", "SetDoubleOption 6 17", "SetBoolOption 3 1",
          "SetDoubleOption 7 2", "SetBoolOption 5 1", "GenerateLayers"}},
        {second,
         {"SetQuadraticLayers 0", "SetBoolOption 0 0", "SetBoolOption 1 0", "SetBoolOption 2 1",
          "SetDoubleOption 3 0.500000", "SetDoubleOption 4 120", "SetDoubleOption 5 0", "SetDoubleOption 6 3",
          "SetBoolOption 3 1", "SetDoubleOption 7 2", "SetBoolOption 5 0", "GenerateLayers"}},
    };
    ReferenceGeometry box = ReferenceGeometry::boxVolume();
    use(box);
    for (const Case& c : cases) {
        qorBoundaryLayerMesher::releaseInstance();
        restart();
        script() = scriptedlayers::Script();
        script().generateCode = 2;
        c.values.install(host);
        qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxBottomFace(box));
        EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 249);
        const auto first = std::find(script().calls.begin(), script().calls.end(), c.sent.front());
        ASSERT_NE(first, script().calls.end());
        ASSERT_GE(script().calls.end() - first, static_cast<long>(c.sent.size()));
        EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(c.sent.size())), c.sent);
    }
}

// Intersections: each error face is reported once per volume that holds
// it (code 160, a surface), then the request fails with 252.
TEST_F(LayerConversationTest, IntersectionsReportTheErrorFacesAndGive252)
{
    for (int volumes : {1, 2}) {
        SCOPED_TRACE(volumes);
        if (volumes == 2) {
            qorBoundaryLayerMesher::releaseInstance();
            restart();
            script() = scriptedlayers::Script();
            host.errorHandler.fatalErrors.clear();
        }
        ReferenceGeometry g = ReferenceGeometry::boxVolume();
        if (volumes == 2)
            g.addVolume(g.volumes().front().faces);
        qorBoundaryLayerMesher* mesher = prepare(g, ReferenceVolumeLayers::boxBottomFace(g));
        IMeshFace* bottom = volume()->getFaceVector()[0];
        script().generateCode = 1;
        script().errorFaces = {bottom->queryId(), 987654};
        EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 252);
        ASSERT_EQ(host.errorHandler.fatalErrors.size(), static_cast<size_t>(volumes));
        for (const qorhost::HostErrorReport& report : host.errorHandler.fatalErrors) {
            EXPECT_EQ(report.code, 160);
            EXPECT_EQ(report.entityKind, 1);
            EXPECT_EQ(report.entityId, bottom->queryAppId());
        }
    }
}

// Handles count the layered volumes only: three volumes over the same
// faces, the first without layers.
TEST_F(LayerConversationTest, HandlesCountLayeredVolumesOnly)
{
    ReferenceGeometry g = ReferenceGeometry::boxVolume();
    const std::vector<int> faces = g.volumes().front().faces;
    g.addVolume(faces);
    g.addVolume(faces);
    ReferenceVolumeLayers layers;
    layers.addAll(g.volumes()[1]);
    layers.addAll(g.volumes()[2]);
    qorBoundaryLayerMesher* mesher = prepare(g, layers);
    script().generateCode = 2;
    EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 249);
    // An envelope is asked for with the volume's handle.
    std::vector<INode*> nodes;
    std::vector<int> triangles;
    for (size_t k : {0, 1, 2}) {
        script().calls.clear();
        mesher->GetTetMeshEnvelope(volume(k), nodes, triangles);
        const std::vector<std::string> expected = {"SetCurrentEntity " + std::to_string(volume(k)->queryId()),
                                                   "GetNumEnvelopeFaces " + std::to_string(k == 2 ? 1 : 0)};
        EXPECT_EQ(script().calls, expected) << k;
    }
    EXPECT_TRUE(nodes.empty());
    EXPECT_TRUE(triangles.empty());
}

// A whole conversation over the box with a layered bottom: a returned tag
// that equals a node id reuses that node, a volume node already reported on
// the face is not made again, the bottom gets the library's mesh and the
// layer element is added after the tetrahedra.
TEST_F(LayerConversationTest, TheLibrarysNodesFacesAndElementsEnterTheMesh)
{
    ReferenceGeometry box = ReferenceGeometry::boxVolume();
    qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxBottomFace(box));
    const BottomRun run = scriptBottomRun();
    const int ownBefore = volume()->queryNumNodes();
    ASSERT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 0);

    IMeshFace* bottom = volume()->getFaceVector()[0];
    const std::vector<IElement*> fan = elementsOf(bottom);
    ASSERT_EQ(fan.size(), 4u);
    INode* centre = mesher->GetNodeWithTag(kNewTag + 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(mesher->GetNodeWithTag(run.id[k]), run.corner[k]);
        const std::vector<INode*> corners = fan[static_cast<size_t>(k)]->queryKeyNodeVector();
        EXPECT_EQ(corners[0], run.corner[k]);
        EXPECT_EQ(corners[2], centre);
    }
    EXPECT_EQ(volume()->queryNumNodes(), ownBefore + 1);  // only the new volume node
    EXPECT_THROW(mesher->GetNodeWithTag(kNewTag + 99), std::logic_error);

    const int before = volume()->queryNumElements();
    EXPECT_EQ(conversationCodeOf([&] { mesher->AddLayersToVolumes(); }), 0);
    ASSERT_EQ(volume()->queryNumElements(), before + 1);
    std::vector<IElement*> elements(static_cast<size_t>(volume()->queryNumElements()));
    volume()->getElements(elements.data());
    EXPECT_TRUE(elements.back()->isFlag2());
    EXPECT_EQ(elements.back()->queryNumNodes(), 4);
    // Linear layers in a linear volume: nothing is listed, no mid-node made.
    EXPECT_EQ(mesher->GetNumBoundaryLayerElements(volume()), 0);
    INode* a = nullptr;
    INode* b = nullptr;
    INode* m = nullptr;
    EXPECT_FALSE(mesher->GetDropMidNode(0, a, b, m));
}

// Frozen and host-constrained faces keep their elements, yet their tags
// must resolve (else 250).
TEST_F(LayerConversationTest, AHostConstrainedFaceGetsNoElementsButItsTagsMustResolve)
{
    for (bool unknownTag : {false, true}) {
        SCOPED_TRACE(unknownTag);
        ReferenceGeometry box = ReferenceGeometry::boxVolume();
        if (unknownTag) {
            qorBoundaryLayerMesher::releaseInstance();
            restart();
            script() = scriptedlayers::Script();
        }
        const int wallHostId = box.volumes().front().faces[2];  // y = 0
        host.meshFace.on_queryDependencySource = [wallHostId](int id, int* source) {
            *source = 0;
            return id == wallHostId;
        };
        host.meshFace.on_getDependencyRecord = [wallHostId](int id, QOR_TzFaceDependency* record) {
            if (id == wallHostId)
                record->bMappingMode = true;
            return 0;
        };
        qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxBottomFace(box));
        const BottomRun run = scriptBottomRun();
        IMeshFace* wall = volume()->getFaceVector()[2];
        const std::vector<IElement*> kept = elementsOf(wall);
        ASSERT_FALSE(kept.empty());
        Face wallFace;
        wallFace.tag = wall->queryId();
        wallFace.triangles = {{run.id[0], run.id[3], unknownTag ? kNewTag + 77 : kNewTag + 1}};
        script().outputs[0].push_back(wallFace);
        EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), unknownTag ? 250 : 0);
        EXPECT_TRUE(script().has("SetFrozen " + std::to_string(wall->queryId())));
        EXPECT_EQ(elementsOf(wall), kept);
    }
}

// A face element with five corners cannot be sent: 247.
TEST_F(LayerConversationTest, AFiveCornerFaceElementGives247)
{
    ReferenceGeometry box = ReferenceGeometry::boxVolume();
    qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxBottomFace(box));
    IMeshFace* bottom = volume()->getFaceVector()[0];
    IElement* element = elementsOf(bottom).front();
    std::vector<INode*> corners = element->queryKeyNodeVector();
    INode* extra[5] = {corners[0], corners[1], corners[2], nodeAt(volume(), 2, 3, 4), nodeAt(volume(), 0, 3, 4)};
    ASSERT_EQ(element->setNodes(5, extra), 0);
    ASSERT_EQ(element->queryNumKeyNodes(), 5);
    EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 247);
    element->setNodes(3, corners.data());
}

// A layer element the volume cannot make (two equal corners) fails with 251.
TEST_F(LayerConversationTest, ALayerElementThatCannotBeMadeGives251)
{
    ReferenceGeometry box = ReferenceGeometry::boxVolume();
    qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxBottomFace(box));
    const BottomRun run = scriptBottomRun();
    script().volumes[volume()->queryId()].wedges = {
        {run.id[0], run.id[0], kNewTag + 1, kNewTag + 2, kNewTag + 2, run.id[1]}};
    ASSERT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 0);
    EXPECT_EQ(conversationCodeOf([&] { mesher->AddLayersToVolumes(); }), 251);
}

// The envelope: triangles as they come, a quadrilateral split along its
// shorter diagonal (b-d when equal), nodes listed once in tag order.
TEST_F(LayerConversationTest, TheEnvelopeSplitsQuadrilateralsAndListsNodesOnce)
{
    ReferenceGeometry box = ReferenceGeometry::boxVolume();
    qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxBottomFace(box));
    const BottomRun run = scriptBottomRun();
    scriptedlayers::VolumeAnswers& answers = script().volumes[volume()->queryId()];
    const std::int64_t s[4] = {kNewTag + 14, kNewTag + 13, kNewTag + 12, kNewTag + 11};
    answers.newVolumes[0].nodes.push_back(Node{s[0], 0.5, 0.5, 1});
    answers.newVolumes[0].nodes.push_back(Node{s[1], 1.5, 0.5, 1});
    answers.newVolumes[0].nodes.push_back(Node{s[2], 1.5, 1.5, 1});
    answers.newVolumes[0].nodes.push_back(Node{s[3], 0.5, 1.5, 1});
    // With it, a-c is the shorter diagonal of (s0, s1, s2, far).
    const std::int64_t far = kNewTag + 15;
    answers.newVolumes[0].nodes.push_back(Node{far, 0.5, 5.0, 1});
    ASSERT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 0);
    INode* n[4];
    for (int k = 0; k < 4; ++k)
        n[k] = mesher->GetNodeWithTag(s[k]);

    // Triangles only: no diagonal, the flag stays clear.
    Face triangles;
    triangles.tag = run.bottom;
    triangles.triangles = {{s[0], s[1], s[2]}, {s[0], s[2], s[3]}};
    script().envelopes[0] = {triangles};
    std::vector<INode*> nodes = {n[0]};
    std::vector<int> connectivity = {1, 2, 3};
    mesher->GetTetMeshEnvelope(volume(), nodes, connectivity);
    EXPECT_EQ(nodes, (std::vector<INode*>{n[3], n[2], n[1], n[0]}));  // ascending tags
    EXPECT_EQ(connectivity, (std::vector<int>{n[0]->queryId(), n[1]->queryId(), n[2]->queryId(), n[0]->queryId(),
                                              n[2]->queryId(), n[3]->queryId()}));
    EXPECT_FALSE(mesher->queryTransitionPyramids());
    EXPECT_TRUE(mesher->IsEnvelopeNode(n[2]));
    EXPECT_FALSE(mesher->IsEnvelopeNode(run.corner[0]));

    // Split along the shorter diagonal; a square along b-d.
    struct Case {
        std::vector<std::int64_t> quad;
        std::vector<int> triangles;  // indices into the quad's corners
    };
    const std::vector<Case> cases = {
        {{s[0], s[1], s[2], s[3]}, {0, 1, 3, 3, 1, 2}},  // a square
        {{s[1], s[2], s[3], s[0]}, {0, 1, 3, 3, 1, 2}},
        {{s[0], s[1], s[2], far}, {0, 1, 2, 0, 2, 3}},
    };
    for (const Case& c : cases) {
        Face quad;
        quad.tag = run.bottom;
        quad.quads = {c.quad};
        script().envelopes[0] = {quad};
        mesher->GetTetMeshEnvelope(volume(), nodes, connectivity);
        std::vector<int> expected;
        for (int k : c.triangles)
            expected.push_back(mesher->GetNodeWithTag(c.quad[static_cast<size_t>(k)])->queryId());
        EXPECT_EQ(connectivity, expected);
        EXPECT_EQ(nodes.size(), 4u);
        EXPECT_TRUE(mesher->queryTransitionPyramids());
        EXPECT_TRUE(mesher->IsEnvelopeNode(mesher->GetNodeWithTag(c.quad[0])));
    }
    // No element edge joins the diagonals yet: nothing is added.
    ElementEdgeIdSet edges;
    mesher->GetAdditionalPyramidEdges(volume(), edges);
    EXPECT_TRUE(edges.empty());
}

// Linear layers in a quadratic volume: the face's linear edges get dropped
// mid-nodes, the layer elements are listed, and the list of mid-nodes ends
// at its length.
TEST_F(LayerConversationTest, LinearLayersInAQuadraticVolumeGetDroppedMidNodes)
{
    host.meshVolume.on_queryElementOrder = [](int) { return 2; };
    ReferenceGeometry box = ReferenceGeometry::boxVolume();
    qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxBottomFace(box));
    scriptBottomRun();
    script().outputs[0][0].linearEdges = true;
    ASSERT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 0);
    EXPECT_EQ(conversationCodeOf([&] { mesher->AddLayersToVolumes(); }), 0);
    EXPECT_EQ(mesher->GetNumBoundaryLayerElements(volume()), 1);
    INode* a = nullptr;
    INode* b = nullptr;
    INode* m = nullptr;
    int count = 0;
    while (mesher->GetDropMidNode(count, a, b, m)) {
        ASSERT_NE(m, nullptr);
        double p[3], q[3], r[3];
        a->queryCoordinates(p);
        b->queryCoordinates(q);
        m->queryCoordinates(r);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(r[k], 0.5 * (p[k] + q[k]), 1e-12);
        ++count;
    }
    EXPECT_EQ(count, 8);  // the fan's four rim and four spoke edges
    a = b = m = nullptr;
    EXPECT_FALSE(mesher->GetDropMidNode(count, a, b, m));
    EXPECT_EQ(a, nullptr);
}

// Without the host's layer options the layer order is the flat adapter's 1.
TEST_F(LayerConversationTest, WithoutLayerOptionsTheLayerOrderIsOne)
{
    use(ReferenceGeometry::boxVolume());
    host.blOptions.on_queryBoundaryLayerElementOrder = [] { return 2; };
    EXPECT_EQ(qorBoundaryLayerMesher::getInstance()->GetBoundaryLayerElementOrder(), 2);
    qorBoundaryLayerMesher::releaseInstance();

    TYX::CaeQor::MeshGeomSupportServices record = host.services();
    record.pzBLOptionsSupport = nullptr;
    qorServices::set(&record);
    EXPECT_EQ(qorBoundaryLayerMesher::getInstance()->GetBoundaryLayerElementOrder(), 1);
    qorBoundaryLayerMesher::releaseInstance();
}

// No library on the search path: warning 256, the flags cleared, no
// exception; a whole request then makes the tetrahedra without layers.
TEST_F(LayerConversationTest, AMissingLibraryMeshesWithoutLayers)
{
    const std::filesystem::path empty = std::filesystem::temp_directory_path() / "qor_no_layer_library";
    std::filesystem::create_directories(empty);
    setenv("VUQE_RZA_DIR", empty.c_str(), 1);
    ReferenceGeometry box = ReferenceGeometry::boxVolume();
    qorBoundaryLayerMesher* mesher = prepare(box, ReferenceVolumeLayers::boxEveryFace(box));
    EXPECT_EQ(conversationCodeOf([&] { mesher->ModifyMeshingVolumes(); }), 0);
    EXPECT_EQ(mesher->queryWarningCode(), 256);
    EXPECT_FALSE(mesher->queryGlobalBoundaryLayer());
    EXPECT_FALSE(mesher->queryGlobalQuad());
    EXPECT_FALSE(mesher->queryTransitionPyramids());
    qorBoundaryLayerMesher::releaseInstance();

    int ids[] = {model.volumes().front().id};
    EXPECT_EQ(conversationCodeOf([&] {
                  if (int code = qorVolumeMesherAdaptor::tetMesh(1, ids); code != 0)
                      throw code;
              }),
              0);
    ASSERT_GT(volume()->queryNumElements(), 0);
    std::vector<IElement*> elements(static_cast<size_t>(volume()->queryNumElements()));
    volume()->getElements(elements.data());
    for (IElement* element : elements) {
        EXPECT_EQ(element->queryNumNodes(), 4);
        EXPECT_FALSE(element->isFlag2());
    }
}

}  // namespace
