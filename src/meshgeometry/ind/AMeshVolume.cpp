#include "AMeshVolume.h"

#include <algorithm>

#include "IMeshFace.h"

AMeshVolume::AMeshVolume(int id) : AMeshGeometry(id, 3) {}

AMeshVolume::~AMeshVolume() = default;

int AMeshVolume::getElements(IElement** out)
{
    if (out)
        std::copy(m_zElements.begin(), m_zElements.end(), out);
    return static_cast<int>(m_zElements.size());
}

std::vector<IMeshFace*> AMeshVolume::getFaceVector() const
{
    std::vector<IMeshFace*> faces;
    const TopologyList& bounds = ATopology::queryBounds();
    faces.reserve(bounds.size());
    for (ITopology* bound : bounds)
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(bound))
            faces.push_back(face);
    return faces;
}

int AMeshVolume::queryNumFaces() const
{
    int count = 0;
    for (ITopology* bound : ATopology::queryBounds())
        if (dynamic_cast<IMeshFace*>(bound))
            ++count;
    return count;
}

int AMeshVolume::getFaces(IMeshFace** out) const
{
    int count = 0;
    for (ITopology* bound : ATopology::queryBounds())
        if (IMeshFace* face = dynamic_cast<IMeshFace*>(bound)) {
            if (out)
                out[count] = face;
            ++count;
        }
    return count;
}
