#include <QTest>
#include <memory>

#include "tests/ui/ui_test_registry.h"
#include "ui/widgets/error_reporting.h"

int main(int argc, char* argv[]) {
    morv::MorvApplication app(argc, argv);
    // Test windows come and go; the application must outlive every one of them.
    QApplication::setQuitOnLastWindowClosed(false);
    int failures = 0;
    for (const auto& make : morv::testing::UiTestClasses()) {
        std::unique_ptr<QObject> tests(make());
        failures += QTest::qExec(tests.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
