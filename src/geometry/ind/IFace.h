// A geometry face: the library's wrapper of a host face.
#ifndef IFACE_H
#define IFACE_H

class IFace {
public:
    virtual ~IFace() = default;
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
};

#endif
