// The space strategy of the free surface mesher: where new points go.  A
// face owns the strategy set on it.  The strategies are not in this build
// yet.
#ifndef ISPACESTRATEGY_H
#define ISPACESTRATEGY_H

class ISpaceStrategy {
public:
    virtual ~ISpaceStrategy() = default;
};

#endif
