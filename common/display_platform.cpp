#include "common/display_platform.h"

#include "platform/system/desktop_snapshot.h"

namespace common {

bool runsThroughXWayland(const QProcessEnvironment& environment) {
    const auto set = [&](const char* name) { return !environment.value(QLatin1String(name)).isEmpty(); };
    return platform::system::waylandSession(environment) && set("DISPLAY") && !set("QT_QPA_PLATFORM");
}

ApplicationArguments::ApplicationArguments(int count, char** values) {
    for (int i = 0; i < count; ++i)
        arguments_.emplace_back(values[i]);
    // Given on the command line rather than in the environment, so that programs started from here
    // (a paint program, the file manager) are not sent to XWayland too.
    // Only the variables runsThroughXWayland reads: a copy of the whole environment costs a start
    // more than the rest of this choice.
    QProcessEnvironment environment;
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_SESSION_TYPE", "DISPLAY", "QT_QPA_PLATFORM"})
        if (qEnvironmentVariableIsSet(name))
            environment.insert(QLatin1String(name), qEnvironmentVariable(name));
    if (runsThroughXWayland(environment))
        arguments_.insert(arguments_.begin() + (arguments_.empty() ? 0 : 1), {"-platform", "xcb"});
    for (QByteArray& a : arguments_)
        pointers_.push_back(a.data());
    argc = int(arguments_.size());
    pointers_.push_back(nullptr);
}

} // namespace common
