// One pointer to both interfaces of a face's triangle map.
#ifndef QOR_ITRIMAP_FACADE_H
#define QOR_ITRIMAP_FACADE_H

#include "ITriMapSizeControl.h"

class ITriMapFacade : public virtual ITriMapSizeControl, public virtual ITriangleMap {
};

#endif
