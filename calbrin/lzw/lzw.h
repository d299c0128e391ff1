// Compress and Uncompress in the .Z format: adaptive LZW with code widths 9 to 16, block mode and
// the ratio-driven clear code. Files keep their names (no ".Z" is added or removed); an in-place
// result goes through a "cbXXXXXX" temporary beside the file and replaces it only once complete.
// Every problem is shown through ReportMessage and the run goes on with the next file.
#pragma once

#include "calbrin/lzw/lzw_io.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Hears now and then how many bytes of a file (as it was named) have been read, of its size.
using LzwProgress = std::function<void(const std::string& strFile, std::uint64_t nDone, std::uint64_t nSize)>;

// The dialog's entry point: expands the From text into input files and compresses (or, with
// bUncompress, uncompresses) each one. strTo names the output only when From names exactly one
// file; an empty strTo (or more files) rewrites each file in place. Returns the number of files
// converted.
int CompressFiles(bool bUncompress, const std::string& strFrom, const std::string& strTo,
                  const LzwProgress& progress = nullptr);

// One file: into strOutput, or in place when strOutput is empty or names the input itself (a
// read-only file is then left alone). An input that does not exist as written is looked up again
// without regard to case. Returns true when the file was converted.
bool CompressOneFile(bool bUncompress, const std::string& strInput, const std::string& strOutput,
                     const LzwProgress& progress = nullptr);

namespace lzw {

constexpr std::uint32_t HASH_SLOTS = 69001;
constexpr int MAX_BITS = 16;
constexpr int BLOCK_MODE = 0x80;

enum LzwResult {
    LZW_OK,
    LZW_NO_SAVINGS,      // the compressed stream is larger than the input
    LZW_NOT_COMPRESSED,  // no 1F 9D magic
    LZW_TOO_MANY_BITS,   // the header asks for codes wider than MAX_BITS
    LZW_CORRUPT,         // empty, truncated or inconsistent code stream
    LZW_READ_ERROR,
    LZW_WRITE_ERROR,
};

// The coder's tables: the compressor's keys and codes; the decompressor reuses the key memory as
// bytes (the suffixes, then its stack) and the code slots as prefixes. Zero-filled per file.
class CLzwTables {
public:
    bool Allocate();
    // Zero-fills both tables as Allocate does, for a caller that reuses them.
    void Clear();
    std::int32_t* HashTable() { return m_pHash.get(); }
    std::uint16_t* CodeTable() { return m_pCode.get(); }

private:
    std::unique_ptr<std::int32_t[]> m_pHash;
    std::unique_ptr<std::uint16_t[]> m_pCode;
};

struct CLzwHeader {
    int nMaxBits = MAX_BITS;
    bool bBlockMode = true;
};

// Hash slots for an input of the given size: small files clear a smaller table.
std::uint32_t ChooseHashSize(std::uint64_t nFileSize);

// Writes the header and the code stream of everything in source (16 bits, block mode).
// LZW_NO_SAVINGS when the result is larger than the input (the sink then holds it anyway).
LzwResult LzwCompress(CLzwSource& source, CLzwSink& sink, CLzwTables& tables,
                      std::uint32_t nHashSize);
// The same on the hash table alone, probe by probe. LzwCompress must write the same bytes for
// any input; tests and the fuzzer hold it to that.
LzwResult LzwCompressExact(CLzwSource& source, CLzwSink& sink, CLzwTables& tables,
                           std::uint32_t nHashSize);

// Reads the three header bytes: LZW_NOT_COMPRESSED, LZW_TOO_MANY_BITS, LZW_CORRUPT (no flags
// byte) or LZW_OK.
LzwResult ReadLzwHeader(CLzwSource& source, CLzwHeader& header);
// Decodes the code stream after the header. LZW_CORRUPT when it holds no code, when it starts
// with a code that is no byte, when a code lies above the next one to be made, or when its codes
// would build a string longer than the decoding stack.
LzwResult LzwDecompress(CLzwSource& source, CLzwSink& sink, CLzwTables& tables,
                        const CLzwHeader& header);
// The same without the string cache: every code walked along its prefixes. LzwDecompress must
// give the same bytes and result for any stream; tests and the fuzzer hold it to that.
LzwResult LzwDecompressExact(CLzwSource& source, CLzwSink& sink, CLzwTables& tables,
                             const CLzwHeader& header);

} // namespace lzw
