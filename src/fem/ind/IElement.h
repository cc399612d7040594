// A mesh element.
#ifndef IELEMENT_H
#define IELEMENT_H

class IElement {
public:
    virtual ~IElement() = default;
    virtual int queryId() const = 0;
};

#endif
