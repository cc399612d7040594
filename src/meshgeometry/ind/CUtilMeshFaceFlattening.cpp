// Loading and flattening the faces of a request: the loads of different
// faces are independent and the most expensive step of face preparation, so
// they are spread over the system thread pool, one face at a time per
// thread.
#include <algorithm>
#include <memory>
#include <unordered_set>
#include <vector>

#include "CUtilMeshFace.h"
#include "CaeUtils_Threads.h"
#include "IEdge.h"
#include "IFace.h"
#include "IMeshFace.h"
#include "SM_alloc.h"
#include "SystemThreading.h"
#include "qorDebugWrappers.h"
#include "qorErrorText.h"
#include "qorMeshToolFactory.h"
#include "qorOptionCache.h"
#include "qorServices.h"
#include "qorVolumeMesherOptions.h"

namespace {

using LoadList = std::vector<IMeshFace*, TYX::Memory::SMAlloc<IMeshFace*>>;

// State that face loads share and that is created or filled on first use:
// the process-wide objects a load reaches, and the host answers that the
// geometry edges cache (an edge bounds two faces that may load side by
// side).  Made here, on the calling thread, so the loads only read them.
void prepareSharedStateForLoads(const LoadList& faces)
{
    qorMeshToolFactory::getInstance();
    qorVolumeMesherOptions::getInstance();
    qorOptionCache::getBodyAbstractionTolerance();
    qorOptionCache::getSizeControlOption();
    // The message table that failure reports look codes up in.
    char acText[8];
    decodeErrorText(0, acText, sizeof(acText));
    std::vector<IEdge*, TYX::Memory::SMAlloc<IEdge*>> edges;
    std::vector<int, TYX::Memory::SMAlloc<int>> ids;
    for (IMeshFace* face : faces) {
        IFace* geom = face->queryGeomFace();
        if (geom == nullptr)
            continue;
        geom->queryAbstractionTolerance();
        const int n = geom->queryNumEdges();
        if (n <= 0)
            continue;
        edges.assign(static_cast<size_t>(n), nullptr);
        const int got = std::clamp(geom->queryEdges(edges.data()), 0, n);
        for (int i = 0; i < got; ++i) {
            IEdge* edge = edges[static_cast<size_t>(i)];
            const int points = edge ? edge->queryNumFacetPoints() : 0;
            if (points <= 0)
                continue;
            ids.resize(static_cast<size_t>(points));
            edge->queryFacetPointIds(ids.data());
        }
    }
}

}  // namespace

void CUtilMeshFace::qorFlattening(std::vector<IMeshFace*>& faces)
{
    using TYX::System::Threading::Mutex;
    using TYX::System::Threading::ThreadPool;
    using TYX::System::Threading::WorkItem;
    using Position = LoadList::iterator;

    // Guards the cursor of every parallel call; lives for the process.
    static Mutex s_zCursorMutex;

    // One pool thread's work: takes the face at the shared cursor, loads it
    // and goes on until the cursor reaches the end.  Items are not bound to
    // faces, so a thread that draws a slow face simply takes fewer.
    class FlattenMultiThreadWorkItem : public WorkItem {
    public:
        FlattenMultiThreadWorkItem(Position& cursor, const Position& end) : m_rCursor(cursor), m_rEnd(end) {}
        ~FlattenMultiThreadWorkItem() override = default;

        void run() override
        {
            for (Position p = nextFace(); p != m_rEnd; p = nextFace())
                if (*p != nullptr)
                    (*p)->load();
        }

        void release() override { delete this; }

        // The position at the cursor, the cursor moved on by one; the end
        // position (cursor left there) once every face is taken.
        Position nextFace()
        {
            Mutex::ScopedLock zLock(s_zCursorMutex);
            Position p = m_rCursor;
            if (p != m_rEnd)
                ++m_rCursor;
            return p;
        }

    private:
        Position& m_rCursor;
        const Position& m_rEnd;
    };

    if (faces.empty())
        return;

    // Faces still to be loaded here, in list order; the host's size value of
    // each is fetched now, on this thread, where the face caches it.
    // A face named twice is loaded once: two threads must never load the
    // same face.
    LoadList toLoad;
    toLoad.reserve(faces.size());
    std::unordered_set<IMeshFace*> seen;
    seen.reserve(faces.size());
    for (IMeshFace* face : faces) {
        if (face == nullptr || !seen.insert(face).second || !face->isReadyForMeshing())
            continue;
        double dSize = 0.0;
        face->queryElementSize(&dSize);
        toLoad.push_back(face);
    }
    if (toLoad.empty())
        return;

    const int n = static_cast<int>(toLoad.size());
    const int t = std::min(n, TYX::CaeUtils::CAE_GetNumberOfThreadsToOperate());
    const bool bSerial = t < 2 || (qorServices::getDebugSupport() != nullptr && qorDebugLevel() != 0);
    if (bSerial) {
        for (IMeshFace* face : toLoad)
            face->load();
    } else {
        prepareSharedStateForLoads(toLoad);
        Position cursor = toLoad.begin();
        const Position end = toLoad.end();
        std::vector<WorkItem*, TYX::Memory::SMAlloc<WorkItem*>> items;
        items.reserve(static_cast<size_t>(t));
        auto pool = std::make_unique<ThreadPool>(static_cast<unsigned>(t), 0u);
        for (int i = 0; i < t; ++i) {
            // Queued at once: the first items may start before the last
            // are made.  Once queued, the pool owns the item.
            std::unique_ptr<FlattenMultiThreadWorkItem> item(new FlattenMultiThreadWorkItem(cursor, end));
            items.push_back(item.get());
            pool->QueueWorkItem(item.release());
        }
        pool->WaitUntilAllDone();
    }

    for (IMeshFace* face : faces)
        if (face != nullptr)
            face->prepareForMeshing();
}
