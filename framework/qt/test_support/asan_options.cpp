// Linked into every test that uses Qt widgets (corvane_qt_test): under the sanitizer build, the
// caches that fontconfig and the Qt libraries keep for the life of the process are not reported as
// leaks. Our own code stays checked, and tests without widgets keep the plain leak check.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libQt6\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libdbus\n"
           "leak:libxkbcommon\n"
           "leak:libfreetype\n";
}
