// Loading and flattening a request's faces on the thread pool: which faces
// are loaded, on which threads and how often, the completion of every face
// afterwards, and that the flattened planes do not depend on the threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "AMeshSurface.h"
#include "CUtilMeshFace.h"
#include "CaeUtils_Threads.h"
#include "ITriangleMap.h"
#include "MeshGeometryTestBase.h"
#include "PolyContainerEigen.h"
#include "qor/qor_driver.h"
#include "MeshFaceAdapter.h"

using qorhost::ReferenceGeometry;
using TYX::CaeUtils::CAE_SetNumberOfThreadsToOperate;

namespace {

// What the flattening did with the faces: every call, with its thread.
struct CallRecord {
    std::mutex lock;
    std::vector<std::pair<std::string, int>> calls;  // operation, face id
    std::map<int, std::thread::id> loadThread;       // face id -> thread of its last load

    // The first `width` loads wait until `width` loads run at once (or give
    // up after a while): with fewer threads working side by side they time
    // out and `allArrived` stays false.
    int width = 0;
    int arrived = 0;
    bool allArrived = false;
    std::condition_variable wake;

    void add(const char* op, int faceId)
    {
        std::lock_guard<std::mutex> g(lock);
        calls.emplace_back(op, faceId);
    }
    int count(const char* op, int faceId)
    {
        std::lock_guard<std::mutex> g(lock);
        return static_cast<int>(std::count(calls.begin(), calls.end(), std::make_pair(std::string(op), faceId)));
    }
    int count(const char* op)
    {
        std::lock_guard<std::mutex> g(lock);
        return static_cast<int>(
            std::count_if(calls.begin(), calls.end(), [op](const auto& c) { return c.first == op; }));
    }
    std::vector<int> order(const char* op)
    {
        std::lock_guard<std::mutex> g(lock);
        std::vector<int> out;
        for (const auto& c : calls)
            if (c.first == op)
                out.push_back(c.second);
        return out;
    }
    void loadStarts(int faceId)
    {
        std::unique_lock<std::mutex> g(lock);
        calls.emplace_back("load", faceId);
        loadThread[faceId] = std::this_thread::get_id();
        if (width <= 0 || arrived >= width)
            return;
        if (++arrived == width) {
            allArrived = true;
            wake.notify_all();
            return;
        }
        wake.wait_for(g, std::chrono::seconds(10), [this] { return allArrived; });
    }
};

// A mesh face of the reference host seen through the four operations the
// flattening calls; each call is recorded, then handed to the face.
class RecordedFace : public qorhost::MeshFaceAdapter {
public:
    RecordedFace(IMeshFace* face, CallRecord& record) : m_pzFace(face), m_rRecord(record) {}
    int queryId() const override { return m_pzFace->queryId(); }
    int queryAppId() const override { return m_pzFace->queryAppId(); }
    IFace* queryGeomFace() override { return m_pzFace->queryGeomFace(); }
    bool isReadyForMeshing() override
    {
        m_rRecord.add("isReadyForMeshing", queryAppId());
        return m_pzFace->isReadyForMeshing();
    }
    int queryElementSize(double* size) override
    {
        m_rRecord.add("queryElementSize", queryAppId());
        return m_pzFace->queryElementSize(size);
    }
    int load() override
    {
        m_rRecord.loadStarts(queryAppId());
        return m_pzFace->load();
    }
    void prepareForMeshing() override
    {
        m_rRecord.add("prepareForMeshing", queryAppId());
        m_pzFace->prepareForMeshing();
    }

private:
    IMeshFace* m_pzFace;
    CallRecord& m_rRecord;
};

// Ten 2 x 2 squares in a row, each sharing its sides with its neighbours
// (faces 301 to 310, left to right); four facet segments per edge.
ReferenceGeometry rowOfSquares(int count = 10)
{
    ReferenceGeometry g;
    std::vector<int> bottom, top;
    for (int i = 0; i <= count; ++i) {
        bottom.push_back(g.addVertex(2.0 * i, 0.0, 0.0));
        top.push_back(g.addVertex(2.0 * i, 2.0, 0.0));
    }
    std::vector<int> sides;
    for (int i = 0; i <= count; ++i)
        sides.push_back(g.addLine(bottom[static_cast<size_t>(i)], top[static_cast<size_t>(i)], 4));
    for (int i = 0; i < count; ++i) {
        const size_t k = static_cast<size_t>(i);
        const int low = g.addLine(bottom[k], bottom[k + 1], 4);
        const int high = g.addLine(top[k], top[k + 1], 4);
        g.addPlanarFace({{{low, 1}, {sides[k + 1], 1}, {high, -1}, {sides[k], -1}}});
    }
    return g;
}

class ParallelFlattening : public MeshGeometryTestBase {
protected:
    void SetUp() override
    {
        unsetenv("VUQE_QOR_ENABLE_WHEM");
        MeshGeometryTestBase::SetUp();
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        // A meshing mode whose completion step needs nothing beyond the load.
        setMeshingMode(4);
    }
    void TearDown() override
    {
        CAE_SetNumberOfThreadsToOperate(0);
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        MeshGeometryTestBase::TearDown();
    }

    // The mesh faces of the model, in model order; the host keeps its facet
    // (u,v), so every load flattens.
    std::vector<AMeshSurface*> facesOf(ReferenceGeometry geometry)
    {
        geometry.withholdParameters = true;
        use(std::move(geometry));
        std::vector<AMeshSurface*> out;
        for (const auto& f : model.faces())
            out.push_back(dynamic_cast<AMeshSurface*>(factory().getMeshSurface(f.id, 0, 0)));
        for (AMeshSurface* face : out)
            EXPECT_NE(face, nullptr);
        return out;
    }

    // The same faces, each behind a recording stand-in.
    std::vector<IMeshFace*> recorded(const std::vector<AMeshSurface*>& faces)
    {
        stand.clear();
        for (AMeshSurface* face : faces)
            stand.emplace_back(face, record);
        std::vector<IMeshFace*> out;
        for (RecordedFace& f : stand)
            out.push_back(&f);
        return out;
    }

    static std::vector<IMeshFace*> plain(const std::vector<AMeshSurface*>& faces)
    {
        return std::vector<IMeshFace*>(faces.begin(), faces.end());
    }

    static std::vector<int> ids(const std::vector<AMeshSurface*>& faces)
    {
        std::vector<int> out;
        for (AMeshSurface* face : faces)
            out.push_back(face->queryAppId());
        return out;
    }

    // Node ids and (u,v) of each face's flattened facet map, by face id.
    static std::map<int, std::pair<std::vector<int>, std::vector<double>>> planesOf(
        const std::vector<AMeshSurface*>& faces)
    {
        std::map<int, std::pair<std::vector<int>, std::vector<double>>> out;
        for (AMeshSurface* face : faces) {
            ITriangleMap* map = face->getLoadedTriangleMap();
            EXPECT_NE(map, nullptr) << face->queryAppId();
            if (map == nullptr)
                continue;
            auto& [nodeIds, uv] = out[face->queryAppId()];
            const int n = map->GetNumNodes();
            map->GetNodeIds(n, nodeIds);
            uv.resize(2 * static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                map->GetNodeParam(i, &uv[2 * static_cast<size_t>(i)]);
        }
        return out;
    }

    TYX::PolyContainer::EigenPolyContainerAccess container;
    CallRecord record;
    std::vector<RecordedFace> stand;
};

TEST_F(ParallelFlattening, FourThreadsServeTenFacesEachLoadedOnceThenAllComplete)
{
    CAE_SetNumberOfThreadsToOperate(4);
    std::vector<AMeshSurface*> faces = facesOf(rowOfSquares());
    std::vector<IMeshFace*> list = recorded(faces);
    record.width = 4;

    CUtilMeshFace::qorFlattening(list);

    // Four loads ran side by side, on four threads other than this one;
    // no further thread took part.
    EXPECT_TRUE(record.allArrived);
    std::set<std::thread::id> threads;
    for (const auto& [id, thread] : record.loadThread)
        threads.insert(thread);
    EXPECT_EQ(threads.size(), 4u);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);

    for (int id : ids(faces)) {
        SCOPED_TRACE(id);
        EXPECT_EQ(record.count("isReadyForMeshing", id), 1);
        EXPECT_EQ(record.count("queryElementSize", id), 1);
        EXPECT_EQ(record.count("load", id), 1);
        EXPECT_EQ(record.count("prepareForMeshing", id), 1);
    }
    // Selection and size queries come before any load, completion after
    // every load, in list order.
    std::vector<std::string> ops;
    for (const auto& c : record.calls)
        ops.push_back(c.first);
    const auto firstLoad = std::find(ops.begin(), ops.end(), "load");
    const auto lastLoad = std::find(ops.rbegin(), ops.rend(), "load").base();
    EXPECT_EQ(std::count(ops.begin(), firstLoad, "queryElementSize"), 10);
    EXPECT_EQ(std::count(lastLoad, ops.end(), "prepareForMeshing"), 10);
    EXPECT_EQ(record.order("prepareForMeshing"), ids(faces));

    for (AMeshSurface* face : faces) {
        EXPECT_NE(face->getLoadedTriangleMap(), nullptr);
        EXPECT_FALSE(face->isReadyForMeshing()) << "a loaded face is not selected again";
    }
}

// A face the list names twice is loaded once: two pool threads never load
// one face at the same time.
TEST_F(ParallelFlattening, AFaceNamedTwiceIsLoadedOnce)
{
    CAE_SetNumberOfThreadsToOperate(4);
    std::vector<AMeshSurface*> faces = facesOf(rowOfSquares());
    std::vector<IMeshFace*> list = recorded(faces);
    const std::vector<IMeshFace*> once = list;
    list.insert(list.end(), once.begin(), once.end());

    CUtilMeshFace::qorFlattening(list);

    for (int id : ids(faces)) {
        SCOPED_TRACE(id);
        EXPECT_EQ(record.count("load", id), 1);
    }
    for (AMeshSurface* face : faces)
        EXPECT_NE(face->getLoadedTriangleMap(), nullptr);
}

// The flattened planes of the ten faces after a pooled run equal those of
// a run on the calling thread alone.
TEST_F(ParallelFlattening, PooledLoadsFlattenAsASerialRunDoes)
{
    CAE_SetNumberOfThreadsToOperate(1);
    std::vector<AMeshSurface*> faces = facesOf(rowOfSquares());
    std::vector<IMeshFace*> list = plain(faces);
    CUtilMeshFace::qorFlattening(list);
    const auto serial = planesOf(faces);

    restart();
    CAE_SetNumberOfThreadsToOperate(4);
    faces = facesOf(rowOfSquares());
    list = plain(faces);
    CUtilMeshFace::qorFlattening(list);
    const auto pooled = planesOf(faces);

    ASSERT_EQ(serial.size(), 10u);
    ASSERT_EQ(pooled.size(), serial.size());
    for (const auto& [id, plane] : serial) {
        SCOPED_TRACE(id);
        ASSERT_EQ(pooled.count(id), 1u);
        EXPECT_EQ(pooled.at(id).first, plane.first);
        EXPECT_EQ(pooled.at(id).second, plane.second);
        EXPECT_GT(plane.first.size(), 4u);
    }
}

// Runs that stay on the calling thread load in list order there: one face
// only, a thread setting of 1, or a host debugging with a non-zero level.
TEST_F(ParallelFlattening, SerialRunsLoadInListOrderOnTheCallingThread)
{
    struct Case {
        const char* name;
        int faces;
        int threads;
        int debugLevel;
        bool debugFlag;
    } cases[] = {
        {"one face", 1, 4, 0, false},
        {"one thread", 10, 1, 0, false},
        {"debug level", 10, 4, 2, false},
        {"debug switch", 10, 4, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        record.calls.clear();
        record.loadThread.clear();
        CAE_SetNumberOfThreadsToOperate(c.threads);
        host.debug.debugLevel = c.debugLevel;
        host.debug.extraDebug = c.debugFlag;
        std::vector<AMeshSurface*> faces = facesOf(rowOfSquares(c.faces));
        std::vector<IMeshFace*> list = recorded(faces);

        CUtilMeshFace::qorFlattening(list);

        EXPECT_EQ(record.order("load"), ids(faces));
        for (const auto& [id, thread] : record.loadThread)
            EXPECT_EQ(thread, std::this_thread::get_id()) << id;
        EXPECT_EQ(record.order("prepareForMeshing"), ids(faces));
    }
}

// Nothing to load: an empty list, null entries only, or faces loaded
// already; no face is completed then.  A face loaded already is still
// completed when some other face of the list was loaded.
TEST_F(ParallelFlattening, WithoutAFaceToLoadNothingIsCompleted)
{
    CAE_SetNumberOfThreadsToOperate(4);
    std::vector<AMeshSurface*> faces = facesOf(rowOfSquares(3));
    std::vector<IMeshFace*> list = recorded(faces);

    std::vector<IMeshFace*> empty;
    CUtilMeshFace::qorFlattening(empty);
    std::vector<IMeshFace*> nulls(3, nullptr);
    CUtilMeshFace::qorFlattening(nulls);
    EXPECT_TRUE(record.calls.empty());

    // Loaded once (all three), then again: nothing loads, nothing completes.
    CUtilMeshFace::qorFlattening(list);
    EXPECT_EQ(record.count("load"), 3);
    EXPECT_EQ(record.count("prepareForMeshing"), 3);
    CUtilMeshFace::qorFlattening(list);
    EXPECT_EQ(record.count("load"), 3);
    EXPECT_EQ(record.count("prepareForMeshing"), 3);
    EXPECT_EQ(record.count("queryElementSize"), 3);

    // Two loaded faces, a null and a fresh face: only the fresh one loads,
    // the three faces complete in list order.
    restart();
    record.calls.clear();
    CAE_SetNumberOfThreadsToOperate(4);
    faces = facesOf(rowOfSquares(3));
    faces[0]->load();
    faces[2]->load();
    list = recorded(faces);
    list.insert(list.begin() + 1, nullptr);
    CUtilMeshFace::qorFlattening(list);
    EXPECT_EQ(record.order("load"), std::vector<int>{302});
    EXPECT_EQ(record.order("prepareForMeshing"), ids(faces));
    EXPECT_EQ(nulls, std::vector<IMeshFace*>(3, nullptr)) << "the list is left alone";
}

// A face whose loop cannot be flattened is marked failed at selection and
// not loaded; the other faces load on the pool and every face completes.
TEST_F(ParallelFlattening, AFaceThatFailsToFlattenKeepsItsFailureWhileTheOthersLoad)
{
    CAE_SetNumberOfThreadsToOperate(4);
    ReferenceGeometry g = rowOfSquares();
    g.withholdParameters = true;
    use(std::move(g));
    // The host hands face 305's loop over with its middle edges swapped: the
    // loop does not close.
    auto edges = host.face.on_queryLoopEdges;
    host.face.on_queryLoopEdges = [edges](int id, int loop, int* edgeIds, int* senses) {
        const int n = edges(id, loop, edgeIds, senses);
        if (id == 305 && n == 4 && edgeIds && senses) {
            std::swap(edgeIds[1], edgeIds[2]);
            std::swap(senses[1], senses[2]);
        }
        return n;
    };
    std::vector<AMeshSurface*> faces;
    for (const auto& f : model.faces())
        faces.push_back(dynamic_cast<AMeshSurface*>(factory().getMeshSurface(f.id, 0, 0)));
    std::vector<IMeshFace*> list = recorded(faces);

    CUtilMeshFace::qorFlattening(list);

    for (AMeshSurface* face : faces) {
        const int id = face->queryAppId();
        SCOPED_TRACE(id);
        EXPECT_EQ(record.count("prepareForMeshing", id), 1);
        if (id == 305) {
            EXPECT_EQ(record.count("load", id), 0);
            EXPECT_EQ(face->queryMeshState(), 14);
            EXPECT_NE(face->queryMeshFaceStatus() & 0x8u, 0u);
        } else {
            EXPECT_EQ(record.count("load", id), 1);
            EXPECT_NE(face->getLoadedTriangleMap(), nullptr);
            EXPECT_NE(face->queryMeshState(), 14);
            EXPECT_EQ(face->queryMeshFaceStatus() & 0x8u, 0u);
        }
    }
}

// Without a poly container every load fails, on the pool threads at once:
// each face carries its own failure and its own warning reaches the host.
TEST_F(ParallelFlattening, LoadsFailingSideBySideEachReportTheirFace)
{
    CAE_SetNumberOfThreadsToOperate(4);
    TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
    std::vector<AMeshSurface*> faces = facesOf(rowOfSquares());
    std::vector<IMeshFace*> list = plain(faces);

    CUtilMeshFace::qorFlattening(list);

    std::multiset<int> warned;
    for (const auto& w : host.errorHandler.warnings) {
        EXPECT_EQ(w.code, 124);
        warned.insert(w.entityId);
    }
    for (AMeshSurface* face : faces) {
        SCOPED_TRACE(face->queryAppId());
        EXPECT_EQ(face->queryMeshState(), 14);
        EXPECT_NE(face->queryMeshFaceStatus() & 0x8u, 0u);
        EXPECT_EQ(warned.count(face->queryAppId()), 1u);
    }
    const std::string line = " AMeshSurface::flatten - REPORT_WARNING : ";
    int lines = 0;
    for (const std::string& text : host.debug.printedTexts)
        lines += text.rfind(line, 0) == 0 ? 1 : 0;
    EXPECT_EQ(lines, 10);
}

}  // namespace
