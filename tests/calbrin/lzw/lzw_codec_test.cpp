// The .Z coder in memory: round trips, the hash sizes, the small tables kept in bounds, streams of
// every width and mode, hostile streams, and byte equality with the peer compress where our rules
// agree with it.
#include "tests/calbrin/lzw/lzw_test_support.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <unordered_map>

using namespace lzw_test;

namespace {

CBytes Repeat(const CBytes& block, int nTimes)
{
    CBytes data;
    for (int i = 0; i < nTimes; i++)
        data.insert(data.end(), block.begin(), block.end());
    return data;
}

CBytes AllByteValues()
{
    CBytes data(256);
    std::iota(data.begin(), data.end(), 0);
    return data;
}

CBytes Concat(std::initializer_list<CBytes> parts)
{
    CBytes data;
    for (const CBytes& part : parts)
        data.insert(data.end(), part.begin(), part.end());
    return data;
}

struct CRoundTripCase {
    const char* pszName;
    CBytes input;
    lzw::LzwResult eExpected;
};

std::vector<CRoundTripCase> RoundTripCases()
{
    return {
        {"empty", {}, lzw::LZW_NO_SAVINGS},
        {"one byte", ToBytes("x"), lzw::LZW_NO_SAVINGS},
        {"three bytes", ToBytes("abc"), lzw::LZW_NO_SAVINGS},
        {"1000 a", CBytes(1000, 'a'), lzw::LZW_OK},
        {"all byte values", Repeat(AllByteValues(), 40), lzw::LZW_OK},
        {"text", TextBytes(200000, 1), lzw::LZW_OK},
        {"random", RandomBytes(100000, 2), lzw::LZW_NO_SAVINGS},
        {"zeros", CBytes(3000000, 0), lzw::LZW_OK},
        // Text, then noise, then text again: the table fills, the ratio falls, clears follow.
        {"clears", Concat({TextBytes(1200000, 3), RandomBytes(700000, 4), TextBytes(800000, 5)}),
         lzw::LZW_OK},
    };
}

TEST(LzwCodec, RoundTrips)
{
    for (const CRoundTripCase& test : RoundTripCases()) {
        SCOPED_TRACE(test.pszName);
        CBytes compressed;
        EXPECT_EQ(CompressMemory(test.input, compressed), test.eExpected);
        ASSERT_GE(compressed.size(), 3u);
        EXPECT_EQ(compressed[0], 0x1F);
        EXPECT_EQ(compressed[1], 0x9D);
        EXPECT_EQ(compressed[2], 0x90);
        CBytes restored;
        lzw::LzwResult eBack = DecompressMemory(compressed, restored);
        if (test.input.empty()) {
            EXPECT_EQ(eBack, lzw::LZW_CORRUPT); // a header alone holds no code
            continue;
        }
        EXPECT_EQ(eBack, lzw::LZW_OK);
        EXPECT_TRUE(restored == test.input);
    }
}

TEST(LzwCodec, ThousandLettersShrink)
{
    CBytes compressed;
    ASSERT_EQ(CompressMemory(CBytes(1000, 'a'), compressed), lzw::LZW_OK);
    EXPECT_LT(compressed.size(), 100u);
}

TEST(LzwCodec, HashSizeFollowsFileSize)
{
    const std::pair<std::uint64_t, std::uint32_t> cases[] = {
        {0, 5003},       {4095, 5003},   {4096, 9001},   {8191, 9001},   {8192, 18013},
        {16383, 18013},  {16384, 35023}, {32767, 35023}, {32768, 50021}, {46999, 50021},
        {47000, 69001},  {1u << 30, 69001},
    };
    for (const auto& [nSize, nSlots] : cases)
        EXPECT_EQ(lzw::ChooseHashSize(nSize), nSlots) << nSize;
}

// Incompressible inputs just below the top of each size class drive the slot index of the small
// tables past their end; the stream must still be what a table of full size gives.
TEST(LzwCodec, SmallTablesMatchFullTable)
{
    const std::size_t sizes[] = {4095, 8191, 16383, 32767, 46999};
    for (std::size_t nSize : sizes) {
        SCOPED_TRACE(nSize);
        CBytes input = RandomBytes(nSize, static_cast<unsigned>(nSize));
        CBytes small;
        CompressMemory(input, small);
        lzw::CLzwTables tables;
        ASSERT_TRUE(tables.Allocate());
        lzw::CLzwSource source(input.data(), input.size());
        CBytes full;
        lzw::CLzwSink sink(full, SIZE_MAX);
        lzw::LzwCompress(source, sink, tables, lzw::HASH_SLOTS);
        EXPECT_TRUE(small == full);
        CBytes restored;
        ASSERT_EQ(DecompressMemory(small, restored), lzw::LZW_OK);
        EXPECT_TRUE(restored == input);
    }
}

TEST(LzwCodec, CodeReaderInvertsThePacker)
{
    std::vector<std::int32_t> vecCodes = {'a', 'b', 256, 'c', 257, 258};
    for (int nCode = 0; nCode < 700; nCode++)
        vecCodes.push_back(nCode % 300);
    vecCodes.push_back(256);
    vecCodes.push_back(256); // data right after a clear
    for (int nCode = 0; nCode < 1300; nCode++)
        vecCodes.push_back(nCode % 500);
    for (int nBits : {9, 12, 16})
        for (bool bBlock : {false, true})
            EXPECT_EQ(ReadCodes(PackCodes(vecCodes, nBits, bBlock)), vecCodes) << nBits << bBlock;
}

// Once the table is full the ratio is checked every 10000 bytes, and a ratio that merely holds
// clears the table as one that falls does. On random data the ratio hardly moves, so clears
// follow every few hundred thousand bytes (a check that kept the table on a tie never clears).
TEST(LzwCodec, RatioThatMerelyHoldsClears)
{
    const CBytes input = RandomBytes(1000000, 61);
    CBytes compressed;
    CompressMemory(input, compressed);
    std::vector<std::int32_t> vecCodes = ReadCodes(compressed);
    EXPECT_GE(std::count(vecCodes.begin(), vecCodes.end(), 256), 3);
    CBytes restored;
    ASSERT_EQ(DecompressMemory(compressed, restored), lzw::LZW_OK);
    EXPECT_TRUE(restored == input);
}

// The codes the compressor must write, from the rules as stated, over a plain map: the byte
// counts as the groups go out, the ratio check on the miss after the table is full, a clear
// unless the ratio rose.
std::vector<std::int32_t> ModelCodes(const CBytes& input)
{
    std::vector<std::int32_t> vecCodes;
    std::unordered_map<std::uint32_t, std::int32_t> dictionary;
    int nBits = 9;
    std::int32_t nMaxCode = 511;
    std::int32_t nNext = 257;
    int nBitOffset = 0;
    bool bClearPending = false;
    std::uint64_t nBytesIn = 1;
    std::uint64_t nBytesOut = 3;
    std::uint64_t nNextCheck = 10000;
    std::uint64_t nLastRatio = 0;
    auto Put = [&](std::int32_t nCode) {
        vecCodes.push_back(nCode);
        nBitOffset += nBits;
        if (nBitOffset == 8 * nBits) {
            nBytesOut += nBits;
            nBitOffset = 0;
        }
        if (nNext <= nMaxCode && !bClearPending)
            return;
        if (nBitOffset > 0)
            nBytesOut += nBits;
        nBitOffset = 0;
        nBits = bClearPending ? 9 : nBits + 1;
        nMaxCode = bClearPending ? 511 : nBits == 16 ? 65536 : (1 << nBits) - 1;
        bClearPending = false;
    };
    std::int32_t nEnt = input[0];
    for (std::size_t i = 1; i < input.size(); i++) {
        nBytesIn++;
        std::uint32_t nKey = (static_cast<std::uint32_t>(nEnt) << 8) | input[i];
        auto it = dictionary.find(nKey);
        if (it != dictionary.end()) {
            nEnt = it->second;
            continue;
        }
        Put(nEnt);
        nEnt = input[i];
        if (nNext < 65536) {
            dictionary[nKey] = nNext++;
            continue;
        }
        if (nBytesIn < nNextCheck)
            continue;
        nNextCheck = nBytesIn + 10000;
        std::uint64_t nRatio = (nBytesIn << 8) / nBytesOut; // inputs here stay below 8 MiB
        if (nRatio > nLastRatio) {
            nLastRatio = nRatio;
            continue;
        }
        nLastRatio = 0;
        dictionary.clear();
        nNext = 257;
        bClearPending = true;
        Put(256);
    }
    Put(nEnt);
    return vecCodes;
}

// Text, noise and text again: the table fills, ratios rise, hold and fall, and clears follow.
// (No zero bytes: a stored key 0 may be taken over by a probe, which a map knows nothing of.)
TEST(LzwCodec, CodesFollowTheRatioRules)
{
    CBytes noise = RandomBytes(700000, 71);
    std::replace(noise.begin(), noise.end(), std::uint8_t{0}, std::uint8_t{1});
    const CBytes input = Concat({TextBytes(1200000, 72), noise, TextBytes(800000, 73)});
    CBytes compressed;
    ASSERT_EQ(CompressMemory(input, compressed), lzw::LZW_OK);
    const std::vector<std::int32_t> vecExpected = ModelCodes(input);
    EXPECT_GE(std::count(vecExpected.begin(), vecExpected.end(), 256), 3);
    EXPECT_TRUE(ReadCodes(compressed) == vecExpected);
}

// The compressor codes on a fast dictionary and hands over to the hash table where a key 0 (the
// byte 0 after the string "0") would be stored, since that key reads as a free slot and a later
// probe may take its place. Its bytes must be those of the hash table coding alone, whether the
// key turns up early, late in an epoch, right after a clear, across a 64 KiB read or not at all.
CBytes CompressWith(bool bExact, const CBytes& input, bool bFromStream)
{
    lzw::CLzwTables tables;
    EXPECT_TRUE(tables.Allocate());
    CBytes output;
    lzw::CLzwSink sink(output, SIZE_MAX);
    auto Compress = [&](lzw::CLzwSource& source) {
        if (bExact)
            lzw::LzwCompressExact(source, sink, tables, lzw::HASH_SLOTS);
        else
            lzw::LzwCompress(source, sink, tables, lzw::HASH_SLOTS);
    };
    if (!bFromStream) {
        lzw::CLzwSource source(input.data(), input.size());
        Compress(source);
        return output;
    }
    std::FILE* pStream = fmemopen(const_cast<std::uint8_t*>(input.data()), input.size(), "rb");
    if (pStream == nullptr) {
        ADD_FAILURE() << "fmemopen";
        return output;
    }
    lzw::CLzwSource source(pStream);
    Compress(source);
    std::fclose(pStream);
    return output;
}

// Read back from a stream: the input offset at which each clear starts a new table, where the
// first table is a few codes short of full, and where the entry "0" + 0 (key 0) is made each time,
// apart (vecZeroKeysMoved) when slot 0, its first slot, already held a key: only such a key 0 can
// later be lost to a probe.
struct CStreamMarks {
    std::vector<std::size_t> vecClears;
    std::size_t nNearlyFull = 0;
    std::vector<std::size_t> vecZeroKeys;
    std::vector<std::size_t> vecZeroKeysMoved;
    std::size_t nSlotZeroTaken = 0; // where a key first took slot 0 in the first table
};

CStreamMarks MarksOf(const CBytes& stream)
{
    CStreamMarks marks;
    std::vector<std::size_t> vecLength(65536, 1);
    std::vector<std::uint8_t> vecFirst(65536);
    for (int v = 0; v < 256; v++)
        vecFirst[v] = static_cast<std::uint8_t>(v);
    std::int32_t nNext = 257;
    std::int32_t nPrev = -1;
    std::size_t nOffset = 0;
    bool bSlotZeroTaken = false;
    for (std::int32_t nCode : ReadCodes(stream)) {
        if (nCode == 256) {
            marks.vecClears.push_back(nOffset);
            nNext = 257;
            nPrev = -1;
            bSlotZeroTaken = false;
            continue;
        }
        const bool bBeingMade = nCode == nNext;
        const std::size_t nLength = bBeingMade ? vecLength[nPrev] + 1 : vecLength[nCode];
        const std::uint8_t nFirst = bBeingMade ? vecFirst[nPrev] : vecFirst[nCode];
        if (nPrev >= 0 && nNext < 65536) {
            if (nPrev == 0 && nFirst == 0)
                (bSlotZeroTaken ? marks.vecZeroKeysMoved : marks.vecZeroKeys).push_back(nOffset);
            if (nPrev >= 512 && nPrev == nFirst << 8) {
                if (!bSlotZeroTaken && marks.vecClears.empty())
                    marks.nSlotZeroTaken = nOffset;
                bSlotZeroTaken = true;
            }
            vecLength[nNext] = vecLength[nPrev] + 1;
            vecFirst[nNext] = vecFirst[nPrev];
            nNext++;
            if (nNext == 65536 - 16 && marks.vecClears.empty())
                marks.nNearlyFull = nOffset;
        }
        nOffset += nLength;
        nPrev = nCode;
    }
    return marks;
}

void PutZeros(CBytes& data, std::size_t nAt, std::size_t nCount)
{
    for (std::size_t i = nAt; i < nAt + nCount && i < data.size(); i++)
        data[i] = 0;
}

CBytes WithZeros(CBytes data, std::size_t nAt, std::size_t nCount)
{
    PutZeros(data, nAt, nCount);
    return data;
}

bool HasOffsetNear(const std::vector<std::size_t>& vecOffsets, std::size_t nAt)
{
    return std::any_of(vecOffsets.begin(), vecOffsets.end(),
                       [&](std::size_t n) { return n + 3 >= nAt && n <= nAt + 3; });
}

enum ZeroKey { ZERO_KEY_NONE, ZERO_KEY_KEPT, ZERO_KEY_MOVED, ZERO_KEY_ANY };

TEST(LzwCodec, FastDictionaryMatchesHashTable)
{
    const CBytes text = TextBytes(1500000, 81);
    const CStreamMarks textMarks = MarksOf(CompressWith(true, text, false));
    ASSERT_GE(textMarks.vecClears.size(), 2u);
    ASSERT_TRUE(textMarks.vecZeroKeys.empty() && textMarks.vecZeroKeysMoved.empty());
    // Past these points of the first table slot 0 is held and a key 0 goes elsewhere.
    const std::size_t nTaken = textMarks.nSlotZeroTaken;
    const std::size_t nLate = textMarks.nNearlyFull;
    const std::size_t nEdge = 2 * 65536;
    ASSERT_TRUE(nTaken > 0 && nTaken + 100 < nEdge && nEdge + 100 < nLate);
    const std::size_t nAfterClear = textMarks.vecClears[1];
    // Pairs of zeros all through the first table once slot 0 is held: the key 0 made there is
    // taken over by a later store and made again, so the codes are not a plain dictionary's.
    CBytes lostAndMadeAgain = text;
    for (std::size_t i = nTaken + 10; i < nLate; i += 1000)
        PutZeros(lostAndMadeAgain, i, 2);
    // ... and where the table is nearly full, so the probe chains that take it over are long and
    // where the key 0 sits depends on where every replayed key went.
    CBytes lostToLongProbes = text;
    for (std::size_t i = nLate - 60000; i < nLate; i += 150)
        PutZeros(lostToLongProbes, i, 2);
    CBytes zerosInEveryTable = text;
    for (std::size_t nClear : textMarks.vecClears)
        PutZeros(zerosInEveryTable, nClear + 1, 2);

    struct CCase {
        const char* pszName;
        CBytes input;
        ZeroKey eZeroKey;
        std::size_t nAt; // where the key 0 is made (ZERO_KEY_KEPT and _MOVED)
    };
    const CCase cases[] = {
        {"text alone", text, ZERO_KEY_NONE, 0},
        {"key 0 early", WithZeros(text, 100, 4), ZERO_KEY_KEPT, 101},
        {"key 0 with slot 0 held", WithZeros(text, nTaken + 50, 2), ZERO_KEY_MOVED, nTaken + 51},
        {"key 0 late in the first table", WithZeros(text, nLate + 1, 4), ZERO_KEY_MOVED, nLate + 2},
        {"key 0 right after a clear", WithZeros(text, nAfterClear + 1, 2), ZERO_KEY_KEPT,
         nAfterClear + 2},
        {"key 0 across the first read", WithZeros(text, 65535, 2), ZERO_KEY_KEPT, 65536},
        {"key 0 across a later read", WithZeros(text, nEdge - 1, 2), ZERO_KEY_MOVED, nEdge},
        {"key 0 just before a read", WithZeros(text, nEdge - 2, 2), ZERO_KEY_MOVED, nEdge - 1},
        {"zeros over a read", WithZeros(text, nEdge - 6, 12), ZERO_KEY_MOVED, nEdge - 5},
        {"key 0 lost and made again", lostAndMadeAgain, ZERO_KEY_MOVED, nTaken + 11},
        {"key 0 lost to long probes", lostToLongProbes, ZERO_KEY_MOVED, nLate - 60000 + 1},
        {"key 0 in every table", zerosInEveryTable, ZERO_KEY_KEPT, textMarks.vecClears[0] + 2},
        {"random", RandomBytes(900000, 83), ZERO_KEY_ANY, 0},
        {"text, noise, text",
         Concat({TextBytes(700000, 84), RandomBytes(400000, 85), TextBytes(500000, 86)}),
         ZERO_KEY_ANY, 0},
        {"all zeros", CBytes(200000, 0), ZERO_KEY_KEPT, 1},
    };
    for (const CCase& test : cases) {
        SCOPED_TRACE(test.pszName);
        const CBytes exact = CompressWith(true, test.input, false);
        // The input reaches the case it is meant to.
        const CStreamMarks marks = MarksOf(exact);
        switch (test.eZeroKey) {
        case ZERO_KEY_NONE:
            EXPECT_TRUE(marks.vecZeroKeys.empty() && marks.vecZeroKeysMoved.empty());
            break;
        case ZERO_KEY_KEPT:
            EXPECT_TRUE(HasOffsetNear(marks.vecZeroKeys, test.nAt));
            break;
        case ZERO_KEY_MOVED:
            EXPECT_TRUE(HasOffsetNear(marks.vecZeroKeysMoved, test.nAt));
            break;
        case ZERO_KEY_ANY:
            EXPECT_FALSE(marks.vecZeroKeys.empty() && marks.vecZeroKeysMoved.empty());
            break;
        }
        for (bool bFromStream : {false, true}) {
            SCOPED_TRACE(bFromStream ? "64 KiB reads" : "one piece");
            EXPECT_TRUE(CompressWith(false, test.input, bFromStream) == exact);
        }
        CBytes restored;
        ASSERT_EQ(DecompressMemory(exact, restored), lzw::LZW_OK);
        EXPECT_TRUE(restored == test.input);
    }
    const CStreamMarks lostMarks = MarksOf(CompressWith(true, lostAndMadeAgain, false));
    EXPECT_GE(lostMarks.vecZeroKeysMoved.size(), 2u);
    EXPECT_FALSE(ReadCodes(CompressWith(true, lostAndMadeAgain, false)) ==
                 ModelCodes(lostAndMadeAgain));
}

// The size class is taken from the file's size before reading; more data than that (a file that
// grows, or one whose size the system reports as 0) must not fill the small table, which made
// every later miss walk all of it and lost the keys it had no room for.
TEST(LzwCodec, InputBeyondItsSizeClassMatchesFullTable)
{
    const CBytes inputs[] = {RandomBytes(400000, 51), TextBytes(600000, 52)};
    for (const CBytes& input : inputs) {
        CBytes full;
        {
            lzw::CLzwTables tables;
            ASSERT_TRUE(tables.Allocate());
            lzw::CLzwSource source(input.data(), input.size());
            lzw::CLzwSink sink(full, SIZE_MAX);
            lzw::LzwCompress(source, sink, tables, lzw::HASH_SLOTS);
        }
        for (std::uint32_t nSlots : {5003u, 18013u, 50021u}) {
            SCOPED_TRACE(nSlots);
            lzw::CLzwTables tables;
            ASSERT_TRUE(tables.Allocate());
            lzw::CLzwSource source(input.data(), input.size());
            CBytes small;
            lzw::CLzwSink sink(small, SIZE_MAX);
            lzw::LzwCompress(source, sink, tables, nSlots);
            EXPECT_TRUE(small == full);
        }
    }
}

// Our compressor writes 16 bits with block mode only; the reference encoder writes the rest,
// with clears at odd places, and gzip confirms the reference streams are well formed.
TEST(LzwCodec, DecodesEveryWidthAndMode)
{
    const CBytes input = Concat({TextBytes(150000, 7), RandomBytes(30000, 8)});
    for (int nBits = 9; nBits <= 16; nBits++) {
        for (int nMode = 0; nMode < 3; nMode++) {
            SCOPED_TRACE(testing::Message() << nBits << " bits, mode " << nMode);
            CBytes stream = ReferenceCompress(input, nBits, nMode > 0, nMode == 2 ? 3001 : 0);
            CBytes restored;
            ASSERT_EQ(DecompressMemory(stream, restored), lzw::LZW_OK);
            EXPECT_TRUE(restored == input);
        }
    }
}

struct CHostileCase {
    const char* pszName;
    CBytes stream;
    lzw::LzwResult eExpected;
};

// A clear followed by codes that make a fresh entry point into stale ones builds a prefix loop.
CBytes LoopingStream()
{
    std::vector<std::int32_t> vecCodes = {'a'};
    for (int nCode = 257; nCode <= 300; nCode++)
        vecCodes.push_back(nCode);
    for (int nCode : {256, int('b'), 300, 258, 259})
        vecCodes.push_back(nCode);
    return PackCodes(vecCodes, 16, true);
}

TEST(LzwCodec, HostileStreams)
{
    const CHostileCase cases[] = {
        {"header only", {0x1F, 0x9D, 0x90}, lzw::LZW_CORRUPT},
        {"no flags byte", {0x1F, 0x9D}, lzw::LZW_CORRUPT},
        {"17 bits", {0x1F, 0x9D, 0x91, 0x41, 0x00}, lzw::LZW_TOO_MANY_BITS},
        {"31 bits", {0x1F, 0x9D, 0x1F, 0x41, 0x00}, lzw::LZW_TOO_MANY_BITS},
        {"wrong magic", ToBytes("plain text"), lzw::LZW_NOT_COMPRESSED},
        {"empty", {}, lzw::LZW_NOT_COMPRESSED},
        {"one stray byte", {0x1F, 0x9D, 0x90, 0x41}, lzw::LZW_CORRUPT},
        {"prefix loop", LoopingStream(), lzw::LZW_CORRUPT},
        {"code past the next", PackCodes({'a', 'b', 259, 'c'}, 16, true), lzw::LZW_CORRUPT},
        {"first code not a byte", PackCodes({300, 'a'}, 16, true), lzw::LZW_CORRUPT},
        {"stale code after a clear", PackCodes({'a', 'b', 256, 'c', 300}, 16, true),
         lzw::LZW_CORRUPT},
        {"code being made", PackCodes({'a', 'b', 258, 'c'}, 16, true), lzw::LZW_OK},
    };
    for (const CHostileCase& test : cases) {
        SCOPED_TRACE(test.pszName);
        CBytes restored;
        EXPECT_EQ(DecompressMemory(test.stream, restored), test.eExpected);
    }
}

// Garbage after a good header: whatever comes out, it is bounded and nothing breaks.
TEST(LzwCodec, GarbageStreamsStayBounded)
{
    for (unsigned nSeed = 0; nSeed < 40; nSeed++) {
        CBytes stream = RandomBytes(2000 + nSeed * 97, nSeed);
        stream[0] = 0x1F;
        stream[1] = 0x9D;
        stream[2] = static_cast<std::uint8_t>(nSeed % 2 ? 0x90 : 0x0C + nSeed % 5);
        CBytes restored;
        lzw::LzwResult eResult = DecompressMemory(stream, restored, 64u << 20);
        EXPECT_TRUE(eResult == lzw::LZW_OK || eResult == lzw::LZW_CORRUPT);
        // At most one byte more per code than the code before it.
        std::size_t nCodes = stream.size() * 8 / 9 + 1;
        EXPECT_LE(restored.size(), nCodes * (nCodes + 3) / 2);
    }
}

lzw::LzwResult DecodeBoth(const CBytes& stream, CBytes& cached, CBytes& exact)
{
    lzw::LzwResult aResults[2];
    CBytes* aOutputs[2] = {&cached, &exact};
    for (int nPass = 0; nPass < 2; nPass++) {
        lzw::CLzwTables tables;
        EXPECT_TRUE(tables.Allocate());
        lzw::CLzwSource source(stream.data(), stream.size());
        lzw::CLzwHeader header;
        aResults[nPass] = lzw::ReadLzwHeader(source, header);
        if (aResults[nPass] != lzw::LZW_OK)
            continue;
        lzw::CLzwSink sink(*aOutputs[nPass], 64u << 20);
        aResults[nPass] = nPass == 0 ? lzw::LzwDecompress(source, sink, tables, header)
                                     : lzw::LzwDecompressExact(source, sink, tables, header);
    }
    EXPECT_EQ(aResults[0], aResults[1]);
    return aResults[0];
}

std::vector<std::int32_t> Codes(std::initializer_list<std::int32_t> list) { return list; }

// The cached decoder must leave its path exactly where the prefix walk would see something else.
TEST(LzwCodec, CachedDecoderMatchesPrefixWalk)
{
    std::vector<CBytes> streams = {
        LoopingStream(),
        PackCodes(Codes({'a', 'b', 256, 256, 'c', 257, 258}), 16, true),   // 256 right after a clear
        // ... whose old prefix chain is then rebuilt under it, changing its first byte
        PackCodes(Codes({'p', 'q', 'r', 258, 's', 260, 256, 256, 'z', 'w', 257, 259}), 16, true),
        PackCodes(Codes({'a', 'b', 256, 300, 'c', 257}), 16, true),        // a stale code after it
        PackCodes(Codes({'a', 'b', 260, 'c', 258, 259, 263}), 16, true),   // codes past the next
        PackCodes(Codes({300, 'a', 257, 258}), 16, true),                  // first code not a byte
        PackCodes(Codes({'a', 256, 'b', 257, 256, 258}), 12, false),       // no block mode
        ReferenceCompress(TextBytes(300000, 41), 16, true, 7000),
        ReferenceCompress(TextBytes(20000, 42), 9, true),
    };
    for (unsigned nSeed = 0; nSeed < 60; nSeed++) {
        CBytes stream = RandomBytes(300 + nSeed * 53, 100 + nSeed);
        stream[0] = 0x1F;
        stream[1] = 0x9D;
        stream[2] = static_cast<std::uint8_t>(nSeed % 3 == 0 ? 0x90 : 0x89 + nSeed % 8);
        streams.push_back(stream);
        // Good data with one byte spoiled part way.
        CBytes spoiled = ReferenceCompress(TextBytes(5000 + nSeed * 100, nSeed), 16, true, 300);
        spoiled[spoiled.size() / 2] ^= static_cast<std::uint8_t>(1u << (nSeed % 8));
        streams.push_back(spoiled);
    }
    for (std::size_t i = 0; i < streams.size(); i++) {
        SCOPED_TRACE(i);
        CBytes cached;
        CBytes exact;
        DecodeBoth(streams[i], cached, exact);
        EXPECT_TRUE(cached == exact);
    }
}

TEST(LzwCodec, MemorySinkLimitIsAWriteError)
{
    CBytes compressed;
    ASSERT_EQ(CompressMemory(CBytes(1000000, 'z'), compressed), lzw::LZW_OK);
    CBytes restored;
    EXPECT_EQ(DecompressMemory(compressed, restored, 1000), lzw::LZW_WRITE_ERROR);
}

class CLzwPeerTest : public CLzwDirTest {
protected:
    CBytes PeerCompress(const CBytes& input, int nBits = 16)
    {
        WriteBytes("peer.in", input);
        EXPECT_EQ(RunPeer("compress -f -b " + std::to_string(nBits) + " -c < peer.in > peer.Z"), 0);
        return ReadBytes("peer.Z");
    }
    CBytes PeerDecompress(const std::string& strTool, const CBytes& stream)
    {
        WriteBytes("peer.Z", stream);
        EXPECT_EQ(RunPeer(strTool + " -d -c < peer.Z > peer.out"), 0);
        return ReadBytes("peer.out");
    }
};

// No clear happens in these (the table never fills, or the ratio keeps rising once it is full),
// so every rule we follow is one the peer follows as well. (The peer keeps the table when the
// ratio merely holds; we clear then, so long inputs differ.)
TEST_F(CLzwPeerTest, SameBytesAsPeerWithoutClears)
{
    const std::pair<const char*, CBytes> cases[] = {
        {"1000 a", CBytes(1000, 'a')},
        {"three bytes", ToBytes("abc")},
        {"text", TextBytes(150000, 11)},
        {"random small class", RandomBytes(4095, 12)},
        {"random mid class", RandomBytes(46999, 13)},
        {"all byte values", Repeat(AllByteValues(), 300)},
        {"full table, rising ratio", Repeat(RandomBytes(60000, 14), 4)},
    };
    for (const auto& [pszName, input] : cases) {
        SCOPED_TRACE(pszName);
        CBytes ours;
        CompressMemory(input, ours);
        EXPECT_TRUE(ours == PeerCompress(input));
    }
}

TEST_F(CLzwPeerTest, PeersReadOurStreams)
{
    for (const CRoundTripCase& test : RoundTripCases()) {
        if (test.input.empty())
            continue;
        SCOPED_TRACE(test.pszName);
        CBytes ours;
        CompressMemory(test.input, ours);
        EXPECT_TRUE(PeerDecompress("compress", ours) == test.input);
        EXPECT_TRUE(PeerDecompress("gzip", ours) == test.input);
    }
}

TEST_F(CLzwPeerTest, WeReadPeerStreams)
{
    const CBytes input = Concat({TextBytes(700000, 21), RandomBytes(300000, 22), TextBytes(300000, 23)});
    for (int nBits = 10; nBits <= 16; nBits++) {
        SCOPED_TRACE(nBits);
        CBytes restored;
        ASSERT_EQ(DecompressMemory(PeerCompress(input, nBits), restored), lzw::LZW_OK);
        EXPECT_TRUE(restored == input);
    }
}

// A good file with bits flipped: where both peers stop with an error, so do we; where they
// decode it, we give their bytes.
TEST_F(CLzwPeerTest, FlippedBitsAgreeWithThePeers)
{
    CBytes good;
    ASSERT_EQ(CompressMemory(TextBytes(200000, 51), good), lzw::LZW_OK);
    int nRejected = 0;
    for (unsigned nSeed = 0; nSeed < 12; nSeed++) {
        SCOPED_TRACE(nSeed);
        CBytes spoiled = good;
        std::mt19937 random(nSeed);
        for (int i = 0; i < (nSeed < 6 ? 20 : 1); i++) {
            std::size_t nBit = 24 + random() % ((spoiled.size() - 3) * 8);
            spoiled[nBit / 8] ^= static_cast<std::uint8_t>(1u << (nBit % 8));
        }
        WriteBytes("spoiled.Z", spoiled);
        bool bCompressFails = RunPeer("compress -d -c < spoiled.Z > peer.out 2>/dev/null") != 0;
        bool bGzipFails = RunPeer("gzip -d -c < spoiled.Z > /dev/null 2>&1") != 0;
        CBytes restored;
        lzw::LzwResult eResult = DecompressMemory(spoiled, restored, 64u << 20);
        if (bCompressFails && bGzipFails) {
            nRejected++;
            EXPECT_EQ(eResult, lzw::LZW_CORRUPT);
        } else if (!bCompressFails && !bGzipFails) {
            EXPECT_EQ(eResult, lzw::LZW_OK);
            EXPECT_TRUE(restored == ReadBytes("peer.out"));
        }
    }
    EXPECT_GT(nRejected, 0);
}

TEST_F(CLzwPeerTest, GzipReadsReferenceStreams)
{
    const CBytes input = TextBytes(120000, 31);
    for (int nBits = 9; nBits <= 16; nBits++) {
        for (bool bBlock : {false, true}) {
            SCOPED_TRACE(testing::Message() << nBits << " bits, block " << bBlock);
            EXPECT_TRUE(PeerDecompress("gzip", ReferenceCompress(input, nBits, bBlock, bBlock ? 2500 : 0)) ==
                        input);
        }
    }
}

} // namespace
