// The shared MIME database read as plain files: globs2 (weight:type:glob[:flags]) or the older
// globs (type:glob) for extensions, <type>.xml or packages/*.xml for descriptions. Only simple
// "*.ext" globs become extension keys; other globs name no extension. The parsed globs are kept
// while the glob files stay the same; descriptions are kept per set of folders.
#include "platform/mime_database.h"

#include "platform/atomic_file.h"
#include "platform/dos_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace platform {

namespace {

// Answers which type an extension has and how a type is described, from plain files in the folders
// MimeDirectories lists. Extension questions go through Globs, which merges the glob files of all
// folders into one CMimeGlobs and reuses it while GlobsCacheKey gives the same text. Descriptions
// go through LookupMimeComment, which on a cache miss has ReadMimeComment search the XML files.
// The folder list is worked out from the environment on each call and is part of both cache keys,
// so a changed variable leads to a different cache entry.
constexpr std::size_t MAX_MIME_FILE_BYTES = 64u << 20;

// The merged result of all folders. The set holds lower-cased names, also of types whose globs
// give no extension; the map's values keep the spelling of the file.
struct CMimeGlobs {
    std::map<std::string, std::string> m_mapTypeOf; // ".ext" -> type
    std::set<std::string> m_setTypes;
};

std::string EnvOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : fallback;
}

std::vector<std::string> SplitColons(const std::string& text)
{
    std::vector<std::string> parts;
    std::size_t pos = 0;
    // The <= lets an empty last field come out: "a:" gives "a" and "", and empty text gives one
    // empty field. Callers must therefore check for empty parts.
    while (pos <= text.size()) {
        std::size_t colon = text.find(':', pos);
        if (colon == std::string::npos)
            colon = text.size();
        parts.push_back(text.substr(pos, colon - pos));
        pos = colon + 1;
    }
    return parts;
}

// "*.ext" with no further wildcard gives ".ext"; anything else gives nothing.
bool ExtensionOfGlob(const std::string& glob, bool bCaseSensitive, std::string& extension)
{
    // The shortest glob accepted is three characters, such as "*.c"; "*." would leave a bare dot
    // as the key.
    if (glob.size() < 3 || glob[0] != '*' || glob[1] != '.')
        return false;
    // Only the star is dropped, so "*.tar.gz" gives ".tar.gz" and a compound extension stays one
    // key.
    std::string rest = glob.substr(1);
    if (rest.find_first_of("*?[]") != std::string::npos)
        return false;
    // A case-sensitive upper-case glob (*.C) must not take over the lower-case one.
    if (bCaseSensitive && AsciiLower(rest) != rest)
        return false;
    extension = AsciiLower(rest);
    return true;
}

void AddGlobLine(CMimeGlobs& globs, const std::string& line, bool bWeighted)
{
    if (line.empty() || line[0] == '#')
        return;
    std::vector<std::string> fields = SplitColons(line);
    std::size_t first = bWeighted ? 1 : 0;
    // A weighted line needs three fields, "50:text/plain:*.txt", and a plain one two,
    // "text/plain:*.txt". Shorter lines are skipped.
    if (fields.size() < first + 2 || fields[first].empty())
        return;
    const std::string& type = fields[first];
    bool bCaseSensitive = fields.size() > first + 2 && fields[first + 2].find("cs") != std::string::npos;
    // The type is recorded before its glob is judged, so IsKnownMimeType also finds types whose
    // globs are all of a kind that names no extension.
    globs.m_setTypes.insert(AsciiLower(type));
    std::string extension;
    // globs2 is sorted by weight, and earlier folders win, so the first type seen stays.
    if (ExtensionOfGlob(fields[first + 1], bCaseSensitive, extension))
        globs.m_mapTypeOf.emplace(extension, type);
}

void LoadGlobFile(CMimeGlobs& globs, const std::string& dir)
{
    std::string content;
    // The flag also tells AddGlobLine which field holds the type. The older file is tried only
    // when globs2 could not be read, so one folder never contributes both.
    bool bWeighted = ReadWholeFile(JoinPath(dir, "globs2"), content, MAX_MIME_FILE_BYTES);
    if (!bWeighted && !ReadWholeFile(JoinPath(dir, "globs"), content, MAX_MIME_FILE_BYTES))
        return;
    std::size_t pos = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string::npos)
            end = content.size();
        std::string line = content.substr(pos, end - pos);
        // A carriage return left on the line would become part of the extension, and ".txt" would
        // no longer be found.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        AddGlobLine(globs, line, bWeighted);
        pos = end + 1;
    }
}

// The folders and the stamp of each one's glob file, so an installed package is seen at once.
std::string GlobsCacheKey()
{
    std::string key;
    for (const std::string& dir : MimeDirectories()) {
        struct stat st;
        key += dir;
        for (const char* name : {"globs2", "globs"}) {
            // Size and modification time, down to the nanosecond, stand for the content. A missing
            // file adds nothing, so its later appearance changes the key as well.
            if (stat(JoinPath(dir, name).c_str(), &st) == 0)
                key += ":" + std::to_string(st.st_size) + ":" + std::to_string(st.st_mtim.tv_sec) + "." +
                       std::to_string(st.st_mtim.tv_nsec);
        }
        key += '\n';
    }
    return key;
}

// Callers get shared ownership, so the globs they hold stay valid even when a later call empties
// the cache.
std::shared_ptr<const CMimeGlobs> Globs()
{
    constexpr std::size_t MAX_CACHED_GLOBS = 8;
    static std::map<std::string, std::shared_ptr<const CMimeGlobs>> cache;
    std::string key = GlobsCacheKey();
    auto found = cache.find(key);
    if (found != cache.end())
        return found->second;
    auto pGlobs = std::make_shared<CMimeGlobs>();
    // Folder order decides conflicts: AddGlobLine never overwrites an extension, so the first
    // folder to name it wins.
    for (const std::string& dir : MimeDirectories())
        LoadGlobFile(*pGlobs, dir);
    if (cache.size() >= MAX_CACHED_GLOBS)
        cache.clear();
    cache.emplace(key, pGlobs);
    return pGlobs;
}

// Decodes in a single pass, so decoded text is not decoded again: "&amp;lt;" gives "&lt;", not
// "<". Anything but the five named entities, numeric references included, is copied unchanged.
std::string DecodeXmlText(const std::string& text)
{
    static const std::pair<const char*, char> entities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string decoded;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool bEntity = false;
        for (const auto& [name, c] : entities) {
            std::string_view entity(name);
            if (text.compare(i, entity.size(), entity) == 0) {
                decoded += c;
                // Skips all but the last character of the entity; the loop's own increment skips
                // that one.
                i += entity.size() - 1;
                bEntity = true;
                break;
            }
        }
        if (!bEntity)
            decoded += text[i];
    }
    return decoded;
}

// The first <comment> without a language attribute in [begin, end) of the XML text.
bool FindPlainComment(const std::string& xml, std::size_t begin, std::size_t end, std::string& comment)
{
    // The closing bracket belongs to the search text, so a tag with an attribute, such as
    // xml:lang, does not match.
    const std::string open = "<comment>";
    std::size_t at = xml.find(open, begin);
    if (at == std::string::npos || at >= end)
        return false;
    std::size_t textBegin = at + open.size();
    std::size_t close = xml.find("</comment>", textBegin);
    if (close == std::string::npos || close > end)
        return false;
    comment = DecodeXmlText(xml.substr(textBegin, close - textBegin));
    return true;
}

bool CommentFromPackage(const std::string& xml, const std::string& type, std::string& comment)
{
    // The quotes make the match exact: text/x-c is not found inside type="text/x-csrc". The case
    // must match too, so the caller passes the lower-cased name.
    std::string marker = "type=\"" + type + "\"";
    std::size_t pos = 0;
    while ((pos = xml.find(marker, pos)) != std::string::npos) {
        // The same attribute can stand in other elements, such as an alias or a parent type, so
        // the search steps back to the tag's start and accepts only mime-type.
        std::size_t tagStart = xml.rfind('<', pos);
        if (tagStart != std::string::npos && xml.compare(tagStart, 10, "<mime-type") == 0) {
            std::size_t end = xml.find("</mime-type>", pos);
            // The element's end bounds the search, so a type without a plain comment does not
            // borrow the next type's. The first matching element settles the answer for this file.
            return FindPlainComment(xml, pos, end == std::string::npos ? xml.size() : end, comment);
        }
        pos += marker.size();
    }
    return false;
}

bool CommentFromPackages(const std::string& dir, const std::string& type, std::string& comment)
{
    std::string packages = JoinPath(dir, "packages");
    std::unique_ptr<DIR, int (*)(DIR*)> pDir(opendir(packages.c_str()), &closedir);
    if (!pDir)
        return false;
    std::vector<std::string> names;
    while (dirent* pEntry = readdir(pDir.get())) {
        std::string name = pEntry->d_name;
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".xml") == 0)
            names.push_back(name);
    }
    // readdir gives no fixed order; sorting makes the same package win on every run when several
    // describe the type.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string xml;
        if (ReadWholeFile(JoinPath(packages, name), xml, MAX_MIME_FILE_BYTES) && CommentFromPackage(xml, type, comment))
            return true;
    }
    return false;
}

// Accepts exactly one slash with text on both sides, so "text/plain" passes while "text/", "a/b/c"
// and "a/.." do not. The name becomes part of a file path and of a quoted search text in the
// package XML, hence the refusal of backslashes, quotes and markup characters.
bool IsSafeTypeName(const std::string& type)
{
    std::size_t slash = type.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 == type.size())
        return false;
    if (type.find('/', slash + 1) != std::string::npos || type.find("..") != std::string::npos)
        return false;
    return type.find_first_of("\\\"<>&") == std::string::npos;
}

bool ReadMimeComment(const std::string& lowered, std::string& comment)
{
    // Per-type files are tried in every folder before any package file is opened. They are small,
    // while a package file has to be searched whole, so a later folder's per-type file beats an
    // earlier folder's package.
    for (const std::string& dir : MimeDirectories()) {
        std::string xml;
        if (ReadWholeFile(JoinPath(dir, lowered + ".xml"), xml, MAX_MIME_FILE_BYTES) &&
            FindPlainComment(xml, 0, xml.size(), comment))
            return true;
    }
    for (const std::string& dir : MimeDirectories()) {
        if (CommentFromPackages(dir, lowered, comment))
            return true;
    }
    return false;
}

} // namespace

std::vector<std::string> MimeDirectories()
{
    // Set but empty differs from unset here: empty gives no folders at all, which turns every
    // lookup into a miss.
    if (const char* own = std::getenv("CORVANE_MIME_DIR"))
        return *own == '\0' ? std::vector<std::string>{} : std::vector<std::string>{own};
    std::vector<std::string> dirs;
    const char* home = std::getenv("HOME");
    std::string dataHome = EnvOr("XDG_DATA_HOME", "");
    // HOME counts only when XDG_DATA_HOME is unset or empty. Without either, the list starts with
    // the system folders.
    if (dataHome.empty() && home != nullptr && *home != '\0')
        dataHome = JoinPath(home, ".local/share");
    if (!dataHome.empty())
        dirs.push_back(JoinPath(dataHome, "mime"));
    for (const std::string& dir : SplitColons(EnvOr("XDG_DATA_DIRS", "/usr/local/share:/usr/share"))) {
        if (!dir.empty())
            dirs.push_back(JoinPath(dir, "mime"));
    }
    return dirs;
}

bool LookupMimeType(const std::string& extension, std::string& type)
{
    // The local pointer keeps the map alive while the iterator is in use. The extension must carry
    // its dot: ".TXT" is found as ".txt", "TXT" is not. On a miss the output is left alone.
    std::shared_ptr<const CMimeGlobs> pGlobs = Globs();
    auto found = pGlobs->m_mapTypeOf.find(AsciiLower(extension));
    if (found == pGlobs->m_mapTypeOf.end())
        return false;
    type = found->second;
    return true;
}

// Descriptions are remembered per set of folders and type: without the per-type files every
// lookup would parse the multi-megabyte package file again. The cache is bounded.
bool LookupMimeComment(const std::string& type, std::string& comment)
{
    // The type comes from outside (a key path), so it may only name a file inside a mime folder.
    if (!IsSafeTypeName(type))
        return false;
    constexpr std::size_t MAX_CACHED_COMMENTS = 4096;
    static std::map<std::string, std::pair<bool, std::string>> cache;
    std::string lowered = AsciiLower(type);
    std::string key;
    // The key holds folder names but no file stamps, so a description changed on disk is not
    // noticed while its entry stays cached.
    for (const std::string& dir : MimeDirectories())
        key += dir + '\n';
    key += lowered;
    auto found = cache.find(key);
    if (found == cache.end()) {
        if (cache.size() >= MAX_CACHED_COMMENTS)
            cache.clear();
        std::string text;
        // Misses are stored too, with a false flag, so asking again for an unknown type does not
        // repeat the search through the packages.
        bool bFound = ReadMimeComment(lowered, text);
        found = cache.emplace(key, std::make_pair(bFound, text)).first;
    }
    if (found->second.first)
        comment = found->second.second;
    return found->second.first;
}

bool IsKnownMimeType(const std::string& type)
{
    if (!IsSafeTypeName(type))
        return false;
    // The globs are the cheaper test and are usually parsed already. The description search below
    // catches types that have no glob line.
    if (Globs()->m_setTypes.count(AsciiLower(type)) != 0)
        return true;
    std::string comment;
    return LookupMimeComment(type, comment);
}

std::vector<std::string> MimeExtensions()
{
    std::vector<std::string> extensions;
    std::shared_ptr<const CMimeGlobs> pGlobs = Globs();
    // The map iterates in key order and its keys were lower-cased on entry, so the list needs no
    // sorting of its own.
    for (const auto& [extension, type] : pGlobs->m_mapTypeOf)
        extensions.push_back(extension);
    return extensions;
}

} // namespace platform
