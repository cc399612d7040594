/*
 * Walks the given faces and runs the weld-row steps on each CMeshLoop of those that have weld
 * rows. The per-loop data object lives only for one pass of the inner loop, so what lasts is
 * whatever its steps leave on the face and loops.
 */
#include "PlanarWeldRowPrep.h"

#include <algorithm>

#include "CMeshLoop.h"
#include "CWeldRowMeshLoopData.h"
#include "IMeshFace.h"
#include "SM_alloc.h"

namespace {

// Frees the loop list on every way out.
struct LoopList {
    IMeshLoop** loops = nullptr;
    ~LoopList() { SM_free(loops); }
};

}  // namespace

int buildWeldRowLoopData(int faceCount, IMeshFace** faces)
{
    for (int f = 0; f < faceCount; ++f) {
        IMeshFace* face = faces[f];
        if (face == nullptr || !face->hasWeldRows())
            continue;
        const int count = face->queryNumLoops();
        if (count <= 0)
            continue;
        // Declared inside the face loop, so each face's list is freed before the next one is
        // allocated, also when a step throws.
        LoopList list;
        list.loops = static_cast<IMeshLoop**>(SM_alloc(static_cast<size_t>(count) * sizeof(IMeshLoop*)));
        for (int i = 0; i < count; ++i)
            list.loops[i] = nullptr;
        // The clamp keeps the reads below inside the list, whatever number getLoops answers.
        const int got = std::clamp(face->getLoops(list.loops), 0, count);
        for (int i = 0; i < got; ++i) {
            // The cast also yields null for an empty slot, so null loops are skipped here too.
            if (dynamic_cast<CMeshLoop*>(list.loops[i]) == nullptr)
                continue;
            CWeldRowMeshLoopData data(face, list.loops[i]);
            data.resetMateOwnership();
            data.prepareUses();
            data.readWeldRowDefinitions();
            data.spreadWeldRows();
            data.placeSoftPoints();
        }
    }
    return 0;
}
