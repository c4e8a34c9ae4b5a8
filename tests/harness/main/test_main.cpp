// The test programs' main: GoogleTest's, and with --vasto-helper=Suite.Name the one helper of that name
// alone (see helper.h).

#include "tests/harness/helper.h"

#include <cstdio>
#include <cstring>

// Runs the program's tests or, given the helper flag, registers that one helper with GoogleTest
// and narrows the filter to it. A name that was never added, or has no dot, ends the program with
// 2 before anything runs.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    constexpr const char* flag = "--vasto-helper=";
    std::string helper;
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], flag, std::strlen(flag)) == 0) helper = argv[i] + std::strlen(flag);
    if (!helper.empty()) {
        const auto found = harness::helpers::all().find(helper);
        const std::size_t dot = helper.find('.');
        if (found == harness::helpers::all().end() || dot == std::string::npos) {
            std::fprintf(stderr, "%s: no helper %s\n", argv[0], helper.c_str());
            return 2;
        }
        // The name is cut at its first dot, so "Session.Start" registers suite "Session" and test
        // "Start".
        static const std::string suite = helper.substr(0, dot), name = helper.substr(dot + 1);
        ::testing::RegisterTest(suite.c_str(), name.c_str(), nullptr, nullptr, found->second.file,
                                found->second.line, found->second.make);
        GTEST_FLAG_SET(filter, helper);
    }
    return RUN_ALL_TESTS();
}
