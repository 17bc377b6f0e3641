// Test classes register themselves here; ui_test_main.cpp runs each of them in turn under one
// application object.
#pragma once

#include <QObject>
#include <functional>
#include <vector>

namespace morv::testing {

inline std::vector<std::function<QObject*()>>& UiTestClasses() {
    static std::vector<std::function<QObject*()>> classes;
    return classes;
}

}  // namespace morv::testing

#define MORV_UI_TEST(Class)                                                               \
    static const bool registered##Class = [] {                                            \
        morv::testing::UiTestClasses().push_back([]() -> QObject* { return new Class; }); \
        return true;                                                                      \
    }()
