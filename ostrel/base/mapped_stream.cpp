// Mapped archive streams: a cookie stream whose reads copy from the mapping and whose seeks only
// move a position, which may pass the end as a file's may.
#include "ostrel/base/mapped_stream.h"

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

struct CMappedStream::CView {
    const char* pBytes = nullptr;
    std::size_t nSize = 0;   // what can still be read; less than mapped once the file was cut
    std::size_t nMapped = 0;
    std::size_t nPosition = 0;
    std::size_t nReleased = 0; // pages before this were given back
    struct stat status {};
    char aBuffer[512]; // the stream's: reads go through it a header at a time
    std::FILE* pFile = nullptr;
};

namespace {

// Pages the walk has gone past are given back in steps this large, so that the resident set of a
// long extraction stays small.
constexpr std::size_t RELEASE_STEP = 256 << 10;

std::vector<CMappedStream::CView*>& OpenViews()
{
    static std::vector<CMappedStream::CView*> vecViews;
    return vecViews;
}

CMappedStream::CView* FindView(std::FILE* pFile)
{
    for (CMappedStream::CView* pView : OpenViews())
        if (pView->pFile == pFile)
            return pView;
    return nullptr;
}

// Pages are mapped as the walk faults on them: the kernel maps the cached pages around each
// fault in one go, which costs less than asking for a whole step of pages ahead.
void ReleasePassed(CMappedStream::CView& view)
{
    if (view.nPosition < view.nReleased + RELEASE_STEP || view.nPosition > view.nSize)
        return;
    std::size_t nUpTo = view.nPosition / RELEASE_STEP * RELEASE_STEP;
    madvise(const_cast<char*>(view.pBytes) + view.nReleased, nUpTo - view.nReleased, MADV_DONTNEED);
    view.nReleased = nUpTo;
}

// A file cut short by someone else while it is mapped makes reading its lost pages raise SIGBUS;
// a copy out of the mapping then ends as a read at the end of the file would.
thread_local sigjmp_buf* volatile g_pCopyGuard = nullptr;

void OnBusError(int nSignal)
{
    if (g_pCopyGuard != nullptr)
        siglongjmp(*g_pCopyGuard, 1);
    std::signal(nSignal, SIG_DFL);
    std::raise(nSignal);
}

void CatchBusErrors()
{
    static const bool bInstalled = [] {
        struct sigaction action {};
        action.sa_handler = OnBusError;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_NODEFER; // left by a jump, the handler must not leave SIGBUS blocked
        return sigaction(SIGBUS, &action, nullptr) == 0;
    }();
    (void)bInstalled;
}

bool GuardedCopy(char* pTo, const char* pFrom, std::size_t nBytes)
{
    sigjmp_buf guard;
    if (sigsetjmp(guard, 0) != 0) {
        g_pCopyGuard = nullptr;
        return false;
    }
    g_pCopyGuard = &guard;
    std::atomic_signal_fence(std::memory_order_seq_cst); // the copy stays between the two stores
    std::memcpy(pTo, pFrom, nBytes);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    g_pCopyGuard = nullptr;
    return true;
}

ssize_t ReadView(void* pCookie, char* pBuffer, std::size_t nWanted)
{
    auto& view = *static_cast<CMappedStream::CView*>(pCookie);
    std::size_t nLeft = view.nPosition < view.nSize ? view.nSize - view.nPosition : 0;
    std::size_t nTaken = nWanted < nLeft ? nWanted : nLeft;
    if (!GuardedCopy(pBuffer, view.pBytes + view.nPosition, nTaken)) {
        view.nSize = view.nPosition; // the rest is gone
        return 0;
    }
    view.nPosition += nTaken;
    ReleasePassed(view);
    return static_cast<ssize_t>(nTaken);
}

int SeekView(void* pCookie, off64_t* pOffset, int nWhence)
{
    auto& view = *static_cast<CMappedStream::CView*>(pCookie);
    off64_t nBase = nWhence == SEEK_SET ? 0 : nWhence == SEEK_CUR ? static_cast<off64_t>(view.nPosition)
                                                                   : static_cast<off64_t>(view.nSize);
    if (nWhence != SEEK_SET && nWhence != SEEK_CUR && nWhence != SEEK_END) {
        errno = EINVAL;
        return -1;
    }
    if (*pOffset < 0 ? nBase + *pOffset < 0 : *pOffset > INT64_MAX - nBase) {
        errno = EINVAL;
        return -1;
    }
    view.nPosition = static_cast<std::size_t>(nBase + *pOffset);
    *pOffset = static_cast<off64_t>(view.nPosition);
    ReleasePassed(view);
    return 0;
}

int CloseView(void*)
{
    return 0;
}

} // namespace

CMappedStream::CMappedStream(const std::string& strPath)
{
    int nFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0)
        return;
    struct stat info {};
    void* pMap = MAP_FAILED;
    if (fstat(nFd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        pMap = mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, nFd, 0);
    close(nFd);
    if (pMap == MAP_FAILED)
        return;
    CatchBusErrors();
    m_pView = new CView;
    m_pView->pBytes = static_cast<const char*>(pMap);
    m_pView->nSize = m_pView->nMapped = static_cast<std::size_t>(info.st_size);
    m_pView->status = info;
    cookie_io_functions_t functions {ReadView, nullptr, SeekView, CloseView};
    m_pFile = fopencookie(m_pView, "rb", functions);
    if (m_pFile == nullptr)
        return;
    // Unbuffered, stdio would take a cookie stream's bytes one call at a time.
    std::setvbuf(m_pFile, m_pView->aBuffer, _IOFBF, sizeof m_pView->aBuffer);
    m_pView->pFile = m_pFile;
    OpenViews().push_back(m_pView);
}

CMappedStream::~CMappedStream()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    if (m_pView == nullptr)
        return;
    std::vector<CView*>& vecViews = OpenViews();
    for (std::size_t i = 0; i < vecViews.size(); i++)
        if (vecViews[i] == m_pView) {
            vecViews.erase(vecViews.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    munmap(const_cast<char*>(m_pView->pBytes), m_pView->nMapped);
    delete m_pView;
}

bool IsMappedStream(std::FILE* pStream)
{
    return FindView(pStream) != nullptr;
}

const char* PeekMappedBytes(std::FILE* pStream, std::size_t& nAvailable)
{
    CMappedStream::CView* pView = FindView(pStream);
    if (pView == nullptr)
        return nullptr;
    // The stream's own position: what it has buffered is not read yet.
    off64_t nAt = ftello64(pStream);
    std::size_t nPosition = nAt < 0 ? pView->nSize : static_cast<std::size_t>(nAt);
    nAvailable = nPosition < pView->nSize ? pView->nSize - nPosition : 0;
    return pView->pBytes + (nAvailable > 0 ? nPosition : 0);
}

bool ArchiveFileStatus(std::FILE* pStream, struct stat& info)
{
    if (const CMappedStream::CView* pView = FindView(pStream)) {
        info = pView->status;
        return true;
    }
    int nFd = fileno(pStream);
    return nFd >= 0 && fstat(nFd, &info) == 0;
}
