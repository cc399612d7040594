// Smoothing of one cleaner node.
#include <cmath>
#include <vector>

#include "fmuCleanMesh.h"
#include "fmuVector.h"
#include "mutPolygonOrientation.h"
#include "nodClass.h"
#include "qorRunState.h"

namespace {

double edgeLength(const fmuEdge* e)
{
    const double dx = e->node2->x - e->node1->x, dy = e->node2->y - e->node1->y, dz = e->node2->z - e->node1->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Neighbours and the edges joining them, small counts on the stack.
struct Neighbours {
    static constexpr unsigned inlineCount = 16;
    nodClass* nodeBuf[inlineCount];
    fmuEdge* edgeBuf[inlineCount];
    std::vector<nodClass*> nodeSpill;
    std::vector<fmuEdge*> edgeSpill;
    nodClass** node = nodeBuf;
    fmuEdge** edge = edgeBuf;
    explicit Neighbours(unsigned k)
    {
        if (k > inlineCount) {
            nodeSpill.resize(k);
            edgeSpill.resize(k);
            node = nodeSpill.data();
            edge = edgeSpill.data();
        }
    }
};

}  // namespace

// The default target is the mean of the neighbour positions; neighbours with isOnChain set can
// pull it elsewhere when there are two of them, or one at a reflex corner. Fixed, locked and
// edgeless nodes return false unmoved.
bool nodClass::smooth(const fmuVector& normal)
{
    if (isFixed || isLocked)
        return false;
    const unsigned k = edges.count();
    if (k == 0)
        return false;
    const bool ordered = qorRunState::getFaceQuadShape() == 1;
    Neighbours nb(k);
    // The walk around the node puts the neighbours in polygon order, which the inside test at the
    // end relies on. Without that test list order is enough, because the mean does not depend on
    // it.
    if (ordered) {
        fmuEdge* current = edges.get(0);
        nb.edge[0] = current;
        nb.node[0] = current->otherNode(this);
        for (unsigned i = 1; i < k; ++i) {
            // An edge with an element missing on one side breaks the ring, so the method gives up
            // before a coordinate has been written.
            if (!current->elm1 || !current->elm2)
                return false;
            elmBase* element = nullptr;
            // The element wanted is the one in which the previous neighbour follows this node; the
            // node before this one in it is then the next neighbour, so the walk keeps one
            // direction of turn.
            if (current->elm1->nextNode(this) == nb.node[i - 1])
                element = current->elm1;
            else if (current->elm2->nextNode(this) == nb.node[i - 1])
                element = current->elm2;
            if (!element)
                return false;
            nodClass* q = element->prevNode(this);
            fmuEdge* e = q ? findEdgeTo(q) : nullptr;
            if (!e)
                return false;
            nb.node[i] = q;
            nb.edge[i] = e;
            current = e;
        }
    } else {
        for (unsigned i = 0; i < k; ++i) {
            nb.edge[i] = edges.get(i);
            nb.node[i] = nb.edge[i]->otherNode(this);
        }
    }

    double gx = 0.0, gy = 0.0, gz = 0.0, sx = 0.0, sy = 0.0, sz = 0.0;
    int m = 0;
    fmuEdge* e0 = nullptr;
    fmuEdge* e1 = nullptr;
    fmuEdge* eLast = nullptr;
    for (unsigned i = 0; i < k; ++i) {
        const nodClass* q = nb.node[i];
        gx += q->x;
        gy += q->y;
        gz += q->z;
        if (q->isOnChain) {
            if (m == 0)
                e0 = nb.edge[i];
            else if (m == 1)
                e1 = nb.edge[i];
            sx += q->x;
            sy += q->y;
            sz += q->z;
            ++m;
        } else {
            eLast = nb.edge[i];
        }
    }
    gx /= k;
    gy /= k;
    gz /= k;

    const double oldX = x, oldY = y, oldZ = z;
    double nx = gx, ny = gy, nz = gz;
    bool general = true;
    bool pinAfter = false;
    if (m == 2) {
        const bool apart = e0->commonElement(e1) == nullptr;
        // With e0 of length 1, an eLast of 3.5 passes and one of exactly 3 does not. eLast is null
        // when no neighbour is off the chain, hence its test before the length.
        const bool b = k <= 4 && eLast && apart && edgeLength(eLast) > 3.0 * edgeLength(e0);
        if (b) {
            nx = sx / 2;
            ny = sy / 2;
            nz = sz / 2;
            general = false;
            pinAfter = true;
        } else if (k >= 4 && apart) {
            // Halfway between the chain midpoint and the overall mean: chain neighbours at x = 0
            // and 2 with others at 4 and 6 give 1 and 3, so x becomes 2.
            nx = (sx / 2 + gx) / 2;
            ny = (sy / 2 + gy) / 2;
            nz = (sz / 2 + gz) / 2;
            general = false;
        }
    }
    if (general && m == 1) {
        fmuVector t;
        if (chainSmoothTarget(e0, normal, t)) {
            nx = (t.x + gx) / 2;
            ny = (t.y + gy) / 2;
            nz = (t.z + gz) / 2;
        }
    }
    x = nx;
    y = ny;
    z = nz;
    // edgeLength reads this node's coordinates, so the ratio is measured again from the new
    // position, and the node is pinned there only if it still holds.
    if (pinAfter && 3.0 * edgeLength(e0) < edgeLength(eLast)) {
        isFixed = 1;
        isPinned = 1;
    }
    const bool moved = std::fabs(nx - oldX) > 2e-4 || std::fabs(ny - oldY) > 2e-4 || std::fabs(nz - oldZ) > 2e-4;
    if (ordered && m > 0) {
        double pxBuf[16], pyBuf[16];
        std::vector<double> spill;
        double* px = pxBuf;
        double* py = pyBuf;
        if (k > 16) {
            spill.resize(2 * k);
            px = spill.data();
            py = spill.data() + k;
        }
        for (unsigned i = 0; i < k; ++i) {
            px[i] = nb.node[i]->x;
            py[i] = nb.node[i]->y;
        }
        int status = 0;
        if (mutPointInPolygon2D(nx, ny, static_cast<int>(k), px, py, 1.0 / 8388608.0, &status) != 1) {
            x = oldX;
            y = oldY;
        }
    }
    return moved;
}

bool nodClass::chainSmoothTarget(const fmuEdge* edge, const fmuVector& normal, fmuVector& target)
{
    if (!edge || !edge->elm1 || !edge->elm2 || edge->elm1->nodeCount() != 4 || edge->elm2->nodeCount() != 4)
        return false;
    nodClass* q = edge->otherNode(this);
    elmQClass* en = static_cast<elmQClass*>(edge->elm1);
    elmQClass* eo = static_cast<elmQClass*>(edge->elm2);
    // After the swap en is the quad in which q follows this node, which fixes the sense in which
    // the angle from u to w is taken.
    if (en->nextNode(this) != q)
        std::swap(en, eo);
    // In a quad the corner opposite this node is adjacent to q, so a and b are q's neighbours
    // along the chain.
    nodClass* a = en->oppositeNode(this);
    nodClass* b = eo->oppositeNode(this);
    if (!a || !b || !a->isOnChain || !b->isOnChain)
        return false;
    const fmuVector u(q, a), w(q, b);
    const double alpha = fmuAngle(normal, u, w);
    // The bound is about 200 degrees, so straight and slightly reflex corners yield no target.
    if (alpha < 3.4906585)
        return false;
    // Normalizing first makes the scale factor the distance from q: sides of length 2 and 4 put
    // the target 3 away along the bisector.
    fmuVector r = fmuVector::rotatedInPlane(normal, u, alpha / 2);
    r.normalize();
    r.scale((u.length() + w.length()) / 2);
    target = fmuVector(q->x + r.x, q->y + r.y, q->z + r.z);
    return true;
}
