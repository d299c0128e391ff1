// Test support for the .Z coder: inputs of known character, coding in memory, the peer compress
// and gzip as black boxes, an independent reference encoder for widths and modes our compressor
// never writes, and a fixture that works in a private current directory.
#pragma once

#include "calbrin/lzw/lzw.h"
#include "common/report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace lzw_test {

using CBytes = std::vector<std::uint8_t>;

inline CBytes ReadBytes(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    return CBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& strPath, const CBytes& data)
{
    std::ofstream out(strPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
}

inline CBytes ToBytes(const std::string& strText) { return CBytes(strText.begin(), strText.end()); }

inline CBytes RandomBytes(std::size_t nSize, unsigned nSeed)
{
    std::mt19937 engine(nSeed);
    CBytes data(nSize);
    for (auto& b : data)
        b = static_cast<std::uint8_t>(engine());
    return data;
}

// Lines of words drawn with a skewed distribution from a fixed vocabulary: compresses like prose.
inline CBytes TextBytes(std::size_t nSize, unsigned nSeed)
{
    std::mt19937 engine(nSeed);
    std::vector<std::string> vecWords;
    for (int i = 0; i < 4000; i++) {
        std::string strWord;
        int nLength = 2 + static_cast<int>(engine() % 8);
        for (int k = 0; k < nLength; k++)
            strWord += static_cast<char>('a' + engine() % 26);
        vecWords.push_back(strWord);
    }
    std::geometric_distribution<int> pick(0.002);
    CBytes data;
    int nColumn = 0;
    while (data.size() < nSize) {
        const std::string& strWord = vecWords[static_cast<std::size_t>(pick(engine)) % vecWords.size()];
        data.insert(data.end(), strWord.begin(), strWord.end());
        nColumn += static_cast<int>(strWord.size()) + 1;
        data.push_back(nColumn > 70 ? '\n' : ' ');
        if (nColumn > 70)
            nColumn = 0;
    }
    data.resize(nSize);
    return data;
}

inline lzw::LzwResult CompressMemory(const CBytes& input, CBytes& output)
{
    lzw::CLzwTables tables;
    EXPECT_TRUE(tables.Allocate());
    lzw::CLzwSource source(input.data(), input.size());
    lzw::CLzwSink sink(output, SIZE_MAX);
    return lzw::LzwCompress(source, sink, tables, lzw::ChooseHashSize(input.size()));
}

inline lzw::LzwResult DecompressMemory(const CBytes& input, CBytes& output,
                                       std::size_t nLimit = 1u << 30)
{
    lzw::CLzwTables tables;
    EXPECT_TRUE(tables.Allocate());
    lzw::CLzwSource source(input.data(), input.size());
    lzw::CLzwHeader header;
    lzw::LzwResult eResult = lzw::ReadLzwHeader(source, header);
    if (eResult != lzw::LZW_OK)
        return eResult;
    lzw::CLzwSink sink(output, nLimit);
    return lzw::LzwDecompress(source, sink, tables, header);
}

// Packs codes the way a reader expects them: groups of CodeBits bytes, the width growing when the
// next code to assign passes the largest of the current width, a group padded with zeros at each
// width change and after a clear. Codes are taken as given, so corrupt streams can be built too.
inline CBytes PackCodes(const std::vector<std::int32_t>& vecCodes, int nMaxBits, bool bBlockMode)
{
    CBytes out = {0x1F, 0x9D, static_cast<std::uint8_t>((bBlockMode ? 0x80 : 0) | nMaxBits)};
    const std::int32_t nMaxMaxCode = 1 << nMaxBits;
    int nBits = 9;
    std::int32_t nMaxCode = 511;
    std::int32_t nNext = bBlockMode ? 257 : 256;
    std::uint64_t nBitPos = 0;
    std::uint64_t nGroupStart = 0;
    bool bFirst = true;
    bool bJustCleared = false; // the code after a clear is data, even 256
    auto PadGroup = [&]() {
        std::uint64_t nGroup = static_cast<std::uint64_t>(nBits) * 8;
        std::uint64_t nUsed = (nBitPos - nGroupStart) % nGroup;
        if (nUsed != 0)
            nBitPos += nGroup - nUsed;
        out.resize(3 + (nBitPos + 7) / 8, 0);
        nGroupStart = nBitPos;
    };
    for (std::int32_t nCode : vecCodes) {
        if (nNext > nMaxCode) {
            PadGroup();
            nBits++;
            nMaxCode = nBits == nMaxBits ? nMaxMaxCode : (1 << nBits) - 1;
        }
        out.resize(3 + (nBitPos + nBits + 7) / 8, 0);
        for (int k = 0; k < nBits; k++)
            if ((nCode >> k) & 1)
                out[3 + (nBitPos + k) / 8] |= static_cast<std::uint8_t>(1u << ((nBitPos + k) % 8));
        nBitPos += static_cast<std::uint64_t>(nBits);
        if (nCode == 256 && bBlockMode && !bJustCleared) {
            PadGroup();
            nBits = 9;
            nMaxCode = 511;
            nNext = 256;
            bJustCleared = true;
            continue;
        }
        bJustCleared = false;
        if (!bFirst && nNext < nMaxMaxCode)
            nNext++;
        bFirst = false;
    }
    out.resize(3 + (nBitPos + 7) / 8);
    return out;
}

// The codes of a stream, read group by group as a decoder reads them: the inverse of PackCodes.
inline std::vector<std::int32_t> ReadCodes(const CBytes& stream)
{
    std::vector<std::int32_t> vecCodes;
    if (stream.size() < 3)
        return vecCodes;
    const int nMaxBits = stream[2] & 0x1F;
    const bool bBlockMode = (stream[2] & 0x80) != 0;
    const std::int32_t nMaxMaxCode = 1 << nMaxBits;
    int nBits = 9;
    std::int32_t nMaxCode = 511;
    std::int32_t nNext = bBlockMode ? 257 : 256;
    std::size_t nGroup = 3; // the byte where the current group starts
    std::size_t nBit = 0;   // the next code's bit within the group
    bool bFirst = true;
    bool bJustCleared = false;
    while (nGroup < stream.size()) {
        const std::size_t nGroupBytes = std::min<std::size_t>(nBits, stream.size() - nGroup);
        if (nBit + nBits > nGroupBytes * 8) {
            if (nGroupBytes < static_cast<std::size_t>(nBits))
                break;
            nGroup += nBits;
            nBit = 0;
            continue;
        }
        std::int32_t nCode = 0;
        for (int k = 0; k < nBits; k++) {
            std::size_t nAt = nGroup * 8 + nBit + k;
            nCode |= ((stream[nAt / 8] >> (nAt % 8)) & 1) << k;
        }
        nBit += nBits;
        vecCodes.push_back(nCode);
        int nNewBits = 0; // 0: the group goes on
        if (nCode == 256 && bBlockMode && !bJustCleared) {
            nNext = 256;
            bJustCleared = true;
            nNewBits = 9;
        } else {
            bJustCleared = false;
            if (!bFirst && nNext < nMaxMaxCode)
                nNext++;
            bFirst = false;
            if (nNext > nMaxCode)
                nNewBits = nBits + 1;
        }
        if (nNewBits == 0)
            continue;
        // The group ends at its full length; the next code starts a new one at the new width.
        nGroup += nBits;
        nBit = 0;
        nBits = nNewBits;
        nMaxCode = nBits == 9 ? 511 : nBits == nMaxBits ? nMaxMaxCode : (1 << nBits) - 1;
    }
    return vecCodes;
}

// A plain LZW encoder over a map, for any width from 9 to 16 and either mode; in block mode it
// clears after every nClearEvery codes (0: never).
inline CBytes ReferenceCompress(const CBytes& input, int nMaxBits, bool bBlockMode,
                                std::size_t nClearEvery = 0)
{
    std::vector<std::int32_t> vecCodes;
    std::map<std::uint32_t, std::int32_t> dictionary;
    const std::int32_t nFirst = bBlockMode ? 257 : 256;
    std::int32_t nNext = nFirst;
    std::int32_t nEnt = -1;
    std::size_t nSinceClear = 0;
    for (std::uint8_t c : input) {
        if (nEnt < 0) {
            nEnt = c;
            continue;
        }
        std::uint32_t nKey = (static_cast<std::uint32_t>(nEnt) << 8) | c;
        auto it = dictionary.find(nKey);
        if (it != dictionary.end()) {
            nEnt = it->second;
            continue;
        }
        vecCodes.push_back(nEnt);
        if (nNext < (1 << nMaxBits))
            dictionary[nKey] = nNext++;
        nEnt = c;
        if (bBlockMode && nClearEvery != 0 && ++nSinceClear == nClearEvery) {
            vecCodes.push_back(256);
            dictionary.clear();
            nNext = nFirst;
            nSinceClear = 0;
        }
    }
    if (nEnt >= 0)
        vecCodes.push_back(nEnt);
    return PackCodes(vecCodes, nMaxBits, bBlockMode);
}

// Runs a peer command line (fixed text built by the test, no outside input) and returns its status.
inline int RunPeer(const std::string& strCommand) { return std::system(strCommand.c_str()); }

class CLzwDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char szPattern[] = "/tmp/calbrin-lzw-XXXXXX";
        ASSERT_NE(mkdtemp(szPattern), nullptr);
        m_strDir = szPattern;
        m_strOldDir = std::filesystem::current_path().string();
        std::filesystem::current_path(m_strDir);
        setenv("CORVANE_WINDIR", (m_strDir + "/windows").c_str(), 1);
        m_previous = SetMessageHandler([this](const std::string& strText) {
            m_vecMessages.push_back(strText);
        });
    }

    void TearDown() override
    {
        SetMessageHandler(m_previous);
        std::filesystem::current_path(m_strOldDir);
        std::error_code ec;
        std::filesystem::permissions(m_strDir, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_strDir, ec);
    }

    // Names in the directory that look like our temporaries.
    std::vector<std::string> Temporaries() const
    {
        std::vector<std::string> vecNames;
        for (const auto& entry : std::filesystem::directory_iterator(m_strDir)) {
            std::string strName = entry.path().filename().string();
            if (strName.size() == 8 && strName.rfind("cb", 0) == 0)
                vecNames.push_back(strName);
        }
        return vecNames;
    }

    std::string m_strDir;
    std::string m_strOldDir;
    std::vector<std::string> m_vecMessages;
    MessageHandler m_previous;
};

inline unsigned PermissionBits(const std::string& strPath)
{
    struct stat status {};
    return stat(strPath.c_str(), &status) == 0 ? static_cast<unsigned>(status.st_mode & 07777) : 0u;
}

} // namespace lzw_test
