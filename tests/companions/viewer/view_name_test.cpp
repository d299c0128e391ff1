// The file a viewer's command line names: a name, or a report line with counts before the name.
#include <gtest/gtest.h>

#include <set>

#include "companions/viewer/view_name.h"

namespace {

TEST(ViewNameTest, Table)
{
    const std::set<std::string> files = {"a.txt", "my file.txt", "2", "/tmp/ovAB12cd", "b.c"};
    auto exists = [&](const std::string& name) { return files.count(name) > 0; };
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "a.txt"},
        {"2 4 21 a.txt", "a.txt"},                         // wc's line, counts first
        {"       2        4       21    a.txt\r\n", "a.txt"}, // as selected, with its line end
        {"12 my file.txt", "my file.txt"},                 // blanks inside a name
        {"a.txt: ASCII text", "a.txt"},                    // file's report
        {"\"my file.txt\"", "my file.txt"},
        {"/tmp/ovAB12cd", "/tmp/ovAB12cd"},
        {"nothing here\r\n 1 b.c", "b.c"},                // the second line holds it
        {"2 4", "2"},
        {"missing.txt", ""},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(viewer::FindNamedFile(text, exists), expected) << text;
}

} // namespace
