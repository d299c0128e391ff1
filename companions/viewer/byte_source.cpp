/*
 * Serves byte ranges by offset, from a string in memory or from an open file. Short file reads are
 * pieced together from 64 KB blocks kept in a small list, where a hit moves to the front and the
 * last one is dropped; long reads go straight to the descriptor. The size is taken once in Open
 * and bounds later reads, so bytes added to the file afterwards stay out of reach. Reading changes
 * the cache even though it is const, so threads sharing one file source need a lock.
 */
#include "companions/viewer/byte_source.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace viewer {

namespace {
// With 64 KB blocks this keeps at most 2 MB per open file.
constexpr std::size_t CACHED_BLOCKS = 32;
}

std::string CByteSource::Bytes(std::uint64_t nBegin, std::uint64_t nEnd) const
{
    std::string out;
    nEnd = std::min(nEnd, Size());
    if (nBegin < nEnd)
        Read(nBegin, static_cast<std::size_t>(nEnd - nBegin), out);
    return out;
}

std::size_t CTextSource::Read(std::uint64_t nOffset, std::size_t nCount, std::string& out) const
{
    if (nOffset >= m_text.size())
        return 0;
    std::size_t n = std::min<std::uint64_t>(nCount, m_text.size() - nOffset);
    out.append(m_text, static_cast<std::size_t>(nOffset), n);
    return n;
}

CFileSource::~CFileSource()
{
    if (m_fd >= 0)
        close(m_fd);
}

bool CFileSource::Open(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        close(fd);
        errno = EISDIR;
        return false;
    }
    // The former file is let go only once the new one has passed its checks, so a failed Open
    // leaves the old one readable.
    if (m_fd >= 0)
        close(m_fd);
    m_fd = fd;
    // Pipes and devices count as empty, and Read then gives nothing for them.
    m_nSize = S_ISREG(st.st_mode) ? static_cast<std::uint64_t>(st.st_size) : 0;
    // Blocks are known by index alone; old ones would be served as the new file's bytes.
    m_cache.clear();
    return true;
}

const std::string* CFileSource::Block(std::uint64_t nIndex) const
{
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->nIndex == nIndex) {
            // splice relinks the node without copying the block. The pointer returned holds until
            // a later call drops that block or Open clears the list.
            m_cache.splice(m_cache.begin(), m_cache, it);
            return &m_cache.front().bytes;
        }
    }
    std::string bytes(BLOCK_SIZE, '\0');
    std::size_t nHave = 0;
    while (nHave < BLOCK_SIZE) {
        ssize_t n = pread(m_fd, bytes.data() + nHave, BLOCK_SIZE - nHave,
                          static_cast<off_t>(nIndex * BLOCK_SIZE + nHave));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nHave += static_cast<std::size_t>(n);
    }
    bytes.resize(nHave);
    if (m_cache.size() >= CACHED_BLOCKS)
        m_cache.pop_back();
    m_cache.push_front({nIndex, std::move(bytes)});
    return &m_cache.front().bytes;
}

// Long runs (scans and finds) go past the cache: they would only push the pages on show out of it.
std::size_t CFileSource::ReadDirect(std::uint64_t nOffset, std::size_t nCount, std::string& out) const
{
    std::size_t nBase = out.size();
    out.resize(nBase + nCount);
    std::size_t nDone = 0;
    while (nDone < nCount) {
        ssize_t n = pread(m_fd, out.data() + nBase + nDone, nCount - nDone, static_cast<off_t>(nOffset + nDone));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        nDone += static_cast<std::size_t>(n);
    }
    out.resize(nBase + nDone);
    return nDone;
}

std::size_t CFileSource::Read(std::uint64_t nOffset, std::size_t nCount, std::string& out) const
{
    if (m_fd < 0 || nOffset >= m_nSize)
        return 0;
    nCount = static_cast<std::size_t>(std::min<std::uint64_t>(nCount, m_nSize - nOffset));
    if (nCount >= DIRECT_BYTES)
        return ReadDirect(nOffset, nCount, out);
    std::size_t nDone = 0;
    while (nDone < nCount) {
        // A range may cross blocks: 10 bytes from offset 65530 take 6 from block 0 and 4 from
        // block 1.
        std::uint64_t nAt = nOffset + nDone;
        const std::string* block = Block(nAt / BLOCK_SIZE);
        std::size_t nIn = static_cast<std::size_t>(nAt % BLOCK_SIZE);
        if (nIn >= block->size())
            break; // the file shrank since it was opened
        std::size_t n = std::min(nCount - nDone, block->size() - nIn);
        out.append(*block, nIn, n);
        nDone += n;
    }
    return nDone;
}

} // namespace viewer
