// The directories of an extraction, reached from the target directory one component at a time
// with descriptors, so that no symbolic link (placed by an earlier member or found in the target)
// ever leads a member elsewhere. The directory reached last is kept open for the next member,
// which in an archive usually lies in the same place.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CTargetTree {
public:
    // The tree below the current directory.
    CTargetTree();
    ~CTargetTree();
    CTargetTree(const CTargetTree&) = delete;
    CTargetTree& operator=(const CTargetTree&) = delete;

    // Makes the directories of the path that are missing (a trailing '/' is ignored). Stops
    // quietly at a component that is a link or not a directory.
    void MakeDirectories(const std::string& strPath);
    // The descriptor of the directory that holds the path's last component, its missing
    // directories made on the way; strLeaf receives that component. -1 when a component is a
    // link, not a directory or cannot be made. The descriptor stays the tree's.
    int OpenParent(const std::string& strPath, std::string& strLeaf);

private:
    // Opens the directory of the path's components, making missing ones when bMake is set.
    int Reach(bool bAbsolute, std::string_view path, bool bMake);
    // Whether the path's components name the directory kept open.
    bool IsLastReached(bool bAbsolute, std::string_view path) const;
    void Remember(const std::string& strKey, int nFd);

    int m_nRoot = -1;
    std::string m_strLastKey; // the components of the directory kept open, joined with '/'
    int m_nLastFd = -1;
};
