// Taking a face's current triangle map or medial object back without
// releasing it, so that a caller can install another one for a while and
// put the first back afterwards.
#include "AMeshSurface.h"
#include "CMeshVirtualFace.h"
#include "IMedialObject.h"
#include "ITriangleMap.h"

ITriangleMap* AMeshSurface::detachTriangleMap()
{
    ITriangleMap* map = m_pzTriMap;
    if (map == nullptr)
        return nullptr;
    // A size map made over the detached map would outlive it in the caller's
    // hands; the next request makes one over the face's next map.
    if (map != m_pzLoadedTriMap)
        deleteSizeMap();
    m_pzTriMap = nullptr;
    return map;
}

IMedialObject* AMeshSurface::detachMedialObject()
{
    IMedialObject* medial = m_pzMedialObject;
    m_pzMedialObject = nullptr;
    return medial;
}

ITriangleMap* CMeshVirtualFace::detachTriangleMap()
{
    ITriangleMap* map = m_pzTriMap;
    if (map != nullptr)
        deleteSizeMap();
    m_pzTriMap = nullptr;
    return map;
}

IMedialObject* CMeshVirtualFace::detachMedialObject()
{
    IMedialObject* medial = m_pzMedialObject;
    m_pzMedialObject = nullptr;
    return medial;
}
