// The dependent-face (master/target) mesher singleton.
#ifndef QOR_QOR_SURFACE_DEPENDENCY_MESHER_H
#define QOR_QOR_SURFACE_DEPENDENCY_MESHER_H

class IMeshEdge;
struct QOR_TzFaceDependency;

class qorSurfaceDependencyMesher {
public:
    static qorSurfaceDependencyMesher* getInstance();
    static void releaseInstance();
    static void setDependencyObject(QOR_TzFaceDependency* dependency);
    // True while a source/target dependency record is set.
    bool hasDependencyObject();
    // The target edge of a master edge under the current record; reversed
    // (when asked) tells whether the two run against each other.
    IMeshEdge* queryTargetEdge(IMeshEdge* masterEdge, bool* reversed);
};

#endif
