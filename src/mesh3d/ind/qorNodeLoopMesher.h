// The node-loop mesher singleton.
#ifndef QOR_QOR_NODE_LOOP_MESHER_H
#define QOR_QOR_NODE_LOOP_MESHER_H

class qorNodeLoopMesher {
public:
    static qorNodeLoopMesher* getInstance();
    static void releaseInstance();
};

#endif
