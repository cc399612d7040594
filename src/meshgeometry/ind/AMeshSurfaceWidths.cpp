// The face's width record of its medial axis: smallest, largest and mean
// width, as the fillet analysis stores them; and the medial object the face
// owns.
#include "AMeshSurface.h"
#include "IMedialObject.h"

int AMeshSurface::getMedialWidths(double* widths)
{
    if (m_adMedialWidths[0] <= 0.0 && m_adMedialWidths[1] <= 0.0 && m_adMedialWidths[2] <= 0.0)
        return 1;
    if (widths != nullptr)
        for (int i = 0; i < 3; ++i)
            widths[i] = m_adMedialWidths[i];
    return 0;
}

void AMeshSurface::setFeatureSizes(const double* widths)
{
    if (widths == nullptr)
        return;
    for (int i = 0; i < 3; ++i)
        m_adMedialWidths[i] = widths[i];
}

void AMeshSurface::setMedialObject(IMedialObject* medial)
{
    if (medial == m_pzMedialObject)
        return;
    IMedialObject* old = m_pzMedialObject;
    m_pzMedialObject = medial;
    delete old;
}
