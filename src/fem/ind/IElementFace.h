// An element face shared by the elements that use it.
#ifndef IELEMENTFACE_H
#define IELEMENTFACE_H

class IElementFace {
public:
    virtual ~IElementFace() = default;
    virtual int queryId() const = 0;
};

#endif
