// Reading scripts, and the escaping of transcript texts.
#include "framework/script/script_backend.h"

#include <array>
#include <climits>
#include <cstring>

namespace {

// What the rest of a line holds for each verb.
enum ArgumentKind { ARGS_NONE, ARGS_ID, ARGS_ID_TEXT, ARGS_ID_CHECK, ARGS_ANSWER, ARGS_FILE,
                    ARGS_TEXT, ARGS_LINES };

struct CVerbEntry {
    const char* pszName;
    ScriptVerb nVerb;
    ArgumentKind nArgs;
};

// ParseLine finds the first word of a line here and passes the rest to ParseArguments under the
// kind listed. A new verb needs a row, and a new case there only when its arguments have a new
// shape. Names match exactly, case included.
const CVerbEntry kVerbs[] = {
    {"dialog", VERB_DIALOG, ARGS_ID},        {"set", VERB_SET, ARGS_ID_TEXT},
    {"check", VERB_CHECK, ARGS_ID_CHECK},    {"radio", VERB_RADIO, ARGS_ID},
    {"pick", VERB_PICK, ARGS_ID_TEXT},       {"dblclick", VERB_DBLCLICK, ARGS_ID_TEXT},
    {"click", VERB_CLICK, ARGS_ID},          {"answer", VERB_ANSWER, ARGS_ANSWER},
    {"file", VERB_FILE, ARGS_FILE},          {"menu", VERB_MENU, ARGS_ID},
    {"selecttext", VERB_SELECTTEXT, ARGS_TEXT}, {"selectlines", VERB_SELECTLINES, ARGS_LINES},
    {"show", VERB_SHOW, ARGS_NONE},          {"close", VERB_CLOSE, ARGS_NONE},
};

const struct {
    const char* pszName;
    ScriptAnswer nAnswer;
} kAnswers[] = {{"ok", SCRIPT_OK}, {"yes", SCRIPT_YES}, {"no", SCRIPT_NO}, {"cancel", SCRIPT_CANCEL}};

std::string TrimBlanks(const std::string& text)
{
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return {};
    std::size_t end = text.find_last_not_of(" \t");
    return text.substr(start, end - start + 1);
}

// A non-negative decimal number that fits an int.
bool ParseNumber(const std::string& text, int& value)
{
    // Ten digits cover a 32-bit INT_MAX, 2147483647, and cannot overflow the long long, so the
    // range check can wait until after the loop. Zero padding beyond ten digits is refused too.
    // value is written only on success.
    if (text.empty() || text.size() > 10)
        return false;
    long long result = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        result = result * 10 + (c - '0');
    }
    if (result > INT_MAX)
        return false;
    value = static_cast<int>(result);
    return true;
}

// The first blank-separated word of text; rest is what follows the one blank after it.
void SplitWord(const std::string& text, std::string& word, std::string& rest)
{
    std::size_t blank = text.find(' ');
    word = text.substr(0, blank);
    // rest may be the same string as text, as in the selectlines loop: the blank is found and word
    // copied before rest is assigned. Without a blank, word is the whole text.
    rest = blank == std::string::npos ? std::string() : text.substr(blank + 1);
}

bool ParseArguments(ArgumentKind nArgs, const std::string& rest, CScriptAction& action)
{
    std::string word, text;
    switch (nArgs) {
    case ARGS_NONE:
        return TrimBlanks(rest).empty();
    case ARGS_ID:
        return ParseNumber(TrimBlanks(rest), action.nId);
    case ARGS_ID_TEXT:
        // The text is not trimmed, so blanks beyond the separating one belong to it: "12  a" gives
        // id 12 and text " a". With nothing after the id the text is empty, which is accepted.
        SplitWord(rest, word, action.strText);
        return ParseNumber(word, action.nId);
    case ARGS_ID_CHECK:
        SplitWord(TrimBlanks(rest), word, text);
        text = TrimBlanks(text);
        action.nValue = text == "1" ? 1 : 0;
        return ParseNumber(word, action.nId) && (text == "0" || text == "1");
    case ARGS_ANSWER:
        for (const auto& answer : kAnswers) {
            if (TrimBlanks(rest) == answer.pszName) {
                action.nValue = answer.nAnswer;
                return true;
            }
        }
        return false;
    case ARGS_FILE:
        // Only the exact word cancels; "cancel" with a trailing blank is taken as a path.
        action.nValue = rest == "cancel" ? 1 : 0;
        action.strText = rest;
        return !rest.empty();
    case ARGS_TEXT:
        action.strText = UnescapeScriptText(rest);
        return true;
    case ARGS_LINES:
        text = TrimBlanks(rest);
        // Trimming on each round lets several blanks separate numbers: "3   7" gives 3, then 7. An
        // empty list is accepted.
        while (!text.empty()) {
            SplitWord(text, word, text);
            int line = 0;
            if (!ParseNumber(word, line))
                return false;
            action.lines.push_back(line);
            text = TrimBlanks(text);
        }
        return true;
    }
    return false;
}

bool ParseLine(const std::string& line, int nLine, CScriptAction& action, std::string& error)
{
    std::string verb, rest;
    SplitWord(line, verb, rest);
    for (const CVerbEntry& entry : kVerbs) {
        if (verb != entry.pszName)
            continue;
        action = CScriptAction{};
        action.nVerb = entry.nVerb;
        action.nLine = nLine;
        if (ParseArguments(entry.nArgs, rest, action))
            return true;
        error = "line " + std::to_string(nLine) + ": cannot read the action \"" + line + "\"";
        return false;
    }
    error = "line " + std::to_string(nLine) + ": unknown action \"" + verb + "\"";
    return false;
}

} // namespace

bool ParseScript(const std::string& text, std::vector<CScriptAction>& actions, std::string& error)
{
    actions.clear();
    std::size_t start = 0;
    int nLine = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // Blank and comment lines count too, so that the numbers in errors match the script as an
        // editor shows it.
        ++nLine;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // A # marks a comment only in the first column. An indented line, comment or action,
        // reaches ParseLine with an empty first word and is refused as unknown. The blank test
        // comes first so that line[0] exists.
        if (TrimBlanks(line).empty() || line[0] == '#')
            continue;
        CScriptAction action;
        // Reading stops at the first bad line, and the actions before it stay in the vector, so
        // the result must be checked before they are used.
        if (!ParseLine(line, nLine, action, error))
            return false;
        actions.push_back(std::move(action));
    }
    return true;
}

// out and text must be different strings, because appending to out can move the bytes being read.
void AppendTranscriptText(std::string& out, const std::string& text)
{
    // Runs without a byte to escape are appended whole: a view's text is mostly such runs.
    static const auto kEscaped = [] {
        // An entry of 0 means the byte is copied as it is; any other value is the character
        // written after the backslash. The index is cast to unsigned char because a plain char may
        // be signed, and bytes from 0x80 up would then index below the table.
        std::array<char, 256> table {};
        table[static_cast<unsigned char>('\r')] = 'r';
        table[static_cast<unsigned char>('\n')] = 'n';
        table[static_cast<unsigned char>('\t')] = 't';
        table[static_cast<unsigned char>('\\')] = '\\';
        return table;
    }();
    out.reserve(out.size() + text.size());
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* run = p;
        while (p < end && kEscaped[static_cast<unsigned char>(*p)] == 0)
            ++p;
        out.append(run, p);
        // Without this stop, a text that ends in an ordinary run would gain a backslash and a NUL.
        if (p == end)
            break;
        const char escaped[2] = {'\\', kEscaped[static_cast<unsigned char>(*p)]};
        out.append(escaped, 2);
        ++p;
    }
}

std::string EscapeTranscriptText(const std::string& text)
{
    std::string result;
    AppendTranscriptText(result, text);
    return result;
}

std::string UnescapeScriptText(const std::string& text)
{
    std::string result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const char* decoded = nullptr;
        if (text[i] == '\\') {
            static const char kFrom[] = "rnt\\";
            static const char* const kTo[] = {"\r", "\n", "\t", "\\"};
            // strchr also finds the terminating NUL of kFrom, so a backslash at the very end must
            // be kept out: the hit would be at index 4, past the last entry of kTo.
            const char* hit = next != '\0' ? std::strchr(kFrom, next) : nullptr;
            if (hit != nullptr)
                decoded = kTo[hit - kFrom];
        }
        if (decoded != nullptr) {
            result += decoded;
            // Skips the second character of the pair, so that two backslashes followed by n become
            // one backslash and an n, not a backslash and a line feed.
            ++i;
        } else {
            result += text[i];
        }
    }
    return result;
}
