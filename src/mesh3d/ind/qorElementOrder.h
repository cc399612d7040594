// Raises finished linear meshes to second order: every element edge gets a
// mid-side node.  One object serves one request; its passes run on the
// caller's stack object.
#ifndef QOR_ELEMENT_ORDER_H
#define QOR_ELEMENT_ORDER_H

#include <vector>

class IElement;
class IMeshEdge;
class IMeshFace;
class IMeshVolume;

class qorElementOrder {
public:
    qorElementOrder();
    virtual ~qorElementOrder();

    // Gives the beam elements of the second-order edges their mid-side
    // nodes.  0 success, 1 when some edge failed.
    int modifyEdgeElementOrder(int count, IMeshEdge** edges);

    // Gives the shell elements of the second-order faces their mid-side
    // nodes.  0 success, 26 nothing to do, another code on failure; may
    // throw an int.
    int modifyElementOrder(int count, IMeshFace** faces);

    // Gives the solid elements of the second-order volumes (in the order
    // given) their mid-side nodes.  0 success, 26 nothing to do, another
    // code on failure.
    int modifyElementOrder(int count, IMeshVolume** volumes);
    // Builds the element-edge hash of the volumes, so that the face and
    // volume passes share their mid-side nodes.
    void buildElementEdgeHash(int count, IMeshVolume** volumes);

    // Prints the counters and lists gathered by this object's passes.
    void printMidNodeReport();

    // Gives the listed solid elements their element faces in the FE
    // database.  0 when done or nothing was to do, 1 after a caught
    // standard exception.
    static int CreateSolidElementsBRep(const std::vector<IElement*>& elements);

private:
    qorElementOrder(const qorElementOrder&) = delete;
    qorElementOrder& operator=(const qorElementOrder&) = delete;
};

#endif
