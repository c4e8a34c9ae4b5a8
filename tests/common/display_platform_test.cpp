// Which display the programs' windows go to on a Wayland session.

#include "common/display_platform.h"

#include <gtest/gtest.h>

namespace {

// The answer is true when three things hold together: a sign of Wayland (WAYLAND_DISPLAY, or
// XDG_SESSION_TYPE saying so), a DISPLAY to reach X through, and no QT_QPA_PLATFORM set by the
// user. An empty value counts as unset for each variable tried that way.
TEST(DisplayPlatform, AWaylandSessionWithXRunsThroughXWaylandUnlessTheUserChose) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, const char*>> environment;
        bool xwayland;
    } cases[] = {
        {"a Wayland session with X", {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}}, true},
        {"told by the session type", {{"XDG_SESSION_TYPE", "wayland"}, {"DISPLAY", ":1"}}, true},
        {"a Wayland session without X", {{"WAYLAND_DISPLAY", "wayland-0"}}, false},
        {"an X session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}}, false},
        {"the user chose Wayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "wayland"}},
         false},
        {"the user chose X",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}},
         false},
        {"empty values count as unset", {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}}, false},
        {"an empty choice is none",
         {{"WAYLAND_DISPLAY", "w"}, {"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", ""}},
         true},
    };
    for (const auto& c : cases) {
        // Starts out empty rather than as a copy of the system's, so the session the tests run in
        // cannot sway a case.
        QProcessEnvironment env;
        for (const auto& [name, value] : c.environment)
            env.insert(QString::fromLatin1(name), QString::fromLatin1(value));
        EXPECT_EQ(common::runsThroughXWayland(env), c.xwayland) << c.what;
    }
}

// The choice goes to the application object alone: the environment that started programs inherit
// is left as it was.
TEST(DisplayPlatform, TheChoiceIsAnArgumentOfTheApplicationAlone) {
    // This test changes the real process environment, so the old values are kept for the restore
    // at the end.
    const QByteArray savedWayland = qgetenv("WAYLAND_DISPLAY"), savedDisplay = qgetenv("DISPLAY"),
                     savedPlatform = qgetenv("QT_QPA_PLATFORM");
    char name[] = "Vasto1.exe", option[] = "--x";
    char* argv[] = {name, option, nullptr};
    qputenv("WAYLAND_DISPLAY", "wayland-9");
    qputenv("DISPLAY", ":9");
    qunsetenv("QT_QPA_PLATFORM");
    {
        common::ApplicationArguments arguments(2, argv);
        // Two arguments become four: the platform option and its value go in right behind the
        // program's name, ahead of the user's own options. The list still ends in a null pointer,
        // at index 4.
        ASSERT_EQ(arguments.argc, 4);
        const std::vector<std::string> made(arguments.argv(), arguments.argv() + arguments.argc);
        EXPECT_EQ(made, (std::vector<std::string>{"Vasto1.exe", "-platform", "xcb", "--x"}));
        EXPECT_EQ(arguments.argv()[4], nullptr);
        EXPECT_FALSE(qEnvironmentVariableIsSet("QT_QPA_PLATFORM"));
    }
    // With a platform chosen by the user the arguments pass through unchanged, still two.
    qputenv("QT_QPA_PLATFORM", "wayland");
    {
        common::ApplicationArguments arguments(2, argv);
        ASSERT_EQ(arguments.argc, 2);
        EXPECT_STREQ(arguments.argv()[1], "--x");
    }
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing; testing for null keeps the two apart, so an unset variable does not come back as an
    // empty one.
    const auto restore = [](const char* variable, const QByteArray& value) {
        value.isNull() ? qunsetenv(variable) : qputenv(variable, value);
    };
    restore("WAYLAND_DISPLAY", savedWayland);
    restore("DISPLAY", savedDisplay);
    restore("QT_QPA_PLATFORM", savedPlatform);
}

} // namespace
