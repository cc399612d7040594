// The volume pass of the element-order object: solid elements of
// second-order volumes get their mid-side nodes, through their own element
// edges or through the element-edge hash.
#include "qorElementOrder.h"

#include "qor_error.h"

int qorElementOrder::modifyElementOrder(int, IMeshVolume**)
{
    QOR_NOT_YET_BUILT();
}

void qorElementOrder::buildElementEdgeHash(int, IMeshVolume**)
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::createVolumeMidNodesFromHash(IMeshGeometry*, int, IElement**, int)
{
    QOR_NOT_YET_BUILT();
}

bool qorElementOrder::collectOwnVolumeElements(IMeshVolume*, std::vector<IElement*>&)
{
    QOR_NOT_YET_BUILT();
}

void qorElementOrder::insertDroppedAndLayerMidNodes()
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::PopulateElementEdgeHashWithPreExistingMidnodes()
{
    QOR_NOT_YET_BUILT();
}

int qorElementOrder::setSolidElementsMidNodes(const std::vector<IElement*>&)
{
    QOR_NOT_YET_BUILT();
}
