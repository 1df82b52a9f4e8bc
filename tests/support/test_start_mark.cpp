// Wine can fail to start a program at all (its loader or its server, not the
// program), which looks to ctest like a test program that failed. The test
// runner tells the two apart by a mark this file leaves before main runs:
// when ORVICEL_TEST_START_MARK names a file, it is created first of all.
#include <cstdio>
#include <cstdlib>

namespace {

bool leaveStartMark() {
    const char* path = std::getenv("ORVICEL_TEST_START_MARK");
    if (path == nullptr || *path == '\0') return false;
    std::FILE* mark = std::fopen(path, "wb");
    if (mark == nullptr) return false;
    std::fclose(mark);
    return true;
}

[[maybe_unused]] const bool startMarked = leaveStartMark();

}  // namespace
