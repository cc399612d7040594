// A family of node loops meshed together.
#ifndef IMESHNODELOOPFAMILY_H
#define IMESHNODELOOPFAMILY_H

class IMeshNodeLoopFamily {
public:
    virtual ~IMeshNodeLoopFamily() = default;
    virtual int queryId() const = 0;
};

#endif
