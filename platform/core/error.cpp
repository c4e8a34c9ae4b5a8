/*
 * Pairs an error number with its message: the exception keeps the text twice, as UTF-8 for what()
 * and as a QString for text(), and a number without its own case, such as 52, gets the general
 * message.
 */
#include "platform/core/error.h"

using namespace Qt::StringLiterals;

namespace platform {

PlatformError::PlatformError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), number_(number), text_(text) {}

QString standardErrorText(int number) {
    switch (number) {
    case err::OutOfMemory:
        return u"Out of memory"_s;
    case err::FileNotFound:
        return u"File not found"_s;
    case err::DeviceUnavailable:
        return u"Device unavailable"_s;
    case err::PathFileAccess:
        return u"Path/File access error"_s;
    case err::PathNotFound:
        return u"Path not found"_s;
    case err::InvalidPicture:
        return u"Invalid picture"_s;
    default:
        return u"Application-defined or object-defined error"_s;
    }
}

} // namespace platform
