// Helpers for the transcript file tests: the fixture folder and QString views of test texts.
#pragma once

#include <QString>
#include <string>

#include "settings_test_files.h"

namespace morv::test {

inline QString DocumentFixture(std::string_view name) {
    return QString::fromStdString((TestDataDirectory() / "documents" / name).string());
}

inline QString PathIn(const TemporaryDirectory& directory, std::string_view name) {
    return QString::fromStdString((directory / name).string());
}

}  // namespace morv::test
