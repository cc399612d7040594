// Copying one paved row (or any produced patch of nodes and elements) into a
// face's working context.
#ifndef QOR_PAVE_ROW_STORE_H
#define QOR_PAVE_ROW_STORE_H

#include <vector>

#include "Mesh2DRecords.h"

struct Mesh2DContext;

// Adds every node record whose kind is not 7 (front and boundary nodes are
// in the context already), in order, as a new node of the given kind: the
// context numbers it after its last node id, so producers that number their
// new nodes from the context's last id in list order keep their ids.  A
// record's attribute of 1 or more goes with the node.  *code (and the answer)
// is 0, or the store's failure, which stops the copy.
int storeRowNodes(Mesh2DContext* context, const std::vector<Mesh2DNode>& nodes, int kind, int* code);

// Adds every element record, in order: four nodes with a fourth id above 0
// as a quadrilateral, otherwise a triangle of the first three ids.  The first
// element the context stores for a record takes the record's mark.  *code
// (and the answer) is 0, or the store's failure, which stops the copy.
int storeRowElements(Mesh2DContext* context, const std::vector<Mesh2DElement>& elements, int* code);

#endif
