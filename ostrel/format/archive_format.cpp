// Format detection and the dispatch table over the cpio and tar modules.
#include "ostrel/format/archive_format.h"

#include "ostrel/cpio/cpio_format.h"
#include "ostrel/tar/tar_format.h"

#include <new>

// Recognises an archive by its first 512 bytes and leads its format to a row of function pointers,
// so that callers handle cpio and both kinds of tar through one interface. Detection yields the
// ArchiveFormat that FindFormatOps looks up in FORMAT_OPS. The adapters between them bend the cpio
// and tar functions to the signatures of CFormatOps; the two tar rows differ only in how a header
// is made. CArchiveStream and CArchiveInput own the open file that these operations read or write.
DetectResult DetectArchiveFormat(const unsigned char* pBlock, std::size_t nSize, ArchiveFormat& eFormat)
{
    if (nSize < DETECT_BLOCK_SIZE)
        return DETECT_SHORT;
    if (IsCpioMagic(pBlock, nSize))
        eFormat = FMT_CPIO;
    else if (IsUstarMagic(pBlock, nSize))
        eFormat = FMT_USTAR;
    else if (IsOldTarMagic(pBlock, nSize))
        eFormat = FMT_TAR;
    else
        return DETECT_UNKNOWN;
    return DETECT_OK;
}

DetectResult DetectArchiveFile(const std::string& strPath, ArchiveFormat& eFormat)
{
    std::FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (pFile == nullptr)
        return DETECT_CANT_OPEN;
    unsigned char aBlock[DETECT_BLOCK_SIZE];
    // A read error also ends as a short count, so it is reported as DETECT_SHORT and not as
    // DETECT_CANT_OPEN.
    std::size_t nRead = std::fread(aBlock, 1, sizeof aBlock, pFile);
    std::fclose(pFile);
    return DetectArchiveFormat(aBlock, nRead, eFormat);
}

std::string DetectMessage(DetectResult eResult, const std::string& strPath)
{
    switch (eResult) {
    case DETECT_OK:
        return "";
    case DETECT_CANT_OPEN:
        return "cant open " + strPath;
    case DETECT_SHORT:
        return "Cant read archive - sorry";
    case DETECT_UNKNOWN:
        break;
    }
    return "Unknown archive type - sorry";
}

namespace {

ReadResult ReadCpio(std::FILE* pArchive, CArchiveMember& member)
{
    return ReadCpioMember(pArchive, member);
}

ReadResult ReadTar(std::FILE* pArchive, CArchiveMember& member)
{
    // The raw header is only scratch space here; what later steps need has been decoded into
    // member.
    CTarHeader header;
    return ReadTarMember(pArchive, member, header);
}

bool SkipDataBytes(std::FILE* pArchive, const CArchiveMember& member)
{
    return SeekForward(pArchive, member.nDataBytes);
}

bool SkipMemberCpio(std::FILE* pArchive) { return SkipCpio(pArchive, -1) == 0; }
// The negative count makes SkipTar read the header itself and take the distance from it.
bool SkipMemberTar(std::FILE* pArchive) { return SkipTar(pArchive, -1) == 0; }

DataResult ExtractCpio(std::FILE* pArchive, std::FILE* pOutput, const CArchiveMember& member)
{
    return ExtractCpioData(pArchive, pOutput, member.status.nSize);
}

DataResult ExtractTar(std::FILE* pArchive, std::FILE* pOutput, const CArchiveMember& member)
{
    // Takes the true size, not nDataBytes: ExtractTarData works out the padding itself.
    return ExtractTarData(pArchive, pOutput, member.status.nSize);
}

bool WriteHeaderCpio(std::FILE* pArchive, const CMemberStatus& status, const std::string& strName)
{
    return WriteCpioHeader(pArchive, status, strName) == 1;
}

bool WriteHeaderUstar(std::FILE* pArchive, const CMemberStatus& status, const std::string& strName)
{
    return WriteTarHeader(pArchive, status, strName, FMT_USTAR) == 1;
}

bool WriteHeaderTar(std::FILE* pArchive, const CMemberStatus& status, const std::string& strName)
{
    return WriteTarHeader(pArchive, status, strName, FMT_TAR) == 1;
}

bool PrepareUstar(const CMemberStatus& status, const std::string& strName, std::string& strBytes, CArchiveMember& listed)
{
    return PrepareTarMember(status, strName, FMT_USTAR, strBytes, listed);
}

bool PrepareOldTar(const CMemberStatus& status, const std::string& strName, std::string& strBytes, CArchiveMember& listed)
{
    return PrepareTarMember(status, strName, FMT_TAR, strBytes, listed);
}

std::string TarEndBytes()
{
    return std::string(2 * TAR_BLOCK_SIZE, '\0');
}

// Rows are filled by position. SkipMember and WriteEnd have the same type, so swapping them would
// still compile.
const CFormatOps FORMAT_OPS[] = {
    {FMT_CPIO, 5120, ReadCpio, SkipDataBytes, SkipMemberCpio, ExtractCpio, WriteHeaderCpio,
     WriteCpioData, WriteCpioTrailer, PrepareCpioMember, 1, CpioTrailerBytes},
    {FMT_USTAR, 10240, ReadTar, SkipDataBytes, SkipMemberTar, ExtractTar, WriteHeaderUstar,
     WriteTarData, WriteTarEnd, PrepareUstar, TAR_BLOCK_SIZE, TarEndBytes},
    {FMT_TAR, 10240, ReadTar, SkipDataBytes, SkipMemberTar, ExtractTar, WriteHeaderTar,
     WriteTarData, WriteTarEnd, PrepareOldTar, TAR_BLOCK_SIZE, TarEndBytes},
};

} // namespace

const CFormatOps* FindFormatOps(int nFormat)
{
    for (const CFormatOps& ops : FORMAT_OPS)
        if (ops.eFormat == nFormat)
            return &ops;
    return nullptr;
}

std::size_t ReadBufferSize(const CFormatOps& ops)
{
    constexpr std::size_t LARGE = 128 * 1024;
    // Rounds down to whole records: 131072 / 5120 gives 25, so 128000 bytes for cpio, and 12 *
    // 10240 = 122880 for tar.
    return ops.nStreamBuffer == 0 ? LARGE : LARGE / ops.nStreamBuffer * ops.nStreamBuffer;
}

CArchiveStream::CArchiveStream(const std::string& strPath, const char* pszMode, std::size_t nBuffer)
{
    m_pFile = std::fopen(strPath.c_str(), pszMode);
    if (m_pFile == nullptr || nBuffer == 0)
        return;
    // Without memory for the buffer the stream still works, with the library's own buffering.
    m_pBuffer.reset(new (std::nothrow) char[nBuffer]);
    // setvbuf is only allowed before the first read or write, hence its place in the constructor.
    if (m_pBuffer)
        std::setvbuf(m_pFile, m_pBuffer.get(), _IOFBF, nBuffer);
}

CArchiveStream::~CArchiveStream()
{
    // The result is lost here, so a writer that must know whether its last bytes arrived calls
    // Close itself first.
    Close();
}

bool CArchiveStream::Close()
{
    bool bOk = true;
    if (m_pFile != nullptr)
        bOk = std::fclose(m_pFile) == 0;
    m_pFile = nullptr;
    // Freed only after fclose, which may still flush from this buffer. A second Close finds no
    // file and returns true.
    m_pBuffer.reset();
    return bOk;
}

CArchiveInput::CArchiveInput(const std::string& strPath, std::size_t nBuffer) : m_mapped(strPath)
{
    // m_pStream stays null when the mapping works; Get and IsOpen therefore ask m_mapped first.
    if (!m_mapped.IsOpen())
        m_pStream = std::make_unique<CArchiveStream>(strPath, "rb", nBuffer);
}
