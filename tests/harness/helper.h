#pragma once
// Helpers: what a test runs in a process of its own (on a display, in a session or as a user of its own),
// written with GoogleTest's assertions. A helper is no test: it runs only when its program is started with
// helperArgument(name), which registers it and nothing else runs, so the list of tests shows tests alone.

#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace harness::helpers {

using namespace Qt::StringLiterals;

struct Helper {
    std::function<::testing::Test*()> make;
    const char* file;
    int line;
};

// Every helper of this program, by "Suite.Name".
inline std::map<std::string, Helper>& all() {
    static std::map<std::string, Helper> helpers;
    return helpers;
}

inline bool add(const char* name, std::function<::testing::Test*()> make, const char* file, int line) {
    all().emplace(name, Helper{std::move(make), file, line});
    return true;
}

// The argument of this program that runs helper `name` ("Suite.Name") in place of the tests.
inline QString helperArgument(const QString& name) {
    return u"--vasto-helper="_s + name;
}

} // namespace harness::helpers

// Like TEST, for a helper named "suite.name".
#define VASTO_HELPER(suite, name)                                                                            \
    class suite##_##name##_Helper : public ::testing::Test {                                                 \
    public:                                                                                                  \
        void TestBody() override;                                                                            \
    };                                                                                                       \
    [[maybe_unused]] const bool suite##_##name##_added = ::harness::helpers::add(                            \
        #suite "." #name, []() -> ::testing::Test* { return new suite##_##name##_Helper; }, __FILE__,        \
        __LINE__);                                                                                           \
    void suite##_##name##_Helper::TestBody()
