// One file path for the debug writers.
#include "FileNameUtility.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {

// Failures inside the path operations go to standard output and the
// operation returns normally.
void printFailure(const char* psOperation, const std::exception* pzError)
{
    std::printf("Error: in FileNameUtility::%s...\n", psOperation);
    if (pzError) {
        std::printf("... catch(bad_alloc&) ...\n");
        std::printf("... exception: %s\n", pzError->what());
    } else {
        std::printf("... catch(...) ...\n");
    }
}

// Runs a path operation and stops its exceptions here, so callers see no error. A body that throws
// before it reaches setPathName leaves the old path in place.
template <typename F>
void guarded(const char* psOperation, F&& fBody)
{
    try {
        fBody();
    } catch (std::bad_alloc& e) {
        printFailure(psOperation, &e);
    } catch (...) {
        printFailure(psOperation, nullptr);
    }
}

// Expands the first '$' when it opens a $(NAME) or ${NAME} reference to a
// set variable; anything else leaves the text unchanged.
std::string expandFirstReference(std::string sText)
{
    // Only the first '$' is looked at: "a$b$(X)" comes back unchanged, because 'b' opens no
    // reference.
    const size_t uDollar = sText.find('$');
    if (uDollar == std::string::npos || uDollar + 1 >= sText.size())
        return sText;
    char cClose = 0;
    if (sText[uDollar + 1] == '(')
        cClose = ')';
    else if (sText[uDollar + 1] == '{')
        cClose = '}';
    else
        return sText;
    const size_t uClose = sText.find(cClose, uDollar + 2);
    if (uClose == std::string::npos)
        return sText;
    // For "$(TMP)/x", uDollar is 0 and uClose is 5, so the name is the 5 - 0 - 2 = 3 characters
    // from index 2, "TMP".
    const std::string sName = sText.substr(uDollar + 2, uClose - uDollar - 2);
    const char* psValue = std::getenv(sName.c_str());
    if (psValue == nullptr)
        return sText;
    return sText.substr(0, uDollar) + psValue + sText.substr(uClose + 1);
}

}  // namespace

std::string FileNameUtility::private_EnsureValidPathName(const char* psText)
{
    std::string sResult;
    guarded("private_EnsureValidPathName()", [&] {
        if (psText == nullptr || *psText == '\0')
            return;
        std::string sText = expandFirstReference(psText);
        for (char& c : sText)
            if (c == '\\')
                c = '/';
        // The output is never longer than sText, so the pushes below need no further allocation. A
        // failed allocation therefore yields an empty result, not half a path.
        sResult.reserve(sText.size());
        for (size_t u = 0; u < sText.size(); ++u) {
            // Skips a slash that is followed by another, so the last of a run is kept: "a//b"
            // gives "a/b". Index 0 is exempt, so "///x" gives "//x".
            if (u > 0 && sText[u] == '/' && u + 1 < sText.size() && sText[u + 1] == '/')
                continue;
            sResult.push_back(sText[u]);
        }
    });
    return sResult;
}

// Both cached names derive from the path, so they are dropped whenever it changes. This also ends
// the life of pointers handed out earlier by the query methods.
void FileNameUtility::setPathName(std::string sPath)
{
    m_osFileName.reset();
    m_osBaseName.reset();
    m_sPathName = std::move(sPath);
}

FileNameUtility::FileNameUtility()
{
    guarded("FileNameUtility()", [] {});
}

FileNameUtility::FileNameUtility(const char* psPathName)
{
    guarded("FileNameUtility( const char* )", [&] { setPathName(private_EnsureValidPathName(psPathName)); });
}

FileNameUtility::FileNameUtility(const char* psPathName, const char* psDirectory) : FileNameUtility(psPathName)
{
    ChangePath(psDirectory);
}

FileNameUtility::FileNameUtility(const FileNameUtility& oFU)
{
    *this = oFU;
}

// The cached names are not copied; they are rebuilt from the new path at the first query.
FileNameUtility& FileNameUtility::operator=(const FileNameUtility& oFU)
{
    if (this == &oFU)
        return *this;
    guarded("operator=( const FileNameUtility& oFU )",
            [&] { setPathName(private_EnsureValidPathName(oFU.m_sPathName.c_str())); });
    return *this;
}

FileNameUtility::~FileNameUtility() = default;

// With the path "a/b.txt", the directory "out" gives "out/b.txt". A directory that already ends in
// a slash gives the same, since normalising collapses the pair.
void FileNameUtility::ChangePath(const char* psPa)
{
    guarded("ChangePath( const char* psPa )", [&] {
        std::string sNew;
        if (psPa != nullptr) {
            sNew = psPa;
            sNew += '/';
        }
        // The name is copied into sNew before setPathName clears the cache that psFileName points
        // into.
        if (const char* psFileName = queryFileName())
            sNew += psFileName;
        setPathName(private_EnsureValidPathName(sNew.c_str()));
    });
}

void FileNameUtility::ChangePathName(const char* psPa, const char* psPN)
{
    guarded("ChangePathName( psPa, psPN )", [&] {
        std::string sNew;
        if (psPa != nullptr) {
            sNew = psPa;
            sNew += '/';
        }
        if (psPN != nullptr)
            sNew += psPN;
        setPathName(private_EnsureValidPathName(sNew.c_str()));
    });
}

void FileNameUtility::ChangePathName(const char* psPN)
{
    // The new text is built in full before the old path is replaced, so psPN may point into this
    // object's own path.
    guarded("ChangePathName( const char* psPN )", [&] { setPathName(private_EnsureValidPathName(psPN)); });
}

const char* FileNameUtility::queryPathName() const
{
    return m_sPathName.empty() ? nullptr : m_sPathName.c_str();
}

const char* FileNameUtility::queryFileName() const
{
    if (m_sPathName.empty())
        return nullptr;
    if (!m_osFileName) {
        // Cut out at the first query and kept until the path changes. A path ending in '/' gives
        // an empty string here, not null.
        const size_t uSlash = m_sPathName.rfind('/');
        m_osFileName = uSlash == std::string::npos ? m_sPathName : m_sPathName.substr(uSlash + 1);
    }
    return m_osFileName->c_str();
}

const char* FileNameUtility::queryBaseName() const
{
    const char* psFileName = queryFileName();
    if (psFileName == nullptr)
        return nullptr;
    if (!m_osBaseName) {
        std::string sBase = psFileName;
        // Only the last extension goes: "a.tar.gz" gives "a.tar". For ".cfg" nothing remains, and
        // the result is null.
        const size_t uDot = sBase.rfind('.');
        if (uDot != std::string::npos)
            sBase.erase(uDot);
        m_osBaseName = std::move(sBase);
    }
    return m_osBaseName->empty() ? nullptr : m_osBaseName->c_str();
}
