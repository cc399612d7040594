// The nodes of one sweep column, held in order.
#ifndef INODELINE_H
#define INODELINE_H

class INodeLine {
public:
    virtual ~INodeLine() = default;
    virtual int queryId() const = 0;
};

#endif
