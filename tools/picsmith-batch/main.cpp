// picsmith-batch: Picsmith's picture work from the command line, for many pictures at once.
// It goes through the very loaders, image list and writers that the windows use.

#include "platform/core/error.h"
#include "platform/pictures/decoders.h"
#include "platform/pictures/image_list.h"
#include "platform/pictures/loader.h"
#include "platform/pictures/stretch.h"
#include "platform/pictures/writers.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace Qt::StringLiterals;

namespace pics = platform::pictures;

namespace {

constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

const char* const usage =
    "usage: picsmith-batch info FILE...\n"
    "       picsmith-batch icon IN OUT.ico [--mask RRGGBB] [--display [--background RRGGBB]] "
    "[--force]\n"
    "       picsmith-batch vti IN OUT --size WxH [--force]\n";

void say(FILE* to, const QString& line) {
    std::fprintf(to, "%s\n", line.toLocal8Bit().constData());
}

int fail(const QString& why) {
    say(stderr, u"picsmith-batch: "_s + why);
    return exitFailed;
}

int usageError(const QString& why) {
    say(stderr, u"picsmith-batch: "_s + why);
    std::fputs(usage, stderr);
    return exitUsage;
}

// RRGGBB as a classic colour value (red + 256 x green + 65536 x blue).
std::optional<quint32> parseColor(const QString& text) {
    static const QRegularExpression hex(u"^[0-9A-Fa-f]{6}$"_s);
    if (!hex.match(text).hasMatch()) return std::nullopt;
    const uint rgb = text.toUInt(nullptr, 16);
    return pics::classicColor(qRgb(int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)));
}

struct Options {
    QStringList files;
    std::optional<quint32> mask, background;
    std::optional<QSize> size;
    bool display = false;
    bool force = false;
};

// Splits the words after the command into files and options; returns an error text, or nothing.
std::optional<QString> parse(const QStringList& words, Options& o) {
    for (int i = 0; i < words.size(); ++i) {
        const QString& w = words[i];
        auto value = [&]() -> std::optional<QString> {
            if (i + 1 >= words.size()) return std::nullopt;
            return words[++i];
        };
        if (w == "--force") {
            o.force = true;
        } else if (w == "--display") {
            o.display = true;
        } else if (w == "--mask" || w == "--background") {
            const auto text = value();
            const auto color = text ? parseColor(*text) : std::nullopt;
            if (!color) return w + u" needs a colour as RRGGBB"_s;
            (w == "--mask" ? o.mask : o.background) = color;
        } else if (w == "--size") {
            static const QRegularExpression wxh(u"^([0-9]{1,5})[xX]([0-9]{1,5})$"_s);
            const auto text = value();
            const auto m = wxh.match(text.value_or(QString()));
            const int width = m.captured(1).toInt(), height = m.captured(2).toInt();
            if (!m.hasMatch() || width < 1 || height < 1 || width > pics::maxPictureSide ||
                height > pics::maxPictureSide)
                return u"--size needs WxH, each 1 to %1"_s.arg(pics::maxPictureSide);
            o.size = QSize(width, height);
        } else if (w.startsWith("--")) {
            return u"unknown option "_s + w;
        } else {
            o.files << w;
        }
    }
    return std::nullopt;
}

QString errorText(const platform::PlatformError& e) {
    return e.number() == platform::err::InvalidPicture ? u"not a picture (%1)"_s.arg(e.text()) : e.text();
}

int info(const Options& o) {
    if (o.files.isEmpty()) return usageError(u"info needs at least one file"_s);
    int status = 0;
    for (const QString& file : o.files) {
        try {
            const pics::Picture picture = pics::loadPicture(file);
            QFile in(file); // the format, from the first bytes, once the file has proved a picture
            in.open(QIODevice::ReadOnly);
            const QString format = pics::formatName(pics::detectFormat(in.read(64)));
            say(stdout, u"%1: %2 %3 x %4"_s.arg(file, format).arg(picture.width()).arg(picture.height()));
        } catch (const platform::PlatformError& e) {
            say(stdout, u"%1: %2"_s.arg(file, errorText(e)));
            status = exitFailed;
        }
    }
    return status;
}

// Refuses to replace an existing file unless told to.
std::optional<QString> checkTarget(const QString& out, bool force) {
    const QFileInfo target(out);
    if (target.isDir()) return out + u" is a folder"_s;
    if (target.exists() && !force) return out + u" exists; give --force to overwrite it"_s;
    return std::nullopt;
}

int icon(const Options& o) {
    if (o.files.size() != 2) return usageError(u"icon needs IN and OUT"_s);
    if (o.background && !o.display) return usageError(u"--background goes with --display"_s);
    const QString &in = o.files[0], &out = o.files[1];
    if (const auto why = checkTarget(out, o.force)) return fail(*why);
    try {
        pics::ImageList list;
        list.setImageSize(QSize(32, 32));
        list.setMaskColor(o.mask.value_or(0)); // black, as after a picture load in Picsmith
        const int index = list.add(pics::loadPicture(in));
        if (o.display) {
            // The icon as the preview shows it, on its background, kept as a plain bitmap.
            QImage shown(32, 32, QImage::Format_RGB32);
            shown.fill(pics::rgbOf(o.background.value_or(0xFFFFFF)));
            list.draw(index, shown, 0, 0);
            pics::saveBmp(shown, out);
        } else {
            pics::saveIco(list.extractIcon(index).image, out);
        }
    } catch (const platform::PlatformError& e) {
        return fail(u"%1: %2"_s.arg(in, errorText(e)));
    }
    return 0;
}

int vti(const Options& o) {
    if (o.files.size() != 2) return usageError(u"vti needs IN and OUT"_s);
    if (!o.size) return usageError(u"vti needs --size WxH"_s);
    const QString &in = o.files[0], &out = o.files[1];
    if (const auto why = checkTarget(out, o.force)) return fail(*why);
    try {
        const pics::Picture picture = pics::loadPicture(in);
        pics::saveBmp(pics::stretched(picture.image, *o.size, pics::StretchMode::Halftone), out);
    } catch (const platform::PlatformError& e) {
        return fail(u"%1: %2"_s.arg(in, errorText(e)));
    }
    return 0;
}

} // namespace

// Qt's own notes about damaged files are not ours to print: each file gets one line of its own.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtCriticalMsg || type == QtFatalMsg) say(stderr, message);
}

int main(int argc, char** argv) {
    qInstallMessageHandler(quietQt);
    // Pictures (metafile text among them) are drawn without a display.
    char platformOption[] = "-platform", offscreen[] = "offscreen";
    char* qtArgv[] = {argv[0], platformOption, offscreen, nullptr};
    int qtArgc = 3;
    QGuiApplication app(qtArgc, qtArgv);

    QStringList words;
    for (int i = 1; i < argc; ++i)
        words << QString::fromLocal8Bit(argv[i]);
    if (words.isEmpty()) return usageError(u"no command given"_s);
    const QString command = words.takeFirst();
    Options options;
    if (const auto why = parse(words, options)) return usageError(*why);
    if (command == "info") return info(options);
    if (command == "icon") return icon(options);
    if (command == "vti") return vti(options);
    return usageError(u"unknown command "_s + command);
}
