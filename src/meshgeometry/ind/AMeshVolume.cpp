#include "AMeshVolume.h"

#include <algorithm>

#include "IElement.h"
#include "IMeshFace.h"
#include "INode.h"

AMeshVolume::AMeshVolume(int id) : AMeshGeometry(id, 3) {}

AMeshVolume::~AMeshVolume() = default;

IElement* AMeshVolume::listOwnElement(IElement* element)
{
    if (element) {
        element->setOwner(static_cast<IMeshGeometry*>(this));
        m_zElements.push_back(element);
    }
    return element;
}

int AMeshVolume::deleteOwnNode(INode* node)
{
    if (!node || node->queryGeometry() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int result = AMeshGeometry::deleteNode(node);
    if (result == 0)
        removeNode(node);
    return result;
}

int AMeshVolume::deleteOwnElement(IElement* element)
{
    if (!element || element->queryOwner() != static_cast<IMeshGeometry*>(this))
        return 1;
    const int result = AMeshGeometry::deleteElement(element);
    if (result == 0)
        removeElement(element);
    return result;
}

int AMeshVolume::removeListedElement(IElement* element)
{
    auto it = std::find(m_zElements.begin(), m_zElements.end(), element);
    if (it != m_zElements.end())
        m_zElements.erase(it);
    return 0;
}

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
