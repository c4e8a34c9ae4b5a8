#pragma once
// The classic Val: the number a text begins with.

#include <QStringView>

namespace platform::forms {

// Spaces, tabs and line feeds are skipped wherever they stand; the number is read up to the first
// character that cannot continue it, so "3 icons" is 3 and a text that begins with no number is 0. A sign,
// one decimal point and an exponent (E or D) are taken; "&H" and "&O" start hexadecimal and octal numbers,
// which up to &HFFFF are 16-bit and up to &HFFFFFFFF 32-bit values ("&HFFFF" is -1).
double val(QStringView text);

} // namespace platform::forms
