// Localisation services of the system-services layer.  A library announces
// itself once by name when it is loaded; this build keeps only the name
// (there are no message catalogues to attach).
#ifndef QOR_SYSTEM_L10N_H
#define QOR_SYSTEM_L10N_H

namespace TYX::System::L10N {

class LibraryRegistrant {
public:
    // `name` must outlive the registrant (a string literal in practice).
    explicit LibraryRegistrant(const char* name) : m_psName(name) {}
    LibraryRegistrant(const LibraryRegistrant&) = delete;
    LibraryRegistrant& operator=(const LibraryRegistrant&) = delete;

    const char* queryName() const { return m_psName; }

private:
    const char* m_psName;
};

}  // namespace TYX::System::L10N

#endif
