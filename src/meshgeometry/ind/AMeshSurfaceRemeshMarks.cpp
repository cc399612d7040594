// The marks a face carries through the remeshing of failed faces: the
// remesh mark, the scratch work list and the weld-row record.
#include "AMeshSurface.h"
#include "CMeshVirtualFace.h"

void AMeshSurface::setRemeshMark() { m_bRemeshMark = true; }

bool AMeshSurface::hasRemeshMark() { return m_bRemeshMark; }

// The work list is the face's scratch id set.
void AMeshSurface::clearWorkList()
{
    if (m_zIdSet.empty())
        return;
    m_zIdSet.clear();
    m_iWorkListState = 2;
}

int AMeshSurface::queryWorkListState() { return m_iWorkListState; }

// The face's weld rows are read from its edges' host definitions each time
// the face is meshed, and no step replaces them on the face: after a mesh
// is deleted they stand as the host gave them.
void AMeshSurface::restoreWeldRowDefinition() {}

void CMeshVirtualFace::setRemeshMark() { m_bRemeshMark = true; }

bool CMeshVirtualFace::hasRemeshMark() { return m_bRemeshMark; }

// A virtual face keeps no work list and builds no weld rows of its own.
void CMeshVirtualFace::clearWorkList() {}

int CMeshVirtualFace::queryWorkListState() { return 0; }

void CMeshVirtualFace::restoreWeldRowDefinition() {}
