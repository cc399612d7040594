/*
 * Copies produced nodes and elements one by one into a working context and stops at the first
 * failure, leaving in place what was stored before it. A null context stores nothing and answers
 * 0.
 */
#include "PaveRowStore.h"

#include <cstddef>

#include "Mesh2DContext.h"

namespace {

constexpr int kFrontKind = 7;

}  // namespace

int storeRowNodes(Mesh2DContext* context, const std::vector<Mesh2DNode>& nodes, int kind, int* code)
{
    int answer = 0;
    if (context != nullptr) {
        for (const Mesh2DNode& record : nodes) {
            if (record.tag == kFrontKind)
                continue;
            int id = 0;
            int tag = kind;
            double u = record.u;
            double v = record.v;
            double size = record.size;
            answer = context->nodeAccessDefault(0, &id, &tag, &u, &v, &size);
            if (answer != 0)
                break;
            // The flags are put on the last node of the context, so this must directly follow the
            // insertion of the same record.
            if (record.flags >= 1 && !context->nodes.empty())
                context->nodes.back().flags = record.flags;
        }
    }
    if (code != nullptr)
        *code = answer;
    return answer;
}

int storeRowElements(Mesh2DContext* context, const std::vector<Mesh2DElement>& elements, int* code)
{
    int answer = 0;
    if (context != nullptr) {
        for (const Mesh2DElement& record : elements) {
            const std::size_t before = context->elements.size();
            const int* n = record.nodes;
            if (record.nodeCount == 4 && n[3] > 0)
                answer = context->addQuad(&n[0], &n[1], &n[2], &n[3], 1);
            else
                answer = context->addTriangle(&n[0], &n[1], &n[2]);
            // The size taken before the call is the index of the first new element. The mark is
            // set before the answer is tested, so an element stored by a call that then fails
            // still gets it.
            if (context->elements.size() > before)
                context->elements[before].kind = record.kind;
            if (answer != 0)
                break;
        }
    }
    if (code != nullptr)
        *code = answer;
    return answer;
}
