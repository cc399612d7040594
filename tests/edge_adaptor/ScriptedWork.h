// What the edge adaptor's curve mesher and mid-side node pass do in a test:
// by default what the real ones do; a test may make them throw, answer a
// code, or (the mesher) be missing, and reads which edges they were given.
#ifndef EDGE_ADAPTOR_SCRIPTED_WORK_H
#define EDGE_ADAPTOR_SCRIPTED_WORK_H

#include <vector>

class IMeshEdge;

enum class Raise { Nothing, BadAlloc, Other, Code7, Abort27 };

struct ScriptedWork {
    bool noMesher = false;         // the tool factory hands out no mesher
    Raise meshEdges = Raise::Nothing;
    Raise density = Raise::Nothing;
    Raise sections = Raise::Nothing;
    Raise midnodes = Raise::Nothing;
    int midnodeAnswer = -1;        // >= 0: the pass answers this instead of running
    // Each section run places its nodes at these parameters instead (when
    // not empty).
    std::vector<double> sectionParameters;

    // What the work was given.
    std::vector<std::vector<IMeshEdge*>> meshEdgesCalls;
    std::vector<IMeshEdge*> densityEdges;
    std::vector<IMeshEdge*> sectionEdges;
    int midnodeCalls = 0;
};

// The script of the running test; the fixture makes it fresh for each test.
ScriptedWork& scripted();

#endif
