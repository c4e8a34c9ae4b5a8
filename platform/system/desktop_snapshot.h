#pragma once
// A picture of the whole desktop, every screen in its place (the virtual desktop), at the size the
// windows measure it in. On a Wayland session it comes from the desktop portal's Screenshot call,
// since an X grab there shows nothing; elsewhere the X screen is read.

#include <QColor>
#include <QImage>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>

namespace platform::system {

struct Snapshot {
    // The desktop at its size; after a failure a plain background of that size.
    QImage image;
    // Empty when the picture is of the desktop; else why it could not be taken, in a few words.
    QString failure;
};

// The plain background that stands for a desktop that could not be pictured.
inline constexpr QRgb PlainDesktop = 0xFF008080;

// Whether the programs run in a Wayland session (natively or through XWayland): programs of this
// environment, or of this process's.
bool waylandSession(const QProcessEnvironment& environment);
bool waylandSession();

// The virtual desktop's picture. The program's own windows must be hidden first; on a Wayland
// session this waits for the portal's answer, running no user input meanwhile: as long as the
// portal's request stays open (the user is answering its dialog), and at most timeoutMs for a portal
// that opens none.
Snapshot takeDesktopSnapshot(int timeoutMs = 60000);

// Whether a picture of one colour shows nothing: so where it came through XWayland or the portal (a
// grab there is black). On an X11 desktop it is a desktop of one colour.
enum class OneColour { IsAFailure, IsADesktop };

// What a taken picture is worth as a snapshot of a desktop of `size`: one of a single colour is as
// `oneColour` says; one larger in the same proportions (a screen of more pixels than the windows
// count) is scaled to the size; one of other proportions lies at the origin.
Snapshot checkSnapshot(const QImage& picture, QSize size, OneColour oneColour = OneColour::IsAFailure);
// The failure itself: the plain background of that size, and why.
Snapshot failedSnapshot(QSize size, const QString& why);

} // namespace platform::system
