// Face meshing object: the face area.
#include "AMeshSurface.h"

#include "IFace.h"

// Asked of the geometry face once and kept; 0 without a geometry face.
double AMeshSurface::queryArea()
{
    if (m_dArea < 0.0) {
        if (m_pzGeomFace == nullptr)
            return 0.0;
        m_dArea = m_pzGeomFace->queryArea();
    }
    return m_dArea;
}

void AMeshSurface::setArea(double area)
{
    m_dArea = area;
}
