// Interplay with the peer archivers as black boxes: archives our writer makes are listed and
// extracted by GNU tar, bsdtar and GNU cpio, and archives they make are read back by our reader
// with the same names, sizes, modes, times and data.
#include "ostrel/format/archive_format.h"
#include "tests/ostrel/ostrel_fixture.h"
#include "tests/platform/temp_dir.h"

#include <map>
#include <sys/stat.h>
#include <sys/time.h>
#include <utime.h>

namespace {

// Base time in seconds since 1970. The fixture file at index i gets this plus i, so a time that
// ends up on the wrong member shows.
constexpr std::int64_t FIXTURE_TIME = 820000000; // 1995-12-26

// A null pszName stands for one of the two long names, which NameOf picks by index. Read names
// through NameOf, not from this field.
struct CFixtureFile {
    const char* pszName; // relative path; a trailing '/' marks a directory
    std::string strData;
    unsigned nMode;
};

// Repeatable filler, so the expected data can be made again without storing it. With nSeed 1 the
// first bytes are 17 >> 3 = 2, 148 >> 3 = 18 and 279 >> 3 = 34; larger values keep their low eight
// bits.
std::string Bytes(std::size_t nSize, unsigned nSeed)
{
    std::string strData(nSize, '\0');
    for (std::size_t i = 0; i < nSize; i++)
        strData[i] = static_cast<char>((i * 131 + nSeed * 17) >> 3);
    return strData;
}

// Must stay above LONG_FILE, which is built from it when the program starts. The path passes the
// 100 characters of a tar name field, but ustar can split it at the slash: 74 characters go to the
// prefix and 64 to the name.
const std::string LONG_DIR = "sub/" + std::string(70, 'l');
const std::string LONG_FILE = LONG_DIR + "/" + std::string(60, 'f') + ".txt"; // 140 characters

std::vector<CFixtureFile> FixtureFiles(bool bLongNames)
{
    // The sizes probe the padding to 512 byte blocks: 0 needs no data block, 513 is one byte over
    // a block, and 1024 fills two exactly. "sub/" stands before its files.
    std::vector<CFixtureFile> files = {
        {"a.txt", "hello, archive\n", 0644},
        {"b.bin", Bytes(1000, 1), 0600},
        {"empty.txt", "", 0444},
        {"sub/", "", 0755},
        {"sub/c.txt", Bytes(513, 2), 0640},
        {"sub/block.dat", Bytes(1024, 3), 0644},
    };
    if (bLongNames) {
        // These two land at indexes 6 and 7, and NameOf tells them apart by even and odd. An odd
        // number of entries added above would swap the names, giving the directory's empty data to
        // the file name.
        files.push_back({nullptr, "", 0755});
        files.push_back({nullptr, Bytes(77, 4), 0644});
    }
    return files;
}

// Needs the index in the full list, since a long name depends on its parity: 6 gives LONG_DIR with
// a slash, 7 gives LONG_FILE.
std::string NameOf(const CFixtureFile& file, std::size_t nIndex)
{
    if (file.pszName != nullptr)
        return file.pszName;
    return nIndex % 2 == 0 ? LONG_DIR + "/" : LONG_FILE;
}

bool IsDirectoryName(const std::string& strName)
{
    // The test for empty comes first because back() on an empty string is undefined.
    return !strName.empty() && strName.back() == '/';
}

// Takes its argument by value, so the caller's string keeps its slash. At most one slash is
// removed.
std::string WithoutSlash(std::string strName)
{
    if (IsDirectoryName(strName))
        strName.pop_back();
    return strName;
}

void SetTime(const std::string& strPath, std::int64_t tWhen)
{
    struct utimbuf times {static_cast<time_t>(tWhen), static_cast<time_t>(tWhen)};
    utime(strPath.c_str(), &times);
}

// Lays the fixture out below strRoot, files with their modes and the fixture time.
void BuildTree(const CTempDir& dir, const std::string& strRoot, const std::vector<CFixtureFile>& files)
{
    for (std::size_t i = 0; i < files.size(); i++) {
        std::string strName = NameOf(files[i], i);
        std::string strPath = dir.Join(strRoot + "/" + WithoutSlash(strName));
        if (IsDirectoryName(strName))
            std::filesystem::create_directories(strPath);
        else
            dir.WriteFile(strRoot + "/" + strName, files[i].strData);
        // Set explicitly because the umask would trim the mode at creation, and only after the
        // write, since empty.txt becomes read-only (0444).
        chmod(strPath.c_str(), files[i].nMode);
    }
    // Times need a second pass: creating a file updates the time of its directory. "sub/" at index
    // 3 would lose its 820000003 as soon as sub/c.txt was written.
    for (std::size_t i = 0; i < files.size(); i++)
        SetTime(dir.Join(strRoot + "/" + WithoutSlash(NameOf(files[i], i))), FIXTURE_TIME + static_cast<std::int64_t>(i));
}

// Writes the fixture's members from the tree with our writer, then the end marker.
bool WriteOurArchive(const std::string& strArchive, const std::string& strRoot, ArchiveFormat eFormat,
                     const std::vector<CFixtureFile>& files)
{
    const CFormatOps* pOps = FindFormatOps(eFormat);
    CArchiveStream stream(strArchive, "wb", pOps->nStreamBuffer);
    if (!stream.IsOpen())
        return false;
    for (std::size_t i = 0; i < files.size(); i++) {
        std::string strName = WithoutSlash(NameOf(files[i], i));
        CMemberStatus status;
        // The header is made from the status of the file on disk, so modes and times in the
        // archive come from what BuildTree set, not from the fixture list.
        if (!ReadMemberStatus(strRoot + "/" + strName, status) || !pOps->WriteHeader(stream.Get(), status, strName))
            return false;
        // A directory is a header alone, with no data after it.
        if (status.bDirectory)
            continue;
        std::FILE* pInput = std::fopen((strRoot + "/" + strName).c_str(), "rb");
        if (pInput == nullptr)
            return false;
        // Passes the same size that went into the header. If the two differed, a reader would look
        // for the next header in the wrong place.
        DataResult eResult = pOps->WriteData(pInput, stream.Get(), status.nSize);
        std::fclose(pInput);
        if (eResult != DATA_OK)
            return false;
    }
    // The end marker has to be written before the close. The result of Close counts too, because
    // buffered bytes may reach the file only then.
    return pOps->WriteEnd(stream.Get()) && stream.Close();
}

// One member as read back. strData stays empty for members that are not files.
struct CReadBack {
    CArchiveMember member;
    std::string strData;
};

// Every member of an archive read with our reader, keyed by name without a trailing '/'.
std::map<std::string, CReadBack> ReadOurWay(const std::string& strArchive, ArchiveFormat eFormat)
{
    std::map<std::string, CReadBack> members;
    const CFormatOps* pOps = FindFormatOps(eFormat);
    CArchiveStream stream(strArchive, "rb", pOps->nStreamBuffer);
    CReadBack entry;
    // Any result but READ_MEMBER ends the loop, so a damaged archive and a regular end look alike
    // here. Callers notice the difference by the members that are lacking.
    while (stream.IsOpen() && pOps->ReadMember(stream.Get(), entry.member) == READ_MEMBER) {
        // The entry is reused from turn to turn; without this a directory would be stored with the
        // data of the file before it.
        entry.strData.clear();
        if (entry.member.eKind == MEMBER_FILE) {
            ostrel_test::CCaptureStream out;
            // The data must be consumed by extracting or by skipping, or the next ReadMember would
            // start in the middle of it.
            EXPECT_EQ(pOps->ExtractData(stream.Get(), out.Get(), entry.member), DATA_OK);
            entry.strData = out.Bytes();
        } else if (!pOps->SkipData(stream.Get(), entry.member)) {
            break;
        }
        // Stores a copy, so reusing the entry does no harm. When a name occurs twice, the later
        // member replaces the earlier one.
        members[WithoutSlash(entry.member.strName)] = entry;
    }
    return members;
}

bool HavePeer(const char* pszName)
{
    // The shell's "command -v" exits with 0 when it finds the program; its output is thrown away
    // to keep the test log readable.
    return std::system(("command -v " + std::string(pszName) + " > /dev/null 2>&1").c_str()) == 0;
}

int RunPeer(const std::string& strCommand)
{
    // This is the raw status from system(), not a plain exit code, so callers compare it only with
    // 0.
    return std::system(strCommand.c_str());
}

// The framework builds a new fixture object for each test, so m_dir is not shared and both tests
// may number their directories from 0.
class CInterop : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so nothing is created when the
        // temporary directory has no path.
        ASSERT_FALSE(m_dir.Path().empty());
        std::filesystem::create_directories(m_dir.Join("src"));
    }

    // The extracted tree below strRoot holds every fixture file with its data, mode and time.
    void ExpectTree(const std::string& strRoot, const std::vector<CFixtureFile>& files, bool bModes)
    {
        for (std::size_t i = 0; i < files.size(); i++) {
            std::string strName = NameOf(files[i], i);
            std::string strPath = m_dir.Join(strRoot + "/" + WithoutSlash(strName));
            struct stat info {};
            // ASSERT leaves only this helper, not the calling test: the remaining files of this
            // tree go unchecked, but the caller moves on to its next step.
            ASSERT_EQ(stat(strPath.c_str(), &info), 0) << strPath;
            EXPECT_EQ(S_ISDIR(info.st_mode), IsDirectoryName(strName)) << strName;
            // For directories only existence and kind are compared; data, time and mode are
            // checked for files.
            if (IsDirectoryName(strName))
                continue;
            EXPECT_EQ(m_dir.ReadFile(strRoot + "/" + strName), files[i].strData) << strName;
            // Relies on the list having the same order as in BuildTree, since the index is part of
            // the time: b.bin at index 1 must show 820000001.
            EXPECT_EQ(info.st_mtime, FIXTURE_TIME + static_cast<std::int64_t>(i)) << strName;
            if (bModes) {
                EXPECT_EQ(info.st_mode & 0777, files[i].nMode) << strName;
            }
        }
    }

    // Our reader finds every fixture member of a peer's archive, and nothing else of kind file.
    void ExpectMembers(const std::string& strArchive, ArchiveFormat eExpected, const std::vector<CFixtureFile>& files)
    {
        ArchiveFormat eFormat = FMT_USTAR;
        ASSERT_EQ(DetectArchiveFile(strArchive, eFormat), DETECT_OK) << strArchive;
        // Fatal, because the archive is read next with the detected format, and the wrong reader
        // would only add misleading failures.
        ASSERT_EQ(eFormat, eExpected) << strArchive;
        std::map<std::string, CReadBack> members = ReadOurWay(strArchive, eFormat);
        for (std::size_t i = 0; i < files.size(); i++) {
            std::string strName = NameOf(files[i], i);
            auto it = members.find(WithoutSlash(strName));
            // Has to be fatal, as the iterator is dereferenced right after it.
            ASSERT_NE(it, members.end()) << strName << " in " << strArchive;
            const CArchiveMember& member = it->second.member;
            EXPECT_EQ(member.eKind, IsDirectoryName(strName) ? MEMBER_DIRECTORY : MEMBER_FILE) << strName;
            // Unlike ExpectTree, this compares the mode of directories too. The mask 0777 leaves
            // out any file type bits.
            EXPECT_EQ(member.status.nMode & 0777, files[i].nMode) << strName;
            if (IsDirectoryName(strName))
                continue;
            EXPECT_EQ(member.status.nSize, files[i].strData.size()) << strName;
            EXPECT_EQ(it->second.strData, files[i].strData) << strName;
            EXPECT_EQ(member.status.tModified, FIXTURE_TIME + static_cast<std::int64_t>(i)) << strName;
            EXPECT_TRUE(member.bChecksumOk) << strName;
        }
    }

    std::string Archive(const char* pszName) const { return m_dir.Join(pszName); }

    CTempDir m_dir;
};

TEST_F(CInterop, OurArchivesExtractWithThePeers)
{
    // The FMT_TAR rows go without long names because the old header has no prefix field to take
    // the part beyond 100 characters. In the commands, -p keeps tar from applying the umask, and
    // cpio needs -d to make directories and -m to keep the times; ExpectTree depends on these.
    const struct {
        ArchiveFormat eFormat;
        bool bLongNames;
        const char* pszPeer;
        const char* pszExtract; // run in the target directory, archive as $A
        const char* pszList;
    } cases[] = {
        {FMT_USTAR, true, "tar", "tar -xpf \"$A\"", "tar -tf \"$A\""},
        {FMT_USTAR, true, "bsdtar", "bsdtar -xpf \"$A\"", "bsdtar -tf \"$A\""},
        {FMT_TAR, false, "tar", "tar -xpf \"$A\"", "tar -tf \"$A\""},
        {FMT_TAR, false, "bsdtar", "bsdtar -xpf \"$A\"", "bsdtar -tf \"$A\""},
        {FMT_CPIO, true, "cpio", "cpio -i -d -m --quiet -H odc < \"$A\"", "cpio -it --quiet -H odc < \"$A\""},
        {FMT_CPIO, true, "bsdtar", "bsdtar -xpf \"$A\"", "bsdtar -tf \"$A\""},
    };
    int nCase = 0;
    for (const auto& c : cases) {
        if (!HavePeer(c.pszPeer)) {
            // A peer that isn't installed fails the test but does not stop it, so the other rows
            // still run.
            ADD_FAILURE() << c.pszPeer << " not installed (scripts/setup.sh installs it)";
            continue;
        }
        std::vector<CFixtureFile> files = FixtureFiles(c.bLongNames);
        std::string strRoot = "src" + std::to_string(nCase);
        // The increment belongs to the second name only, so src0 is paired with out0.
        std::string strOut = "out" + std::to_string(nCase++);
        BuildTree(m_dir, strRoot, files);
        std::string strArchive = Archive((strRoot + ".a").c_str());
        ASSERT_TRUE(WriteOurArchive(strArchive, m_dir.Join(strRoot), c.eFormat, files));
        std::filesystem::create_directories(m_dir.Join(strOut));
        // The && chain stops when the cd fails, so nothing is unpacked elsewhere. The shell sets A
        // before it expands "$A" in the command that follows.
        std::string strPrefix = "cd \"" + m_dir.Join(strOut) + "\" && A=\"" + strArchive + "\" && ";
        ASSERT_EQ(RunPeer(strPrefix + c.pszExtract), 0) << c.pszPeer << " " << ArchiveFormatName(c.eFormat);
        ExpectTree(strOut, files, true);
        // Kept beside the output directory, not inside it, so the extracted tree holds nothing but
        // members.
        std::string strListing = m_dir.Join(strOut + ".list");
        ASSERT_EQ(RunPeer(strPrefix + c.pszList + " > \"" + strListing + "\""), 0);
        std::string strListed = m_dir.ReadFile(strOut + ".list");
        // Names are searched without their slash, so a directory is found whether the peer lists
        // it as "sub" or "sub/".
        for (std::size_t i = 0; i < files.size(); i++)
            EXPECT_NE(strListed.find(WithoutSlash(NameOf(files[i], i))), std::string::npos)
                << NameOf(files[i], i) << " listed by " << c.pszPeer;
    }
}

TEST_F(CInterop, PeerArchivesReadOurWay)
{
    // The names must come out as in the fixture list, without a leading "./": the tar commands get
    // them from "*", and the find row cuts the prefix off with sed. The gnu row expects FMT_USTAR
    // because its magic also begins with "ustar"; the v7 rows have no magic and fall to FMT_TAR.
    const struct {
        const char* pszPeer;
        const char* pszCreate; // run in the source directory, archive as $A
        ArchiveFormat eFormat;
        bool bLongNames;
    } cases[] = {
        {"tar", "tar --format=ustar -cf \"$A\" *", FMT_USTAR, true},
        {"tar", "tar --format=gnu -cf \"$A\" *", FMT_USTAR, false},
        {"tar", "tar --format=v7 -cf \"$A\" *", FMT_TAR, false},
        {"bsdtar", "bsdtar --format ustar -cf \"$A\" *", FMT_USTAR, true},
        {"bsdtar", "bsdtar --format v7tar -cf \"$A\" *", FMT_TAR, false},
        {"cpio", "find . -mindepth 1 | sed 's|^\\./||' | cpio -o --quiet -H odc > \"$A\"", FMT_CPIO, true},
        {"bsdtar", "bsdtar --format odc -cf \"$A\" *", FMT_CPIO, true},
    };
    int nCase = 0;
    for (const auto& c : cases) {
        if (!HavePeer(c.pszPeer)) {
            ADD_FAILURE() << c.pszPeer << " not installed (scripts/setup.sh installs it)";
            continue;
        }
        std::vector<CFixtureFile> files = FixtureFiles(c.bLongNames);
        std::string strRoot = "peer" + std::to_string(nCase++);
        BuildTree(m_dir, strRoot, files);
        // The archive lies next to the source directory, for example peer0.a beside peer0, so "*"
        // can't pick up the archive being written.
        std::string strArchive = Archive((strRoot + ".a").c_str());
        std::string strPrefix = "cd \"" + m_dir.Join(strRoot) + "\" && A=\"" + strArchive + "\" && ";
        ASSERT_EQ(RunPeer(strPrefix + c.pszCreate), 0) << c.pszCreate;
        ExpectMembers(strArchive, c.eFormat, files);
    }
}

TEST_F(CInterop, GnuLongNamesStayInStep)
{
    if (!HavePeer("tar"))
        GTEST_SKIP() << "tar not installed";
    // GNU long-name records are members of their own with data; passing them by size keeps every
    // later member readable, though the long name itself shows cut to 100 characters.
    std::vector<CFixtureFile> files = FixtureFiles(true);
    BuildTree(m_dir, "gnu", files);
    std::string strArchive = Archive("gnu.a");
    ASSERT_EQ(RunPeer("cd \"" + m_dir.Join("gnu") + "\" && tar --format=gnu -cf \"" + strArchive + "\" *"), 0);
    // The format is given directly here, while ExpectMembers below detects it from the file.
    std::map<std::string, CReadBack> members = ReadOurWay(strArchive, FMT_USTAR);
    // The record is looked up by its own name. The check is fatal because operator[] on the next
    // line would otherwise insert an empty entry and test that.
    ASSERT_EQ(members.count("././@LongLink"), 1u);
    EXPECT_EQ(members["././@LongLink"].member.eKind, MEMBER_OTHER);
    // Drops the two long names at the end, since the file's name comes back cut and would not be
    // found. Removing from the end leaves indexes 0 to 5 alone, so the expected times still hold.
    files.resize(files.size() - 2);
    ExpectMembers(strArchive, FMT_USTAR, files);
}

} // namespace
