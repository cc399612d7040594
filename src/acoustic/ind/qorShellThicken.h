// The shell-thickening job.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_QORSHELLTHICKEN_H
#define QOR_QORSHELLTHICKEN_H

class qorShellThicken {
public:
    static qorShellThicken* getInstance();
    static void releaseInstance();

    virtual ~qorShellThicken() = default;
    virtual void setNodes(int count, const int* ids, const double* coordinates) = 0;
    virtual void setElements(int count, const int* nodeIds, int option, const int* values) = 0;
    virtual void setThickness(double thickness) = 0;
    virtual int run() = 0;
    virtual void queryCounts(int& first, int& second, int& third) = 0;
    virtual void queryNodes(int* nodeIds, double* coordinates) = 0;
    virtual void queryElements(int* elementIds, int* nodeIds) = 0;
    virtual int queryNumInteriorNodes() = 0;
    virtual int queryInteriorNodes(int* nodeIds) = 0;
};

#endif
