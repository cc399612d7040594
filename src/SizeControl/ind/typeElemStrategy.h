// The element-type strategy singletons of the size control (twelve, one per
// element type and kind).
#ifndef QOR_TYPE_ELEM_STRATEGY_H
#define QOR_TYPE_ELEM_STRATEGY_H

class typeElemStrategy {
public:
    // Deletes every strategy singleton and clears its pointer.
    static void releaseAll();

    virtual ~typeElemStrategy() = default;
};

#endif
