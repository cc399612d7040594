// The fatal reports sent to the host on faces, edges and vertices during one
// face request, so that the request can tell at its end which entities the
// host was told failed, whatever later attempts of the request did.
#ifndef QOR_RUN_FATAL_LOG_H
#define QOR_RUN_FATAL_LOG_H

namespace qorRunFatalLog {

// Starts logging (the log is emptied) or, inside a logged request, only
// counts the nesting; every start is matched by a stop.
void start();
void stop();

// Called with every fatal report; kept while logging.  Any thread.
void note(int code, int entityId, int entityKind);

// The first code the host was told for the entity (kind as in the reports:
// 1 face, 3 edge, 4 vertex) since logging started; 0 when none.
int firstCode(int entityKind, int entityId);

// Starts logging for its lifetime.
class Scope {
public:
    Scope() { start(); }
    ~Scope() { stop(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

}  // namespace qorRunFatalLog

#endif
