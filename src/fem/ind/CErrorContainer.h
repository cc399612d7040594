// Failures recorded per entity, with the failed element ids.
// One process-wide instance; the mesh database deletes it with itself.
#ifndef CERRORCONTAINER_H
#define CERRORCONTAINER_H

class CErrorContainer {
public:
    static CErrorContainer* getInstance();
    static void deleteInstance();
    virtual ~CErrorContainer();
};

#endif
