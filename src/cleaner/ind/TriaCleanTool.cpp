// The triangle cleaning tool: its switches, removals, the checked
// replacement of a few elements, the two passes and the fencing of the
// triangles that are left.
#include "TriaCleanTool.h"

#include "fmucwrap.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

#include "qorCleanerSwitches.h"
#include "qorDebugWrappers.h"
#include "qorRunState.h"

// Drops to 0 in eliminateTrias when the cleaner's face option is not 1, and stays there until the
// reset. At 0, embedded triangles may be left in place and the remaining ones fenced.
int triaFaceSwitch = 1;
// Once set by a run in host patch mode it stays set until the reset, and keeps eliminateTrias from
// fencing.
int hostPatchSeen = 0;

// eliminateTrias moves its two switches in one direction only, so without this call the settings
// of one run carry over into the next.
void qorCleanerResetSwitches()
{
    triaFaceSwitch = 1;
    hostPatchSeen = 0;
    driverFaceSwitch = 1;
    fmucwrapResetSwitches();
}

TriaCleanTool::TriaCleanTool()
{
    showSteps = 1;
    m_quadTool.showSteps = 0;
}

TriaCleanTool::~TriaCleanTool() = default;

// Smoothing and mid nodes go through the quad tool, so both tools must hold the same mesh and
// normal. A null mesh is accepted here; the passes test for it afterwards.
void TriaCleanTool::setMesh(fmuCleanMesh* m, const fmuVector& n)
{
    mesh = m;
    normal = n;
    m_quadTool.mesh = m;
    m_quadTool.normal = n;
}

void TriaCleanTool::smoothAll()
{
    quadTool().smoothNodes(mesh->nodes);
}

// Refills m_scratch, so a caller must not keep anything in that list across this call.
void TriaCleanTool::smoothLocal(std::initializer_list<nodClass*> nodes)
{
    m_scratch.clear();
    for (nodClass* n : nodes)
        if (n)
            m_scratch.append(n);
    quadTool().smoothNodes(m_scratch);
}

// ---------------------------------------------------------------- removals

void TriaCleanTool::dropEdge(fmuEdge* edge)
{
    // An edge that still has an element is silently kept. Elements must therefore be dropped
    // before their edges.
    if (!edge || edge->elm1 || edge->elm2)
        return;
    // The slot is emptied rather than removed, which keeps the indices of all other edges valid.
    // It is first checked to hold this very edge, so a stale index cannot wipe out another one.
    if (mesh->edges.get(edge->index) == edge)
        mesh->edges.at(edge->index) = nullptr;
    fmuCleanMesh::destroyEdge(edge);
}

void TriaCleanTool::dropQuad(elmQClass* quad)
{
    if (!quad)
        return;
    const unsigned i = static_cast<unsigned>(quad->index);
    if (mesh->quads.get(i) == quad)
        mesh->quads.at(i) = nullptr;
    fmuCleanMesh::destroyElement(quad);
}

void TriaCleanTool::dropTria(elmTClass* tria)
{
    if (!tria)
        return;
    const unsigned i = static_cast<unsigned>(tria->index);
    if (mesh->trias.get(i) == tria)
        mesh->trias.at(i) = nullptr;
    // The work list is indexed like the mesh's triangle list. Clearing its slot too keeps a pass
    // that is walking the list from reaching the destroyed triangle.
    if (triaCleanTriaList.get(i) == tria)
        triaCleanTriaList.at(i) = nullptr;
    fmuCleanMesh::destroyElement(tria);
}

nodClass* TriaCleanTool::makeMidNode(const nodClass* a, const nodClass* b)
{
    return quadTool().createMidNode(a, b);
}

void TriaCleanTool::removeMidNode(nodClass* x)
{
    // A node that still has edges is in use and stays.
    if (!x || x->edgeCount() > 0)
        return;
    mesh->clearNodeSlot(x);
    fmuCleanMesh::destroyNode(x);
}

// ------------------------------------------------------- checked replacement

void TriaCleanTool::Edit::add(nodClass* a, nodClass* b, nodClass* c, nodClass* d, int size)
{
    nodClass** corners = make[makeCount];
    corners[0] = a;
    corners[1] = b;
    corners[2] = c;
    corners[3] = d;
    makeSize[makeCount++] = size;
}

// Dry run of an edit: it changes nothing and answers whether apply may carry it out. apply makes
// none of these tests itself, so it must follow a successful call with the mesh unchanged in
// between.
bool TriaCleanTool::canApply(const Edit& edit) const
{
    auto dropped = [&](const elmBase* e) {
        for (int i = 0; i < edit.dropCount; ++i)
            if (edit.drop[i] == e)
                return true;
        return false;
    };
    auto edgeDropped = [&](const fmuEdge* e) {
        for (int i = 0; i < edit.dropEdgeCount; ++i)
            if (edit.dropEdges[i] == e)
                return true;
        return false;
    };
    for (int i = 0; i < edit.dropCount; ++i) {
        const elmBase* e = edit.drop[i];
        if (!e)
            return false;
        const unsigned slot = static_cast<unsigned>(e->index);
        // An element must still sit in its own slot of the list for its kind.
        const bool listed = e->nodeCount() == 4 ? mesh->quads.get(slot) == e : mesh->trias.get(slot) == e;
        if (!listed)
            return false;
        // An element named twice would be destroyed twice.
        for (int j = 0; j < i; ++j)
            if (edit.drop[j] == e)
                return false;
    }
    for (int i = 0; i < edit.dropEdgeCount; ++i) {
        const fmuEdge* e = edit.dropEdges[i];
        if (!e)
            return false;
        for (int j = 0; j < i; ++j)
            if (edit.dropEdges[j] == e)
                return false;
        // Each element on a dropped edge must be dropped as well, or dropEdge would keep the edge.
        if ((e->elm1 && !dropped(e->elm1)) || (e->elm2 && !dropped(e->elm2)))
            return false;
    }
    // The node is destroyed outright, so no edge may survive that still refers to it.
    if (edit.dropNode)
        for (const fmuEdge* e : edit.dropNode->edges)
            if (!edgeDropped(e))
                return false;
    for (int k = 0; k < edit.makeCount; ++k) {
        const int size = edit.makeSize[k];
        nodClass* const* c = edit.make[k];
        for (int i = 0; i < size; ++i) {
            if (!c[i] || c[i] == edit.dropNode)
                return false;
            for (int j = 0; j < i; ++j)
                if (c[j] == c[i])
                    return false;
        }
        for (int i = 0; i < size; ++i) {
            nodClass* a = c[i];
            nodClass* b = c[(i + 1) % size];
            // Counts the elements that would lie on the side from a to b after the edit: surviving
            // ones on an existing edge plus the new ones, including the element being checked.
            // With the new quadrilateral s, p, e, a and triangle s, r, p, the side s to p gets two
            // uses and one forward, which passes. A triangle s, p, r would also run from s to p,
            // making forward 2, and the edit is refused.
            int uses = 0;
            // Elements on a side must run along it in opposite directions.
            int forward = 0;
            fmuEdge* existing = a->findEdgeTo(b);
            if (existing && !edgeDropped(existing))
                for (elmBase* e : {existing->elm1, existing->elm2})
                    if (e && !dropped(e)) {
                        ++uses;
                        forward += e->nextNode(a) == b ? 1 : 0;
                    }
            for (int m = 0; m < edit.makeCount; ++m) {
                const int ms = edit.makeSize[m];
                for (int s = 0; s < ms; ++s) {
                    const nodClass* x = edit.make[m][s];
                    const nodClass* y = edit.make[m][(s + 1) % ms];
                    if (x == a && y == b) {
                        ++uses;
                        ++forward;
                    } else if (x == b && y == a) {
                        ++uses;
                    }
                }
            }
            if (uses > 2 || forward > 1)
                return false;
        }
    }
    return true;
}

// The order matters: elements go first so that their edges become free, then the edges, then the
// node, and only then are the new elements built on the cleared sides. made receives them in the
// order in which they were added to the edit, and may be null.
int TriaCleanTool::apply(Edit& edit, elmBase** made)
{
    for (int i = 0; i < edit.dropCount; ++i) {
        elmBase* e = edit.drop[i];
        if (e->nodeCount() == 4)
            dropQuad(static_cast<elmQClass*>(e));
        else
            dropTria(static_cast<elmTClass*>(e));
    }
    for (int i = 0; i < edit.dropEdgeCount; ++i)
        dropEdge(edit.dropEdges[i]);
    if (edit.dropNode) {
        mesh->clearNodeSlot(edit.dropNode);
        fmuCleanMesh::destroyNode(edit.dropNode);
    }
    for (int k = 0; k < edit.makeCount; ++k) {
        nodClass* const* c = edit.make[k];
        elmBase* e = nullptr;
        if (edit.makeSize[k] == 4)
            e = mesh->makeQuad(c[0], c[1], c[2], c[3]);
        else
            e = mesh->makeTria(c[0], c[1], c[2]);
        // There is no way back from here: the dropped elements are gone and new ones built before
        // the failure remain. Callers must not touch the old pointers after a 2.
        if (!e)
            return 2;
        if (made)
            made[k] = e;
    }
    return 1;
}

// ------------------------------------------------------------------- terms

elmQClass* TriaCleanTool::quadNeighbour(elmTClass* t, int k, fmuEdge** edge) const
{
    *edge = nullptr;
    // Side k runs from corner k to the next one, so side 2 joins corners 2 and 0.
    nodClass* a = t->nodes[k];
    nodClass* b = t->nodes[(k + 1) % 3];
    if (!a || !b)
        return nullptr;
    fmuEdge* e = a->findEdgeTo(b);
    // A boundary edge counts as having no neighbour even if an element lies across it, so a
    // triangle whose sides have been fenced is no longer combined with the quadrilaterals around
    // it.
    if (!e || e->isBoundary)
        return nullptr;
    elmBase* other = e->otherElement(t);
    if (!other || other->nodeCount() != 4)
        return nullptr;
    *edge = e;
    return static_cast<elmQClass*>(other);
}

elmTClass* TriaCleanTool::triaNeighbour(elmTClass* t, int k, fmuEdge** edge) const
{
    *edge = nullptr;
    nodClass* a = t->nodes[k];
    nodClass* b = t->nodes[(k + 1) % 3];
    if (!a || !b)
        return nullptr;
    fmuEdge* e = a->findEdgeTo(b);
    // Boundary edges separate triangles here just as they do in quadNeighbour.
    if (!e || e->isBoundary)
        return nullptr;
    elmBase* other = e->otherElement(t);
    if (!other || other->nodeCount() != 3)
        return nullptr;
    *edge = e;
    return static_cast<elmTClass*>(other);
}

int TriaCleanTool::quadNeighbourCount(elmTClass* t) const
{
    int count = 0;
    fmuEdge* e = nullptr;
    for (int k = 0; k < 3; ++k)
        count += quadNeighbour(t, k, &e) ? 1 : 0;
    return count;
}

// Such a triangle, with a quadrilateral across each side, is passed over by both sweeps of
// eliminateTrias.
bool TriaCleanTool::embedded(elmTClass* t) const
{
    return triaFaceSwitch == 0 && mesh->triaOption && quadNeighbourCount(t) == 3;
}

// ------------------------------------------------------------------ passes

int TriaCleanTool::eliminateTrias(fmuCleanMesh* m, const fmuVector& n)
{
    // Both switches are only ever moved one way here, and this happens even when the mesh turns
    // out to be null.
    if (qorRunState::getCleanerFaceOption() != 1)
        triaFaceSwitch = 0;
    if (qorRunState::isHostPatchMode())
        hostPatchSeen = 1;
    setMesh(m, n);
    if (!mesh)
        return 0;
    smoothAll();
    if (showSteps && qorDebugCleanerFlag())
        qorDebugUpdateDisplay();
    if (qorDebugCleanerFlag())
        qorDebugUpdateDisplay();

    int result = 0;
    // Sweep 1: each triangle with the quadrilaterals beside it re-split.
    refillTriaList();
    unsigned count = triaCleanTriaList.count();
    fmuNodeList& chain = m_chain;
    for (unsigned i = 0; i < count; ++i) {
        elmTClass* t = triaCleanTriaList.get(i);
        if (!visitable(t) || embedded(t))
            continue;
        // The sides with a quadrilateral are packed to the front: if only sides 0 and 2 have one,
        // they become records 0 and 1.
        nodClass* corner[3] = {};
        fmuEdge* side[3] = {};
        elmQClass* quad[3] = {};
        int records = 0;
        for (int k = 0; k < 3; ++k) {
            fmuEdge* e = nullptr;
            if (elmQClass* q = quadNeighbour(t, k, &e)) {
                corner[records] = t->nodes[k];
                side[records] = e;
                quad[records++] = q;
            }
        }
        for (int r = 0; r < records; ++r) {
            nodClass* o = corner[r];
            elmQClass* q = quad[r];
            // Lists the outline of t and q together in turning order. If t is o, b, a and q is o,
            // r, p, b, the chain becomes o, r, p, b, a, with the shared side running from the
            // first entry to the fourth.
            chain.clear();
            chain.append(o);
            chain.append(q->nextNode(o));
            chain.append(q->oppositeNode(o));
            chain.append(side[r]->otherNode(o));
            chain.append(t->prevNode(o));
            const int res = resplitPentagon(chain, t, q, side[r]);
            // Any non-zero result ends the work on this triangle, since the records gathered above
            // may no longer match the mesh. Only 1 counts as a change.
            if (res != 0) {
                if (res == 1)
                    result = 1;
                break;
            }
        }
    }
    smoothAll();

    // Sweep 2: per-triangle elimination, while it changes the mesh.
    for (int repetition = 0; repetition < 3; ++repetition) {
        // The list is rebuilt for each repetition because the previous one may have removed
        // triangles and made new ones. After three repetitions the loop stops even if the mesh is
        // still changing.
        refillTriaList();
        count = triaCleanTriaList.count();
        bool changed = false;
        for (unsigned i = 0; i < count; ++i) {
            elmTClass* t = triaCleanTriaList.get(i);
            if (!visitable(t) || embedded(t))
                continue;
            if (improveTria(t) == 1)
                changed = true;
        }
        smoothAll();
        if (!changed)
            break;
        result = 1;
    }

    if (triaFaceSwitch == 0 && hostPatchSeen == 0)
        chainRemainingTrias();
    return result;
}

int TriaCleanTool::relocateTrias(fmuCleanMesh* m, const fmuVector& n, int valenceSwitch, int clusterSwitch)
{
    setMesh(m, n);
    if (!mesh)
        return 0;
    smoothAll();
    refillTriaList();
    int result = 0;
    if (valenceSwitch) {
        const unsigned count = triaCleanTriaList.count();
        for (unsigned i = 0; i < count; ++i) {
            elmTClass* t = triaCleanTriaList.get(i);
            // relieveHighValence can only move a triangle across a quadrilateral, so one without
            // such a neighbour is not worth trying.
            if (!visitable(t) || quadNeighbourCount(t) < 1)
                continue;
            if (relieveHighValence(t) == 1)
                result = 1;
        }
        smoothAll();
    }
    if (clusterSwitch) {
        for (int sweep = 0; sweep < 3; ++sweep) {
            refillTriaList();
            const unsigned count = triaCleanTriaList.count();
            bool changed = false;
            for (unsigned i = 0; i < count; ++i) {
                elmTClass* t = triaCleanTriaList.get(i);
                if (!visitable(t))
                    continue;
                // Set when t shares a side with another triangle; the fans below also find
                // triangles that share just a corner.
                bool touches = false;
                fmuEdge* sides[3] = {};
                t->getEdges(sides);
                for (fmuEdge* e : sides) {
                    elmBase* other = e ? e->otherElement(t) : nullptr;
                    if (other && other->nodeCount() == 3)
                        touches = true;
                }
                // The list is cleared once for all three corners, yet the fans do not add up,
                // because each is written from slot 0. t itself is part of a complete fan, so more
                // than one entry means that another triangle meets it at a corner.
                m_fan.clear();
                bool crowded = false;
                for (int c = 0; c < 3 && !crowded; ++c) {
                    if (t->nodes[c])
                        collectTriaFan(t->nodes[c], m_fan);
                    crowded = m_fan.count() > 1;
                }
                if ((crowded || touches) && separateTria(t) == 1)
                    changed = true;
            }
            smoothAll();
            if (!changed)
                break;
            result = 1;
        }
    }
    // Unlike in eliminateTrias, the fencing here does not depend on the switches and runs even if
    // both relocation steps were turned off.
    chainRemainingTrias();
    return result;
}

// ---------------------------------------------------------------- fencing

void TriaCleanTool::keepListed(nodClass* node)
{
    // Nodes put on a chain by the fencing lose their slot in the mesh's node list. When such a
    // node drops off a chain it must be listed again, and the slot test keeps it from being
    // entered twice.
    if (!node || !node->isInsertedOnChain)
        return;
    const int slot = node->nodeSlot;
    if (slot >= 0 && mesh->nodes.get(static_cast<unsigned>(slot)) == node)
        return;
    mesh->appendNode(node);
}

// Chains that may hold a triangle corner (a superset: a chain is listed
// when the node is put into it and never unlisted), and every live chain's
// serial number, increasing in list order (chains are only appended to or
// removed from the list).  A corner's occurrences are then found by scanning
// only its live chains, in list order.
struct TriaCleanTool::ChainIndex {
    // The keys are fixed before any chain is noted; note ignores nodes that are not among them.
    std::unordered_map<const nodClass*, std::vector<fmuChain*>> chainsOf;
    // A chain without a serial number counts as deleted, so its stale pointers in chainsOf are
    // never followed.
    std::unordered_map<const fmuChain*, uint64_t> serial;
    uint64_t nextSerial = 0;

    void note(const nodClass* node, fmuChain* chain)
    {
        const auto it = chainsOf.find(node);
        if (it == chainsOf.end())
            return;
        std::vector<fmuChain*>& chains = it->second;
        // Catches only immediate repeats; the others are removed in chainsHolding.
        if (chains.empty() || chains.back() != chain)
            chains.push_back(chain);
    }
    void add(fmuChain* chain)
    {
        // Must be called in the order in which chains enter mesh->loops, or the serial numbers
        // would not follow the list.
        serial[chain] = nextSerial++;
        for (const nodClass* node : *chain)
            note(node, chain);
    }
    void drop(const fmuChain* chain) { serial.erase(chain); }
    // The node's live chains in list order, duplicates removed.
    void chainsHolding(const nodClass* node, std::vector<std::pair<uint64_t, fmuChain*>>& out)
    {
        out.clear();
        const auto it = chainsOf.find(node);
        if (it == chainsOf.end())
            return;
        for (fmuChain* chain : it->second) {
            const auto s = serial.find(chain);
            if (s != serial.end())
                out.emplace_back(s->second, chain);
        }
        // Serial numbers are unique per chain, so they alone decide the order and duplicates end
        // up side by side. The cleaned result is then stored back, which discards entries of
        // deleted chains for later lookups.
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        it->second.clear();
        for (const auto& entry : out)
            it->second.push_back(entry.second);
    }
};

// Gives each remaining triangle a chain of its own, appended to the mesh's loops, and joins it to
// other chains at shared corners where the angles allow it. Corners become fixed chain nodes and
// sides become boundary edges. For a triangle touching no chain, the first corner marks all three;
// the other two then find just the one occurrence in the triangle's own chain and join nothing.
void TriaCleanTool::chainRemainingTrias()
{
    if (!mesh)
        return;
    struct Occurrence {
        fmuChain* chain;
        unsigned position;
    };
    // Occurrences of a corner beyond this number are not considered for joining.
    static constexpr int kMaxOccurrences = 200;
    Occurrence occ[kMaxOccurrences];

    const unsigned count = mesh->trias.count();
    ChainIndex index;
    // All corners are registered before the chains are added, since chains noted earlier would be
    // lost for them.
    for (unsigned i = 0; i < count; ++i)
        if (const elmTClass* t = mesh->trias.get(i))
            for (const nodClass* c : t->nodes)
                if (c)
                    index.chainsOf.try_emplace(c);
    if (index.chainsOf.empty())
        return;
    for (fmuChain* chain : mesh->loops)
        if (chain)
            index.add(chain);
    std::vector<std::pair<uint64_t, fmuChain*>> holding;

    for (unsigned i = 0; i < count; ++i) {
        elmTClass* t = mesh->trias.get(i);
        if (!t)
            continue;
        nodClass* u = t->nodes[0];
        nodClass* v = t->nodes[1];
        nodClass* w = t->nodes[2];
        fmuChain* own = new fmuChain;
        // The chain runs against the triangle's own turning sense.
        for (nodClass* c : {w, v, u})
            if (c)
                own->append(c);
        mesh->loops.append(own);
        index.add(own);

        for (nodClass* z : {u, v, w}) {
            if (!z)
                continue;
            if (z->isOnChain) {
                int found = 0;
                index.chainsHolding(z, holding);
                for (const auto& entry : holding) {
                    fmuChain* chain = entry.second;
                    for (unsigned p = 0; p < chain->count() && found < kMaxOccurrences; ++p)
                        if (chain->get(p) == z)
                            occ[found++] = {chain, p};
                    if (found >= kMaxOccurrences)
                        break;
                }
                if (found >= 2) {
                    // Pairs are tried in list order and the first acceptable one is joined. The
                    // search must then stop, because joining shifts positions and may delete a
                    // chain that other entries of occ still point to.
                    bool joined = false;
                    for (int a = 0; a < found && !joined; ++a)
                        for (int b = a + 1; b < found && !joined; ++b)
                            if (canJoinCorners(*occ[a].chain, static_cast<int>(occ[a].position), *occ[b].chain,
                                               static_cast<int>(occ[b].position))) {
                                joinOccurrences(index, occ[a].chain, occ[a].position, occ[b].chain,
                                                occ[b].position);
                                joined = true;
                            }
                    if (!joined)
                        continue;
                }
            }
            // Every corner not yet on a chain joins the chains; the sides
            // become boundary edges.
            for (nodClass* c : {u, v, w}) {
                if (!c || c->isOnChain)
                    continue;
                c->isInsertedOnChain = 1;
                c->isOnChain = 1;
                c->isFixed = 1;
                mesh->clearNodeSlot(c);
            }
            for (int k = 0; k < 3; ++k) {
                nodClass* a = t->nodes[k];
                nodClass* b = t->nodes[(k + 1) % 3];
                fmuEdge* e = a && b ? a->findEdgeTo(b) : nullptr;
                if (e)
                    e->isBoundary = 1;
            }
        }
    }
}

// Both positions must hold the same node. Two occurrences in one chain split it in two;
// occurrences in different chains merge r into p. Either chain may be deleted, so the caller must
// not use its pointers to them afterwards.
void TriaCleanTool::joinOccurrences(ChainIndex& index, fmuChain* p, unsigned pp, fmuChain* r, unsigned rp)
{
    fmuChain joined;
    if (p == r) {
        // The part from the first occurrence up to, but not including, the second is cut out. From
        // A, B, Z, C, D, Z, E with occurrences at 2 and 5 come Z, C, D and A, B, Z, E, so each
        // piece keeps Z once.
        const unsigned first = pp < rp ? pp : rp;
        const unsigned second = pp < rp ? rp : pp;
        fmuChain* part = new fmuChain;
        for (unsigned i = first; i < second; ++i)
            part->append(p->get(i));
        for (unsigned i = 0; i < p->count(); ++i)
            if (i < first || i >= second)
                joined.append(p->get(i));
        p->assign(joined);
        p->setCursor(0);

        m_scratch.clear();
        removeChainSpikes(*part, &m_scratch);
        for (nodClass* n : m_scratch)
            keepListed(n);
        // Fewer than three nodes enclose nothing, so such a part never enters the list and its
        // nodes go back to the mesh. The same holds for what is left of p below.
        if (part->count() >= 3) {
            mesh->loops.append(part);
            index.add(part);
        } else {
            for (nodClass* n : *part)
                keepListed(n);
            delete part;
        }
        if (p->count() <= 2) {
            for (nodClass* n : *p)
                keepListed(n);
            mesh->loops.remove(p);
            index.drop(p);
            delete p;
        }
        return;
    }
    // R, once around from its occurrence, goes in front of P's occurrence.
    const unsigned rn = r->count();
    for (unsigned i = 0; i < pp; ++i)
        joined.append(p->get(i));
    for (unsigned k = 0; k < rn; ++k)
        joined.append(r->get((rp + k) % rn));
    for (unsigned i = pp; i < p->count(); ++i)
        joined.append(p->get(i));
    p->assign(joined);
    p->setCursor(0);
    // p keeps its place in the list and so its serial number, but r's nodes must now lead to it as
    // well.
    for (unsigned k = 0; k < rn; ++k)
        index.note(r->get(k), p);
    mesh->loops.remove(r);
    index.drop(r);
    delete r;
}

// After a join, the way in from a's previous node leads out to b's next node, and the other way
// round. The join is allowed if neither new corner has a larger angle than the old corner with the
// same previous node. Angles of 270 against 180 for the first test and 45 against 315 for the
// second pass, as do equal ones. The cursors of both chains are moved.
bool TriaCleanTool::canJoinCorners(fmuChain& a, int pa, fmuChain& b, int pb)
{
    auto directions = [](fmuChain& chain, int position, fmuVector& prev, fmuVector& next) {
        if (chain.empty())
            return false;
        if (position >= 0 && static_cast<unsigned>(position) < chain.count())
            chain.setCursor(static_cast<unsigned>(position));
        const nodClass* node = chain.current();
        const nodClass* before = chain.prev(1);
        const nodClass* after = chain.next(1);
        if (!node || !before || !after)
            return false;
        prev = fmuVector(node, before);
        next = fmuVector(node, after);
        return true;
    };
    fmuVector aPrev, aNext, bPrev, bNext;
    if (!directions(a, pa, aPrev, aNext) || !directions(b, pb, bPrev, bNext))
        return false;
    const double h = fmuAngle(normal, aNext, aPrev);
    if (h < fmuAngle(normal, bNext, aPrev))
        return false;
    return fmuAngle(normal, aNext, bPrev) <= fmuAngle(normal, bNext, bPrev);
}

// Removes places where the chain runs out to a node and straight back, seen by equal ids before
// and after it. Each time the tip and one copy of its neighbour go: A, B, C, B, D becomes A, B, D.
// Both are added to removed if that list is given.
void TriaCleanTool::removeChainSpikes(fmuChain& chain, fmuNodeList* removed)
{
    for (unsigned i = 0; i < chain.count(); ++i) {
        chain.setCursor(i);
        for (;;) {
            const nodClass* after = chain.next(1);
            const nodClass* before = chain.prev(1);
            if (!after || !before || after->id != before->id)
                break;
            // In a chain of two nodes the next and the previous node are always the same, so
            // removal would empty it. Short chains are left for the caller to dissolve.
            if (chain.count() <= 2)
                return;
            const bool last = i + 1 == chain.count();
            if (removed)
                removed->append(chain.get(i));
            chain.removeAt(i);
            // After the tip is gone its successor has moved to i. If the tip was the last entry,
            // the successor is at the front, so the equal node before it is taken instead.
            const unsigned second = last ? i - 1 : i;
            if (removed)
                removed->append(chain.get(second));
            chain.removeAt(second);
            // Stepping back finds a spike uncovered by the removal. In A, B, C, D, C, B, E the tip
            // D at 3 goes first, leaving A, B, C, B, E; at 2, C is now a tip too, and A, B, E
            // remains.
            i = i > 0 ? i - 1 : 0;
            // Needed when the tip was the last entry. At least one node is left here, because more
            // than two were present, so the subtraction cannot wrap.
            if (i >= chain.count())
                i = chain.count() - 1;
            chain.setCursor(i);
        }
    }
}
