#include "platform/core/error.h"

namespace platform {

PlatformError::PlatformError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), number_(number), text_(text) {}

QString standardErrorText(int number) {
    switch (number) {
    case err::FileNotFound: return QStringLiteral("File not found");
    case err::DeviceUnavailable: return QStringLiteral("Device unavailable");
    case err::PathFileAccess: return QStringLiteral("Path/File access error");
    case err::PathNotFound: return QStringLiteral("Path not found");
    case err::InvalidPicture: return QStringLiteral("Invalid picture");
    default: return QStringLiteral("Application-defined or object-defined error");
    }
}

} // namespace platform
