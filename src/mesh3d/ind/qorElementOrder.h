// Raises finished linear meshes to second order: every element edge gets a
// mid-side node.  One object serves one request; its passes run on the
// caller's stack object.
#ifndef QOR_ELEMENT_ORDER_H
#define QOR_ELEMENT_ORDER_H

class IMeshEdge;

class qorElementOrder {
public:
    qorElementOrder();
    virtual ~qorElementOrder();

    // Gives the beam elements of the second-order edges their mid-side
    // nodes.  0 success, 1 when some edge failed.
    int modifyEdgeElementOrder(int count, IMeshEdge** edges);

private:
    qorElementOrder(const qorElementOrder&) = delete;
    qorElementOrder& operator=(const qorElementOrder&) = delete;
};

#endif
