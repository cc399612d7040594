// A loop's discretisation at an element size: point ids in loop order with
// their (u, v) and (x, y, z), and the cached parameter-plane box of the
// points.  Owned by the loop.
#ifndef CPOINTCLUSTER_H
#define CPOINTCLUSTER_H

#include <vector>

namespace TYX::CaeUtils {
class BoundingBox;
}

class CPointCluster {
public:
    CPointCluster() = default;
    virtual ~CPointCluster();
    CPointCluster(const CPointCluster&) = delete;
    CPointCluster& operator=(const CPointCluster&) = delete;

    int m_iNumPoints = 0;
    std::vector<int> m_zPointIds;
    std::vector<double> m_zPointUV;
    std::vector<double> m_zPointXYZ;
    TYX::CaeUtils::BoundingBox* m_pzBox = nullptr;
};

#endif
