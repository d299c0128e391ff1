// Directory walking below the target with openat and O_NOFOLLOW.
#include "ostrel/extract/target_tree.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The components that name a directory step: empty ones and "." are no step.
std::vector<std::string_view> SplitPath(std::string_view path)
{
    std::vector<std::string_view> vecParts;
    std::size_t nStart = 0;
    while (nStart <= path.size()) {
        std::size_t nEnd = path.find('/', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = path.size();
        std::string_view part = path.substr(nStart, nEnd - nStart);
        if (!part.empty() && part != ".")
            vecParts.push_back(part);
        nStart = nEnd + 1;
    }
    return vecParts;
}

std::string JoinParts(bool bAbsolute, const std::vector<std::string_view>& vecParts, std::size_t nCount)
{
    std::string strKey = bAbsolute ? "/" : "";
    for (std::size_t i = 0; i < nCount; i++) {
        if (i > 0)
            strKey += '/';
        strKey += vecParts[i];
    }
    return strKey;
}

// O_PATH: a directory the user may write but not read is still a place to extract into.
int OpenDirectoryNoLink(int nAt, const std::string& strName)
{
    return openat(nAt, strName.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

CTargetTree::CTargetTree()
{
    m_nRoot = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
}

CTargetTree::~CTargetTree()
{
    if (m_nLastFd >= 0)
        close(m_nLastFd);
    if (m_nRoot >= 0)
        close(m_nRoot);
}

void CTargetTree::Remember(const std::string& strKey, int nFd)
{
    if (m_nLastFd >= 0 && m_nLastFd != nFd)
        close(m_nLastFd);
    m_strLastKey = strKey;
    m_nLastFd = nFd;
}

int CTargetTree::Reach(bool bAbsolute, std::string_view path, bool bMake)
{
    std::vector<std::string_view> vecParts = SplitPath(path);
    if (!bAbsolute && vecParts.empty())
        return m_nRoot;
    std::string strKey = JoinParts(bAbsolute, vecParts, vecParts.size());
    if (m_nLastFd >= 0 && strKey == m_strLastKey)
        return m_nLastFd;
    // Start from the directory kept open when it is a leading part of this one.
    int nFd = bAbsolute ? open("/", O_PATH | O_DIRECTORY | O_CLOEXEC) : m_nRoot;
    std::size_t nDone = 0;
    if (m_nLastFd >= 0 && vecParts.size() > 1) {
        for (std::size_t n = vecParts.size() - 1; n > 0; n--) {
            if (JoinParts(bAbsolute, vecParts, n) == m_strLastKey) {
                if (nFd != m_nRoot)
                    close(nFd);
                nFd = m_nLastFd;
                nDone = n;
                break;
            }
        }
    }
    for (std::size_t i = nDone; i < vecParts.size() && nFd >= 0; i++) {
        std::string strName(vecParts[i]);
        int nNext = OpenDirectoryNoLink(nFd, strName);
        // A link is never made or entered here; only a missing name is made, and only below the target.
        if (nNext < 0 && errno == ENOENT && bMake && !bAbsolute && mkdirat(nFd, strName.c_str(), 0777) == 0)
            nNext = OpenDirectoryNoLink(nFd, strName);
        if (nFd != m_nRoot && nFd != m_nLastFd)
            close(nFd);
        nFd = nNext;
    }
    if (nFd < 0)
        return -1;
    Remember(strKey, nFd);
    return nFd;
}

// Most members lie in the directory reached last: its key is compared with the path's components
// as they come, without splitting the path.
bool CTargetTree::IsLastReached(bool bAbsolute, std::string_view path) const
{
    if (m_nLastFd < 0)
        return false;
    std::string_view key = m_strLastKey;
    std::size_t nAt = 0; // in key
    if (bAbsolute) {
        if (key.empty() || key[0] != '/')
            return false;
        nAt = 1;
    }
    bool bFirst = true;
    std::size_t nStart = 0;
    while (nStart <= path.size()) {
        std::size_t nEnd = path.find('/', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = path.size();
        std::string_view part = path.substr(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (part.empty() || part == ".")
            continue;
        if (!bFirst) {
            if (nAt >= key.size() || key[nAt] != '/')
                return false;
            nAt++;
        }
        if (key.substr(nAt, part.size()) != part)
            return false;
        nAt += part.size();
        bFirst = false;
    }
    // No component at all is the root, which is never kept as the last directory.
    return !bFirst && nAt == key.size();
}

void CTargetTree::MakeDirectories(const std::string& strPath)
{
    if (m_nRoot < 0)
        return;
    bool bAbsolute = !strPath.empty() && strPath[0] == '/';
    if (!IsLastReached(bAbsolute, strPath))
        Reach(bAbsolute, strPath, true);
}

int CTargetTree::OpenParent(const std::string& strPath, std::string& strLeaf)
{
    strLeaf.clear();
    if (m_nRoot < 0)
        return -1;
    std::size_t nSlash = strPath.rfind('/');
    strLeaf = nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
    if (nSlash == std::string::npos)
        return m_nRoot;
    bool bAbsolute = strPath[0] == '/';
    std::string_view directory = std::string_view(strPath).substr(0, nSlash);
    return IsLastReached(bAbsolute, directory) ? m_nLastFd : Reach(bAbsolute, directory, true);
}
