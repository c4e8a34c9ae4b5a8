#include "platform/forms/val.h"

#include <QString>
#include <cstdint>

namespace platform::forms {

namespace {

bool blank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\n';
}

// The whole-number value of "&H..." or "&O...", as the classic toolkit types it by its size.
double radixNumber(const QString& digits, int radix) {
    std::uint64_t n = 0;
    for (QChar c : digits) {
        const int d = c.isDigit() ? c.digitValue() : c.toUpper().unicode() - u'A' + 10;
        if (d < 0 || d >= radix) break;
        n = n * std::uint64_t(radix) + std::uint64_t(d);
        if (n > 0xFFFFFFFFull) return double(n); // too large for any whole-number type: its value
    }
    if (n <= 0xFFFF) return double(std::int16_t(std::uint16_t(n)));
    return double(std::int32_t(std::uint32_t(n)));
}

} // namespace

double val(QStringView text) {
    QString s;
    s.reserve(text.size());
    for (QChar c : text)
        if (!blank(c)) s.append(c);

    if (s.size() >= 2 && s[0] == u'&') {
        const QChar kind = s[1].toUpper();
        if (kind == u'H') return radixNumber(s.mid(2), 16);
        if (kind == u'O') return radixNumber(s.mid(2), 8);
    }

    // The longest beginning that is a number: [sign] digits [. digits] [E|D [sign] digits].
    qsizetype i = 0;
    const auto digitAt = [&](qsizetype at) { return at < s.size() && s[at] >= u'0' && s[at] <= u'9'; };
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) ++i;
    const qsizetype mantissaStart = i;
    while (digitAt(i))
        ++i;
    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (digitAt(i))
            ++i;
    }
    // No digit at all: 0.
    bool anyDigit = false;
    for (qsizetype k = mantissaStart; k < i; ++k)
        anyDigit = anyDigit || s[k] != u'.';
    if (!anyDigit) return 0;
    QString number = s.left(i);
    if (i < s.size() && (s[i].toUpper() == u'E' || s[i].toUpper() == u'D')) {
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-')) ++j;
        if (digitAt(j)) {
            while (digitAt(j))
                ++j;
            number += u'e' + s.mid(i + 1, j - i - 1);
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok ? value : 0;
}

} // namespace platform::forms
