// Containers of the shell volumizer.  Ordered sets of nodes and elements sort
// by serial; hash sets and maps keyed by an edge use the edge hash and
// equality (two edges over the same two nodes are one key); tables keyed by a
// node or an element use the object's identity.  Every container holds one
// counted reference per entry.
#ifndef QOR_KWZRUVVOLTABLES_H
#define QOR_KWZRUVVOLTABLES_H

#include "KWZNIB3DElement.h"

#include <map>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using KWZEdgeHashSet = std::unordered_set<KWZEdgePtr, KWZEdgeHash, KWZEdgeEqual>;
template <class V>
using KWZEdgeHashMap = std::unordered_map<KWZEdgePtr, V, KWZEdgeHash, KWZEdgeEqual>;
template <class V>
using KWZNodeHashMap = std::unordered_map<KWZNodePtr, V>;
template <class V>
using KWZElementHashMap = std::unordered_map<KWZElementPtr, V>;
// Edges keyed by the edge order (first node's address, then second's).
using KWZEdgeOrderedMap = std::map<KWZEdgePtr, KWZEdgePtr, KWZEdgeLess>;

class KWZRuvVolDomain;
using KWZDomainPtr = KWZCftPtr<KWZRuvVolDomain>;
using KWZDomainList = std::vector<KWZDomainPtr>;

#endif
