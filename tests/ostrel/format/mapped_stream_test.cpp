// A mapped archive must read exactly as the plain stream does: the same bytes, the same ends, the
// same pieces handed on when the archive stops inside a member.
#include "ostrel/base/archive_member.h"
#include "ostrel/format/archive_format.h"
#include "tests/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>
#include <vector>

namespace {

// READ and SKIP use nFirst alone, while COPY uses both numbers of a step.
enum StepKind { READ, SKIP, COPY };

// Each step starts where the one before it left the stream, so the order of the steps in a case
// decides which bytes it meets.
struct CStep {
    StepKind eKind;
    std::uint64_t nFirst;  // bytes to read or skip; for COPY the member's size
    std::uint64_t nSecond; // for COPY the data bytes with padding
};

// What each step gave, as text, so that a difference shows where the two streams part.
std::vector<std::string> Walk(std::FILE* pStream, const std::vector<CStep>& vecSteps)
{
    // One entry per step, in step order, so two walks can be compared as whole vectors.
    std::vector<std::string> vecSeen;
    for (const CStep& step : vecSteps) {
        if (step.eKind == READ) {
            std::string strBytes(step.nFirst, '\0');
            // Cutting the string to what fread returned keeps a short read visible: 488 bytes left
            // after a 512-byte read give 488 letters in the next entry, not 512 with zeros behind
            // them.
            strBytes.resize(std::fread(strBytes.data(), 1, strBytes.size(), pStream));
            vecSeen.push_back("read " + strBytes);
        } else if (step.eKind == SKIP) {
            vecSeen.push_back("skip " + std::to_string(SeekForward(pStream, step.nFirst)));
        } else {
            // The sink gathers pieces even when the copy then fails, so bytes handed on before the
            // archive ran out are compared along with the result code.
            std::string strSunk;
            DataResult eResult = CopyMemberData(pStream, step.nFirst, step.nSecond,
                                                [&strSunk](const char* pBytes, std::size_t nBytes) {
                                                    strSunk.append(pBytes, nBytes);
                                                    return true;
                                                });
            vecSeen.push_back("copy " + std::to_string(eResult) + " " + strSunk);
        }
    }
    return vecSeen;
}

// Letters step by 7 and shift by one more every 509 bytes, so equal offsets in neighbouring
// 512-byte blocks differ and a read from the wrong block shows. Byte 0 is 'a'; byte 512 gives
// (3584 + 1) % 26 = 23, which is 'x'.
std::string Pattern(std::size_t nSize)
{
    std::string strBytes(nSize, '\0');
    for (std::size_t i = 0; i < nSize; i++)
        strBytes[i] = static_cast<char>('a' + (i * 7 + i / 509) % 26);
    return strBytes;
}

TEST(MappedStream, ReadsAsThePlainStream)
{
    constexpr std::uint64_t MIB = 1 << 20;
    // File sizes are chosen by where the end falls. In the last case the steps before the final
    // copy use 8 MiB + 1024 bytes, so that copy of 1 MiB finds the file 924 bytes too short.
    const struct {
        const char* pszWhat;
        std::size_t nFileSize;
        std::vector<CStep> vecSteps;
    } cases[] = {
        {"header, data, header", 2048, {{READ, 512, 0}, {COPY, 700, 1024}, {READ, 512, 0}, {READ, 512, 0}}},
        {"short and long skips", 20000, {{SKIP, 100, 0}, {READ, 10, 0}, {SKIP, 9000, 0}, {READ, 10, 0}}},
        {"skip past the end", 3000, {{SKIP, 2000, 0}, {SKIP, 5000, 0}, {READ, 512, 0}, {READ, 1, 0}}},
        {"data cut inside a piece", 512 + 1300, {{READ, 512, 0}, {COPY, 1500, 1536}, {READ, 512, 0}}},
        {"data cut at a piece's end", 512 + 1024, {{READ, 512, 0}, {COPY, 1500, 1536}, {READ, 1, 0}}},
        {"data ends with the file", 512 + 1536, {{READ, 512, 0}, {COPY, 1500, 1536}, {READ, 1, 0}}},
        {"data bytes at the end", 1536, {{SKIP, 1536, 0}, {COPY, 10, 512}}},
        {"empty member", 1024, {{COPY, 0, 0}, {READ, 512, 0}}},
        {"header split by the file's end", 700, {{READ, 512, 0}, {READ, 512, 0}, {READ, 512, 0}}},
        {"past the pages given back", 9 * MIB + 100,
         {{SKIP, 3 * MIB, 0}, {COPY, 2 * MIB, 2 * MIB}, {READ, 512, 0}, {SKIP, 3 * MIB, 0}, {READ, 512, 0},
          {COPY, MIB, MIB}}},
    };
    for (const auto& c : cases) {
        CTempDir dir;
        dir.WriteFile("a", Pattern(c.nFileSize));
        CMappedStream mapped(dir.Join("a"));
        CArchiveStream plain(dir.Join("a"), "rb", 512);
        ASSERT_TRUE(mapped.IsOpen() && plain.IsOpen()) << c.pszWhat;
        std::size_t nAvailable = 0;
        // On a plain stream the peek must give null, so that a caller can tell there is no mapping
        // to take bytes from.
        EXPECT_EQ(PeekMappedBytes(plain.Get(), nAvailable), nullptr);
        EXPECT_FALSE(IsMappedStream(plain.Get()));
        EXPECT_TRUE(IsMappedStream(mapped.Get()));
        // The plain stream's walk is the expected value; no result is spelled out here, only that
        // both agree.
        EXPECT_EQ(Walk(mapped.Get(), c.vecSteps), Walk(plain.Get(), c.vecSteps)) << c.pszWhat;
    }
}

TEST(MappedStream, EmptyAndMissingFilesAreNotMappedButStillOpen)
{
    CTempDir dir;
    dir.WriteFile("empty", "");
    // A mapping of length zero is refused by mmap, so an empty file cannot be opened this way
    // although it exists.
    EXPECT_FALSE(CMappedStream(dir.Join("empty")).IsOpen());
    EXPECT_FALSE(CMappedStream(dir.Join("missing")).IsOpen());
    // CArchiveInput must still open the empty file and report its end on the first read; only the
    // missing file stays closed.
    CArchiveInput empty(dir.Join("empty"), 512);
    ASSERT_TRUE(empty.IsOpen());
    EXPECT_EQ(std::fgetc(empty.Get()), EOF);
    EXPECT_FALSE(CArchiveInput(dir.Join("missing"), 512).IsOpen());
}

TEST(MappedStream, AFileCutShortMeanwhileEndsLikeItsEnd)
{
    CTempDir dir;
    dir.WriteFile("a", Pattern(3 * 4096));
    CMappedStream mapped(dir.Join("a"));
    ASSERT_TRUE(mapped.IsOpen());
    char aBlock[512];
    ASSERT_EQ(std::fread(aBlock, 1, sizeof aBlock, mapped.Get()), sizeof aBlock);
    // The mapping outlives the cut, but touching a mapped page that lies wholly past the file's
    // new end raises SIGBUS. The read below must turn that into an ordinary end of file.
    ASSERT_EQ(truncate(dir.Join("a").c_str(), 0), 0);
    // This moves from byte 512 to 4608, into the second page, so the next read needs bytes that
    // the first one did not ask for.
    ASSERT_TRUE(SeekForward(mapped.Get(), 4096));
    EXPECT_EQ(std::fread(aBlock, 1, sizeof aBlock, mapped.Get()), 0u) << "the lost pages read as the end";
    // A second read shows that the end lasts and is not a single failed call.
    EXPECT_EQ(std::fread(aBlock, 1, sizeof aBlock, mapped.Get()), 0u);
}

TEST(MappedStream, StatusIsTheArchiveFiles)
{
    CTempDir dir;
    dir.WriteFile("a", Pattern(1000));
    CMappedStream mapped(dir.Join("a"));
    CArchiveStream plain(dir.Join("a"), "rb", 512);
    struct stat fromMapped {}, fromPlain {};
    ASSERT_TRUE(ArchiveFileStatus(mapped.Get(), fromMapped));
    ASSERT_TRUE(ArchiveFileStatus(plain.Get(), fromPlain));
    // An inode number is unique only within its device, so both fields must match to show that it
    // is the same file.
    EXPECT_EQ(fromMapped.st_ino, fromPlain.st_ino);
    EXPECT_EQ(fromMapped.st_dev, fromPlain.st_dev);
}

} // namespace
