// The acoustic mushroom meshing job.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_QORAMLMUSHROOM_H
#define QOR_QORAMLMUSHROOM_H

class qorAmlMushroom {
public:
    static qorAmlMushroom* getInstance();
    static void releaseInstance();

    virtual ~qorAmlMushroom() = default;
    virtual void setNodes(int count, const int* ids, const double* coordinates) = 0;
    virtual void setElements(int count, const int* nodeIds) = 0;
    virtual void setSettings(double first, double second, double third, double fourth, const double* values) = 0;
    virtual int run() = 0;
    virtual void queryCounts(int& first, int& second, int& third) = 0;
    virtual int queryNumNodes() = 0;
    virtual void queryNodes(int* nodeIds, double* coordinates) = 0;
    virtual void queryElements(int* elementIds, int* nodeIds) = 0;
};

#endif
