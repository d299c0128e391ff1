// The bytes a viewer shows: a file read block by block on demand (never all at once, never
// mapped, so a file that shrinks meanwhile only reads short), or a text held in memory.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace viewer {

class CByteSource {
public:
    virtual ~CByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Appends the bytes [nOffset, nOffset + nCount) that exist to out; answers how many.
    virtual std::size_t Read(std::uint64_t nOffset, std::size_t nCount, std::string& out) const = 0;
    // The bytes [nBegin, nEnd), clamped to the size.
    std::string Bytes(std::uint64_t nBegin, std::uint64_t nEnd) const;
};

class CTextSource : public CByteSource {
public:
    explicit CTextSource(std::string text) : m_text(std::move(text)) {}
    std::uint64_t Size() const override { return m_text.size(); }
    std::size_t Read(std::uint64_t nOffset, std::size_t nCount, std::string& out) const override;

private:
    std::string m_text;
};

class CFileSource : public CByteSource {
public:
    static constexpr std::size_t BLOCK_SIZE = 64 * 1024;
    // Reads this long or longer bypass the block cache.
    static constexpr std::size_t DIRECT_BYTES = 4 * BLOCK_SIZE;

    ~CFileSource() override;
    // Opens the file for reading; false with errno set when it cannot be opened or is a directory.
    bool Open(const std::string& path);
    std::uint64_t Size() const override { return m_nSize; }
    std::size_t Read(std::uint64_t nOffset, std::size_t nCount, std::string& out) const override;

private:
    struct CBlock {
        std::uint64_t nIndex;
        std::string bytes;
    };
    const std::string* Block(std::uint64_t nIndex) const;
    std::size_t ReadDirect(std::uint64_t nOffset, std::size_t nCount, std::string& out) const;

    int m_fd = -1;
    std::uint64_t m_nSize = 0;
    mutable std::list<CBlock> m_cache; // most recently used first
};

} // namespace viewer
