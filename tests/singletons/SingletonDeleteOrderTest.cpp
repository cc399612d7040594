// Every singleton clears its global pointer before it deletes the object, so
// that a request arriving while the object is torn down (a host callback
// asking to abort, say) finds no object instead of reaching the dying one
// or deleting it a second time.
//
// This program replaces the global operator new and delete so that it can
// look at each singleton's accessor at the moment the singleton's storage is
// freed, which is after its destructor ran.
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "CAppWorkSpace.h"
#include "CErrorContainer.h"
#include "CFeWorkSpace.h"
#include "CFemFactory.h"
#include "CGeomFactory.h"
#include "CMeshDataQuery.h"
#include "IMeshFace.h"
#include "MeshFaceAdapter.h"

namespace {

// The block being watched, and what its accessor answered when it was freed.
void* g_pvWatched = nullptr;
bool (*g_pfnStillNamed)(void* pvOld) = nullptr;
int g_nWatchedFrees = 0;
bool g_bStillNamed = false;

void noteFree(void* pv)
{
    if (pv == nullptr || pv != g_pvWatched)
        return;
    g_pvWatched = nullptr;
    ++g_nWatchedFrees;
    g_bStillNamed = g_pfnStillNamed != nullptr && g_pfnStillNamed(pv);
}

void* allocate(std::size_t uSize)
{
    return std::malloc(uSize != 0 ? uSize : 1);
}

}  // namespace

void* operator new(std::size_t uSize)
{
    if (void* pv = allocate(uSize))
        return pv;
    throw std::bad_alloc();
}
void* operator new[](std::size_t uSize)
{
    return ::operator new(uSize);
}
void* operator new(std::size_t uSize, const std::nothrow_t&) noexcept
{
    return allocate(uSize);
}
void* operator new[](std::size_t uSize, const std::nothrow_t&) noexcept
{
    return allocate(uSize);
}
void operator delete(void* pv) noexcept
{
    noteFree(pv);
    std::free(pv);
}
void operator delete(void* pv, std::size_t) noexcept
{
    noteFree(pv);
    std::free(pv);
}
void operator delete(void* pv, const std::nothrow_t&) noexcept
{
    noteFree(pv);
    std::free(pv);
}
void operator delete[](void* pv) noexcept
{
    std::free(pv);
}
void operator delete[](void* pv, std::size_t) noexcept
{
    std::free(pv);
}
void operator delete[](void* pv, const std::nothrow_t&) noexcept
{
    std::free(pv);
}

namespace {

struct SingletonCase {
    const char* psName;
    void* (*pfnCreate)();
    void (*pfnDelete)();
    bool (*pfnStillNamed)(void* pvOld);
};

const SingletonCase kCases[] = {
    {"CFeWorkSpace", [] { return static_cast<void*>(CFeWorkSpace::getInstance()); }, CFeWorkSpace::deleteInstance,
     [](void*) { return CFeWorkSpace::hasInstance(); }},
    {"CErrorContainer", [] { return static_cast<void*>(CErrorContainer::getInstance()); },
     CErrorContainer::deleteInstance, [](void*) { return CErrorContainer::hasInstance(); }},
    {"CMeshDataQuery", [] { return static_cast<void*>(CMeshDataQuery::getInstance()); },
     CMeshDataQuery::deleteInstance, [](void*) { return CMeshDataQuery::hasInstance(); }},
    {"CAppWorkSpace", [] { return static_cast<void*>(CAppWorkSpace::getInstance()); }, CAppWorkSpace::deleteInstance,
     [](void*) { return CAppWorkSpace::hasInstance(); }},
    {"CFemFactory", [] { return static_cast<void*>(CFemFactory::getInstance()); }, CFemFactory::deleteInstance,
     [](void*) { return CFemFactory::hasInstance(); }},
    {"CGeomFactory delete",
     [] {
         CGeomFactory::resetInstance();
         return static_cast<void*>(CGeomFactory::getInstance());
     },
     CGeomFactory::deleteInstance, [](void* pvOld) { return CGeomFactory::getInstance() == pvOld; }},
    {"CGeomFactory reset",
     [] {
         CGeomFactory::resetInstance();
         return static_cast<void*>(CGeomFactory::getInstance());
     },
     CGeomFactory::resetInstance, [](void* pvOld) { return CGeomFactory::getInstance() == pvOld; }},
};

// A mesh face that, while the mesh database deletes it, asks for the
// database to be deleted, as a host callback requesting an abort would.
struct ReenteringFace : qorhost::MeshFaceAdapter {
    explicit ReenteringFace(int* pnReentries) : m_pnReentries(pnReentries) {}
    ~ReenteringFace() override
    {
        ++*m_pnReentries;
        m_bDatabaseSeen = CFeWorkSpace::hasInstance();
        CFeWorkSpace::deleteInstance();
        *m_pnReentries += m_bDatabaseSeen ? 100 : 0;
    }
    int queryId() const override { return 1; }
    int queryAppId() const override { return 1; }
    int* m_pnReentries;
    bool m_bDatabaseSeen = false;
};

}  // namespace

TEST(SingletonDeleteOrder, EachGlobalIsClearedBeforeItsObjectIsFreed)
{
    for (const SingletonCase& zCase : kCases) {
        SCOPED_TRACE(zCase.psName);
        void* pvObject = zCase.pfnCreate();
        ASSERT_NE(pvObject, nullptr);
        g_nWatchedFrees = 0;
        g_bStillNamed = true;
        g_pfnStillNamed = zCase.pfnStillNamed;
        g_pvWatched = pvObject;
        zCase.pfnDelete();
        g_pvWatched = nullptr;
        EXPECT_EQ(g_nWatchedFrees, 1);
        EXPECT_FALSE(g_bStillNamed);
    }
    CGeomFactory::deleteInstance();
    CFeWorkSpace::deleteInstance();
}

TEST(SingletonDeleteOrder, DeletingTheDatabaseFromInsideItsTeardownDoesNothing)
{
    int nReentries = 0;
    CFeWorkSpace::getInstance()->addMeshFace(new ReenteringFace(&nReentries));
    CFeWorkSpace::deleteInstance();
    // The face was deleted once, saw no database and deleted nothing more.
    EXPECT_EQ(nReentries, 1);
    EXPECT_FALSE(CFeWorkSpace::hasInstance());
    // The next request makes a fresh, empty database.
    EXPECT_EQ(CFeWorkSpace::getInstance()->queryMeshFaceCount(), 0);
    CFeWorkSpace::deleteInstance();
}
