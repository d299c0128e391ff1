// The .Z compressor: open-addressing hash of (prefix code, byte) keys, codes packed least
// significant bit first in groups of CodeBits bytes, and a clear code once the table is full and
// the compression ratio stops improving. Until the first clear the output is byte for byte that
// of compress -b 16; after it, it is not: that program keeps the table while the ratio merely
// holds, checks the ratio already on the code that fills the table, and pads a group cut short
// by a clear with zeros where ours keeps the bytes of the group before. Any reader takes both.
//
// The codes depend on the hash table's layout in one way only: a stored key 0 (the byte 0 after
// the string "0") reads as a free slot, so a later probe passing it takes its place and the entry
// is lost. Slot 0, its first slot, is never reached by a probe from another slot before a free
// one, so the key is safe there; it goes elsewhere only when a key (c << 16) + (c << 8) already
// holds slot 0. Until then the table acts as a plain dictionary, and a faster one with the same
// entries gives the same codes. The compressor runs on that one and moves its entries into the
// hash table, in the order they were made, when the key 0 is about to be stored off slot 0; from
// there to the next clear it codes on the hash table itself.
#include "calbrin/lzw/lzw.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace lzw {

namespace {

constexpr std::int32_t CLEAR_CODE = 256;
constexpr std::int32_t FIRST_CODE = 257;
constexpr std::uint64_t CHECK_GAP = 10000;
constexpr std::int32_t SLOT_FOUND = -1;
constexpr std::int32_t SLOT_NONE = -2;

struct CHashSizeRule {
    std::uint64_t nBelow;
    std::uint32_t nSlots;
};

constexpr CHashSizeRule HASH_SIZE_RULES[] = {
    {4096, 5003}, {8192, 9001}, {16384, 18013}, {32768, 35023}, {47000, 50021},
};

// The dictionary of the hash table, laid out for speed. Strings of two bytes have a direct slot;
// longer ones sit in an open table at a place taken from a hash of their bytes, their entry naming
// the place of the string they extend and their last byte. A lookup's place then follows from the
// input alone, not from the code the lookup before found, so the lookups along a string overlap
// instead of waiting for each other. A stamp in every entry empties the table without clearing it.
class CStringTable {
public:
    static constexpr std::uint32_t SLOTS = 98304;
    // Places: 0 to SLOTS-1 the open table, then one per byte pair, then one per byte.
    static constexpr std::uint32_t PAIR_BASE = SLOTS;
    static constexpr std::uint32_t BYTE_BASE = PAIR_BASE + 65536;
    static constexpr int STAMP_SHIFT = 26;
    static constexpr int FILTER_BITS_LOG = 18;
    static constexpr std::size_t FILTER_WORDS = (std::size_t{1} << FILTER_BITS_LOG) / 64;
    static constexpr std::uint32_t LAST_STAMP = (1u << (32 - STAMP_SHIFT)) - 1;

    bool Allocate();
    // Empties the dictionary.
    void Clear();
    static std::uint32_t StepHash(std::uint32_t nHash, std::uint32_t c)
    {
        return (nHash + c) * 0x9E3779B1u;
    }
    static std::uint32_t Home(std::uint32_t nHash)
    {
        return static_cast<std::uint32_t>((std::uint64_t{nHash} * SLOTS) >> 32);
    }
    std::uint32_t Entry(std::uint32_t nPlace, std::uint32_t c) const
    {
        return (m_nStamp << STAMP_SHIFT) | (nPlace << 8) | c;
    }
    bool IsCurrent(std::uint32_t nEntry) const { return (nEntry >> STAMP_SHIFT) == m_nStamp; }
    // A bit per string hash, set for every string in the open table: most strings that are not
    // there are told by a bit that stays in the fastest cache instead of a walk to their slot.
    static std::uint32_t FilterBit(std::uint32_t nHash)
    {
        return (nHash * 0x85EBCA6Bu) >> (32 - FILTER_BITS_LOG);
    }
    bool MayHold(std::uint32_t nBit) const { return (m_pFilter[nBit >> 6] >> (nBit & 63)) & 1; }
    void Mark(std::uint32_t nBit) { m_pFilter[nBit >> 6] |= std::uint64_t{1} << (nBit & 63); }
    // Fills pKeyOf[code] with the hash table's key of every code in the dictionary.
    void ListKeys(std::int32_t* pKeyOf) const;

    std::uint32_t* Keys() { return m_pKeys.get(); }
    // The code of every place but the single bytes; 0 for a pair not in the dictionary.
    std::uint16_t* Codes() { return m_pCodes.get(); }
    std::int32_t* KeyOfScratch() { return m_pKeyOf.get(); }

private:
    std::unique_ptr<std::uint32_t[]> m_pKeys;
    std::unique_ptr<std::uint16_t[]> m_pCodes;
    std::unique_ptr<std::int32_t[]> m_pKeyOf; // left untouched (and unmapped) until needed
    std::unique_ptr<std::uint64_t[]> m_pFilter;
    std::uint32_t m_nStamp = 0;
};

bool CStringTable::Allocate()
{
    m_pKeys.reset(new (std::nothrow) std::uint32_t[SLOTS]());
    m_pCodes.reset(new (std::nothrow) std::uint16_t[BYTE_BASE]());
    m_pKeyOf.reset(new (std::nothrow) std::int32_t[std::size_t{1} << MAX_BITS]);
    m_pFilter.reset(new (std::nothrow) std::uint64_t[FILTER_WORDS]());
    if (m_pKeys && m_pCodes && m_pKeyOf && m_pFilter)
        return true;
    m_pFilter.reset();
    m_pKeys.reset();
    m_pCodes.reset();
    m_pKeyOf.reset();
    return false;
}

void CStringTable::Clear()
{
    std::memset(m_pCodes.get() + PAIR_BASE, 0, 65536 * sizeof(std::uint16_t));
    std::memset(m_pFilter.get(), 0, FILTER_WORDS * sizeof(std::uint64_t));
    if (++m_nStamp > LAST_STAMP) {
        std::memset(m_pKeys.get(), 0, SLOTS * sizeof(std::uint32_t));
        m_nStamp = 1;
    }
}

void CStringTable::ListKeys(std::int32_t* pKeyOf) const
{
    for (std::uint32_t nPair = 0; nPair < 65536; nPair++) {
        const std::uint16_t nCode = m_pCodes[PAIR_BASE + nPair];
        if (nCode != 0)
            pKeyOf[nCode] = static_cast<std::int32_t>(((nPair & 0xFF) << MAX_BITS) + (nPair >> 8));
    }
    for (std::uint32_t i = 0; i < SLOTS; i++) {
        const std::uint32_t nEntry = m_pKeys[i];
        if (!IsCurrent(nEntry))
            continue;
        const std::uint32_t nParent = (nEntry >> 8) & ((1u << (STAMP_SHIFT - 8)) - 1);
        pKeyOf[m_pCodes[i]] =
            static_cast<std::int32_t>(((nEntry & 0xFF) << MAX_BITS) + m_pCodes[nParent]);
    }
}

class CLzwCompressor {
public:
    CLzwCompressor(CLzwSink& sink, CLzwTables& tables, std::uint32_t nHashSize, bool bHashOnly);
    LzwResult Run(CLzwSource& source);

private:
    void CompressBytes(CLzwSource& source);
    std::size_t CompressOnHash(const std::uint8_t* pData, std::size_t nAvail, std::uint64_t nBase);
    std::size_t CompressOnStrings(const std::uint8_t* pData, std::size_t nAvail,
                                  std::uint64_t nBase);
    void ClearDictionary();
    void MoveToHashTable();
    std::int32_t CodeOfPlace(std::uint32_t nPlace);
    std::int32_t FindSlot(std::int32_t nKey, std::int32_t nIndex, std::int32_t& nEnt) const;
    void AddCode(std::int32_t nSlot, std::int32_t nKey);
    void PutCode(std::int32_t nCode);
    void EndGroup();
    void FlushGroup();
    void CheckCompressionRatio();
    void ClearHashTable(std::uint32_t nSlots);
    void GrowHashTable();
    void BuildPresence();
    const std::uint64_t* Presence() const { return m_bPresenceValid ? m_pPresence.get() : nullptr; }

    CLzwSink& m_sink;
    // Coding on the string table (true) or on the hash table itself.
    bool m_bOnStrings = false;
    bool m_bHashOnly;
    // The current string: its code on the hash table, its place and hash on the string table.
    std::int32_t m_nPrefix = -1;
    std::uint32_t m_nPlace = 0;
    std::uint32_t m_nStringHash = 0;
    CStringTable m_strings;
    bool m_bStringsTried = false;
    bool m_bStringsAllocated = false;
    // A key whose first slot is 0 has been stored since the last clear.
    bool m_bSlotZeroTaken = false;
    std::int32_t* m_pHash;
    std::uint16_t* m_pCode;
    std::int32_t m_nHashSize;
    int m_nHashShift = 0;
    // Keys stored since the last clear, and how many the table takes before it grows.
    std::int32_t m_nStored = 0;
    std::int32_t m_nGrowAt = 0;
    int m_nCodeBits = 9;
    std::int32_t m_nMaxCode = 511;
    std::int32_t m_nMaxMaxCode = 1 << MAX_BITS;
    std::int32_t m_nNextCode = FIRST_CODE;
    bool m_bClearPending = false;
    std::int64_t m_nLastRatio = 0;
    std::uint64_t m_nNextRatioCheck = CHECK_GAP;
    std::uint64_t m_nBytesIn = 1;
    std::uint64_t m_nBytesOut = 3;
    int m_nBitOffset = 0;
    // Not cleared between groups, so a group written early carries older bytes in its unused
    // tail; each file starts from zeros, so no bytes of one file reach another's. Three spare
    // bytes let a code be stored as four whole bytes.
    std::uint8_t m_aCodeGroup[MAX_BITS + 3] = {};
    // While the table is full it does not change, so a bit per possible key answers most misses
    // without walking a probe chain through a table that is nearly all occupied.
    std::unique_ptr<std::uint64_t[]> m_pPresence;
    bool m_bPresenceValid = false;
};

constexpr std::size_t PRESENCE_WORDS = (std::size_t{256} << MAX_BITS) / 64;

inline bool IsPresent(const std::uint64_t* pPresence, std::int32_t nKey)
{
    auto nBit = static_cast<std::uint32_t>(nKey);
    return (pPresence[nBit >> 6] >> (nBit & 63)) & 1;
}

int HashShift(std::int32_t nHashSize)
{
    int nDoublings = 0;
    for (std::int64_t n = nHashSize; n < 65536; n *= 2)
        nDoublings++;
    return 8 - nDoublings;
}

CLzwCompressor::CLzwCompressor(CLzwSink& sink, CLzwTables& tables, std::uint32_t nHashSize,
                               bool bHashOnly)
    : m_sink(sink), m_bHashOnly(bHashOnly), m_pHash(tables.HashTable()), m_pCode(tables.CodeTable()),
      m_nHashSize(static_cast<std::int32_t>(std::clamp(nHashSize, HASH_SIZE_RULES[0].nSlots, HASH_SLOTS)))
{
    m_nHashShift = HashShift(m_nHashSize);
    m_nGrowAt = m_nHashSize == static_cast<std::int32_t>(HASH_SLOTS) ? INT32_MAX
                                                                      : m_nHashSize / 20 * 19;
}

void CLzwCompressor::ClearHashTable(std::uint32_t nSlots)
{
    std::memset(m_pHash, 0xFF, nSlots * sizeof(std::int32_t));
    m_bPresenceValid = false;
    m_nStored = 0;
}

// The size class comes from the file's size before reading; an input that turns out larger (a
// file still growing, or one whose size the system does not know) would fill the small table,
// and every miss would then walk all of it. It moves into the full table first, every key kept,
// so the codes are still those of a table that had room from the start.
void CLzwCompressor::GrowHashTable()
{
    const std::int32_t nOldSize = m_nHashSize;
    std::unique_ptr<std::uint64_t[]> pEntries(new (std::nothrow) std::uint64_t[nOldSize]);
    if (!pEntries) {
        m_nGrowAt = INT32_MAX; // slow, but the codes stay right
        return;
    }
    std::int32_t nCount = 0;
    for (std::int32_t i = 0; i < nOldSize; i++)
        if (m_pHash[i] >= 0)
            pEntries[nCount++] =
                (std::uint64_t{m_pCode[i]} << 32) | static_cast<std::uint32_t>(m_pHash[i]);
    m_nHashSize = static_cast<std::int32_t>(HASH_SLOTS);
    m_nHashShift = HashShift(m_nHashSize);
    m_nGrowAt = INT32_MAX;
    ClearHashTable(HASH_SLOTS);
    for (std::int32_t k = 0; k < nCount; k++) {
        const auto nKey = static_cast<std::int32_t>(pEntries[k] & 0xFFFFFFFF);
        std::int32_t nIndex = ((nKey >> MAX_BITS) << m_nHashShift) ^ (nKey & 0xFFFF);
        // The probe of a lookup, stopping only at a free slot: a stored key 0 is kept too.
        const std::int32_t nStep = nIndex == 0 ? 1 : m_nHashSize - nIndex;
        while (m_pHash[nIndex] >= 0) {
            nIndex -= nStep;
            if (nIndex < 0)
                nIndex += m_nHashSize;
        }
        m_pHash[nIndex] = nKey;
        m_pCode[nIndex] = static_cast<std::uint16_t>(pEntries[k] >> 32);
    }
    m_nStored = nCount;
}

void CLzwCompressor::BuildPresence()
{
    if (!m_pPresence)
        m_pPresence.reset(new (std::nothrow) std::uint64_t[PRESENCE_WORDS]);
    if (!m_pPresence)
        return;
    std::memset(m_pPresence.get(), 0, PRESENCE_WORDS * sizeof(std::uint64_t));
    for (std::int32_t i = 0; i < m_nHashSize; i++) {
        std::int32_t nKey = m_pHash[i];
        if (nKey >= 0)
            m_pPresence[static_cast<std::uint32_t>(nKey) >> 6] |= std::uint64_t{1} << (nKey & 63);
    }
    m_bPresenceValid = true;
}

// Packs one code into the group; a full group goes out. A width change or a clear writes the
// group at its full length, so readers skip its unused tail the same way.
inline void CLzwCompressor::PutCode(std::int32_t nCode)
{
    // The bytes the code reaches are rewritten, the first keeping its low bits; the bytes after
    // them keep what they held. One four-byte store does it.
    const int nByte = m_nBitOffset >> 3;
    const int nShift = m_nBitOffset & 7;
    const int nSpan = (nShift + m_nCodeBits + 7) >> 3;
    const std::uint32_t nSpanMask = (1u << (8 * nSpan)) - 1;
    std::uint32_t nWord;
    std::memcpy(&nWord, m_aCodeGroup + nByte, sizeof nWord);
    nWord = (nWord & ~nSpanMask) | (nWord & ((1u << nShift) - 1)) |
            (static_cast<std::uint32_t>(nCode) << nShift);
    std::memcpy(m_aCodeGroup + nByte, &nWord, sizeof nWord);
    m_nBitOffset += m_nCodeBits;
    if (m_nBitOffset == m_nCodeBits * 8) {
        m_sink.Write(m_aCodeGroup, static_cast<std::size_t>(m_nCodeBits));
        m_nBytesOut += static_cast<std::uint64_t>(m_nCodeBits);
        m_nBitOffset = 0;
    }
    if (m_nNextCode > m_nMaxCode || m_bClearPending) [[unlikely]]
        EndGroup();
}

// A width change or a clear: the group goes out whole and the next code starts a new one.
void CLzwCompressor::EndGroup()
{
    if (m_nBitOffset > 0) {
        m_sink.Write(m_aCodeGroup, static_cast<std::size_t>(m_nCodeBits));
        m_nBytesOut += static_cast<std::uint64_t>(m_nCodeBits);
        m_nBitOffset = 0;
    }
    if (m_bClearPending) {
        m_nCodeBits = 9;
        m_nMaxCode = 511;
        m_bClearPending = false;
        return;
    }
    m_nCodeBits++;
    m_nMaxCode = m_nCodeBits == MAX_BITS ? m_nMaxMaxCode : (1 << m_nCodeBits) - 1;
}

// The end of the data: only the bytes that hold bits.
void CLzwCompressor::FlushGroup()
{
    if (m_nBitOffset == 0)
        return;
    int nCount = (m_nBitOffset + 7) / 8;
    m_sink.Write(m_aCodeGroup, static_cast<std::size_t>(nCount));
    m_nBytesOut += static_cast<std::uint64_t>(nCount);
    m_nBitOffset = 0;
}

void CLzwCompressor::CheckCompressionRatio()
{
    m_nNextRatioCheck = m_nBytesIn + CHECK_GAP;
    std::int64_t nRatio;
    if (m_nBytesIn > 0x7FFFFF) {
        std::uint64_t nOut = m_nBytesOut >> 8;
        nRatio = nOut == 0 ? 0x7FFFFFFF : static_cast<std::int64_t>(m_nBytesIn / nOut);
    } else {
        nRatio = static_cast<std::int64_t>((m_nBytesIn << 8) / m_nBytesOut);
    }
    if (nRatio > m_nLastRatio) {
        m_nLastRatio = nRatio;
        return;
    }
    m_nLastRatio = 0;
    ClearDictionary();
    m_nNextCode = FIRST_CODE;
    m_bClearPending = true;
    PutCode(CLEAR_CODE);
}

// Probes after a primary collision: returns the slot of a miss, or SLOT_FOUND (nEnt then holds
// the key's code). The probe count is bounded; a miss that finds no free slot (SLOT_NONE) still
// takes a code, so the decoder stays in step.
std::int32_t CLzwCompressor::FindSlot(std::int32_t nKey, std::int32_t nIndex,
                                      std::int32_t& nEnt) const
{
    const std::int32_t nSize = m_nHashSize;
    std::int32_t nStep = nIndex == 0 ? 1 : nSize - nIndex;
    for (std::int32_t nProbes = 0; nProbes < nSize; nProbes++) {
        nIndex -= nStep;
        if (nIndex < 0)
            nIndex += nSize;
        std::int32_t nSlot = m_pHash[nIndex];
        if (nSlot == nKey) {
            nEnt = m_pCode[nIndex];
            return SLOT_FOUND;
        }
        if (nSlot <= 0)
            return nIndex;
    }
    return SLOT_NONE;
}

void CLzwCompressor::AddCode(std::int32_t nSlot, std::int32_t nKey)
{
    if (m_nNextCode < m_nMaxMaxCode) {
        if (nSlot >= 0) {
            m_pCode[nSlot] = static_cast<std::uint16_t>(m_nNextCode);
            m_pHash[nSlot] = nKey;
            if (++m_nStored >= m_nGrowAt)
                GrowHashTable();
        }
        if (++m_nNextCode == m_nMaxMaxCode)
            BuildPresence();
    } else if (m_nBytesIn >= m_nNextRatioCheck) {
        CheckCompressionRatio();
    }
}

// Empties the dictionary at the start and at a clear: the string table whenever the full hash
// table is in use (no key 0 can be stored yet), the hash table otherwise.
void CLzwCompressor::ClearDictionary()
{
    m_bOnStrings = !m_bHashOnly && m_nHashSize == static_cast<std::int32_t>(HASH_SLOTS);
    if (m_bOnStrings && !m_bStringsTried) {
        // Without the memory the hash table does all the work, only more slowly.
        m_bStringsTried = true;
        m_bStringsAllocated = m_strings.Allocate();
    }
    m_bOnStrings = m_bOnStrings && m_bStringsAllocated;
    m_bSlotZeroTaken = false;
    if (m_bOnStrings)
        m_strings.Clear();
    else
        ClearHashTable(static_cast<std::uint32_t>(m_nHashSize));
}

// The key 0 is about to be stored off slot 0: the hash table takes every key of the string table, in the
// order of their codes, which puts each one where the hash table's own stores would have.
void CLzwCompressor::MoveToHashTable()
{
    std::int32_t* pKeyOf = m_strings.KeyOfScratch();
    m_strings.ListKeys(pKeyOf);
    ClearHashTable(HASH_SLOTS);
    for (std::int32_t nCode = FIRST_CODE; nCode < m_nNextCode; nCode++) {
        const std::int32_t nKey = pKeyOf[nCode];
        std::int32_t nIndex = ((nKey >> MAX_BITS) << m_nHashShift) ^ (nKey & 0xFFFF);
        if (m_pHash[nIndex] >= 0) {
            std::int32_t nUnused = 0;
            nIndex = FindSlot(nKey, nIndex, nUnused);
        }
        m_pHash[nIndex] = nKey;
        m_pCode[nIndex] = static_cast<std::uint16_t>(nCode);
    }
    m_nStored = m_nNextCode - FIRST_CODE;
    m_bOnStrings = false;
}

std::int32_t CLzwCompressor::CodeOfPlace(std::uint32_t nPlace)
{
    if (nPlace >= CStringTable::BYTE_BASE)
        return static_cast<std::int32_t>(nPlace - CStringTable::BYTE_BASE);
    return m_strings.Codes()[nPlace];
}

// Codes bytes on the hash table until the data ends or a clear hands over to the string table;
// returns how many bytes it took.
std::size_t CLzwCompressor::CompressOnHash(const std::uint8_t* pData, std::size_t nAvail,
                                           std::uint64_t nBase)
{
    const std::int32_t nSize = m_nHashSize;
    const int nShift = m_nHashShift;
    std::int32_t nPrefix = m_nPrefix;
    const std::uint64_t* pPresence = Presence();
    std::size_t k = 0;
    while (k < nAvail) {
        std::int32_t c = pData[k++];
        std::int32_t nKey = (c << MAX_BITS) + nPrefix;
        std::int32_t nIndex = (c << nShift) ^ nPrefix;
        // The small tables are indexed past their end by large prefix codes: fold back.
        if (nIndex >= nSize)
            nIndex %= nSize;
        std::int32_t nSlot = m_pHash[nIndex];
        if (nSlot == nKey) {
            nPrefix = m_pCode[nIndex];
            continue;
        }
        if (pPresence != nullptr && !IsPresent(pPresence, nKey)) {
            nIndex = SLOT_NONE;
        } else if (nSlot >= 0) {
            nIndex = FindSlot(nKey, nIndex, nPrefix);
            if (nIndex == SLOT_FOUND)
                continue;
        }
        m_nBytesIn = nBase + k;
        PutCode(nPrefix);
        nPrefix = c;
        AddCode(nIndex, nKey);
        // A clear or a growth changes the table; start again with its new state.
        if (m_nHashSize != nSize || m_bOnStrings || Presence() != pPresence)
            break;
    }
    m_nPrefix = nPrefix;
    if (m_bOnStrings) {
        m_nPlace = CStringTable::BYTE_BASE + static_cast<std::uint32_t>(nPrefix);
        m_nStringHash = CStringTable::StepHash(0, static_cast<std::uint32_t>(nPrefix));
    }
    return k;
}

// Codes bytes on the string table until the data ends or the key 0 is about to be stored off
// slot 0; returns how many bytes it took (the byte after them is then coded on the hash table).
std::size_t CLzwCompressor::CompressOnStrings(const std::uint8_t* pData, std::size_t nAvail,
                                              std::uint64_t nBase)
{
    using S = CStringTable;
    std::uint32_t* pKeys = m_strings.Keys();
    std::uint16_t* pCodes = m_strings.Codes();
    std::uint32_t nPlace = m_nPlace;
    std::uint32_t nHash = m_nStringHash;
    std::size_t k = 0;
    while (k < nAvail) {
        if (nPlace >= S::BYTE_BASE) {
            // A string of one byte goes on through the pair slots.
            const std::uint32_t a = nPlace - S::BYTE_BASE;
            const std::uint32_t b = pData[k];
            const std::uint32_t nPair = (a << 8) | b;
            if (pCodes[S::PAIR_BASE + nPair] != 0) {
                nPlace = S::PAIR_BASE + nPair;
                nHash = S::StepHash(nHash, b);
                k++;
                continue;
            }
            if (nPair == 0 && m_bSlotZeroTaken && m_nNextCode < m_nMaxMaxCode) {
                MoveToHashTable();
                m_nPrefix = 0;
                return k;
            }
            m_nBytesIn = nBase + k + 1;
            PutCode(static_cast<std::int32_t>(a));
            if (m_nNextCode < m_nMaxMaxCode)
                pCodes[S::PAIR_BASE + nPair] = static_cast<std::uint16_t>(m_nNextCode++);
            else if (m_nBytesIn >= m_nNextRatioCheck)
                CheckCompressionRatio();
            nPlace = S::BYTE_BASE + b;
            nHash = S::StepHash(0, b);
            k++;
            continue;
        }
        for (; k < nAvail; k++) {
            const std::uint32_t c = pData[k];
            const std::uint32_t nNextHash = S::StepHash(nHash, c);
            const std::uint32_t nWanted = m_strings.Entry(nPlace, c);
            const std::uint32_t nBit = S::FilterBit(nNextHash);
            std::uint32_t nSlot = S::Home(nNextHash);
            bool bSlotFree = false;
            if (m_strings.MayHold(nBit)) {
                std::uint32_t nEntry;
                while ((nEntry = pKeys[nSlot]) != nWanted && m_strings.IsCurrent(nEntry))
                    nSlot = nSlot + 1 == S::SLOTS ? 0 : nSlot + 1;
                if (nEntry == nWanted) {
                    nPlace = nSlot;
                    nHash = nNextHash;
                    continue;
                }
                bSlotFree = true;
            }
            m_nBytesIn = nBase + k + 1;
            const std::uint32_t nCode = pCodes[nPlace];
            PutCode(static_cast<std::int32_t>(nCode));
            if (m_nNextCode < m_nMaxMaxCode) {
                if (nCode == c << 8)
                    m_bSlotZeroTaken = true;
                while (!bSlotFree && m_strings.IsCurrent(pKeys[nSlot]))
                    nSlot = nSlot + 1 == S::SLOTS ? 0 : nSlot + 1;
                m_strings.Mark(nBit);
                pKeys[nSlot] = nWanted;
                pCodes[nSlot] = static_cast<std::uint16_t>(m_nNextCode++);
            } else if (m_nBytesIn >= m_nNextRatioCheck) {
                CheckCompressionRatio();
            }
            nPlace = S::BYTE_BASE + c;
            nHash = S::StepHash(0, c);
            k++;
            break;
        }
    }
    m_nPlace = nPlace;
    m_nStringHash = nHash;
    return k;
}

void CLzwCompressor::CompressBytes(CLzwSource& source)
{
    for (;;) {
        const std::uint64_t nBase = m_nBytesIn;
        std::size_t nAvail = 0;
        const std::uint8_t* pData = source.Peek(nAvail);
        if (nAvail == 0)
            break;
        std::size_t nDone = 0;
        while (nDone < nAvail)
            nDone += m_bOnStrings ? CompressOnStrings(pData + nDone, nAvail - nDone, nBase + nDone)
                                  : CompressOnHash(pData + nDone, nAvail - nDone, nBase + nDone);
        m_nBytesIn = nBase + nAvail;
        source.Skip(nAvail);
    }
}

LzwResult CLzwCompressor::Run(CLzwSource& source)
{
    const std::uint8_t aHeader[3] = {0x1F, 0x9D, static_cast<std::uint8_t>(BLOCK_MODE | MAX_BITS)};
    m_sink.Write(aHeader, sizeof aHeader);
    const int nFirst = source.ReadByte();
    if (nFirst >= 0) {
        ClearDictionary();
        m_nPrefix = nFirst;
        m_nPlace = CStringTable::BYTE_BASE + static_cast<std::uint32_t>(nFirst);
        m_nStringHash = CStringTable::StepHash(0, static_cast<std::uint32_t>(nFirst));
        CompressBytes(source);
        PutCode(m_bOnStrings ? CodeOfPlace(m_nPlace) : m_nPrefix);
    }
    FlushGroup();
    bool bWritten = m_sink.Flush();
    if (source.Failed())
        return LZW_READ_ERROR;
    if (!bWritten)
        return LZW_WRITE_ERROR;
    return m_nBytesOut > m_nBytesIn ? LZW_NO_SAVINGS : LZW_OK;
}

} // namespace

bool CLzwTables::Allocate()
{
    m_pHash.reset(new (std::nothrow) std::int32_t[HASH_SLOTS]());
    m_pCode.reset(new (std::nothrow) std::uint16_t[HASH_SLOTS]());
    if (m_pHash && m_pCode)
        return true;
    m_pHash.reset();
    m_pCode.reset();
    return false;
}

void CLzwTables::Clear()
{
    if (m_pHash)
        std::memset(m_pHash.get(), 0, HASH_SLOTS * sizeof(std::int32_t));
    if (m_pCode)
        std::memset(m_pCode.get(), 0, HASH_SLOTS * sizeof(std::uint16_t));
}

std::uint32_t ChooseHashSize(std::uint64_t nFileSize)
{
    for (const CHashSizeRule& rule : HASH_SIZE_RULES)
        if (nFileSize < rule.nBelow)
            return rule.nSlots;
    return HASH_SLOTS;
}

LzwResult LzwCompress(CLzwSource& source, CLzwSink& sink, CLzwTables& tables,
                      std::uint32_t nHashSize)
{
    CLzwCompressor compressor(sink, tables, nHashSize, false);
    return compressor.Run(source);
}

LzwResult LzwCompressExact(CLzwSource& source, CLzwSink& sink, CLzwTables& tables,
                           std::uint32_t nHashSize)
{
    CLzwCompressor compressor(sink, tables, nHashSize, true);
    return compressor.Run(source);
}

} // namespace lzw
