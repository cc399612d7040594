/*
 * Wraps the mesh toolkit's function tables in C++ objects that own their handles. The base
 * constructor fetches and checks the tables before a derived constructor creates its handle, and
 * the destructor gives that handle back through the same tables. Entries covered by the check are
 * called directly afterwards, while the numbered slots are optional and tested at each call.
 */
#include "PXB_MeshToolkit.h"

#include <stdexcept>

namespace PXB_MeshToolkit {

const PxbDispatchTables* DispatchTable::checkedTables(PxbGetDispatchTablesFunction getter)
{
    // A null getter and a getter that answers null end in the same error.
    const PxbDispatchTables* t = getter != nullptr ? getter() : nullptr;
    if (t == nullptr)
        throw std::runtime_error("the mesh toolkit answered no dispatch tables");
    const PxbSurfaceMeshFunctions* m = t->surfaceMesh;
    const PxbSettingsFunctions* s = t->settings;
    const PxbRemesherFunctions* r = t->remesher;
    // The check runs in stages because each one reads through pointers the stage before proved
    // non-null; queries and edits, for example, are followed only after the mesh table passed.
    bool complete = t->getVersion && m && s && r;
    if (complete)
        complete = m->create && m->destroy && m->firstId && m->numIntersections && m->getIntersection &&
                   m->orientConsistently && m->commit && m->queries && m->edits;
    if (complete) {
        const PxbSurfaceMeshQueries* q = m->queries;
        const PxbSurfaceMeshEdits* e = m->edits;
        complete = q->numVertices && q->numEdges && q->numFaces && q->maxVertexId && q->maxEdgeId && q->maxFaceId &&
                   q->getVertex && q->getEdge && q->getFace && e->createVertex && e->createFeatureEdge &&
                   e->createFace;
    }
    if (complete)
        complete = s->create && s->destroy && s->isActive && s->setBool && s->getInt && s->setInt && s->setDouble &&
                   s->setVector && s->getString && s->setString && s->listSize && s->listItem && s->appendItem &&
                   s->option && s->findChildByName && s->childByName && s->group && s->addListEntry && s->keyName;
    if (complete)
        complete = r->create && r->destroy && r->setCallback && r->execute && r->statusReport;
    if (!complete)
        throw std::runtime_error("the mesh toolkit's dispatch tables lack an entry");
    return t;
}

// A throw from the check leaves the object unconstructed, so no handle is created and no derived
// destructor runs.
DispatchTable::DispatchTable(PxbGetDispatchTablesFunction getter) : m_pzTables(checkedTables(getter)) {}

SurfaceMesh::SurfaceMesh(PxbGetDispatchTablesFunction getter) : DispatchTable(getter)
{
    m_uHandle = meshFunctions().create(nullptr);
}

SurfaceMesh::~SurfaceMesh()
{
    meshFunctions().destroy(m_uHandle);
}

MeshSettings::MeshSettings(PxbGetDispatchTablesFunction getter) : DispatchTable(getter)
{
    m_uRoot = settingsFunctions().create();
}

MeshSettings::~MeshSettings()
{
    settingsFunctions().destroy(m_uRoot);
}

RemesherOperation::RemesherOperation(PxbGetDispatchTablesFunction getter, PxbNode settingsRoot,
                                     PxbSurfaceMeshHandle input, PxbSurfaceMeshHandle output)
    : DispatchTable(getter)
{
    // The settings root and both meshes are only passed on; the destructor frees the operation's
    // handle and leaves those three to their owners.
    m_uHandle = remesherFunctions().create(settingsRoot, input, output);
}

RemesherOperation::~RemesherOperation()
{
    remesherFunctions().destroy(m_uHandle);
}

int RemesherOperation::execute()
{
    return remesherFunctions().execute(m_uHandle);
}

void RemesherOperation::statusReport(PxbStatusReport* report)
{
    PxbStatusReport buffer{nullptr, 0};
    // The answer may point to the local buffer or elsewhere, so the report is copied through the
    // returned pointer before the buffer goes out of scope. A null answer gives an empty report.
    const PxbStatusReport* answer = remesherFunctions().statusReport(&buffer, m_uHandle);
    if (report != nullptr)
        *report = answer != nullptr ? *answer : PxbStatusReport{nullptr, 0};
}

const char* RemesherOperation::version()
{
    return m_pzTables->getVersion();
}

void RemesherOperation::setCallback(PxbInterruptCallback callback, void* userData)
{
    remesherFunctions().setCallback(m_uHandle, callback, userData);
}

int RemesherOperation::forwardSlot5(void* first, void* second)
{
    const auto entry = remesherFunctions().slot4;
    // The method's number is not the slot's: this one uses slot4 of the remesher table. A missing
    // entry gives 0, which looks the same as an entry that answers 0.
    return entry != nullptr ? entry(m_uHandle, first, second) : 0;
}

int RemesherOperation::forwardSlot6(int value, void* pointer)
{
    // This slot sits in the top-level table and is called without the operation's handle.
    return m_pzTables->slot2 != nullptr ? m_pzTables->slot2(value, pointer) : 0;
}

int RemesherOperation::forwardSlot7(void* first, void* second)
{
    // Also a top-level slot, but it receives the address of this C++ object, not the toolkit
    // handle.
    return m_pzTables->slot3 != nullptr ? m_pzTables->slot3(this, first, second) : 0;
}

int RemesherOperation::forwardSlot8(void* first, void* second)
{
    const auto entry = remesherFunctions().slot7;
    // Back to the remesher table, with the handle as first argument.
    return entry != nullptr ? entry(m_uHandle, first, second) : 0;
}

}  // namespace PXB_MeshToolkit
