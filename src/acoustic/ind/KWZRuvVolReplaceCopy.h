// Replacing one side copy of a shell node by a merged node in every table of
// the volumizer mesh and of the domains that hold it.  Used by the merge at
// junction nodes and by the join at pinch nodes.
#ifndef QOR_KWZRUVVOLREPLACECOPY_H
#define QOR_KWZRUVVOLREPLACECOPY_H

#include "KWZRuvVolMesh.h"

#include <map>
#include <utility>

// The edges made between a merged node and a neighbour while one shell node
// is being joined, keyed by the two node addresses in edge order, so that
// copies reaching the same neighbour share one new edge.
using KWZNewEdgeMap = std::map<std::pair<KWZNIB3DNode*, KWZNIB3DNode*>, KWZEdgePtr>;

// Rebuilds every edge at the side copy S to end at M (one new edge per
// neighbour, shared through newEdges), rewrites the elements that use S, puts
// M in S's place in the mesh's node set and hands the change to every domain
// of S's and its edges' entries.  source is the shell node whose copy S is.
// S's own entries in nodeEdges, nodeElements and nodeDomains, and the old
// edges' entries in edgeDomains, stay as they are; the old edges' element
// entries are emptied.  Nothing happens when S is empty or is M itself.
void KWZRuvVolReplaceCopy(KWZRuvVolMesh& mesh, const KWZNodePtr& S, const KWZNodePtr& M, const KWZNodePtr& source,
                          KWZNewEdgeMap& newEdges);

#endif
