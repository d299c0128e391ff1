// Times nothing itself: runs ostrel's archive cores the way Write and Read do, without the program
// around them. ostrel_bench create cpio|ustar|tar SOURCE ARCHIVE, or ostrel_bench extract ARCHIVE
// TARGET (every member into the existing directory TARGET). Messages go to standard error.
#include "common/report.h"
#include "ostrel/extract/extract.h"
#include "ostrel/format/archive_format.h"
#include "ostrel/listing/listing.h"
#include "ostrel/write/write.h"
#include "platform/dos_files.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int Create(const char* pszFormat, const std::string& strSource, const std::string& strArchive)
{
    int nFormat = std::strcmp(pszFormat, "cpio") == 0 ? FMT_CPIO : std::strcmp(pszFormat, "tar") == 0 ? FMT_TAR : FMT_USTAR;
    std::string strArchivePath = strArchive[0] == '/' ? strArchive : platform::JoinPath(platform::GetCurrentDir(), strArchive);
    if (!platform::ChangeDir(strSource))
        return 1;
    return WriteArchive(strArchivePath, nFormat, false, "*.*", true, nullptr) == 1 ? 0 : 1;
}

int Extract(const std::string& strArchive, const std::string& strTarget)
{
    ArchiveFormat eFormat = FMT_USTAR;
    if (DetectArchiveFile(strArchive, eFormat) != DETECT_OK)
        return 1;
    // The member count comes from the listing, as the list's lines give it in the program.
    std::vector<int> vecIndices;
    ListArchiveFile(strArchive, eFormat, [&vecIndices](std::string&, const CMemberStatus&) {
        vecIndices.push_back(static_cast<int>(vecIndices.size()));
        return static_cast<int>(vecIndices.size()) - 1;
    });
    const CFormatOps* pOps = FindFormatOps(eFormat);
    CArchiveInput stream(strArchive, ReadBufferSize(*pOps));
    if (!stream.IsOpen() || !platform::ChangeDir(strTarget))
        return 1;
    int nNextMember = 0;
    ExtractMembers(stream.Get(), eFormat, vecIndices, CExtractOptions{}, CExtractHooks{}, nNextMember);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    SetMessageHandler([](const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); });
    if (argc == 5 && std::strcmp(argv[1], "create") == 0)
        return Create(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], "extract") == 0)
        return Extract(argv[2], argv[3]);
    std::fprintf(stderr, "usage: ostrel_bench create cpio|ustar|tar SOURCE ARCHIVE | extract ARCHIVE TARGET\n");
    return 2;
}
