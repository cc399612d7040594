/* Compiled as C: the public header serves a C host, whose plain functions
 * fill every callback table by field name. */
#include "CFilledTables.h"

/* Table number of the callback that ran last, or -1 while none has run. Table numbers go from 0 to
   16, so -1 cannot be taken for a real table. Unlike the callbacks it has external linkage, so
   code in another source file can read it and set it back to -1 between two checks. */
int qorCTestLastTable = -1;
/* Entry number of the same call, counted from 0 within its table. It means something only together
   with the table number, since entry 0 exists in all 17 tables. Nothing in this C code resets the
   pair, so a check that expects no call has to restore -1 first or it sees the numbers of an
   earlier call. */
int qorCTestLastEntry = -1;

/* Overwrites the pair with the identity of the calling callback. There is no counter and no list
   of arguments: noteCall(1, 12) followed by noteCall(2, 0) leaves just table 2, entry 0. The
   harness recorder differs here, as its list keeps each call with its arguments. The two ints are
   written without locking, so callbacks must run on one thread for the pair to stay consistent. */
static void noteCall(int iTable, int iEntry)
{
    /* Both numbers are written on every call. Updating one alone could leave table 2 from this
       call beside entry 12 from the one before, a pair that names a callback which did not run. */
    qorCTestLastTable = iTable;
    qorCTestLastEntry = iEntry;
}

/* Sets the pattern for the callbacks below: parameters are cast to void so that the compiler does
   not warn about unused ones, a fixed pair of numbers is recorded, and a zero value is returned
   where the type has one. The output pointer is not written, so the caller's storage keeps its
   bytes and a null pointer is accepted. */
static void VertexSupport_queryCoordinates(int vertexId, double* xyz)
{
    (void)vertexId;
    (void)xyz;
    /* The two literals are the identity of this callback: the table first, then the position of
       its field in the initialiser list below. A callback copied from another one with the old
       pair left in place would still compile and would report the wrong entry, so the numbers must
       change along with the function. */
    noteCall(0, 0);
}
/* Has internal linkage like the other callbacks, so code elsewhere can reach it only through the
   table. That is what makes a recorded (0, 1) evidence that the call went through the field
   queryUserId. */
static int VertexSupport_queryUserId(int vertexId)
{
    (void)vertexId;
    noteCall(0, 1);
    /* A fixed answer that does not depend on the vertex id. Ids 1 and 1000 both give 0, so the
       result says nothing about the argument; the recorded pair is what tells that the call
       arrived. */
    return 0;
}

/* Filled by field name, so the compiler puts each function in its field whatever order the lines
   have. A field without a line would become null without an error, so a new field in the header
   needs a callback above and a line here. Being static, the table exists until the program ends
   and its address can be handed out. */
static const QOR_TzVertexSupportTable s_zVertexSupportTable = {
    .queryCoordinates = VertexSupport_queryCoordinates,
    .queryUserId = VertexSupport_queryUserId,
};

/* Table 1 starts here and the entry count begins again at 0. The pointer vertexIds stays
   unwritten, so a caller that reads it after the call finds its own earlier values. */
static int EdgeSupport_queryEndVertices(int edgeId, int* vertexIds)
{
    (void)edgeId;
    (void)vertexIds;
    noteCall(1, 0);
    return 0;
}
/* Returns the length directly as a double instead of through a pointer. It shares its C type with
   queryFacetTolerance, so the compiler would accept the two exchanged in the table; entries 1 and
   13 tell them apart. */
static double EdgeSupport_queryLength(int edgeId)
{
    (void)edgeId;
    noteCall(1, 1);
    /* The integer 0 is converted to 0.0, because the function is declared to return double. The
       same conversion serves the other callbacks of type double that return a plain 0. */
    return 0;
}
/* Has the same C type as queryCurvatureVector and queryRadiusOfCurvature: an int, a double, a
   pointer to double and an int result. Exchanging them in the table would go unnoticed by the
   compiler, and only the recorded entries 2, 4 and 5 would show it. */
static int EdgeSupport_queryPointAtParameter(int edgeId, double parameter, double* xyz)
{
    (void)edgeId;
    (void)parameter;
    (void)xyz;
    noteCall(1, 2);
    return 0;
}
/* Here the point comes in and the parameter goes out, the reverse of queryPointAtParameter. The
   const on xyz is part of the function's type, so it has to agree with the field's declaration in
   the header. */
static int EdgeSupport_queryParameterAtPoint(int edgeId, const double* xyz, double* parameter)
{
    (void)edgeId;
    (void)xyz;
    (void)parameter;
    noteCall(1, 3);
    return 0;
}
static int EdgeSupport_queryCurvatureVector(int edgeId, double parameter, double* vector)
{
    (void)edgeId;
    (void)parameter;
    (void)vector;
    noteCall(1, 4);
    return 0;
}
static int EdgeSupport_queryRadiusOfCurvature(int edgeId, double parameter, double* radius)
{
    (void)edgeId;
    (void)parameter;
    (void)radius;
    noteCall(1, 5);
    return 0;
}
/* Answers a count of 0, and queryFacetPoints writes no points, so the two agree: a caller that
   sizes its arrays by this count gets nothing written beyond them. */
static int EdgeSupport_queryNumFacetPoints(int edgeId)
{
    (void)edgeId;
    noteCall(1, 6);
    return 0;
}
static int EdgeSupport_queryFacetPoints(int edgeId, int* ids, double* xyz)
{
    (void)edgeId;
    (void)ids;
    (void)xyz;
    noteCall(1, 7);
    return 0;
}
/* Shares its type with queryFacetRadii just below. The two record 8 and 9, so a table line that
   names the wrong one of them shows up as an entry number that is off by one. */
static int EdgeSupport_queryFacetParameters(int edgeId, double* parameters)
{
    (void)edgeId;
    (void)parameters;
    noteCall(1, 8);
    return 0;
}
static int EdgeSupport_queryFacetRadii(int edgeId, double* radii)
{
    (void)edgeId;
    (void)radii;
    noteCall(1, 9);
    return 0;
}
/* Keeps position 10 filled. A call that lands here is recorded as (1, 10) instead of jumping
   through a null pointer, and the entries after it keep their numbers. */
static void EdgeSupport_unused10(void) { noteCall(1, 10); }
/* The parameter list is written as (void) to make it a full prototype. In older C, empty
   parentheses would leave the arguments of a call unchecked. */
static void EdgeSupport_unused11(void) { noteCall(1, 11); }
/* Entry 12, not 10: the callbacks from queryEndVertices to queryFacetRadii take 0 to 9, and the
   two unused positions take 10 and 11. Leaving those two out of the count would shift this entry
   and the four after it. */
static int EdgeSupport_queryEdgeType(int edgeId)
{
    (void)edgeId;
    noteCall(1, 12);
    return 0;
}
static double EdgeSupport_queryFacetTolerance(int edgeId)
{
    (void)edgeId;
    noteCall(1, 13);
    return 0;
}
/* Four tables have a field of this name: it is entry 1 for vertices, 14 for edges, 26 for faces
   and 2 for volumes. C has no overloading, so the table name in front keeps the functions apart,
   and the table number keeps their records apart. */
static int EdgeSupport_queryUserId(int edgeId)
{
    (void)edgeId;
    noteCall(1, 14);
    return 0;
}
static int EdgeSupport_queryMark(int edgeId)
{
    (void)edgeId;
    noteCall(1, 15);
    return 0;
}
/* Takes a second int by value and ignores it, so different values leave the same record. Whether
   the value was passed on unchanged cannot be told from these callbacks; the harness compares
   arguments with its own recorders. */
static int EdgeSupport_queryIndicator(int edgeId, int value)
{
    (void)edgeId;
    (void)value;
    noteCall(1, 16);
    return 0;
}

/* Holds 17 lines for entries 0 to 16. The lines follow the entry numbers, although the language
   does not ask for it, so a number can be checked by counting: queryEdgeType stands on the
   thirteenth line and records 12. */
static const QOR_TzEdgeSupportTable s_zEdgeSupportTable = {
    .queryEndVertices = EdgeSupport_queryEndVertices,
    .queryLength = EdgeSupport_queryLength,
    .queryPointAtParameter = EdgeSupport_queryPointAtParameter,
    .queryParameterAtPoint = EdgeSupport_queryParameterAtPoint,
    .queryCurvatureVector = EdgeSupport_queryCurvatureVector,
    .queryRadiusOfCurvature = EdgeSupport_queryRadiusOfCurvature,
    .queryNumFacetPoints = EdgeSupport_queryNumFacetPoints,
    .queryFacetPoints = EdgeSupport_queryFacetPoints,
    .queryFacetParameters = EdgeSupport_queryFacetParameters,
    .queryFacetRadii = EdgeSupport_queryFacetRadii,
    .unused10 = EdgeSupport_unused10,
    .unused11 = EdgeSupport_unused11,
    .queryEdgeType = EdgeSupport_queryEdgeType,
    .queryFacetTolerance = EdgeSupport_queryFacetTolerance,
    .queryUserId = EdgeSupport_queryUserId,
    .queryMark = EdgeSupport_queryMark,
    .queryIndicator = EdgeSupport_queryIndicator,
};

/* First entry of table 2. It answers zero loops, so a caller that walks the loops of a face by
   this count makes no further calls for them; the remaining loop entries have to be called
   directly to be recorded. */
static int FaceSupport_queryNumLoops(int faceId)
{
    (void)faceId;
    noteCall(2, 0);
    return 0;
}
/* Shares its type, an int and a pointer to int, with queryAllLoopEdges and queryFacets. These
   three are told apart at run time by entries 1, 5 and 19. */
static int FaceSupport_queryLoopIds(int faceId, int* loopIds)
{
    (void)faceId;
    (void)loopIds;
    noteCall(2, 1);
    return 0;
}
/* Both parameters are plain ints, so a caller that exchanges face and loop id gets no compiler
   message, and none shows here either because both values are dropped. */
static int FaceSupport_queryLoopEdgeCount(int faceId, int loopId)
{
    (void)faceId;
    (void)loopId;
    noteCall(2, 2);
    return 0;
}
static int FaceSupport_queryLoopEdges(int faceId, int loopId, int* edgeIds, int* senses)
{
    (void)faceId;
    (void)loopId;
    (void)edgeIds;
    (void)senses;
    noteCall(2, 3);
    return 0;
}
/* Easily confused with queryLoopEdgeCount. That one is entry 2 and takes a face and a loop; this
   one is entry 4 and takes the face alone, so their types differ and the compiler can object to a
   mix-up. */
static int FaceSupport_queryNumLoopEdges(int faceId)
{
    (void)faceId;
    noteCall(2, 4);
    return 0;
}
static int FaceSupport_queryAllLoopEdges(int faceId, int* edgeIds)
{
    (void)faceId;
    (void)edgeIds;
    noteCall(2, 5);
    return 0;
}
static int FaceSupport_querySurfaceType(int faceId)
{
    (void)faceId;
    noteCall(2, 6);
    return 0;
}
/* The digit in the name is not the entry number. Names 1 to 8 sit six places further on, so 1 is
   entry 7 and 8 is entry 14, but 9 breaks the rule and is entry 22. Names 1, 2 and 3 also share
   one type, which leaves the recorded number as the only difference between them. */
static int FaceSupport_queryHostFaceData1(int faceId, void* a, void* b)
{
    (void)faceId;
    (void)a;
    (void)b;
    noteCall(2, 7);
    return 0;
}
static int FaceSupport_queryHostFaceData2(int faceId, void* a, void* b)
{
    (void)faceId;
    (void)a;
    (void)b;
    noteCall(2, 8);
    return 0;
}
static int FaceSupport_queryHostFaceData3(int faceId, void* a, void* b)
{
    (void)faceId;
    (void)a;
    (void)b;
    noteCall(2, 9);
    return 0;
}
static void* FaceSupport_queryHostFaceData4(int faceId)
{
    (void)faceId;
    noteCall(2, 10);
    /* In a function returning void*, the constant 0 is a null pointer. A caller must test the
       result before reading through it. */
    return 0;
}
static int FaceSupport_queryHostFaceData5(int faceId, void* a)
{
    (void)faceId;
    (void)a;
    noteCall(2, 11);
    return 0;
}
/* Has the same type as queryHostFaceData7, while queryHostFaceData8 takes one pointer more.
   Exchanging 6 and 7 in the table would therefore compile; exchanging either with 8 is a type
   mismatch. */
static int FaceSupport_queryHostFaceData6(int faceId, int a, void* b, void* c)
{
    (void)faceId;
    (void)a;
    (void)b;
    (void)c;
    noteCall(2, 12);
    return 0;
}
static int FaceSupport_queryHostFaceData7(int faceId, int a, void* b, void* c)
{
    (void)faceId;
    (void)a;
    (void)b;
    (void)c;
    noteCall(2, 13);
    return 0;
}
static int FaceSupport_queryHostFaceData8(int faceId, int a, void* b, void* c, void* d)
{
    (void)faceId;
    (void)a;
    (void)b;
    (void)c;
    (void)d;
    noteCall(2, 14);
    return 0;
}
static int FaceSupport_queryNumFacetNodes(int faceId)
{
    (void)faceId;
    noteCall(2, 15);
    return 0;
}
/* A yes or no question answered with int, where 0 means that there are no facet parameters. That
   fits queryFacetNodes, which leaves its uv array unwritten. */
static int FaceSupport_hasFacetParameters(int faceId)
{
    (void)faceId;
    noteCall(2, 16);
    return 0;
}
static int FaceSupport_queryFacetNodes(int faceId, int* ids, double* xyz, double* uv, double* vectors)
{
    (void)faceId;
    (void)ids;
    (void)xyz;
    (void)uv;
    (void)vectors;
    noteCall(2, 17);
    return 0;
}
static int FaceSupport_queryNumFacets(int faceId)
{
    (void)faceId;
    noteCall(2, 18);
    return 0;
}
static int FaceSupport_queryFacets(int faceId, int* facets)
{
    (void)faceId;
    (void)facets;
    noteCall(2, 19);
    return 0;
}
/* Takes four pointers and then an int by value. None of the pointers is written, and that includes
   normalCount: it is not set to 0, so a caller that relies on it has to initialise it before the
   call. */
static int FaceSupport_queryFacetMesh(int faceId, int* facets, int* cornerNormalLabels, int* normalCount, double* normals, int option)
{
    (void)faceId;
    (void)facets;
    (void)cornerNormalLabels;
    (void)normalCount;
    (void)normals;
    (void)option;
    noteCall(2, 20);
    return 0;
}
/* The last six parameters are all pointers to double, so a caller that mixes up, say, curvature2
   and direction1 gets no message from the compiler. The callback does not look at them either; it
   shows only that entry 21 was reached. */
static int FaceSupport_queryFacetNodeCurvatures(int faceId, int* ids, double* valuesA, double* valuesB, double* curvature1, double* curvature2, double* direction1, double* direction2)
{
    (void)faceId;
    (void)ids;
    (void)valuesA;
    (void)valuesB;
    (void)curvature1;
    (void)curvature2;
    (void)direction1;
    (void)direction2;
    noteCall(2, 21);
    return 0;
}
/* Stands apart from the other callbacks with this name stem, between queryFacetNodeCurvatures and
   hasFacets. Moving it up beside them would change the entry numbers around it. */
static int FaceSupport_queryHostFaceData9(int faceId, int a, void* b)
{
    (void)faceId;
    (void)a;
    (void)b;
    noteCall(2, 22);
    return 0;
}
/* The last four entries, 23 to 26, all have the type int (int), as do 0, 4, 6, 15, 16 and 18. With
   ten interchangeable functions in one table, the type check of the initialiser list protects
   little, and correct numbers matter most. */
static int FaceSupport_hasFacets(int faceId)
{
    (void)faceId;
    noteCall(2, 23);
    return 0;
}
static int FaceSupport_isPeriodic(int faceId)
{
    (void)faceId;
    noteCall(2, 24);
    return 0;
}
static int FaceSupport_isFillet(int faceId)
{
    (void)faceId;
    noteCall(2, 25);
    return 0;
}
static int FaceSupport_queryUserId(int faceId)
{
    (void)faceId;
    noteCall(2, 26);
    return 0;
}

/* Has 27 lines, ending with queryUserId as entry 26. A callback inserted in the middle means
   raising the number in each callback after it, as the numbers are literals and do not follow the
   list by themselves. */
static const QOR_TzFaceSupportTable s_zFaceSupportTable = {
    .queryNumLoops = FaceSupport_queryNumLoops,
    .queryLoopIds = FaceSupport_queryLoopIds,
    .queryLoopEdgeCount = FaceSupport_queryLoopEdgeCount,
    .queryLoopEdges = FaceSupport_queryLoopEdges,
    .queryNumLoopEdges = FaceSupport_queryNumLoopEdges,
    .queryAllLoopEdges = FaceSupport_queryAllLoopEdges,
    .querySurfaceType = FaceSupport_querySurfaceType,
    .queryHostFaceData1 = FaceSupport_queryHostFaceData1,
    .queryHostFaceData2 = FaceSupport_queryHostFaceData2,
    .queryHostFaceData3 = FaceSupport_queryHostFaceData3,
    .queryHostFaceData4 = FaceSupport_queryHostFaceData4,
    .queryHostFaceData5 = FaceSupport_queryHostFaceData5,
    .queryHostFaceData6 = FaceSupport_queryHostFaceData6,
    .queryHostFaceData7 = FaceSupport_queryHostFaceData7,
    .queryHostFaceData8 = FaceSupport_queryHostFaceData8,
    .queryNumFacetNodes = FaceSupport_queryNumFacetNodes,
    .hasFacetParameters = FaceSupport_hasFacetParameters,
    .queryFacetNodes = FaceSupport_queryFacetNodes,
    .queryNumFacets = FaceSupport_queryNumFacets,
    .queryFacets = FaceSupport_queryFacets,
    .queryFacetMesh = FaceSupport_queryFacetMesh,
    .queryFacetNodeCurvatures = FaceSupport_queryFacetNodeCurvatures,
    .queryHostFaceData9 = FaceSupport_queryHostFaceData9,
    .hasFacets = FaceSupport_hasFacets,
    .isPeriodic = FaceSupport_isPeriodic,
    .isFillet = FaceSupport_isFillet,
    .queryUserId = FaceSupport_queryUserId,
};

/* First entry of table 3. Its type equals that of queryUserId, entry 2, so those two could be
   exchanged in the table without a compiler message. */
static int VolumeSupport_queryNumFaces(int volumeId)
{
    (void)volumeId;
    noteCall(3, 0);
    return 0;
}
/* Writes no ids, in line with the face count of 0 from entry 0. An array sized by that count, even
   an empty one, is not overrun. */
static int VolumeSupport_queryFaceIds(int volumeId, int* faceIds)
{
    (void)volumeId;
    (void)faceIds;
    noteCall(3, 1);
    return 0;
}
static int VolumeSupport_queryUserId(int volumeId)
{
    (void)volumeId;
    noteCall(3, 2);
    return 0;
}

static const QOR_TzVolumeSupportTable s_zVolumeSupportTable = {
    .queryNumFaces = VolumeSupport_queryNumFaces,
    .queryFaceIds = VolumeSupport_queryFaceIds,
    .queryUserId = VolumeSupport_queryUserId,
};

/* Both sizes are left as the caller set them. A return of 0 together with unchanged storage means
   that no size reaches the caller through this callback. */
static int MeshVertexSupport_querySize(int vertexId, double* size, double* secondSize)
{
    (void)vertexId;
    (void)size;
    (void)secondSize;
    noteCall(4, 0);
    return 0;
}
static int MeshVertexSupport_hasFrozenNode(int vertexId)
{
    (void)vertexId;
    noteCall(4, 1);
    return 0;
}
/* Leaves the label unwritten, which goes with the 0 from hasFrozenNode. A caller that skips that
   question and reads the label gets whatever it held before the call. */
static int MeshVertexSupport_queryFrozenNodeLabel(int vertexId, int* label)
{
    (void)vertexId;
    (void)label;
    noteCall(4, 2);
    return 0;
}

/* Three entries of three different shapes: two pointers to double, no pointer, one pointer to int.
   No two of these functions have the same type, so a mix-up within this table is a type mismatch. */
static const QOR_TzMeshVertexSupportTable s_zMeshVertexSupportTable = {
    .querySize = MeshVertexSupport_querySize,
    .hasFrozenNode = MeshVertexSupport_hasFrozenNode,
    .queryFrozenNodeLabel = MeshVertexSupport_queryFrozenNodeLabel,
};

/* Table 5 starts here. The answer 0 goes with the zero node count of entry 1 and with
   getFrozenNodes writing nothing, so the three give one consistent picture of an edge without
   frozen nodes. */
static int MeshEdgeSupport_hasFrozenMesh(int edgeId)
{
    (void)edgeId;
    noteCall(5, 0);
    return 0;
}
static int MeshEdgeSupport_queryNumFrozenNodes(int edgeId)
{
    (void)edgeId;
    noteCall(5, 1);
    return 0;
}
/* Four arrays or values could be handed back here, and all are left alone, elementOrder included.
   The order can also be asked for by queryElementOrder, entry 3, which returns it instead of using
   a pointer. */
static int MeshEdgeSupport_getFrozenNodes(int edgeId, int* ids, double* xyz, double* parameters, int* elementOrder)
{
    (void)edgeId;
    (void)ids;
    (void)xyz;
    (void)parameters;
    (void)elementOrder;
    noteCall(5, 2);
    return 0;
}
static int MeshEdgeSupport_queryElementOrder(int edgeId)
{
    (void)edgeId;
    noteCall(5, 3);
    return 0;
}
static int MeshEdgeSupport_queryNumEdgePointSet(int edgeId)
{
    (void)edgeId;
    noteCall(5, 4);
    return 0;
}
/* Both point arrays have the same type, so their order in the call matters and the compiler cannot
   check it. Entry 4 announces 0 points for them. */
static int MeshEdgeSupport_getEdgePointSet(int edgeId, double* firstPoints, double* secondPoints)
{
    (void)edgeId;
    (void)firstPoints;
    (void)secondPoints;
    noteCall(5, 5);
    return 0;
}
static int MeshEdgeSupport_queryNumHardPoints(int edgeId)
{
    (void)edgeId;
    noteCall(5, 6);
    return 0;
}
static int MeshEdgeSupport_getHardPoints(int edgeId, int* ids, double* xyz)
{
    (void)edgeId;
    (void)ids;
    (void)xyz;
    noteCall(5, 7);
    return 0;
}
/* The settings A, B and C take entries 8, 9 and 10. A and C have the same type; B has an
   additional void pointer, so only A and C could be exchanged without a type mismatch. */
static int MeshEdgeSupport_queryEdgeSettingA(int edgeId)
{
    (void)edgeId;
    noteCall(5, 8);
    return 0;
}
static int MeshEdgeSupport_queryEdgeSettingB(int edgeId, void* argument)
{
    (void)edgeId;
    (void)argument;
    noteCall(5, 9);
    return 0;
}
static int MeshEdgeSupport_queryEdgeSettingC(int edgeId)
{
    (void)edgeId;
    noteCall(5, 10);
    return 0;
}
/* Returns a struct by value, unlike the other callbacks, which return a scalar, a pointer or
   nothing. How a struct travels back depends on its size and members, so caller and callback must
   be compiled against the same declaration of the type. */
static QOR_TzFreeMatchDefinitionRange MeshEdgeSupport_getMatchDefinitions(int edgeId)
{
    (void)edgeId;
    noteCall(5, 11);
    {
        /* The value 0 can initialise integer, floating and pointer members alike, so this line
           does not depend on the member types. The inner braces place the declaration at the start
           of a block although a statement has already run. The struct is copied out on return, so
           its being local does no harm. */
        QOR_TzFreeMatchDefinitionRange zNoDefinitions = {0, 0, 0};
        return zNoDefinitions;
    }
}
/* The result type is bool, so the 0 below becomes false. The record pointer has the type void*,
   which means the compiler cannot check what a caller passes for it. */
static bool MeshEdgeSupport_queryMeshControl(int edgeId, void* controlRecord)
{
    (void)edgeId;
    (void)controlRecord;
    noteCall(5, 12);
    return 0;
}
/* Returns false and writes neither the id nor the flag. A caller should read those two only after
   a true answer, or set them beforehand. */
static bool MeshEdgeSupport_queryPairedEdge(int edgeId, int* pairedEdgeId, bool* flag)
{
    (void)edgeId;
    (void)pairedEdgeId;
    (void)flag;
    noteCall(5, 13);
    return 0;
}
static bool MeshEdgeSupport_queryMatchEdge(int edgeId, int* matchEdgeId, bool* flag, void* dependency)
{
    (void)edgeId;
    (void)matchEdgeId;
    (void)flag;
    (void)dependency;
    noteCall(5, 14);
    return 0;
}
/* Answers with int while hasElementSize, the next entry, answers with bool. The difference has to
   be kept: a caller that reads an int from a function returning bool may pick up bits that the
   callee did not define. */
static int MeshEdgeSupport_isTinyEdgeCollapsible(int edgeId)
{
    (void)edgeId;
    noteCall(5, 15);
    return 0;
}
static bool MeshEdgeSupport_hasElementSize(int edgeId)
{
    (void)edgeId;
    noteCall(5, 16);
    return 0;
}
/* Answers 0 records, and the four getters that follow write none. They take entries 18 to 21 and
   differ in the element type of the array they are given. */
static int MeshEdgeSupport_queryNumFaceRecords(int edgeId)
{
    (void)edgeId;
    noteCall(5, 17);
    return 0;
}
/* Has the same type as getFaceRecordInts, so entries 18 and 20 could be exchanged without a
   compiler message. The getters for flags, with unsigned char, and for values, with double, cannot
   be exchanged with them or with each other in that way. */
static int MeshEdgeSupport_getFaceRecordFaces(int edgeId, int* faceIds)
{
    (void)edgeId;
    (void)faceIds;
    noteCall(5, 18);
    return 0;
}
static int MeshEdgeSupport_getFaceRecordFlags(int edgeId, unsigned char* flags)
{
    (void)edgeId;
    (void)flags;
    noteCall(5, 19);
    return 0;
}
static int MeshEdgeSupport_getFaceRecordInts(int edgeId, int* values)
{
    (void)edgeId;
    (void)values;
    noteCall(5, 20);
    return 0;
}
static int MeshEdgeSupport_getFaceRecordValues(int edgeId, double* values)
{
    (void)edgeId;
    (void)values;
    noteCall(5, 21);
    return 0;
}
/* The size is the return value here. In the face, volume and repair tables the callback of the
   same name returns int and has a pointer to double for the size, so code cannot be carried over
   from one table to another unchanged. */
static double MeshEdgeSupport_queryElementSize(int edgeId)
{
    (void)edgeId;
    noteCall(5, 22);
    return 0;
}
static int MeshEdgeSupport_queryIntervals(int edgeId)
{
    (void)edgeId;
    noteCall(5, 23);
    return 0;
}
static double MeshEdgeSupport_queryEdgeValue(int edgeId)
{
    (void)edgeId;
    noteCall(5, 24);
    return 0;
}
/* One of three callbacks in this table with the type double (int), beside queryElementSize at 22
   and queryEdgeValue at 24. This one is 25. */
static double MeshEdgeSupport_querySize(int edgeId)
{
    (void)edgeId;
    noteCall(5, 25);
    return 0;
}
/* Shares the type bool (int) with hasElementSize, queryFlagA, queryFlagB and
   isFrozenThroughMating. The five record 16, 26, 28, 29 and 34, and nothing but that number
   separates them. */
static bool MeshEdgeSupport_queryHostEdgeFlag(int edgeId)
{
    (void)edgeId;
    noteCall(5, 26);
    return 0;
}
/* The variant with a value differs from queryHostEdgeFlag by its pointer parameter. The value
   stays unwritten when the answer is false, which here is the case for any edge. */
static bool MeshEdgeSupport_queryHostEdgeFlagWithValue(int edgeId, int* value)
{
    (void)edgeId;
    (void)value;
    noteCall(5, 27);
    return 0;
}
static bool MeshEdgeSupport_queryFlagA(int edgeId)
{
    (void)edgeId;
    noteCall(5, 28);
    return 0;
}
static bool MeshEdgeSupport_queryFlagB(int edgeId)
{
    (void)edgeId;
    noteCall(5, 29);
    return 0;
}
/* The outer two pointers are typed as int and the inner two are void. A caller that exchanges
   second and third gets no message, while exchanging first and fourth is equally silent because
   their types match. */
static int MeshEdgeSupport_getEdgeSettings(int edgeId, int* first, void* second, void* third, int* fourth)
{
    (void)edgeId;
    (void)first;
    (void)second;
    (void)third;
    (void)fourth;
    noteCall(5, 30);
    return 0;
}
static int MeshEdgeSupport_queryNumBoundingVolumes(int edgeId)
{
    (void)edgeId;
    noteCall(5, 31);
    return 0;
}
/* Takes an int and a void pointer and returns int, the same type as queryEdgeSettingB. Entries 9
   and 32 are therefore interchangeable for the compiler. The records are not touched, in line with
   the count of 0 from entry 31. */
static int MeshEdgeSupport_getBoundingVolumes(int edgeId, void* records)
{
    (void)edgeId;
    (void)records;
    noteCall(5, 32);
    return 0;
}
/* The edge id is the second parameter here, whereas the rest of this table takes it first. Both
   leading parameters are ints, so passing them in the usual order would compile, and this callback
   would record the same pair either way. */
static bool MeshEdgeSupport_getEdgeSettingsEx(int callerValue, int edgeId, void* first, void* second, void* third, void* fourth)
{
    (void)callerValue;
    (void)edgeId;
    (void)first;
    (void)second;
    (void)third;
    (void)fourth;
    noteCall(5, 33);
    return 0;
}
static bool MeshEdgeSupport_isFrozenThroughMating(int edgeId)
{
    (void)edgeId;
    noteCall(5, 34);
    return 0;
}

/* With 35 entries, from 0 to 34, many of the same type, a wrong line is best found by calling a
   field and comparing the recorded number with its position: the field getMatchDefinitions stands
   on the twelfth line and must give (5, 11). */
static const QOR_TzMeshEdgeSupportTable s_zMeshEdgeSupportTable = {
    .hasFrozenMesh = MeshEdgeSupport_hasFrozenMesh,
    .queryNumFrozenNodes = MeshEdgeSupport_queryNumFrozenNodes,
    .getFrozenNodes = MeshEdgeSupport_getFrozenNodes,
    .queryElementOrder = MeshEdgeSupport_queryElementOrder,
    .queryNumEdgePointSet = MeshEdgeSupport_queryNumEdgePointSet,
    .getEdgePointSet = MeshEdgeSupport_getEdgePointSet,
    .queryNumHardPoints = MeshEdgeSupport_queryNumHardPoints,
    .getHardPoints = MeshEdgeSupport_getHardPoints,
    .queryEdgeSettingA = MeshEdgeSupport_queryEdgeSettingA,
    .queryEdgeSettingB = MeshEdgeSupport_queryEdgeSettingB,
    .queryEdgeSettingC = MeshEdgeSupport_queryEdgeSettingC,
    .getMatchDefinitions = MeshEdgeSupport_getMatchDefinitions,
    .queryMeshControl = MeshEdgeSupport_queryMeshControl,
    .queryPairedEdge = MeshEdgeSupport_queryPairedEdge,
    .queryMatchEdge = MeshEdgeSupport_queryMatchEdge,
    .isTinyEdgeCollapsible = MeshEdgeSupport_isTinyEdgeCollapsible,
    .hasElementSize = MeshEdgeSupport_hasElementSize,
    .queryNumFaceRecords = MeshEdgeSupport_queryNumFaceRecords,
    .getFaceRecordFaces = MeshEdgeSupport_getFaceRecordFaces,
    .getFaceRecordFlags = MeshEdgeSupport_getFaceRecordFlags,
    .getFaceRecordInts = MeshEdgeSupport_getFaceRecordInts,
    .getFaceRecordValues = MeshEdgeSupport_getFaceRecordValues,
    .queryElementSize = MeshEdgeSupport_queryElementSize,
    .queryIntervals = MeshEdgeSupport_queryIntervals,
    .queryEdgeValue = MeshEdgeSupport_queryEdgeValue,
    .querySize = MeshEdgeSupport_querySize,
    .queryHostEdgeFlag = MeshEdgeSupport_queryHostEdgeFlag,
    .queryHostEdgeFlagWithValue = MeshEdgeSupport_queryHostEdgeFlagWithValue,
    .queryFlagA = MeshEdgeSupport_queryFlagA,
    .queryFlagB = MeshEdgeSupport_queryFlagB,
    .getEdgeSettings = MeshEdgeSupport_getEdgeSettings,
    .queryNumBoundingVolumes = MeshEdgeSupport_queryNumBoundingVolumes,
    .getBoundingVolumes = MeshEdgeSupport_getBoundingVolumes,
    .getEdgeSettingsEx = MeshEdgeSupport_getEdgeSettingsEx,
    .isFrozenThroughMating = MeshEdgeSupport_isFrozenThroughMating,
};

/* Table 6 starts here, the second largest with 49 entries. The face counts as not frozen, which
   agrees with the zero counts of frozen nodes and elements in entries 1 and 3. */
static int MeshFaceSupport_isFaceFrozen(int faceId)
{
    (void)faceId;
    noteCall(6, 0);
    return 0;
}
static int MeshFaceSupport_queryNumFrozenNodes(int faceId)
{
    (void)faceId;
    noteCall(6, 1);
    return 0;
}
static int MeshFaceSupport_getFrozenNodes(int faceId, int* ids, double* xyz)
{
    (void)faceId;
    (void)ids;
    (void)xyz;
    noteCall(6, 2);
    return 0;
}
static int MeshFaceSupport_queryNumFrozenElements(int faceId)
{
    (void)faceId;
    noteCall(6, 3);
    return 0;
}
/* Four pointers to int in a row, none of them written. The order of ids, nodeCounts, nodeIds and
   elementOrder has to be kept by the caller, as the compiler cannot tell them apart. The volume
   table has a callback of the same name and type, recorded as (7, 13). */
static int MeshFaceSupport_getFrozenElements(int faceId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder)
{
    (void)faceId;
    (void)ids;
    (void)nodeCounts;
    (void)nodeIds;
    (void)elementOrder;
    noteCall(6, 4);
    return 0;
}
static int MeshFaceSupport_queryMeshType(int faceId)
{
    (void)faceId;
    noteCall(6, 5);
    return 0;
}
static int MeshFaceSupport_queryFaceSetting(int faceId)
{
    (void)faceId;
    noteCall(6, 6);
    return 0;
}
/* Shares its type with getFaceLineSizes, an int and two pointers to int. Entries 7 and 18 are the
   difference. */
static int MeshFaceSupport_queryIntervalHints(int faceId, int* first, int* second)
{
    (void)faceId;
    (void)first;
    (void)second;
    noteCall(6, 7);
    return 0;
}
/* Returns an int and would give the size through the pointer, which stays unwritten. The returned
   0 must not be read as a size; the callbacks that return one directly are those of type double. */
static int MeshFaceSupport_queryElementSize(int faceId, double* size)
{
    (void)faceId;
    (void)size;
    noteCall(6, 8);
    return 0;
}
static int MeshFaceSupport_queryElementType(int faceId)
{
    (void)faceId;
    noteCall(6, 9);
    return 0;
}
static int MeshFaceSupport_queryElementOrder(int faceId)
{
    (void)faceId;
    noteCall(6, 10);
    return 0;
}
static int MeshFaceSupport_queryFrozenReuse(int faceId)
{
    (void)faceId;
    noteCall(6, 11);
    return 0;
}
/* The six pointers alternate between int and double. A caller that shifts the list by one place
   therefore gets a type mismatch, but one that exchanges two whole pairs does not. */
static int MeshFaceSupport_queryMidNodeControls(int faceId, int* switch1, double* value1, int* switch2, double* value2, int* switch3, double* value3)
{
    (void)faceId;
    (void)switch1;
    (void)value1;
    (void)switch2;
    (void)value2;
    (void)switch3;
    (void)value3;
    noteCall(6, 12);
    return 0;
}
static int MeshFaceSupport_queryNumInteriorSizePoints(int faceId)
{
    (void)faceId;
    noteCall(6, 13);
    return 0;
}
/* Positions and values are two separate arrays of double. Neither is filled, matching the 0 from
   queryNumInteriorSizePoints. */
static int MeshFaceSupport_getInteriorSizePoints(int faceId, double* xyz, double* values)
{
    (void)faceId;
    (void)xyz;
    (void)values;
    noteCall(6, 14);
    return 0;
}
static int MeshFaceSupport_queryNumInteriorHardPoints(int faceId)
{
    (void)faceId;
    noteCall(6, 15);
    return 0;
}
/* Has the same type as getFrozenNodes earlier in this table: an int, then a pointer to int and a
   pointer to double. Entries 2 and 16 keep the two apart. */
static int MeshFaceSupport_getInteriorHardPoints(int faceId, int* ids, double* xyz)
{
    (void)faceId;
    (void)ids;
    (void)xyz;
    noteCall(6, 16);
    return 0;
}
static int MeshFaceSupport_queryNumFaceLines(int faceId)
{
    (void)faceId;
    noteCall(6, 17);
    return 0;
}
static int MeshFaceSupport_getFaceLineSizes(int faceId, int* lineIds, int* nodeCounts)
{
    (void)faceId;
    (void)lineIds;
    (void)nodeCounts;
    noteCall(6, 18);
    return 0;
}
/* Takes the line id besides the face id. With entry 17 answering 0 lines, a caller that loops over
   the lines does not get here, so this entry must be called directly to be seen. */
static int MeshFaceSupport_getFaceLine(int faceId, int lineId, int* nodeIds, double* points)
{
    (void)faceId;
    (void)lineId;
    (void)nodeIds;
    (void)points;
    noteCall(6, 19);
    return 0;
}
/* Holds position 20 between getFaceLine and queryFilletElementCount. The number in the name is the
   entry number, as with the other unused positions: 10 and 11 for edges and 17 for volumes. */
static void MeshFaceSupport_unused20(void) { noteCall(6, 20); }
static int MeshFaceSupport_queryFilletElementCount(int faceId, int* wholeCircumference)
{
    (void)faceId;
    (void)wholeCircumference;
    noteCall(6, 21);
    return 0;
}
static int MeshFaceSupport_queryNumMapCornerPoints(int faceId)
{
    (void)faceId;
    noteCall(6, 22);
    return 0;
}
static int MeshFaceSupport_getMapCornerPoints(int faceId, double* xyz)
{
    (void)faceId;
    (void)xyz;
    noteCall(6, 23);
    return 0;
}
/* Shares the type int (int, double*) with queryElementSize, getMapCornerPoints and
   queryAngleRange. The four record 24, 8, 23 and 34. */
static int MeshFaceSupport_queryPeriodicAnswer(int faceId, double* value)
{
    (void)faceId;
    (void)value;
    noteCall(6, 24);
    return 0;
}
static double MeshFaceSupport_queryTargetSize(int faceId)
{
    (void)faceId;
    noteCall(6, 25);
    return 0;
}
static double MeshFaceSupport_queryLoopElementSize(int faceId)
{
    (void)faceId;
    noteCall(6, 26);
    return 0;
}
/* An int between callbacks of type double: entries 25, 26, 28 and 29 around it return double, this
   count at 27 does not. Giving it their type would make a caller expecting an int read the wrong
   register on common platforms. */
static int MeshFaceSupport_queryLoopElementCount(int faceId)
{
    (void)faceId;
    noteCall(6, 27);
    return 0;
}
static double MeshFaceSupport_queryMinElementSize(int faceId)
{
    (void)faceId;
    noteCall(6, 28);
    return 0;
}
static double MeshFaceSupport_queryFilletValue(int faceId)
{
    (void)faceId;
    noteCall(6, 29);
    return 0;
}
/* The controls A to D take entries 30 to 33 in the order of their letters and have one common
   type. An exchanged pair of lines in the table would compile and show only as, for example, 31
   where 30 was expected. */
static int MeshFaceSupport_querySmoothingControlA(int faceId)
{
    (void)faceId;
    noteCall(6, 30);
    return 0;
}
static int MeshFaceSupport_querySmoothingControlB(int faceId)
{
    (void)faceId;
    noteCall(6, 31);
    return 0;
}
static int MeshFaceSupport_querySmoothingControlC(int faceId)
{
    (void)faceId;
    noteCall(6, 32);
    return 0;
}
static int MeshFaceSupport_querySmoothingControlD(int faceId)
{
    (void)faceId;
    noteCall(6, 33);
    return 0;
}
static int MeshFaceSupport_queryAngleRange(int faceId, double* range)
{
    (void)faceId;
    (void)range;
    noteCall(6, 34);
    return 0;
}
/* Returns unsigned char, as queryOverrideSize does at entry 44, and neither bool nor int. The 0
   below fits without loss, and the code behind the pointer is not written. */
static unsigned char MeshFaceSupport_queryShapeCode(int faceId, int* code)
{
    (void)faceId;
    (void)code;
    noteCall(6, 35);
    return 0;
}
static int MeshFaceSupport_queryFilletSizeOption(int faceId)
{
    (void)faceId;
    noteCall(6, 36);
    return 0;
}
static bool MeshFaceSupport_queryDependencySource(int faceId, int* sourceFaceId)
{
    (void)faceId;
    (void)sourceFaceId;
    noteCall(6, 37);
    return 0;
}
/* The record has a declared struct type instead of void*, so the compiler does check what a caller
   passes. No member is cleared: a caller that inspects the record afterwards sees its former
   contents. */
static int MeshFaceSupport_getDependencyRecord(int faceId, QOR_TzFaceDependency* record)
{
    (void)faceId;
    (void)record;
    noteCall(6, 38);
    return 0;
}
/* The volume id comes before the face id, while the rest of this table with parameters begins with
   the face. Both are ints, so a call in the wrong order compiles. On the false answer the type,
   the layer count and the two doubles are left unwritten. */
static bool MeshFaceSupport_queryBoundaryLayer(int volumeId, int faceId, int* type, int* numLayers, double* firstLayer, double* value)
{
    (void)volumeId;
    (void)faceId;
    (void)type;
    (void)numLayers;
    (void)firstLayer;
    (void)value;
    noteCall(6, 39);
    return 0;
}
static bool MeshFaceSupport_queryBoundaryLayerFaceFlag(int faceId)
{
    (void)faceId;
    noteCall(6, 40);
    return 0;
}
static int MeshFaceSupport_queryNumRidgeCurveDefs(int faceId)
{
    (void)faceId;
    noteCall(6, 41);
    return 0;
}
/* Returns nothing, so a caller cannot learn from the call that counts was left alone. The count of
   0 from entry 41 has to be heeded before this array is read. */
static void MeshFaceSupport_getRidgeCurvePointCounts(int faceId, int* counts)
{
    (void)faceId;
    (void)counts;
    noteCall(6, 42);
}
/* Like the previous callback it gives no status. Two of its three arrays have the type double, so
   the order of xyz and pair is up to the caller. */
static void MeshFaceSupport_getRidgeCurvePoints(int faceId, int* ids, double* xyz, double* pair)
{
    (void)faceId;
    (void)ids;
    (void)xyz;
    (void)pair;
    noteCall(6, 43);
}
static unsigned char MeshFaceSupport_queryOverrideSize(int faceId, double* size)
{
    (void)faceId;
    (void)size;
    noteCall(6, 44);
    return 0;
}
static int MeshFaceSupport_queryNumBoundingVolumes(int faceId)
{
    (void)faceId;
    noteCall(6, 45);
    return 0;
}
static int MeshFaceSupport_getBoundingVolumes(int faceId, void* records)
{
    (void)faceId;
    (void)records;
    noteCall(6, 46);
    return 0;
}
/* The harness distinguishes how a result is converted, and for a bool a false answer covers one
   half of that. This callback gives false for any face, so a true answer cannot be produced
   through this table. */
static bool MeshFaceSupport_isMatingSwapAllowed(int faceId)
{
    (void)faceId;
    noteCall(6, 47);
    return 0;
}
static double MeshFaceSupport_querySideElementSize(int faceId)
{
    (void)faceId;
    noteCall(6, 48);
    /* Written as 0.0, which gives the same value as the converted 0 in the other callbacks of type
       double. */
    return 0.0;
}

/* Covers entries 0 to 48. Unused position 20 has its own line; without it the field would be null
   and a call through it would crash instead of leaving a record. */
static const QOR_TzMeshFaceSupportTable s_zMeshFaceSupportTable = {
    .isFaceFrozen = MeshFaceSupport_isFaceFrozen,
    .queryNumFrozenNodes = MeshFaceSupport_queryNumFrozenNodes,
    .getFrozenNodes = MeshFaceSupport_getFrozenNodes,
    .queryNumFrozenElements = MeshFaceSupport_queryNumFrozenElements,
    .getFrozenElements = MeshFaceSupport_getFrozenElements,
    .queryMeshType = MeshFaceSupport_queryMeshType,
    .queryFaceSetting = MeshFaceSupport_queryFaceSetting,
    .queryIntervalHints = MeshFaceSupport_queryIntervalHints,
    .queryElementSize = MeshFaceSupport_queryElementSize,
    .queryElementType = MeshFaceSupport_queryElementType,
    .queryElementOrder = MeshFaceSupport_queryElementOrder,
    .queryFrozenReuse = MeshFaceSupport_queryFrozenReuse,
    .queryMidNodeControls = MeshFaceSupport_queryMidNodeControls,
    .queryNumInteriorSizePoints = MeshFaceSupport_queryNumInteriorSizePoints,
    .getInteriorSizePoints = MeshFaceSupport_getInteriorSizePoints,
    .queryNumInteriorHardPoints = MeshFaceSupport_queryNumInteriorHardPoints,
    .getInteriorHardPoints = MeshFaceSupport_getInteriorHardPoints,
    .queryNumFaceLines = MeshFaceSupport_queryNumFaceLines,
    .getFaceLineSizes = MeshFaceSupport_getFaceLineSizes,
    .getFaceLine = MeshFaceSupport_getFaceLine,
    .unused20 = MeshFaceSupport_unused20,
    .queryFilletElementCount = MeshFaceSupport_queryFilletElementCount,
    .queryNumMapCornerPoints = MeshFaceSupport_queryNumMapCornerPoints,
    .getMapCornerPoints = MeshFaceSupport_getMapCornerPoints,
    .queryPeriodicAnswer = MeshFaceSupport_queryPeriodicAnswer,
    .queryTargetSize = MeshFaceSupport_queryTargetSize,
    .queryLoopElementSize = MeshFaceSupport_queryLoopElementSize,
    .queryLoopElementCount = MeshFaceSupport_queryLoopElementCount,
    .queryMinElementSize = MeshFaceSupport_queryMinElementSize,
    .queryFilletValue = MeshFaceSupport_queryFilletValue,
    .querySmoothingControlA = MeshFaceSupport_querySmoothingControlA,
    .querySmoothingControlB = MeshFaceSupport_querySmoothingControlB,
    .querySmoothingControlC = MeshFaceSupport_querySmoothingControlC,
    .querySmoothingControlD = MeshFaceSupport_querySmoothingControlD,
    .queryAngleRange = MeshFaceSupport_queryAngleRange,
    .queryShapeCode = MeshFaceSupport_queryShapeCode,
    .queryFilletSizeOption = MeshFaceSupport_queryFilletSizeOption,
    .queryDependencySource = MeshFaceSupport_queryDependencySource,
    .getDependencyRecord = MeshFaceSupport_getDependencyRecord,
    .queryBoundaryLayer = MeshFaceSupport_queryBoundaryLayer,
    .queryBoundaryLayerFaceFlag = MeshFaceSupport_queryBoundaryLayerFaceFlag,
    .queryNumRidgeCurveDefs = MeshFaceSupport_queryNumRidgeCurveDefs,
    .getRidgeCurvePointCounts = MeshFaceSupport_getRidgeCurvePointCounts,
    .getRidgeCurvePoints = MeshFaceSupport_getRidgeCurvePoints,
    .queryOverrideSize = MeshFaceSupport_queryOverrideSize,
    .queryNumBoundingVolumes = MeshFaceSupport_queryNumBoundingVolumes,
    .getBoundingVolumes = MeshFaceSupport_getBoundingVolumes,
    .isMatingSwapAllowed = MeshFaceSupport_isMatingSwapAllowed,
    .querySideElementSize = MeshFaceSupport_querySideElementSize,
};

/* Table 7 starts with the size, while the repair table has its callback of the same name at entry
   3. The names of entries 0 to 3 all occur again there under other numbers, so a record must be
   read with the table number in view. */
static int MeshVolumeSupport_queryElementSize(int volumeId, double* size)
{
    (void)volumeId;
    (void)size;
    noteCall(7, 0);
    return 0;
}
static int MeshVolumeSupport_queryElementShape(int volumeId)
{
    (void)volumeId;
    noteCall(7, 1);
    return 0;
}
static int MeshVolumeSupport_querySweepType(int volumeId)
{
    (void)volumeId;
    noteCall(7, 2);
    return 0;
}
static int MeshVolumeSupport_queryElementOrder(int volumeId)
{
    (void)volumeId;
    noteCall(7, 3);
    return 0;
}
/* The settings take entries 4 to 7, in the order A, B, Pair, D. The third is the one with two
   pointers to int; the other three share the type int (int). */
static int MeshVolumeSupport_queryVolumeSettingA(int volumeId)
{
    (void)volumeId;
    noteCall(7, 4);
    return 0;
}
static int MeshVolumeSupport_queryVolumeSettingB(int volumeId)
{
    (void)volumeId;
    noteCall(7, 5);
    return 0;
}
static int MeshVolumeSupport_queryVolumeSettingPair(int volumeId, int* first, int* second)
{
    (void)volumeId;
    (void)first;
    (void)second;
    noteCall(7, 6);
    return 0;
}
static int MeshVolumeSupport_queryVolumeSettingD(int volumeId)
{
    (void)volumeId;
    noteCall(7, 7);
    return 0;
}
/* Has the same type as queryMidNodeControls of the face table, three pairs of pointers to int and
   double. Since the tables are separate struct types, the compiler would still accept either
   function in either field; the records (7, 8) and (6, 12) tell them apart. */
static int MeshVolumeSupport_queryVolumeRecord(int volumeId, int* int1, double* value1, int* int2, double* value2, int* int3, double* value3)
{
    (void)volumeId;
    (void)int1;
    (void)value1;
    (void)int2;
    (void)value2;
    (void)int3;
    (void)value3;
    noteCall(7, 8);
    return 0;
}
static int MeshVolumeSupport_isVolumeFrozen(int volumeId)
{
    (void)volumeId;
    noteCall(7, 9);
    return 0;
}
/* The zero here and the zero from queryNumFrozenElements agree with isVolumeFrozen. A caller that
   follows the counts copies no nodes and no elements, and the getters at 11 and 13 would not
   supply any. */
static int MeshVolumeSupport_queryNumFrozenNodes(int volumeId)
{
    (void)volumeId;
    noteCall(7, 10);
    return 0;
}
static int MeshVolumeSupport_getFrozenNodes(int volumeId, int* ids, double* xyz)
{
    (void)volumeId;
    (void)ids;
    (void)xyz;
    noteCall(7, 11);
    return 0;
}
static int MeshVolumeSupport_queryNumFrozenElements(int volumeId)
{
    (void)volumeId;
    noteCall(7, 12);
    return 0;
}
static int MeshVolumeSupport_getFrozenElements(int volumeId, int* ids, int* nodeCounts, int* nodeIds, int* elementOrder)
{
    (void)volumeId;
    (void)ids;
    (void)nodeCounts;
    (void)nodeIds;
    (void)elementOrder;
    noteCall(7, 13);
    return 0;
}
/* Takes a double and no volume id, unlike the entries before it. The value is passed in and a
   double comes back, but the result is 0 whatever the input: 0.5 and 2.0 both give 0. */
static double MeshVolumeSupport_queryOmegaWeight(double value)
{
    (void)value;
    noteCall(7, 14);
    return 0;
}
/* Has no parameters at all, so nothing has to be cast to void. It has the same type as
   queryMaxEdgeSize, and entries 15 and 16 keep the two apart. */
static double MeshVolumeSupport_queryGradation(void)
{
    noteCall(7, 15);
    return 0;
}
static double MeshVolumeSupport_queryMaxEdgeSize(void)
{
    noteCall(7, 16);
    return 0;
}
/* Keeps entry 17 filled, so that the four callbacks after it stay at 18 to 21. */
static void MeshVolumeSupport_unused17(void) { noteCall(7, 17); }
static int MeshVolumeSupport_queryNumAdditionalPyramidEdges(int volumeId)
{
    (void)volumeId;
    noteCall(7, 18);
    return 0;
}
/* Three arrays go with the count from entry 18. As that count is 0, leaving them unwritten is
   consistent, and null pointers are accepted here. */
static int MeshVolumeSupport_getAdditionalPyramidEdges(int volumeId, int* ids, double* xyz, double* values)
{
    (void)volumeId;
    (void)ids;
    (void)xyz;
    (void)values;
    noteCall(7, 19);
    return 0;
}
static int MeshVolumeSupport_queryNumBoundingVolumes(int volumeId)
{
    (void)volumeId;
    noteCall(7, 20);
    return 0;
}
static int MeshVolumeSupport_getBoundingVolumes(int volumeId, void* records)
{
    (void)volumeId;
    (void)records;
    noteCall(7, 21);
    return 0;
}

/* Has 22 lines, the last of them entry 21. The functions carry the table name in front of the
   field name, so a line whose two sides disagree after that prefix can be spotted by eye. */
static const QOR_TzMeshVolumeSupportTable s_zMeshVolumeSupportTable = {
    .queryElementSize = MeshVolumeSupport_queryElementSize,
    .queryElementShape = MeshVolumeSupport_queryElementShape,
    .querySweepType = MeshVolumeSupport_querySweepType,
    .queryElementOrder = MeshVolumeSupport_queryElementOrder,
    .queryVolumeSettingA = MeshVolumeSupport_queryVolumeSettingA,
    .queryVolumeSettingB = MeshVolumeSupport_queryVolumeSettingB,
    .queryVolumeSettingPair = MeshVolumeSupport_queryVolumeSettingPair,
    .queryVolumeSettingD = MeshVolumeSupport_queryVolumeSettingD,
    .queryVolumeRecord = MeshVolumeSupport_queryVolumeRecord,
    .isVolumeFrozen = MeshVolumeSupport_isVolumeFrozen,
    .queryNumFrozenNodes = MeshVolumeSupport_queryNumFrozenNodes,
    .getFrozenNodes = MeshVolumeSupport_getFrozenNodes,
    .queryNumFrozenElements = MeshVolumeSupport_queryNumFrozenElements,
    .getFrozenElements = MeshVolumeSupport_getFrozenElements,
    .queryOmegaWeight = MeshVolumeSupport_queryOmegaWeight,
    .queryGradation = MeshVolumeSupport_queryGradation,
    .queryMaxEdgeSize = MeshVolumeSupport_queryMaxEdgeSize,
    .unused17 = MeshVolumeSupport_unused17,
    .queryNumAdditionalPyramidEdges = MeshVolumeSupport_queryNumAdditionalPyramidEdges,
    .getAdditionalPyramidEdges = MeshVolumeSupport_getAdditionalPyramidEdges,
    .queryNumBoundingVolumes = MeshVolumeSupport_queryNumBoundingVolumes,
    .getBoundingVolumes = MeshVolumeSupport_getBoundingVolumes,
};

/* Table 8 changes its key along the way: entries 0 and 1 take a face id, 2 and 3 take no id, and 4
   and 5 take an edge id. As ids are plain ints, passing a face id where an edge id belongs does
   not cause a compiler message. */
static int PatchSupport_queryNumPatchElements(int faceId)
{
    (void)faceId;
    noteCall(8, 0);
    return 0;
}
static int PatchSupport_getPatchElements(int faceId, int* elementIds)
{
    (void)faceId;
    (void)elementIds;
    noteCall(8, 1);
    return 0;
}
/* Takes only the two pointers. It leaves both unwritten and returns 0, so a caller needs its own
   starting values for size and factor. */
static int PatchSupport_queryPatchElementSize(double* size, double* factor)
{
    (void)size;
    (void)factor;
    noteCall(8, 2);
    return 0;
}
static int PatchSupport_queryPatchGrowthRate(double* rate)
{
    (void)rate;
    noteCall(8, 3);
    return 0;
}
/* Has the same type as queryNumPatchElements, although the id stands for an edge instead of a
   face. Exchanging entries 0 and 4 would compile, and so would exchanging the two getters at 1 and
   5. */
static int PatchSupport_queryNumLockedNodePairs(int edgeId)
{
    (void)edgeId;
    noteCall(8, 4);
    return 0;
}
static int PatchSupport_getLockedNodePairs(int edgeId, int* nodePairs)
{
    (void)edgeId;
    (void)nodePairs;
    noteCall(8, 5);
    return 0;
}

/* The only check the compiler makes on these lines is that types fit. Entry 2, with two pointers,
   and entry 3, with one, cannot stand in for any other entry of this table; the rest form two
   pairs of equal type. */
static const QOR_TzPatchSupportTable s_zPatchSupportTable = {
    .queryNumPatchElements = PatchSupport_queryNumPatchElements,
    .getPatchElements = PatchSupport_getPatchElements,
    .queryPatchElementSize = PatchSupport_queryPatchElementSize,
    .queryPatchGrowthRate = PatchSupport_queryPatchGrowthRate,
    .queryNumLockedNodePairs = PatchSupport_queryNumLockedNodePairs,
    .getLockedNodePairs = PatchSupport_getLockedNodePairs,
};

/* Table 9 repeats names from the volume table with other positions: shape, sweep type and order
   are 0, 1 and 2 here but 1, 2 and 3 there. A caller that reaches the wrong one of the two tables
   is revealed by the 9 or 7 in the record. */
static int RepairVolumeSupport_queryElementShape(int volumeId)
{
    (void)volumeId;
    noteCall(9, 0);
    return 0;
}
static int RepairVolumeSupport_querySweepType(int volumeId)
{
    (void)volumeId;
    noteCall(9, 1);
    return 0;
}
static int RepairVolumeSupport_queryElementOrder(int volumeId)
{
    (void)volumeId;
    noteCall(9, 2);
    return 0;
}
static int RepairVolumeSupport_queryElementSize(int volumeId, double* size)
{
    (void)volumeId;
    (void)size;
    noteCall(9, 3);
    return 0;
}
static int RepairVolumeSupport_queryNumLayers(int volumeId)
{
    (void)volumeId;
    noteCall(9, 4);
    return 0;
}

/* Four of its five functions have the type int (int); only queryElementSize differs. The numbers
   0, 1, 2 and 4 are thus needed to tell the others apart. */
static const QOR_TzRepairVolumeSupportTable s_zRepairVolumeSupportTable = {
    .queryElementShape = RepairVolumeSupport_queryElementShape,
    .querySweepType = RepairVolumeSupport_querySweepType,
    .queryElementOrder = RepairVolumeSupport_queryElementOrder,
    .queryElementSize = RepairVolumeSupport_queryElementSize,
    .queryNumLayers = RepairVolumeSupport_queryNumLayers,
};

/* Table 10 starts here, the largest with 70 entries. The number in a name such as this one is not
   the entry: value 2 is entry 0, value 6 is entry 4, value 12 is entry 6, value 10 is entry 14 and
   value 63 is entry 54. Value 18 is entry 18 by coincidence. */
static double MeshOptionsSupport_queryOptionValue2(void)
{
    noteCall(10, 0);
    return 0;
}
static int MeshOptionsSupport_queryElementShape(void)
{
    noteCall(10, 1);
    return 0;
}
static int MeshOptionsSupport_queryElementOrder(void)
{
    noteCall(10, 2);
    return 0;
}
static int MeshOptionsSupport_queryMidnodeCurvingOption(void)
{
    noteCall(10, 3);
    return 0;
}
static int MeshOptionsSupport_queryOptionValue6(void)
{
    noteCall(10, 4);
    return 0;
}
static int MeshOptionsSupport_queryMesherOption(void)
{
    noteCall(10, 5);
    return 0;
}
static int MeshOptionsSupport_queryOptionValue12(void)
{
    noteCall(10, 6);
    return 0;
}
static int MeshOptionsSupport_queryMultiblockOption(void)
{
    noteCall(10, 7);
    return 0;
}
static int MeshOptionsSupport_queryOptionValue14(void)
{
    noteCall(10, 8);
    return 0;
}
static int MeshOptionsSupport_queryFlatteningOption(void)
{
    noteCall(10, 9);
    return 0;
}
static int MeshOptionsSupport_querySizeControlOption(void)
{
    noteCall(10, 10);
    return 0;
}
static double MeshOptionsSupport_queryMinElementSizeRatio(void)
{
    noteCall(10, 11);
    return 0;
}
/* Four pointers to double and no result, so nothing tells the caller that the values were not set.
   The separate question at entry 13 answers 0. */
static void MeshOptionsSupport_queryQualityCheckOverrideValues(double* first, double* second, double* third, double* fourth)
{
    (void)first;
    (void)second;
    (void)third;
    (void)fourth;
    noteCall(10, 12);
}
static int MeshOptionsSupport_queryQualityCheckOverride(void)
{
    noteCall(10, 13);
    return 0;
}
static int MeshOptionsSupport_queryOptionValue10(void)
{
    noteCall(10, 14);
    return 0;
}
static int MeshOptionsSupport_queryCleanerOption(void)
{
    noteCall(10, 15);
    return 0;
}
static int MeshOptionsSupport_querySmoothingOption(void)
{
    noteCall(10, 16);
    return 0;
}
static int MeshOptionsSupport_queryStraightEdgeOption(void)
{
    noteCall(10, 17);
    return 0;
}
static int MeshOptionsSupport_queryOptionValue18(void)
{
    noteCall(10, 18);
    return 0;
}
static int MeshOptionsSupport_queryLastNodeLabel(void)
{
    noteCall(10, 19);
    return 0;
}
static int MeshOptionsSupport_queryLastElementLabel(void)
{
    noteCall(10, 20);
    return 0;
}
/* The bool result is false and both limits stay as they were. Reading warp or jacobian after a
   false answer yields what the caller had put there. */
static bool MeshOptionsSupport_queryWarpJacobianCheck(double* warp, double* jacobian)
{
    (void)warp;
    (void)jacobian;
    noteCall(10, 21);
    return 0;
}
static bool MeshOptionsSupport_queryQualityChecks(void)
{
    noteCall(10, 22);
    return 0;
}
static bool MeshOptionsSupport_queryQualityCorrection(void)
{
    noteCall(10, 23);
    return 0;
}
/* The first of ten callbacks with the type bool (double*): entries 24 to 27, 29 to 32, 55 and 56.
   Any two of them could be exchanged in the table without a compiler message, so a check of this
   group depends wholly on the recorded number. */
static bool MeshOptionsSupport_queryWarpThreshold(double* value)
{
    (void)value;
    noteCall(10, 24);
    return 0;
}
static bool MeshOptionsSupport_queryJacobianRatioThreshold(double* value)
{
    (void)value;
    noteCall(10, 25);
    return 0;
}
static bool MeshOptionsSupport_queryPatchJacobianRatioThreshold(double* value)
{
    (void)value;
    noteCall(10, 26);
    return 0;
}
static bool MeshOptionsSupport_queryQuadTaperThreshold(double* value)
{
    (void)value;
    noteCall(10, 27);
    return 0;
}
/* Breaks the run of threshold callbacks: entry 28 takes a pointer to int, its neighbours at 27 and
   29 take pointers to double. A pointer to double passed here would be a type mismatch. */
static bool MeshOptionsSupport_queryQualityCorrectionCount(int* count)
{
    (void)count;
    noteCall(10, 28);
    return 0;
}
static bool MeshOptionsSupport_queryMaxQuadAngleThreshold(double* value)
{
    (void)value;
    noteCall(10, 29);
    return 0;
}
static bool MeshOptionsSupport_queryMinQuadAngleThreshold(double* value)
{
    (void)value;
    noteCall(10, 30);
    return 0;
}
static bool MeshOptionsSupport_queryMaxTriAngleThreshold(double* value)
{
    (void)value;
    noteCall(10, 31);
    return 0;
}
static bool MeshOptionsSupport_queryMinTriAngleThreshold(double* value)
{
    (void)value;
    noteCall(10, 32);
    return 0;
}
static int MeshOptionsSupport_queryAttemptMapping(void)
{
    noteCall(10, 33);
    return 0;
}
static int MeshOptionsSupport_querySuperEdgeSweepOption(void)
{
    noteCall(10, 34);
    return 0;
}
static int MeshOptionsSupport_queryFreeMapKernelOption(void)
{
    noteCall(10, 35);
    return 0;
}
static int MeshOptionsSupport_queryMapMeshMultiblockOption(void)
{
    noteCall(10, 36);
    return 0;
}
/* Returns unsigned char while the option callbacks around it return int. The type must match the
   field, because a caller expecting an int could otherwise read undefined upper bits. */
static unsigned char MeshOptionsSupport_querySkipPostChecksOption(void)
{
    noteCall(10, 37);
    return 0;
}
static double MeshOptionsSupport_querySmallFeatureFactor(void)
{
    noteCall(10, 38);
    return 0;
}
static int MeshOptionsSupport_queryInterpolationOption(void)
{
    noteCall(10, 39);
    return 0;
}
static double MeshOptionsSupport_queryBodyAbstractionTolerance(void)
{
    noteCall(10, 40);
    return 0;
}
static int MeshOptionsSupport_queryReTetVolumeOption(void)
{
    noteCall(10, 41);
    return 0;
}
static int MeshOptionsSupport_queryMidnodeOption(void)
{
    noteCall(10, 42);
    return 0;
}
static int MeshOptionsSupport_queryQuadOnlyOption(void)
{
    noteCall(10, 43);
    return 0;
}
static int MeshOptionsSupport_querySamplerOption(void)
{
    noteCall(10, 44);
    return 0;
}
static int MeshOptionsSupport_queryAnnularLoopSwitch(void)
{
    noteCall(10, 45);
    return 0;
}
static int MeshOptionsSupport_querySweepTargetSmoothing(void)
{
    noteCall(10, 46);
    return 0;
}
static int MeshOptionsSupport_querySweepSmoothing(void)
{
    noteCall(10, 47);
    return 0;
}
static int MeshOptionsSupport_queryTwoElementsThroughThickness(void)
{
    noteCall(10, 48);
    return 0;
}
static int MeshOptionsSupport_queryFacetDataLoadOption(void)
{
    noteCall(10, 49);
    return 0;
}
/* Nearly the same name as queryTargetMELForQuadMeshing, but this one is entry 50 and returns int,
   while the other is entry 52 and returns double. The differing types let the compiler notice if
   the two are exchanged. */
static int MeshOptionsSupport_queryTargetMELQuadMeshing(void)
{
    noteCall(10, 50);
    return 0;
}
static int MeshOptionsSupport_queryFeatureAbstraction(void)
{
    noteCall(10, 51);
    return 0;
}
static double MeshOptionsSupport_queryTargetMELForQuadMeshing(void)
{
    noteCall(10, 52);
    return 0;
}
static int MeshOptionsSupport_queryElementSizeMeasure(void)
{
    noteCall(10, 53);
    return 0;
}
static double MeshOptionsSupport_queryOptionValue63(void)
{
    noteCall(10, 54);
    return 0;
}
static bool MeshOptionsSupport_queryQuadSkewThreshold(double* value)
{
    (void)value;
    noteCall(10, 55);
    return 0;
}
static bool MeshOptionsSupport_queryAspectRatioThreshold(double* value)
{
    (void)value;
    noteCall(10, 56);
    return 0;
}
/* Returns an int and is followed at entry 58 by the size itself as a double. Both answer 0, so a
   caller that consults this one first has no reason to use the 0.0 as a size. */
static int MeshOptionsSupport_queryUseMaxElementSize(void)
{
    noteCall(10, 57);
    return 0;
}
static double MeshOptionsSupport_queryMaxElementSize(void)
{
    noteCall(10, 58);
    return 0;
}
/* The key is ignored, so the answer is false for any key and the two doubles stay unwritten. It is
   the first callback of this table that has an int passed by value. */
static bool MeshOptionsSupport_queryEntitySizePair(int key, double* first, double* second)
{
    (void)key;
    (void)first;
    (void)second;
    noteCall(10, 59);
    return 0;
}
static bool MeshOptionsSupport_queryEntityRecord(int key, void* record)
{
    (void)key;
    (void)record;
    noteCall(10, 60);
    return 0;
}
static double MeshOptionsSupport_queryBetaShockCorrectionThreshold(void)
{
    noteCall(10, 61);
    return 0;
}
static int MeshOptionsSupport_queryNumPointsOnCircle(void)
{
    noteCall(10, 62);
    return 0;
}
static int MeshOptionsSupport_queryElementsPerQuarterCircle(void)
{
    noteCall(10, 63);
    return 0;
}
/* Returns bool and is entry 64; the similarly named queryReTetVolumeOption returns int and is
   entry 41. */
static bool MeshOptionsSupport_queryReTetMeshing(void)
{
    noteCall(10, 64);
    return 0;
}
/* With the result 0 no bit is set, so a caller that tests individual bits finds all of them off. */
static int MeshOptionsSupport_queryOptionFlags(void)
{
    noteCall(10, 65);
    return 0;
}
static int MeshOptionsSupport_queryHostPatchMode(void)
{
    noteCall(10, 66);
    return 0;
}
static int MeshOptionsSupport_queryVolumeMeshMethod(void)
{
    noteCall(10, 67);
    return 0;
}
static bool MeshOptionsSupport_queryEdgeDiscontinuity(void)
{
    noteCall(10, 68);
    return 0;
}
static bool MeshOptionsSupport_querySliverFaceOption(void)
{
    noteCall(10, 69);
    return 0;
}

/* Has 70 lines for entries 0 to 69. Most of the functions take no parameters and return int, so
   the compiler accepts almost any order of those lines. When adding an entry, compare the number
   recorded by the function with the position of its line. */
static const QOR_TzMeshOptionsSupportTable s_zMeshOptionsSupportTable = {
    .queryOptionValue2 = MeshOptionsSupport_queryOptionValue2,
    .queryElementShape = MeshOptionsSupport_queryElementShape,
    .queryElementOrder = MeshOptionsSupport_queryElementOrder,
    .queryMidnodeCurvingOption = MeshOptionsSupport_queryMidnodeCurvingOption,
    .queryOptionValue6 = MeshOptionsSupport_queryOptionValue6,
    .queryMesherOption = MeshOptionsSupport_queryMesherOption,
    .queryOptionValue12 = MeshOptionsSupport_queryOptionValue12,
    .queryMultiblockOption = MeshOptionsSupport_queryMultiblockOption,
    .queryOptionValue14 = MeshOptionsSupport_queryOptionValue14,
    .queryFlatteningOption = MeshOptionsSupport_queryFlatteningOption,
    .querySizeControlOption = MeshOptionsSupport_querySizeControlOption,
    .queryMinElementSizeRatio = MeshOptionsSupport_queryMinElementSizeRatio,
    .queryQualityCheckOverrideValues = MeshOptionsSupport_queryQualityCheckOverrideValues,
    .queryQualityCheckOverride = MeshOptionsSupport_queryQualityCheckOverride,
    .queryOptionValue10 = MeshOptionsSupport_queryOptionValue10,
    .queryCleanerOption = MeshOptionsSupport_queryCleanerOption,
    .querySmoothingOption = MeshOptionsSupport_querySmoothingOption,
    .queryStraightEdgeOption = MeshOptionsSupport_queryStraightEdgeOption,
    .queryOptionValue18 = MeshOptionsSupport_queryOptionValue18,
    .queryLastNodeLabel = MeshOptionsSupport_queryLastNodeLabel,
    .queryLastElementLabel = MeshOptionsSupport_queryLastElementLabel,
    .queryWarpJacobianCheck = MeshOptionsSupport_queryWarpJacobianCheck,
    .queryQualityChecks = MeshOptionsSupport_queryQualityChecks,
    .queryQualityCorrection = MeshOptionsSupport_queryQualityCorrection,
    .queryWarpThreshold = MeshOptionsSupport_queryWarpThreshold,
    .queryJacobianRatioThreshold = MeshOptionsSupport_queryJacobianRatioThreshold,
    .queryPatchJacobianRatioThreshold = MeshOptionsSupport_queryPatchJacobianRatioThreshold,
    .queryQuadTaperThreshold = MeshOptionsSupport_queryQuadTaperThreshold,
    .queryQualityCorrectionCount = MeshOptionsSupport_queryQualityCorrectionCount,
    .queryMaxQuadAngleThreshold = MeshOptionsSupport_queryMaxQuadAngleThreshold,
    .queryMinQuadAngleThreshold = MeshOptionsSupport_queryMinQuadAngleThreshold,
    .queryMaxTriAngleThreshold = MeshOptionsSupport_queryMaxTriAngleThreshold,
    .queryMinTriAngleThreshold = MeshOptionsSupport_queryMinTriAngleThreshold,
    .queryAttemptMapping = MeshOptionsSupport_queryAttemptMapping,
    .querySuperEdgeSweepOption = MeshOptionsSupport_querySuperEdgeSweepOption,
    .queryFreeMapKernelOption = MeshOptionsSupport_queryFreeMapKernelOption,
    .queryMapMeshMultiblockOption = MeshOptionsSupport_queryMapMeshMultiblockOption,
    .querySkipPostChecksOption = MeshOptionsSupport_querySkipPostChecksOption,
    .querySmallFeatureFactor = MeshOptionsSupport_querySmallFeatureFactor,
    .queryInterpolationOption = MeshOptionsSupport_queryInterpolationOption,
    .queryBodyAbstractionTolerance = MeshOptionsSupport_queryBodyAbstractionTolerance,
    .queryReTetVolumeOption = MeshOptionsSupport_queryReTetVolumeOption,
    .queryMidnodeOption = MeshOptionsSupport_queryMidnodeOption,
    .queryQuadOnlyOption = MeshOptionsSupport_queryQuadOnlyOption,
    .querySamplerOption = MeshOptionsSupport_querySamplerOption,
    .queryAnnularLoopSwitch = MeshOptionsSupport_queryAnnularLoopSwitch,
    .querySweepTargetSmoothing = MeshOptionsSupport_querySweepTargetSmoothing,
    .querySweepSmoothing = MeshOptionsSupport_querySweepSmoothing,
    .queryTwoElementsThroughThickness = MeshOptionsSupport_queryTwoElementsThroughThickness,
    .queryFacetDataLoadOption = MeshOptionsSupport_queryFacetDataLoadOption,
    .queryTargetMELQuadMeshing = MeshOptionsSupport_queryTargetMELQuadMeshing,
    .queryFeatureAbstraction = MeshOptionsSupport_queryFeatureAbstraction,
    .queryTargetMELForQuadMeshing = MeshOptionsSupport_queryTargetMELForQuadMeshing,
    .queryElementSizeMeasure = MeshOptionsSupport_queryElementSizeMeasure,
    .queryOptionValue63 = MeshOptionsSupport_queryOptionValue63,
    .queryQuadSkewThreshold = MeshOptionsSupport_queryQuadSkewThreshold,
    .queryAspectRatioThreshold = MeshOptionsSupport_queryAspectRatioThreshold,
    .queryUseMaxElementSize = MeshOptionsSupport_queryUseMaxElementSize,
    .queryMaxElementSize = MeshOptionsSupport_queryMaxElementSize,
    .queryEntitySizePair = MeshOptionsSupport_queryEntitySizePair,
    .queryEntityRecord = MeshOptionsSupport_queryEntityRecord,
    .queryBetaShockCorrectionThreshold = MeshOptionsSupport_queryBetaShockCorrectionThreshold,
    .queryNumPointsOnCircle = MeshOptionsSupport_queryNumPointsOnCircle,
    .queryElementsPerQuarterCircle = MeshOptionsSupport_queryElementsPerQuarterCircle,
    .queryReTetMeshing = MeshOptionsSupport_queryReTetMeshing,
    .queryOptionFlags = MeshOptionsSupport_queryOptionFlags,
    .queryHostPatchMode = MeshOptionsSupport_queryHostPatchMode,
    .queryVolumeMeshMethod = MeshOptionsSupport_queryVolumeMeshMethod,
    .queryEdgeDiscontinuity = MeshOptionsSupport_queryEdgeDiscontinuity,
    .querySliverFaceOption = MeshOptionsSupport_querySliverFaceOption,
};

/* Table 11 starts here. The answer is a constant and has no link to setDebugLevel: after a call
   that sets level 3 this still returns 0. */
static int DebugSupport_queryDebugLevel(void)
{
    noteCall(11, 0);
    return 0;
}
/* Does not store the level. Its effect is the record (11, 1), and a following queryDebugLevel
   replaces that with (11, 0), so the record must be read before the next call. */
static void DebugSupport_setDebugLevel(int level)
{
    (void)level;
    noteCall(11, 1);
}
static int DebugSupport_isShowResultsOn(void)
{
    noteCall(11, 2);
    return 0;
}
static int DebugSupport_isDebugDisplayOn(void)
{
    noteCall(11, 3);
    return 0;
}
static int DebugSupport_isCleanerDisplayOn(void)
{
    noteCall(11, 4);
    return 0;
}
static int DebugSupport_isExtraDebugOn(void)
{
    noteCall(11, 5);
    return 0;
}
static bool DebugSupport_queryReportTiming(void)
{
    noteCall(11, 6);
    return 0;
}
/* The arrays are input here, marked const, with their length in count. They are not read, so a
   count that does not fit the arrays has no effect. displayNodes2D has the same type, and entries
   7 and 9 tell the two apart. */
static int DebugSupport_displayNodes3D(int kind, int entityId, int count, const int* ids, const double* xyz)
{
    (void)kind;
    (void)entityId;
    (void)count;
    (void)ids;
    (void)xyz;
    noteCall(11, 7);
    return 0;
}
/* Two arrays describe the nodes and three the elements, each group with its own count. The 2D
   variant has an identical type although its coordinates are named uv, so exchanging entries 8 and
   10 would compile. */
static int DebugSupport_displayMesh3D(int kind, int entityId, int nodeCount, const int* nodeIds, const double* xyz, int elementCount, const int* elementIds, const int* nodesPerElement, const int* connectivity)
{
    (void)kind;
    (void)entityId;
    (void)nodeCount;
    (void)nodeIds;
    (void)xyz;
    (void)elementCount;
    (void)elementIds;
    (void)nodesPerElement;
    (void)connectivity;
    noteCall(11, 8);
    return 0;
}
static int DebugSupport_displayNodes2D(int kind, int entityId, int count, const int* ids, const double* uv)
{
    (void)kind;
    (void)entityId;
    (void)count;
    (void)ids;
    (void)uv;
    noteCall(11, 9);
    return 0;
}
static int DebugSupport_displayMesh2D(int kind, int entityId, int nodeCount, const int* nodeIds, const double* uv, int elementCount, const int* elementIds, const int* nodesPerElement, const int* connectivity)
{
    (void)kind;
    (void)entityId;
    (void)nodeCount;
    (void)nodeIds;
    (void)uv;
    (void)elementCount;
    (void)elementIds;
    (void)nodesPerElement;
    (void)connectivity;
    noteCall(11, 10);
    return 0;
}
/* Like displayNodes3D with an additional int at the end. That extra parameter makes the type
   different, so this callback cannot take the place of the node callbacks unnoticed. */
static int DebugSupport_displayPolyline(int kind, int entityId, int count, const int* ids, const double* points, int colour)
{
    (void)kind;
    (void)entityId;
    (void)count;
    (void)ids;
    (void)points;
    (void)colour;
    noteCall(11, 11);
    return 0;
}
static int DebugSupport_refreshDisplay2D(void)
{
    noteCall(11, 12);
    return 0;
}
static int DebugSupport_refreshDisplay3D(void)
{
    noteCall(11, 13);
    return 0;
}
/* The text is not read, so a null pointer is accepted. The type is shared with printText,
   askQuestion and printReportText, which record 17, 18 and 23 where this one records 14. */
static int DebugSupport_writeProgressText(const char* text)
{
    (void)text;
    noteCall(11, 14);
    return 0;
}
/* All five parameters are void pointers, so the compiler accepts any object pointers in any order. */
static int DebugSupport_reportProgress(void* first, void* second, void* third, void* fourth, void* fifth)
{
    (void)first;
    (void)second;
    (void)third;
    (void)fourth;
    (void)fifth;
    noteCall(11, 15);
    return 0;
}
/* The answer is false each time, so a caller that polls it during a long run carries on to its
   end. */
static bool DebugSupport_isAbortRequested(void)
{
    noteCall(11, 16);
    return 0;
}
static int DebugSupport_printText(const char* text)
{
    (void)text;
    noteCall(11, 17);
    return 0;
}
static int DebugSupport_askQuestion(const char* text)
{
    (void)text;
    noteCall(11, 18);
    return 0;
}
/* Returns a null pointer, not an empty text. A caller must test for null before it prints or
   copies the name. The same holds for the three file name callbacks after it. */
static const char* DebugSupport_queryModelName(int which)
{
    (void)which;
    noteCall(11, 19);
    return 0;
}
static const char* DebugSupport_queryMeshSummaryFileName(void)
{
    noteCall(11, 20);
    return 0;
}
static const char* DebugSupport_queryMappedMeshSummaryFileName(void)
{
    noteCall(11, 21);
    return 0;
}
static const char* DebugSupport_queryXmlSummaryFileName(void)
{
    noteCall(11, 22);
    return 0;
}
static int DebugSupport_printReportText(const char* text)
{
    (void)text;
    noteCall(11, 23);
    return 0;
}
/* Here the number comes before the text. An int and a pointer are not interchangeable in C without
   a cast, so a call with the two exchanged draws a compiler message. */
static int DebugSupport_printReportValue(int value, const char* label)
{
    (void)value;
    (void)label;
    noteCall(11, 24);
    return 0;
}
/* Mixes double and pointer parameters. Common calling conventions pass these in different kinds of
   registers, so a caller with another idea of the parameter types would go wrong even with the
   right number of arguments. */
static int DebugSupport_reservedOperationA(double first, void* second, double third)
{
    (void)first;
    (void)second;
    (void)third;
    noteCall(11, 25);
    return 0;
}
static int DebugSupport_reservedOperationB(int first, int second, int third, void* fourth)
{
    (void)first;
    (void)second;
    (void)third;
    (void)fourth;
    noteCall(11, 26);
    return 0;
}
static bool DebugSupport_keepNodeScratchData(void)
{
    noteCall(11, 27);
    return 0;
}

/* Entries 20, 21 and 22 share the type of a parameterless function returning a text, and the
   display callbacks come in pairs of equal type. Those lines are where an exchange would compile
   and only the recorded number would reveal it. */
static const QOR_TzDebugSupportTable s_zDebugSupportTable = {
    .queryDebugLevel = DebugSupport_queryDebugLevel,
    .setDebugLevel = DebugSupport_setDebugLevel,
    .isShowResultsOn = DebugSupport_isShowResultsOn,
    .isDebugDisplayOn = DebugSupport_isDebugDisplayOn,
    .isCleanerDisplayOn = DebugSupport_isCleanerDisplayOn,
    .isExtraDebugOn = DebugSupport_isExtraDebugOn,
    .queryReportTiming = DebugSupport_queryReportTiming,
    .displayNodes3D = DebugSupport_displayNodes3D,
    .displayMesh3D = DebugSupport_displayMesh3D,
    .displayNodes2D = DebugSupport_displayNodes2D,
    .displayMesh2D = DebugSupport_displayMesh2D,
    .displayPolyline = DebugSupport_displayPolyline,
    .refreshDisplay2D = DebugSupport_refreshDisplay2D,
    .refreshDisplay3D = DebugSupport_refreshDisplay3D,
    .writeProgressText = DebugSupport_writeProgressText,
    .reportProgress = DebugSupport_reportProgress,
    .isAbortRequested = DebugSupport_isAbortRequested,
    .printText = DebugSupport_printText,
    .askQuestion = DebugSupport_askQuestion,
    .queryModelName = DebugSupport_queryModelName,
    .queryMeshSummaryFileName = DebugSupport_queryMeshSummaryFileName,
    .queryMappedMeshSummaryFileName = DebugSupport_queryMappedMeshSummaryFileName,
    .queryXmlSummaryFileName = DebugSupport_queryXmlSummaryFileName,
    .printReportText = DebugSupport_printReportText,
    .printReportValue = DebugSupport_printReportValue,
    .reservedOperationA = DebugSupport_reservedOperationA,
    .reservedOperationB = DebugSupport_reservedOperationB,
    .keepNodeScratchData = DebugSupport_keepNodeScratchData,
};

/* Records the call and returns normally. It neither ends the program nor jumps away, so the code
   that reported the fatal error goes on running after it. */
static void ErrorSupport_reportFatalError(int code, int entityKind, int entityId)
{
    (void)code;
    (void)entityKind;
    (void)entityId;
    noteCall(12, 0);
}
/* Has the same type as reportFatalError. If the two were exchanged in the table, a warning would
   be recorded as entry 0 and a fatal error as entry 1, with nothing else to show it. */
static void ErrorSupport_reportWarning(int code, int entityKind, int entityId)
{
    (void)code;
    (void)entityKind;
    (void)entityId;
    noteCall(12, 1);
}
/* Takes the same three ints as the reports but returns an answer, 0 for any code. The result type
   keeps it from being exchanged with them unnoticed. */
static int ErrorSupport_askYesNo(int code, int entityKind, int entityId)
{
    (void)code;
    (void)entityKind;
    (void)entityId;
    noteCall(12, 2);
    return 0;
}

static const QOR_TzErrorSupportTable s_zErrorSupportTable = {
    .reportFatalError = ErrorSupport_reportFatalError,
    .reportWarning = ErrorSupport_reportWarning,
    .askYesNo = ErrorSupport_askYesNo,
};

/* Table 13 starts here. Its callbacks take no entity id; the only parameters in the table are
   pointers. */
static int AnalysisSupport_queryAdaptivityIteration(void)
{
    noteCall(13, 0);
    return 0;
}
static int AnalysisSupport_queryAnalysisResultCount(void)
{
    noteCall(13, 1);
    return 0;
}
/* Two arrays without a length, so a caller has to rely on the count from entry 1. That count is 0
   and neither array is written. */
static int AnalysisSupport_queryAnalysisResults(int* nodeIds, double* values)
{
    (void)nodeIds;
    (void)values;
    noteCall(13, 2);
    return 0;
}
/* The face table also has a callback of this name, with a face id, recorded as (6, 28). This one
   has no parameter and records (13, 3). */
static double AnalysisSupport_queryMinElementSize(void)
{
    noteCall(13, 3);
    return 0;
}
static int AnalysisSupport_queryAnalysisEntityCount(void)
{
    noteCall(13, 4);
    return 0;
}
static bool AnalysisSupport_isGlobalRemeshSelected(void)
{
    noteCall(13, 5);
    return 0;
}
static bool AnalysisSupport_isAnalysisResultAvailable(void)
{
    noteCall(13, 6);
    return 0;
}
/* Gives its answer twice over, as a bool and as a count behind the pointer, but sets only the
   bool. With false returned, count keeps the caller's value and must not be taken as 0. */
static bool AnalysisSupport_hasSurfaceDependencies(int* count)
{
    (void)count;
    noteCall(13, 7);
    return 0;
}
/* Has the same type as queryLockedFaces at entry 11. Both take an array without a length and leave
   it unwritten. */
static int AnalysisSupport_querySurfaceDependencies(int* faceIds)
{
    (void)faceIds;
    noteCall(13, 8);
    return 0;
}
static double AnalysisSupport_queryMaxRefinementRatio(void)
{
    noteCall(13, 9);
    return 0;
}
static int AnalysisSupport_queryNumLockedFaces(void)
{
    noteCall(13, 10);
    return 0;
}
static int AnalysisSupport_queryLockedFaces(int* faceIds)
{
    (void)faceIds;
    noteCall(13, 11);
    return 0;
}

/* Twelve lines for entries 0 to 11. The question and the list that belong together stand next to
   each other, 7 with 8 and 10 with 11, and each pair has two different types. */
static const QOR_TzAnalysisSupportTable s_zAnalysisSupportTable = {
    .queryAdaptivityIteration = AnalysisSupport_queryAdaptivityIteration,
    .queryAnalysisResultCount = AnalysisSupport_queryAnalysisResultCount,
    .queryAnalysisResults = AnalysisSupport_queryAnalysisResults,
    .queryMinElementSize = AnalysisSupport_queryMinElementSize,
    .queryAnalysisEntityCount = AnalysisSupport_queryAnalysisEntityCount,
    .isGlobalRemeshSelected = AnalysisSupport_isGlobalRemeshSelected,
    .isAnalysisResultAvailable = AnalysisSupport_isAnalysisResultAvailable,
    .hasSurfaceDependencies = AnalysisSupport_hasSurfaceDependencies,
    .querySurfaceDependencies = AnalysisSupport_querySurfaceDependencies,
    .queryMaxRefinementRatio = AnalysisSupport_queryMaxRefinementRatio,
    .queryNumLockedFaces = AnalysisSupport_queryNumLockedFaces,
    .queryLockedFaces = AnalysisSupport_queryLockedFaces,
};

/* Table 14 starts here. The corners are input and are not read, so even a null pointer gives the
   answer false. False here is a constant, not a finding about the element. */
static bool ElementSupport_queryJacobianFailure(int elementKind, const double* corners, bool flag)
{
    (void)elementKind;
    (void)corners;
    (void)flag;
    noteCall(14, 0);
    return 0;
}
/* Only the first pointer is const; the next four are for results and stay unwritten. Exchanging
   two of these four in a call would compile, whereas passing a const array in place of one would
   not go without a message. */
static bool ElementSupport_queryElementQuality(const double* corners, double* warp, double* minDeterminant, double* jacobianRatio, double* extra, bool flag)
{
    (void)corners;
    (void)warp;
    (void)minDeterminant;
    (void)jacobianRatio;
    (void)extra;
    (void)flag;
    noteCall(14, 1);
    return 0;
}
static bool ElementSupport_checkTet(const double* corners)
{
    (void)corners;
    noteCall(14, 2);
    return 0;
}
static bool ElementSupport_queryElementValue(int first, int second, void* value)
{
    (void)first;
    (void)second;
    (void)value;
    noteCall(14, 3);
    return 0;
}
/* Has the same type as queryElementVectors, two ints and two void pointers. Entries 4 and 5 tell
   them apart; queryElementValue at 3 has one pointer fewer. */
static bool ElementSupport_queryElementValues(int first, int second, void* values, void* moreValues)
{
    (void)first;
    (void)second;
    (void)values;
    (void)moreValues;
    noteCall(14, 4);
    return 0;
}
static bool ElementSupport_queryElementVectors(int first, int second, void* vectors, void* moreVectors)
{
    (void)first;
    (void)second;
    (void)vectors;
    (void)moreVectors;
    noteCall(14, 5);
    return 0;
}

/* A table of six entries that all return bool, so each call through it answers false and the
   record is the only thing that varies. */
static const QOR_TzElementSupportTable s_zElementSupportTable = {
    .queryJacobianFailure = ElementSupport_queryJacobianFailure,
    .queryElementQuality = ElementSupport_queryElementQuality,
    .checkTet = ElementSupport_checkTet,
    .queryElementValue = ElementSupport_queryElementValue,
    .queryElementValues = ElementSupport_queryElementValues,
    .queryElementVectors = ElementSupport_queryElementVectors,
};

/* Table 15 starts here. With false as the answer, a caller that asks this first need not consult
   the remaining settings, so those entries must be called directly to be seen. */
static bool HybridMesherSupport_isHybridMeshingOn(void)
{
    noteCall(15, 0);
    return 0;
}
static double HybridMesherSupport_queryResolution(void)
{
    noteCall(15, 1);
    return 0;
}
static int HybridMesherSupport_queryDistance(void)
{
    noteCall(15, 2);
    return 0;
}
static int HybridMesherSupport_queryHexaOrder(void)
{
    noteCall(15, 3);
    return 0;
}
/* Returns nothing and leaves the three axis arrays as they were. They are not filled with a
   default coordinate system, so a caller needs starting values of its own. */
static void HybridMesherSupport_queryCoordinateSystem(double* xAxis, double* yAxis, double* zAxis)
{
    (void)xAxis;
    (void)yAxis;
    (void)zAxis;
    noteCall(15, 4);
}
static bool HybridMesherSupport_queryFurtherSettings(void* first, void* second, void* third)
{
    (void)first;
    (void)second;
    (void)third;
    noteCall(15, 5);
    return 0;
}

static const QOR_TzHybridMesherSupportTable s_zHybridMesherSupportTable = {
    .isHybridMeshingOn = HybridMesherSupport_isHybridMeshingOn,
    .queryResolution = HybridMesherSupport_queryResolution,
    .queryDistance = HybridMesherSupport_queryDistance,
    .queryHexaOrder = HybridMesherSupport_queryHexaOrder,
    .queryCoordinateSystem = HybridMesherSupport_queryCoordinateSystem,
    .queryFurtherSettings = HybridMesherSupport_queryFurtherSettings,
};

/* Table 16, the last one, starts here. */
static int BLOptionsSupport_queryBoundaryLayerElementOrder(void)
{
    noteCall(16, 0);
    return 0;
}
/* The digit in a name is again not the entry: BoolOption0 is entry 1 and BoolOption5 is entry 7.
   The double options 0 to 3 are tied to the bool questions and passed by pointer, here two of them
   with one question. */
static bool BLOptionsSupport_queryBoolOption0(double* doubleOption0, double* doubleOption1)
{
    (void)doubleOption0;
    (void)doubleOption1;
    noteCall(16, 1);
    return 0;
}
static bool BLOptionsSupport_queryBoolOption1(double* doubleOption2)
{
    (void)doubleOption2;
    noteCall(16, 2);
    return 0;
}
static bool BLOptionsSupport_queryBoolOption2(double* doubleOption3)
{
    (void)doubleOption3;
    noteCall(16, 3);
    return 0;
}
/* The double options 4, 5 and 6 are returned directly, unlike 0 to 3. For these three the number
   in the name happens to equal the entry number. */
static double BLOptionsSupport_queryDoubleOption4(void)
{
    noteCall(16, 4);
    return 0;
}
static double BLOptionsSupport_queryDoubleOption5(void)
{
    noteCall(16, 5);
    return 0;
}
static double BLOptionsSupport_queryDoubleOption6(void)
{
    noteCall(16, 6);
    return 0;
}
static bool BLOptionsSupport_queryBoolOption5(void)
{
    noteCall(16, 7);
    return 0;
}

/* The entries 2 and 3 share one type and so do 4, 5 and 6. Within those groups the compiler cannot
   notice an exchange of lines. */
static const QOR_TzBLOptionsSupportTable s_zBLOptionsSupportTable = {
    .queryBoundaryLayerElementOrder = BLOptionsSupport_queryBoundaryLayerElementOrder,
    .queryBoolOption0 = BLOptionsSupport_queryBoolOption0,
    .queryBoolOption1 = BLOptionsSupport_queryBoolOption1,
    .queryBoolOption2 = BLOptionsSupport_queryBoolOption2,
    .queryDoubleOption4 = BLOptionsSupport_queryDoubleOption4,
    .queryDoubleOption5 = BLOptionsSupport_queryDoubleOption5,
    .queryDoubleOption6 = BLOptionsSupport_queryDoubleOption6,
    .queryBoolOption5 = BLOptionsSupport_queryBoolOption5,
};

/* Hands out the addresses of the 17 static tables. It calls none of their entries, so the last
   recorded pair stays as it is. The argument must point to a writable struct, as it is used
   without a null check. The tables stay owned here: the pointers are valid until the program ends,
   and nobody may free them or write through them. */
void qorCTestFilledTables(QOR_TzCFilledTables* pzTables)
{
    /* Each assignment replaces the former pointer, so the caller need not clear the struct for
       these members. Repeated calls give the same addresses, as there is one copy of each table. */
    pzTables->pzVertexSupport = &s_zVertexSupportTable;
    pzTables->pzEdgeSupport = &s_zEdgeSupportTable;
    pzTables->pzFaceSupport = &s_zFaceSupportTable;
    pzTables->pzVolumeSupport = &s_zVolumeSupportTable;
    pzTables->pzMeshVertexSupport = &s_zMeshVertexSupportTable;
    pzTables->pzMeshEdgeSupport = &s_zMeshEdgeSupportTable;
    pzTables->pzMeshFaceSupport = &s_zMeshFaceSupportTable;
    pzTables->pzMeshVolumeSupport = &s_zMeshVolumeSupportTable;
    pzTables->pzPatchSupport = &s_zPatchSupportTable;
    pzTables->pzRepairVolumeSupport = &s_zRepairVolumeSupportTable;
    pzTables->pzMeshOptionsSupport = &s_zMeshOptionsSupportTable;
    pzTables->pzDebugSupport = &s_zDebugSupportTable;
    pzTables->pzErrorSupport = &s_zErrorSupportTable;
    pzTables->pzAnalysisSupport = &s_zAnalysisSupportTable;
    pzTables->pzElementSupport = &s_zElementSupportTable;
    pzTables->pzHybridMesherSupport = &s_zHybridMesherSupportTable;
    /* The assignments follow the table numbers, which makes this one table 16. A further table
       would take number 17 in its callbacks and need a line here; without that line its member
       would keep whatever the caller's struct held. */
    pzTables->pzBLOptionsSupport = &s_zBLOptionsSupportTable;
}
