// Tests of the result queries over node-loop families, adaptive and local
// patches and medial objects, over the reference host.
#ifndef FAMILY_QUERY_TEST_BASE_H
#define FAMILY_QUERY_TEST_BASE_H

#include <vector>

#include "CMeshDataQuery.h"
#include "MeshGeometryTestBase.h"
#include "NodeLoopFamilyBuilder.h"
#include "ReferenceNodeLoopFamilies.h"

namespace family_query {

// Values the queries must leave alone.
constexpr int kUntouchedInt = -77;
constexpr double kUntouched = -777.0;

class FamilyQueryTest : public MeshGeometryTestBase {
protected:
    static CMeshDataQuery& query() { return *CMeshDataQuery::getInstance(); }

    IMeshNodeLoopFamily* build(const qorhost::ReferenceNodeLoopFamily& ref)
    {
        return qorhost::buildNodeLoopFamily(factory(), ref);
    }
};

}  // namespace family_query

#endif
