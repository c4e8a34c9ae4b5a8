#pragma once
// The one error type of the platform: a classic toolkit error number and its text.

#include <QString>
#include <stdexcept>

namespace platform {

// The classic numbers that the windows test for.
namespace err {
inline constexpr int InvalidCall = 5;
inline constexpr int OutOfMemory = 7;
inline constexpr int FileNotFound = 53;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PathFileAccess = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int InvalidPropertyValue = 380;
inline constexpr int ReadOnlyText = 383;
inline constexpr int InvalidPicture = 481;
inline constexpr int ClipboardUnavailable = 521;
} // namespace err

class PlatformError : public std::runtime_error {
public:
    PlatformError(int number, const QString& text);

    int number() const { return number_; }
    QString text() const { return text_; }

private:
    int number_;
    QString text_;
};

// The classic text for an error number ("File not found" for 53).
QString standardErrorText(int number);

// One step of a handler that runs with errors ignored: a step that fails is skipped.
template <class Step> void skipOnError(Step&& step) {
    try {
        step();
    } catch (const PlatformError&) {
    }
}

} // namespace platform
