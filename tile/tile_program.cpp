#include "tile/tile_program.h"

#include "platform/core/error.h"
#include "platform/files/host_paths.h"
#include "platform/pictures/loader.h"
#include "tile/tile_window.h"

#include <algorithm>
#include <cstdint>

namespace tile {

namespace {

// A change shows this soon after it is seen; the settings are read once more this long after the last
// change, well inside the second within which a change must show.
constexpr int SoonMs = 100, SettledMs = 600;

// Plain comparisons, not regular expressions: an idle tile carries no pattern engine in its memory.
bool isWholeNumber(QStringView text) {
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) text = text.mid(1);
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

int slotOfProgramName(const QString& fileName) {
    // "Vasto1.exe" .. "Vasto4.exe", in any case.
    if (fileName.size() != 10 || !fileName.startsWith(u"vasto"_s, Qt::CaseInsensitive) ||
        !fileName.endsWith(u".exe"_s, Qt::CaseInsensitive))
        return 0;
    const QChar digit = fileName[5];
    return digit >= u'1' && digit <= u'4' ? digit.digitValue() : 0;
}

TileProgram::TileProgram(forms::Desktop& desktop, platform::files::Files& files,
                         platform::settings::Store& store, int slot, QString installFolder)
    : desktop(desktop), files(files), store(store), slot(slot), installFolder(std::move(installFolder)),
      tile([this] { return std::make_unique<frmTile>(*this); }) {
    soon_.setSingleShot(true);
    soon_.setInterval(SoonMs);
    settled_.setSingleShot(true);
    settled_.setInterval(SettledMs);
    soon_.onTimer = [this] { readAgain(); };
    settled_.onTimer = [this] { readAgain(); };
}

TileProgram::~TileProgram() {
    desktop.onScreensChanged = nullptr;
}

void TileProgram::start() {
    // The tile works in its install folder, wherever it was started from (at log-on, the home
    // folder): what it starts, Support among them, starts there, beside the prepared images.
    // A folder that cannot be entered leaves the tile where it was started.
    platform::skipOnError([this] {
        files.chDir(installFolder);
        if (installFolder.size() >= 2 && installFolder[1] == QLatin1Char(':'))
            files.chDrive(installFolder[0]);
    });
    desktop.dispatch([this] {
        frmTile& form = tile();
        if (desktop.ended()) return;
        desktop.show(form);
        if (follow) startFollowing();
        tellOnceWhereNothingStaysBelow();
    });
}

// The tile hears of every write to the store, of its picture's file and of the screens, and reads its
// keys only then: an idle tile does not wake.
void TileProgram::startFollowing() {
    watch_ = std::make_unique<platform::files::FileWatch>([this] { somethingChanged(); });
    desktop.onScreensChanged = [this] { somethingChanged(); };
    watchWhatIsShown();
    // What changed between the first reading and the watch.
    somethingChanged();
}

void TileProgram::somethingChanged() {
    if (!soon_.isActive()) soon_.start(); // not put off by a stream of changes
    settled_.start();
}

bool TileProgram::readingDue() const {
    return soon_.isActive() || settled_.isActive();
}

void TileProgram::readAgain() {
    desktop.dispatch([this] {
        tile().readSettingsAgain();
        watchWhatIsShown();
    });
}

// The store's files and the shown picture's: a new picture is watched from now on.
void TileProgram::watchWhatIsShown() {
    if (!watch_ || desktop.ended()) return;
    QStringList paths = store.changedByWrites();
    try {
        const QString picture = files.toHost(tile().shown().picturePath);
        // Its folder too: a picture rewritten whole is renamed into place.
        paths << picture << platform::files::hostFolderOf(picture);
    } catch (const platform::PlatformError&) {
        // A picture path that names no host file: the settings will name another.
    }
    const bool newPicture = watch_->watched() != paths;
    watch_->watch(paths);
    // The picture may have changed between its reading and its watch: it is read once more.
    if (newPicture && !readingDue()) somethingChanged();
}

// wlroots compositors (sway) keep no window below, and only sway, through its IPC, lets a tile be put at
// its place; the user hears it once, from the first tile that starts there, whichever that is.
void TileProgram::tellOnceWhereNothingStaysBelow() {
    if (desktop.windowManager() != u"wlroots wm"_s) return;
    if (!files.markOnce(u"told-wlroots"_s)) return;
    desktop.msgBox(
        u"Your desktop's compositor (sway, or another built on wlroots) keeps no window below the "
        "others, so your VASTO-TILEs may cover your other windows. sway puts each one at its place; "
        "other compositors built on wlroots show them where they choose.\r\nThis is told only "
        "once."_s,
        forms::mb::Information, tileName());
}

QString TileProgram::readKey(const QString& name) const {
    return store.read(SlotApp, SlotSection, name + QString::number(slot), Absent);
}

QString TileProgram::tileName() const {
    return u"VASTO-TILE #%1"_s.arg(slot);
}

SlotReading TileProgram::readSlot(const TileSettings* shown) const {
    SlotReading r;
    const QString n = QString::number(slot);
    if (readKey(u"X"_s) == Absent) {
        r.problem = u"It has not been placed on the desktop: the settings hold no X%1."_s.arg(n);
        return r;
    }
    r.installed = true;
    const auto fail = [&](const QString& problem) {
        r.problem = problem;
        return r;
    };

    // The numbers, in the 32-bit range that every writer of them keeps to.
    struct Numeric {
        QString key, what, kind;
        qint64 value = 0;
    };
    Numeric numbers[] = {
        {u"X"_s, u"Its place on the desktop"_s, u"a whole number"_s},
        {u"Y"_s, u"Its place on the desktop"_s, u"a whole number"_s},
        {u"IFC"_s, u"The text colour of its title"_s, u"a colour value"_s},
        {u"IBC"_s, u"The background colour of its title"_s, u"a colour value"_s},
    };
    for (Numeric& c : numbers) {
        const QString value = readKey(c.key);
        if (value == Absent)
            return fail(u"%1 is missing: the settings hold no %2%3."_s.arg(c.what, c.key, n));
        bool ok = false;
        c.value = value.trimmed().toLongLong(&ok);
        if (!isWholeNumber(value.trimmed()))
            return fail(u"%1, %2%3, reads \"%4\", which is not %5."_s.arg(c.what, c.key, n, value, c.kind));
        if (!ok || c.value < INT32_MIN || c.value > INT32_MAX)
            return fail(
                u"%1, %2%3, reads \"%4\", which is out of range: it must lie between %5 and %6."_s.arg(
                    c.what, c.key, n, value, QString::number(INT32_MIN), QString::number(INT32_MAX)));
    }
    TileSettings t;
    t.x = int(numbers[0].value);
    t.y = int(numbers[1].value);
    t.textColor = forms::Color(quint32(qint32(numbers[2].value)));
    t.backColor = forms::Color(quint32(qint32(numbers[3].value)));

    t.picturePath = readKey(u"Image"_s);
    if (t.picturePath == Absent) return fail(u"It has no picture: the settings hold no Image%1."_s.arg(n));
    try {
        const QString host = files.toHost(t.picturePath);
        t.pictureStamp = platform::files::fileStamp(host);
        if (shown && shown->picturePath == t.picturePath && shown->pictureStamp == t.pictureStamp)
            t.picture = shown->picture;
        else
            t.picture = platform::pictures::loadPicture(host);
    } catch (const platform::PlatformError& e) {
        const QString problem = u"Its picture %1 cannot be shown: %2"_s.arg(t.picturePath, e.text());
        // A tile that shows keeps its picture, and follows the rest, until the picture loads again.
        if (!shown || shown->picture.isNull()) return fail(problem);
        r.problem = problem;
        t.picturePath = shown->picturePath;
        t.pictureStamp = shown->pictureStamp;
        t.picture = shown->picture;
    }

    // A missing title leaves the strip empty; the tile shows all the same.
    t.title = store.read(SlotApp, SlotSection, u"Tit"_s + n, QString());
    r.tile = std::move(t);
    return r;
}

QPoint placeOnScreens(QPoint corner, QSize size, const std::vector<QRect>& screens) {
    if (screens.empty()) return corner;
    // Its distance from a screen, squared: 0 on it.
    const auto distance = [&](const QRect& s) {
        const qint64 dx =
            std::max({qint64(s.left()) - corner.x(), qint64(0), qint64(corner.x()) - s.right()});
        const qint64 dy =
            std::max({qint64(s.top()) - corner.y(), qint64(0), qint64(corner.y()) - s.bottom()});
        return dx * dx + dy * dy;
    };
    const QRect* nearest = &screens.front();
    for (const QRect& s : screens) {
        if (distance(s) == 0) return corner;
        if (distance(s) < distance(*nearest)) nearest = &s;
    }
    // Onto that screen, as far in as its size needs (its corner on the screen, whatever its size).
    const QRect& s = *nearest;
    const int x = std::clamp<qint64>(corner.x(), s.left(),
                                     std::max<qint64>(s.left(), qint64(s.right()) + 1 - size.width()));
    const int y = std::clamp<qint64>(corner.y(), s.top(),
                                     std::max<qint64>(s.top(), qint64(s.bottom()) + 1 - size.height()));
    return {x, y};
}

} // namespace tile
