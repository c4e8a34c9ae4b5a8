#pragma once
// Where the slot settings live in the settings store: the installer writes them, Support edits them.

#include <QString>

namespace common {

using namespace Qt::StringLiterals;

inline const QString SlotApp = u"Vasto"_s;
inline const QString SlotSection = u"Vasto.ini"_s;
// The demonstration icon's own section.
inline const QString DemoSection = u"DEMOVasto.ini"_s;

} // namespace common
