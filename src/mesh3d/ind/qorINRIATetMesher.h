// The tetrahedral mesher singleton.
#ifndef QOR_QOR_I_N_R_I_A_TET_MESHER_H
#define QOR_QOR_I_N_R_I_A_TET_MESHER_H

#include <cstdint>
#include <list>
#include <vector>

namespace TYX::CaeQor {
struct qorBoundingVolumeData;
}

// Settings of one shell-to-solid conversion, in the order the driver fills
// them.
struct qorShellToSolidSettings {
    bool bThirdFlag = false;
    double dSecond = 0.0;
    double dThird = 0.0;
    double dLimit = 100.0;
    uint8_t byFirstSwitch = 1;
    uint8_t bySecondSwitch = 0;
    double dFactor = 1.0;
    uint8_t byThirdSwitch = 0;
    int32_t iCount = 10;
    double dFirst = 1.0;
};

class qorINRIATetMesher {
public:
    static qorINRIATetMesher* getInstance();
    static void releaseInstance();

    virtual ~qorINRIATetMesher() = default;

    // Shell-to-solid conversion: the driver's counts and arrays in its
    // order, a scratch list the mesher may fill, the bounding-volume
    // controls and five result arrays; 0 or an error code.
    virtual int shellToSolid(void* first, const qorShellToSolidSettings& settings, bool firstFlag, bool secondFlag,
                             int pointCount, const double* coordinates, int* firstArray, int secondCount,
                             int* secondArray, int thirdCount, int* thirdArray, int fourthCount, int* fourthArray,
                             double* firstReals, double* secondReals, std::list<std::vector<int>>& scratch,
                             const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes, int* result1,
                             int* result2, int* result3, int* result4, int* result5) = 0;
    // Releases the results of the last conversion.
    virtual void cleanupShellToSolid() = 0;
    virtual int queryNumShellToSolidTetElements() = 0;
    virtual int queryNumShellToSolidPyraElements() = 0;
    virtual int queryNumShellToSolidHexaElements() = 0;
    virtual int queryShellToSolidTetElements(int* elements) = 0;
    virtual int queryShellToSolidPyraElements(int* elements) = 0;
    virtual int queryShellToSolidHexaElements(int* elements) = 0;
    virtual int queryNumShellToSolidInteriorNodes() = 0;
    virtual int queryShellToSolidInteriorNodes(int* nodeIds, double* coordinates) = 0;
    virtual int queryNumShellToSolidFailedNodes() = 0;
    virtual int queryNumShellToSolidFailedElements() = 0;
    virtual int queryShellToSolidFailedNodes(int* nodes) = 0;
    virtual int queryShellToSolidFailedElements(int* elements) = 0;
    virtual int queryShellToSolidTetComponents(int* components) = 0;
    virtual int queryShellToSolidPyraComponents(int* components) = 0;
    virtual int queryShellToSolidHexaComponents(int* components) = 0;
};

#endif
