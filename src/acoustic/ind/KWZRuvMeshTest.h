// The collector that receives a finished acoustic mesh, and its export into
// the library's mesh database.
#ifndef QOR_KWZRUVMESHTEST_H
#define QOR_KWZRUVMESHTEST_H

#include "KWZNIB3DElement.h"

#include <unordered_map>

// What an acoustic algorithm hands its finished nodes and elements to
// (KWZRuvMushrmAlgo::output names this interface).
class KWZRuvMushrmAlgoOutput {
public:
    virtual void AddNode(KWZNodePtr node) = 0;
    virtual void AddElement(KWZElementPtr element) = 0;

protected:
    ~KWZRuvMushrmAlgoOutput() = default;
};

class KWZRuvMeshTest : public KWZRuvMushrmAlgoOutput {
public:
    KWZRuvMeshTest(int count, bool canonicalOrder);
    virtual ~KWZRuvMeshTest() = default;

    void AddNode(KWZNodePtr node) override;
    void AddElement(KWZElementPtr element) override;

    // Creates one database node per collected node and one shell element
    // per collected element.  Nodes carrying a host id keep it (a node the
    // database already holds under that id is met, not created); the other
    // nodes and the elements take ids above every id the database or the
    // collected host ids hold.
    void Export();

    KWZNodeList nodes;
    KWZElementList elements;
    int count;
    int elementCounter = 1;
    int nodeCounter = 1;
    bool canonicalOrder;
    std::unordered_map<KWZNodePtr, int> databaseIds;
};

#endif
