// The code a face's unmeshable mark is reported to the host with.  Setting
// the mark (status bit 0x100) reports the face as a fatal error; the step
// that marks it holds the code of its failure for the calling thread, so
// that the host hears that code, never the internal "unmeshable" state.
#ifndef QOR_UNMESHABLE_CAUSE_H
#define QOR_UNMESHABLE_CAUSE_H

class qorUnmeshableCause {
public:
    // Holds a positive code until destroyed (scopes nest; a code of 0 or
    // less holds the fallback).
    explicit qorUnmeshableCause(int code) noexcept;
    ~qorUnmeshableCause();
    qorUnmeshableCause(const qorUnmeshableCause&) = delete;
    qorUnmeshableCause& operator=(const qorUnmeshableCause&) = delete;

    // The innermost code held on this thread, else 1 ("Failed to mesh").
    static int current() noexcept;

private:
    int m_iPrevious;
};

#endif
