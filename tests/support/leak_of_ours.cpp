// Leaks one block from our own code and ends normally: under the leak check, with the project's
// suppressions of system libraries in effect, the run must still fail (see check_lsan_suppressions.sh).
#include <cstdio>

namespace {

int* volatile g_kept = nullptr;

}  // namespace

int main()
{
    g_kept = new int[64];
    g_kept[0] = 1;
    g_kept = nullptr;  // the only pointer to the block is gone: a leak of ours
    std::puts("leaked 256 bytes");
    return 0;
}
