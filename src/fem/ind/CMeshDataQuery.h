// The result query object through which the host reads the mesh back.
// One process-wide instance; the mesh database deletes it with itself.
#ifndef CMESHDATAQUERY_H
#define CMESHDATAQUERY_H

class CMeshDataQuery {
public:
    static CMeshDataQuery* getInstance();
    static void deleteInstance();
    virtual ~CMeshDataQuery();
};

#endif
