// A shown, active main window with every option at a known value, whatever a settings file
// beside the test program may say.
#pragma once

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "ui/files/other_windows.h"
#include "ui/widgets/cue_line_edit.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/spin_field.h"
#include "ui/window/boxless_notices.h"
#include "ui/window/window.h"

namespace morv::testing {

struct ShownWindow {
    std::unique_ptr<MainWindow> form = std::make_unique<MainWindow>();
    // The files the window would have opened in windows of their own: no process is started.
    QStringList otherWindows;

    ShownWindow() {
        MainWindow& w = *form;
        w.findChild<OtherWindows*>()->SetStarter([this](const QString& file) {
            otherWindows << file;
            return true;
        });
        for (QCheckBox* box : {w.guillemetsBox, w.curlyQuotesBox, w.parenthesesBox, w.customPairBox,
                               w.speakerCheckBox}) {
            box->setChecked(false);
        }
        w.excerptLengthField->SetValue(10);
        w.fontSizeField->SetValue(8);
        w.paragraphSkipField->SetValue(0);
        w.customPairField->setText(QStringLiteral("[]"));
        w.separatorBox->setEditText(QStringLiteral("\u2013"));
        w.Notices()->SetOn(false);
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // After the first expose, which applies the stored rectangle of Morv.ini.
        w.resize(760, 520);
    }
    MainWindow* operator->() const { return form.get(); }
    MainWindow& operator*() const { return *form; }
};

// A run goes on after the click that started it; these wait until it is over (its notices
// answered by whoever answers them meanwhile).
inline bool WaitForRunEnd(const MainWindow& w) {
    return QTest::qWaitFor([&] { return w.CurrentRun() == nullptr; }, 60000);
}
inline void ClickStart(MainWindow& w) {
    QTest::mouseClick(w.startButton, Qt::LeftButton);
    QVERIFY(WaitForRunEnd(w));
}

// The source pane's context menu as a right click opens it: its entries' texts, "-" for a
// separator; `choose`, when given, is then clicked. `checked`, when given, gets the texts of the
// entries that were checked before the click.
inline QStringList OpenSourceMenu(const ShownWindow& w, const QString& choose = {},
                                  QStringList* checked = nullptr) {
    QStringList entries;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        look.stop();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            if (!choose.isEmpty() && action->text() == choose) {
                chosen = action;
            }
            if (checked != nullptr && action->isChecked()) {
                *checked << action->text();
            }
        }
        menu->close();
        if (chosen) {
            chosen->trigger();
        }
    });
    look.start(10);
    QWidget* viewport = w->sourcePane->viewport();
    const QPoint at = viewport->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
    QApplication::sendEvent(viewport, &event);
    return entries;
}

}  // namespace morv::testing
