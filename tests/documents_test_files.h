// Helpers for the transcript file tests: the fixture folder and QString views of test texts.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <cctype>
#include <string>

#include "file_save/outcome.h"
#include "settings_test_files.h"

namespace morv::test {

inline QString DocumentFixture(std::string_view name) {
    return QString::fromStdString((TestDataDirectory() / "documents" / name).string());
}

// A document's name as a test's name: letters and digits kept, anything else '_'.
inline std::string TestNameOf(std::string name) {
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

inline QString PathIn(const TemporaryDirectory& directory, std::string_view name) {
    return QString::fromStdString((directory / name).string());
}

// Whether the work succeeded; when not, the failure's message or that it stopped.
template <typename T>
::testing::AssertionResult Succeeded(const Outcome<T, QString>& outcome) {
    if (outcome.Succeeded())
        return ::testing::AssertionSuccess();
    if (outcome.IsStopped())
        return ::testing::AssertionFailure() << "stopped";
    return ::testing::AssertionFailure() << outcome.Message().toStdString();
}

}  // namespace morv::test
