// The topology record every geometry and mesh-geometry entity carries: its
// workspace id, its application (host) id, and the entities that bound it
// and that use it.
#ifndef ITOPOLOGY_H
#define ITOPOLOGY_H

#include <vector>

#include "SM_alloc.h"

class ITopology;
using TopologyList = std::vector<ITopology*, TYX::Memory::SMAlloc<ITopology*>>;

class ITopology {
public:
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual ~ITopology() = default;
    virtual void removeUse(ITopology* entity) = 0;
    virtual void removeBound(ITopology* entity) = 0;
    virtual int detachFromBounds() = 0;
    virtual void addUse(ITopology* entity) = 0;
    virtual int queryNumUses() const = 0;
    virtual const TopologyList& queryUses() const = 0;
    virtual void addBound(ITopology* entity) = 0;
    virtual int queryNumBounds() const = 0;
    virtual const TopologyList& queryBounds() const = 0;
};

#endif
