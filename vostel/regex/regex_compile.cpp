// The pattern compiler: reads a pattern up to its delimiter and writes the element codes into the
// caller's buffer, checking the room before every byte it writes. It fails (nullptr) on every
// malformed pattern and never leaves a half-written expression that claims to be complete.
#include "vostel/regex/regex.h"

#include <cstring>

bool RegexAnchored = false;
int RegexGroupsOpened = 0;
int RegexGroupsClosed = 0;
const char* RegexPatternEnd = nullptr;

namespace {

constexpr int REGEX_COUNT_LIMIT = 255; // counts run from 0 to 254

// The element kind a code byte belongs to, without its '*' or count.
unsigned char BaseCode(unsigned char nCode)
{
    if (nCode >= RX_CHAR && nCode < RX_END_OF_LINE)
        return static_cast<unsigned char>(nCode & ~3u);
    if (nCode == RX_BACKREF + RX_STAR)
        return RX_BACKREF;
    return nCode;
}

bool IsRepeated(unsigned char nCode)
{
    return nCode != BaseCode(nCode);
}

// Codes from 128 up have no place in the 16-byte bitmap; they are folded onto code - 128, which is
// also how the matcher tests a line's characters, so such a character in brackets matches itself.
void SetClassBit(unsigned char* pBits, unsigned char c)
{
    c &= 0x7f;
    pBits[c >> 3] |= static_cast<unsigned char>(1u << (c & 7));
}

class CCompiler {
public:
    CCompiler(const char* pszText, unsigned char* pOut, unsigned char* pEnd, char cDelimiter)
        : m_pText(pszText), m_pOut(pOut), m_pEnd(pEnd), m_cDelimiter(cDelimiter)
    {
    }

    unsigned char* Run();

private:
    bool Fits(std::size_t nBytes) const { return static_cast<std::size_t>(m_pEnd - m_pOut) >= nBytes; }
    bool EmitElement(unsigned char nCode, int nOperand);
    bool CompileCharacter(char c);
    bool CompileStar();
    bool CompileClass();
    bool ReadClassCharacter(char c, unsigned char& nValue);
    bool CompileEscape();
    bool CompileCount();
    bool ReadCountNumber(int& nValue);

    const char* m_pText;
    unsigned char* m_pOut;
    unsigned char* m_pEnd;
    char m_cDelimiter;
    unsigned char* m_pLast = nullptr; // the element a following '*' or \{ applies to
};

unsigned char* CCompiler::Run()
{
    for (;;) {
        if (m_pOut >= m_pEnd)
            return nullptr;
        const char c = *m_pText++;
        if (c == m_cDelimiter || c == '\n') {
            *m_pOut++ = RX_END;
            RegexPatternEnd = m_pText;
            return m_pOut;
        }
        if (c == '\0')
            return nullptr;
        if (!CompileCharacter(c))
            return nullptr;
    }
}

// Writes one element of one or two bytes (nOperand < 0: none) and makes it the last element.
bool CCompiler::EmitElement(unsigned char nCode, int nOperand)
{
    if (!Fits(nOperand < 0 ? 1 : 2))
        return false;
    m_pLast = m_pOut;
    *m_pOut++ = nCode;
    if (nOperand >= 0)
        *m_pOut++ = static_cast<unsigned char>(nOperand);
    return true;
}

bool CCompiler::CompileCharacter(char c)
{
    switch (c) {
    case '.':
        return EmitElement(RX_ANY, -1);
    case '*':
        return CompileStar();
    case '[':
        return CompileClass();
    case '\\':
        return CompileEscape();
    case '$':
        if (*m_pText == m_cDelimiter || *m_pText == '\n')
            return EmitElement(RX_END_OF_LINE, -1);
        return EmitElement(RX_CHAR, static_cast<unsigned char>(c));
    default:
        return EmitElement(RX_CHAR, static_cast<unsigned char>(c));
    }
}

// '*' with nothing to repeat (first element, right after \( or \)) is an ordinary character.
// A second '*' changes nothing; a '*' on a counted element has no code and is rejected.
bool CCompiler::CompileStar()
{
    if (m_pLast == nullptr || *m_pLast == RX_GROUP_OPEN || *m_pLast == RX_GROUP_CLOSE)
        return EmitElement(RX_CHAR, '*');
    const unsigned char nCode = *m_pLast;
    if (nCode == BaseCode(nCode) + RX_STAR)
        return true;
    if (IsRepeated(nCode) || nCode == RX_END_OF_LINE)
        return false;
    *m_pLast = static_cast<unsigned char>(nCode + RX_STAR);
    return true;
}

// One list character: '\n' is a newline, '\' before anything else is that character.
bool CCompiler::ReadClassCharacter(char c, unsigned char& nValue)
{
    if (c == '\\') {
        c = *m_pText++;
        if (c == 'n')
            c = '\n';
    }
    if (c == '\0' || c == '\n')
        return false;
    nValue = static_cast<unsigned char>(c);
    return true;
}

bool CCompiler::CompileClass()
{
    if (m_pEnd - m_pOut <= 1 + REGEX_CLASS_BYTES)
        return false;
    unsigned char* pElement = m_pOut;
    unsigned char* pBits = pElement + 1;
    pElement[0] = RX_CLASS;
    std::memset(pBits, 0, REGEX_CLASS_BYTES);
    char c = *m_pText++;
    const bool bNegate = c == '^';
    if (bNegate)
        c = *m_pText++;
    int nPrevious = -1; // the character a following '-' starts a range from
    for (bool bFirst = true;; bFirst = false, c = *m_pText++) {
        if (c == ']' && !bFirst)
            break;
        if (c == '-' && nPrevious >= 0 && *m_pText != ']') {
            unsigned char nTo = 0;
            if (!ReadClassCharacter(*m_pText++, nTo))
                return false;
            for (int n = nPrevious; n <= nTo; ++n)
                SetClassBit(pBits, static_cast<unsigned char>(n));
            nPrevious = nTo;
            continue;
        }
        unsigned char nValue = 0;
        if (!ReadClassCharacter(c, nValue))
            return false;
        SetClassBit(pBits, nValue);
        nPrevious = nValue;
    }
    if (bNegate) {
        for (int n = 0; n < REGEX_CLASS_BYTES; ++n)
            pBits[n] = static_cast<unsigned char>(~pBits[n]);
        pBits[0] &= 0xfe; // the end of the line never matches a class
    }
    m_pLast = pElement;
    m_pOut = pBits + REGEX_CLASS_BYTES;
    return true;
}

bool CCompiler::CompileEscape()
{
    const char c = *m_pText++;
    if (c == '\0' || c == '\n')
        return false;
    if (c == '(') {
        if (RegexGroupsOpened >= REGEX_MAX_GROUPS)
            return false;
        return EmitElement(RX_GROUP_OPEN, RegexGroupsOpened++);
    }
    if (c == ')') {
        // groups do not nest: this closing must pair with the only open group
        if (RegexGroupsClosed + 1 != RegexGroupsOpened)
            return false;
        return EmitElement(RX_GROUP_CLOSE, RegexGroupsClosed++);
    }
    if (c >= '1' && c <= '9') {
        if (c - '0' > RegexGroupsClosed)
            return false;
        return EmitElement(RX_BACKREF, c - '1');
    }
    if (c == '{')
        return m_pLast == nullptr ? EmitElement(RX_CHAR, '{') : CompileCount();
    if (c == 'n')
        return EmitElement(RX_CHAR, '\n');
    if (c == 't')
        return EmitElement(RX_CHAR, '\t');
    return EmitElement(RX_CHAR, static_cast<unsigned char>(c));
}

bool CCompiler::ReadCountNumber(int& nValue)
{
    if (*m_pText < '0' || *m_pText > '9')
        return false;
    nValue = 0;
    while (*m_pText >= '0' && *m_pText <= '9') {
        nValue = nValue * 10 + (*m_pText++ - '0');
        if (nValue >= REGEX_COUNT_LIMIT)
            return false;
    }
    return true;
}

// \{m\}, \{m,\} or \{m,n\} after a character, '.' or a class. Groups, back-references and
// elements that already carry '*' or a count have no counted code, so the pattern is rejected.
bool CCompiler::CompileCount()
{
    const unsigned char nCode = *m_pLast;
    const unsigned char nBase = BaseCode(nCode);
    if (IsRepeated(nCode) || (nBase != RX_CHAR && nBase != RX_ANY && nBase != RX_CLASS))
        return false;
    int nMin = 0;
    int nMax = 0;
    if (!ReadCountNumber(nMin))
        return false;
    char c = *m_pText++;
    if (c == ',') {
        if (*m_pText == '\\') {
            nMax = REGEX_UNBOUNDED;
        } else if (!ReadCountNumber(nMax)) {
            return false;
        }
        c = *m_pText++;
    } else {
        nMax = nMin;
    }
    if (c != '\\' || *m_pText++ != '}' || nMax < nMin || !Fits(2))
        return false;
    *m_pLast = static_cast<unsigned char>(nCode + RX_RANGE);
    *m_pOut++ = static_cast<unsigned char>(nMin);
    *m_pOut++ = static_cast<unsigned char>(nMax);
    return true;
}

} // namespace

unsigned char* RegexCompile(const char* pszPattern, unsigned char* pBuffer,
                            unsigned char* pBufferEnd, char cDelimiter)
{
    RegexPatternEnd = nullptr;
    if (pszPattern == nullptr || pBuffer == nullptr || pBufferEnd <= pBuffer)
        return nullptr;
    const char cFirst = pszPattern[0];
    if (cFirst == cDelimiter || cFirst == '\n') {
        if (pBuffer[0] == 0)
            return nullptr;
        RegexPatternEnd = pszPattern + 1;
        return pBuffer; // an empty pattern reuses the last one
    }
    RegexAnchored = cFirst == '^';
    RegexGroupsOpened = 0;
    RegexGroupsClosed = 0;
    CCompiler compiler(RegexAnchored ? pszPattern + 1 : pszPattern, pBuffer, pBufferEnd, cDelimiter);
    return compiler.Run();
}
