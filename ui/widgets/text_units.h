// QString and the checks' std::u16string hold the same UTF-16 code units; these cross between
// them without changing, adding or dropping a unit.
#pragma once

#include <QString>
#include <QStringView>
#include <string_view>

namespace morv {

// A view of `text`'s units, valid while `text` lives unchanged.
inline std::u16string_view UnitsOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

inline QString ToQString(std::u16string_view units) {
    return QStringView(units.data(), qsizetype(units.size())).toString();
}

}  // namespace morv
