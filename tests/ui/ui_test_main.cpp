#include <QTest>
#include <memory>

#include "tests/ui/ui_test_registry.h"
#include "ui/widgets/error_reporting.h"

int main(int argc, char* argv[]) {
    morv::MorvApplication app(argc, argv);
    // Test windows come and go; the application must outlive every one of them.
    QApplication::setQuitOnLastWindowClosed(false);
    // MORV_UI_TEST_CLASS=FileSafetyTest runs that class alone, with QTest's own arguments.
    const QByteArray only = qgetenv("MORV_UI_TEST_CLASS");
    int failures = 0;
    for (const auto& make : morv::testing::UiTestClasses()) {
        std::unique_ptr<QObject> tests(make());
        if (!only.isEmpty() && only != tests->metaObject()->className()) {
            continue;
        }
        failures += QTest::qExec(tests.get(), argc, argv);
    }
    return failures == 0 ? 0 : 1;
}
