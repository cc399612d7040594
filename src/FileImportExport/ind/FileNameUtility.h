// One file path for the debug writers: normalised to forward slashes, with
// one $(NAME) or ${NAME} environment reference expanded.
#ifndef FILE_NAME_UTILITY_H
#define FILE_NAME_UTILITY_H

#include <optional>
#include <string>

class FileNameUtility {
public:
    FileNameUtility();
    explicit FileNameUtility(const char* psPathName);
    // The path followed by ChangePath(psDirectory).
    FileNameUtility(const char* psPathName, const char* psDirectory);
    FileNameUtility(const FileNameUtility& oFU);
    FileNameUtility& operator=(const FileNameUtility& oFU);
    virtual ~FileNameUtility();

    // Keeps the file name and puts it into the directory psPa; a null
    // directory leaves the file name alone (a relative path).
    void ChangePath(const char* psPa);
    // The path becomes psPa + '/' + psPN; a null part contributes nothing.
    void ChangePathName(const char* psPa, const char* psPN);
    void ChangePathName(const char* psPN);

    // The path, or null when it is absent or empty.
    const char* queryPathName() const;
    // The part after the last '/' (the whole path without one), or null
    // for an empty path.
    const char* queryFileName() const;
    // The file name without its extension, or null when that is empty.
    const char* queryBaseName() const;

protected:
    // Expands the first $(NAME) or ${NAME} reference, turns '\' into '/'
    // and collapses runs of '/' (a leading pair is kept).
    static std::string private_EnsureValidPathName(const char* psText);

private:
    void setPathName(std::string sPath);

    std::string m_sPathName;  // normalised; empty means absent
    mutable std::optional<std::string> m_osFileName;
    mutable std::optional<std::string> m_osBaseName;
};

#endif
