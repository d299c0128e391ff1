/*
 * Picks the longest run of words that names an existing file from the first line of a text that
 * holds one. Runs are tried as written and then without a closing colon or surrounding quotes, so
 * names with blanks in them are found. Whether a name exists is left to the caller's function,
 * which may be called many times.
 */
#include "companions/viewer/view_name.h"

#include <sys/stat.h>

#include <vector>

namespace viewer {

namespace {

// Limits a line to 64 * 65 / 2 = 2080 runs; words after the 64th are ignored.
constexpr std::size_t MAX_WORDS = 64;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        // CR LF yields an extra empty line, which has no words and so changes nothing.
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    lines.push_back(line);
    return lines;
}

std::vector<std::string> CandidatesOf(std::string text)
{
    std::vector<std::string> out{text};
    if (text.size() > 1 && text.back() == ':')
        out.push_back(text.substr(0, text.size() - 1));
    if (text.size() > 2 && text.front() == '"' && text.back() == '"')
        out.push_back(text.substr(1, text.size() - 2));
    return out;
}

} // namespace

std::string FindNamedFile(const std::string& text, const std::function<bool(const std::string&)>& exists)
{
    std::string best;
    for (const std::string& line : LinesOf(text)) {
        // Positions are kept, not copies, so that a run keeps the exact blanks between its words.
        std::vector<std::pair<std::size_t, std::size_t>> words; // [begin, end) of each word
        for (std::size_t i = 0; i < line.size() && words.size() < MAX_WORDS;) {
            while (i < line.size() && IsBlank(line[i]))
                ++i;
            std::size_t nBegin = i;
            while (i < line.size() && !IsBlank(line[i]))
                ++i;
            if (i > nBegin)
                words.emplace_back(nBegin, i);
        }
        for (std::size_t first = 0; first < words.size(); ++first) {
            for (std::size_t last = words.size(); last-- > first;) {
                std::string run = line.substr(words[first].first, words[last].second - words[first].first);
                // Runs from this first word only get shorter from here on, so none could beat
                // best.
                if (run.size() < best.size())
                    break;
                for (const std::string& candidate : CandidatesOf(run)) {
                    // On equal length the later candidate replaces the earlier one.
                    if (candidate.size() >= best.size() && exists(candidate)) {
                        best = candidate;
                        break;
                    }
                }
            }
        }
        if (!best.empty())
            return best;
    }
    return best;
}

bool IsViewableFile(const std::string& path)
{
    struct stat st;
    // stat follows symbolic links, so a link to a directory is refused like the directory itself.
    return !path.empty() && stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

} // namespace viewer
