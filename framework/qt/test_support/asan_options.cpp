// Linked into every test that uses Qt widgets: under AddressSanitizer, no leak check, because Qt
// and fontconfig keep their caches for the life of the process. Other tests keep leak detection.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}
