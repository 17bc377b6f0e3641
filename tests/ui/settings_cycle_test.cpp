// Morv.ini through the real window: what a start makes of the file, what an end writes, and a
// whole start-change-close-start cycle. The file is the one beside the test program, as the
// program would use it; whatever stood there before is put back at the end.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <memory>

#include "settings/morv_settings.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "ui/widgets/app_title.h"
#include "ui/widgets/cue_line_edit.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/spin_field.h"
#include "ui/window/boxless_notices.h"
#include "ui/window/outer_geometry.h"
#include "ui/window/window.h"

using namespace Qt::StringLiterals;
using morv::MainWindow;
using morv::testing::BoxAnswerer;

namespace {

namespace fs = std::filesystem;

fs::path IniPath() {
    return morv::SettingsFilePath(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
}

fs::path PutAsidePath() {
    return fs::path(IniPath()).concat(".before-settings-cycle-test");
}

void RemoveIni() {
    std::error_code ignored;
    fs::remove_all(IniPath(), ignored);
}

void WriteIni(const QByteArray& bytes) {
    QFile file(QString::fromStdString(IniPath().string()));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray ReadIni() {
    QFile file(QString::fromStdString(IniPath().string()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The window as the program starts it: created (which loads the settings), shown, exposed.
std::unique_ptr<MainWindow> StartWindow() {
    auto window = std::make_unique<MainWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get())) {
        qWarning("the window was never exposed");
    }
    return window;
}

QString FormLine(const QRect& outer) {
    return u"Form=%1,%2 %3x%4"_s.arg(outer.left())
        .arg(outer.top())
        .arg(outer.width())
        .arg(outer.height());
}

// Everything the settings touch, one "name=value" line per control.
QStringList Snapshot(const MainWindow& w) {
    const QRect outer = w.frameGeometry();
    auto ticked = [](const QCheckBox* box) { return box->isChecked() ? u"1"_s : u"0"_s; };
    QStringList separators;
    for (int i = 0; i < w.separatorBox->count(); ++i) {
        separators << w.separatorBox->itemText(i);
    }
    return {
        FormLine(outer),
        u"SpinEdit1="_s + w.excerptLengthField->text(),
        u"SpinEdit2="_s + w.fontSizeField->text(),
        u"ChBKavEl="_s + ticked(w.guillemetsBox),
        u"ChBKavEn="_s + ticked(w.curlyQuotesBox),
        u"ChBkrug="_s + ticked(w.parenthesesBox),
        u"ChBany="_s + ticked(w.customPairBox),
        u"EAny="_s + w.customPairField->text(),
        u"ChBProvResp="_s + ticked(w.speakerCheckBox),
        u"SEKolAfter="_s + w.paragraphSkipField->text(),
        u"CBRazdText="_s + w.separatorBox->currentText(),
        u"CBRazdText list="_s + separators.join(u'|'),
        u"Notices="_s + (w.Notices()->On() ? u"1"_s : u"0"_s),
    };
}

// The snapshot of a start with a Morv.ini that holds nothing.
const QStringList kDefaults = {
    u"Form=0,0 223x296"_s, u"SpinEdit1=10"_s, u"SpinEdit2=8"_s,  u"ChBKavEl=1"_s,
    u"ChBKavEn=1"_s,       u"ChBkrug=1"_s,    u"ChBany=1"_s,     u"EAny=[]"_s,
    u"ChBProvResp=1"_s,    u"SEKolAfter=0"_s, u"CBRazdText=–"_s, u"CBRazdText list=–|:"_s,
    u"Notices=0"_s,
};

// The area windows may take on the test's one screen.
QRect ScreenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// The window's line of the snapshot at the first start: the designed client area of 729 x 472
// inside the frame the platform gives it, in the middle of the screen (to a pixel).
QString DesignedForm(const MainWindow& w) {
    const QMargins frame = w.windowHandle()->frameMargins();
    const QSize outer = QSize(729, 472).grownBy(frame);
    const QRect area = ScreenArea();
    return FormLine(QRect(area.left() + (area.width() - outer.width()) / 2,
                          area.top() + (area.height() - outer.height()) / 2, outer.width(),
                          outer.height()));
}

// Places near the screen's right and bottom edges, in the file and in the snapshot: "R+n" and
// "B+n" stand for n pixels from the right and the bottom edge of the screen's available area.
QString FromCorner(QString text) {
    const QRect area = ScreenArea();
    static const QRegularExpression offset(u"([RB])\\+(-?\\d+)"_s);
    QString out;
    qsizetype from = 0;
    for (auto match = offset.globalMatch(text); match.hasNext();) {
        const auto m = match.next();
        const int corner = m.captured(1) == u"R"_s ? area.right() + 1 : area.bottom() + 1;
        out += text.mid(from, m.capturedStart() - from) +
               QString::number(corner + m.captured(2).toInt());
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// `base` with the lines of `changes` in place of those of the same name.
QStringList WithChanges(QStringList base, const QStringList& changes) {
    for (const QString& change : changes) {
        const QString name = change.section(u'=', 0, 0) + u'=';
        for (QString& line : base) {
            if (line.startsWith(name)) {
                line = change;
            }
        }
    }
    return base;
}

// Counts the font changes of the two panes.
class PaneFontChanges : public QObject {
public:
    PaneFontChanges() { qApp->installEventFilter(this); }
    ~PaneFontChanges() override { qApp->removeEventFilter(this); }
    int memo1 = 0;
    int memo2 = 0;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FontChange) {
            memo1 += watched->objectName() == u"Memo1"_s;
            memo2 += watched->objectName() == u"Memo2"_s;
        }
        return false;
    }
};

}  // namespace

class SettingsCycleTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        std::error_code ignored;
        fs::remove_all(PutAsidePath(), ignored);
        if (fs::exists(fs::symlink_status(IniPath()))) {
            fs::rename(IniPath(), PutAsidePath());
        }
    }
    void cleanupTestCase() {
        RemoveIni();
        if (fs::exists(fs::symlink_status(PutAsidePath()))) {
            fs::rename(PutAsidePath(), IniPath());
        }
    }
    void init() { RemoveIni(); }

    // What a start shows for a given Morv.ini (none at all for a null text).
    void StartReadsTheFile_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("changes");  // from the defaults

        // The first start shows the whole layout at its designed place; a file with no size
        // in it gives the stored defaults as before.
        QTest::newRow("no file") << QByteArray() << QStringList{u"Form=designed"_s};
        QTest::newRow("empty file") << ""_ba << QStringList();
        QTest::newRow("geometry as stored") << "[Form]\nHeight=400\nWidth=500\nTop=30\nLeft=20\n"_ba
                                            << QStringList{u"Form=20,30 500x400"_s};
        // A place that would hide the caption or the Start button is brought onto the screen,
        // as little as that takes; one that hides neither is kept.
        QTest::newRow("geometry beyond the screen")
            << "[Form]\nHeight=100\nWidth=150\nTop=5000\nLeft=900\n"_ba
            << QStringList{u"Form=R+-150,B+-100 150x100"_s};
        QTest::newRow("Start below the screen")
            << "[Form]\nHeight=400\nWidth=740\nTop=B+-320\nLeft=10\n"_ba
            << QStringList{u"Form=10,B+-400 740x400"_s};
        QTest::newRow("only the lower border below the screen")
            << "[Form]\nHeight=400\nWidth=740\nTop=B+-398\nLeft=10\n"_ba
            << QStringList{u"Form=10,B+-398 740x400"_s};
        QTest::newRow("caption above the screen")
            << "[Form]\nHeight=300\nWidth=500\nTop=-40\nLeft=20\n"_ba
            << QStringList{u"Form=20,0 500x300"_s};
        QTest::newRow("wider than the screen")
            << "[Form]\nHeight=300\nWidth=5000\nTop=10\nLeft=20\n"_ba
            << QStringList{u"Form=0,10 R+0x300"_s};
        QTest::newRow("5000 brought to 1000")
            << "[Symb]\nValue=5000\n"_ba << QStringList{u"SpinEdit1=1000"_s};
        QTest::newRow("-3 brought to 0")
            << "[kegl]\nValue=-3\n"_ba << QStringList{u"SpinEdit2=0"_s};
        QTest::newRow("skip within range")
            << "[KolAfter]\nValue=7\n"_ba << QStringList{u"SEKolAfter=7"_s};
        QTest::newRow("12.0 gives the default") << "[Symb]\nValue=12.0\n"_ba << QStringList();
        QTest::newRow("12a gives the default") << "[Symb]\nValue=12a\n"_ba << QStringList();
        QTest::newRow("$1F") << "[Symb]\nValue=$1F\n"_ba << QStringList{u"SpinEdit1=31"_s};
        QTest::newRow("0x1F") << "[Symb]\nValue=0x1F\n"_ba << QStringList{u"SpinEdit1=31"_s};
        QTest::newRow("0x1 ticks") << "[Choise]\nKavEl=0x1\n"_ba << QStringList();
        QTest::newRow("2 unticks") << "[Choise]\nKavEl=2\n"_ba << QStringList{u"ChBKavEl=0"_s};
        QTest::newRow("yes ticks as the default") << "[Choise]\nKavEl=yes\n"_ba << QStringList();
        QTest::newRow("65537 ticks: low 16 bits") << "[Choise]\nKavEl=65537\n"_ba << QStringList();
        QTest::newRow("65536 unticks: low 16 bits")
            << "[Choise]\nKavEl=65536\n"_ba << QStringList{u"ChBKavEl=0"_s};
        QTest::newRow("every box 0")
            << "[Choise]\nKavEl=0\nKavEn=0\nkrug=0\nChBany=0\nChBProvResp=0\n"_ba
            << QStringList{u"ChBKavEl=0"_s, u"ChBKavEn=0"_s, u"ChBkrug=0"_s, u"ChBany=0"_s,
                           u"ChBProvResp=0"_s};
        QTest::newRow("empty custom pair") << "[Any]\nKey=\n"_ba << QStringList{u"EAny="_s};
        QTest::newRow("colon separator, list unchanged")
            << "[Razd]\nKey=:\n"_ba << QStringList{u"CBRazdText=:"_s};
        QTest::newRow("separator that is no list entry")
            << "[Razd]\nKey=--\n"_ba << QStringList{u"CBRazdText=--"_s};
        QTest::newRow("empty separator") << "[Razd]\nKey=\n"_ba << QStringList{u"CBRazdText="_s};
        QTest::newRow("notices without boxes")
            << "[Notices]\nWithoutBoxes=1\n"_ba << QStringList{u"Notices=1"_s};
    }
    void StartReadsTheFile() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, changes);
        if (!ini.isNull()) {
            WriteIni(FromCorner(QString::fromUtf8(ini)).toUtf8());
        }
        auto w = StartWindow();
        for (QString& change : changes) {
            change = FromCorner(change);
        }
        QStringList expected = WithChanges(kDefaults, changes);
        expected.replaceInStrings(u"Form=designed"_s, DesignedForm(*w));
        QCOMPARE(Snapshot(*w), expected);
    }

    // Every value set, the window closed, started again: everything comes back, numbers
    // typed out of range are stored as typed and brought into range by the next start, and
    // unreadable ones are stored as 0.
    void EveryValueComesBack_data() {
        QTest::addColumn<QRect>("outer");
        QTest::addColumn<QStringList>("spinTexts");  // SpinEdit1, SpinEdit2, SEKolAfter
        QTest::addColumn<int>("ticked");  // Notices; KavEl, KavEn, krug, ChBany, ChBProvResp
        QTest::addColumn<QString>("pair");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("spinsAfter");

        QTest::newRow("ordinary") << QRect(40, 50, 700, 500)
                                  << QStringList{u"25"_s, u"20"_s, u"3"_s} << 0b110101 << u"<>"_s
                                  << u":"_s << QStringList{u"25"_s, u"20"_s, u"3"_s};
        QTest::newRow("awkward texts")
            << QRect(60, 70, 700, 120) << QStringList{u"0"_s, u"100"_s, u"1000"_s} << 0b01010
            << u"  \"x\" "_s << u"'–'"_s << QStringList{u"0"_s, u"100"_s, u"1000"_s};
        QTest::newRow("nothing ticked, empty texts")
            << QRect(0, 0, 223, 296) << QStringList{u"10"_s, u"8"_s, u"0"_s} << 0 << QString()
            << QString() << QStringList{u"10"_s, u"8"_s, u"0"_s};
        QTest::newRow("typed out of range")
            << QRect(5, 6, 300, 400) << QStringList{u"5000"_s, u"-7"_s, u"+1001"_s} << 0b111111
            << u"«»"_s << u"–"_s << QStringList{u"1000"_s, u"0"_s, u"1000"_s};
        QTest::newRow("unreadable")
            << QRect(5, 6, 300, 400) << QStringList{u"abc"_s, u"12 "_s, u"1.5"_s} << 0b11111
            << u"“”"_s << u"–"_s << QStringList{u"0"_s, u"0"_s, u"0"_s};
    }
    void EveryValueComesBack() {
        QFETCH(QRect, outer);
        QFETCH(QStringList, spinTexts);
        QFETCH(int, ticked);
        QFETCH(QString, pair);
        QFETCH(QString, separator);
        QFETCH(QStringList, spinsAfter);

        auto first = StartWindow();
        morv::SetOuterGeometry(first.get(), outer);
        first->excerptLengthField->SetText(spinTexts[0]);
        first->fontSizeField->SetText(spinTexts[1]);
        first->paragraphSkipField->SetText(spinTexts[2]);
        const QList<QCheckBox*> boxes = {first->guillemetsBox, first->curlyQuotesBox,
                                         first->parenthesesBox, first->customPairBox,
                                         first->speakerCheckBox};
        for (int i = 0; i < boxes.size(); ++i) {
            boxes[i]->setChecked(ticked & (0b10000 >> i));
        }
        first->Notices()->SetOn(ticked & 0b100000);
        first->customPairField->setText(pair);
        first->separatorBox->setEditText(separator);
        QStringList expected = Snapshot(*first);
        first->close();
        first.reset();
        QVERIFY(fs::is_regular_file(IniPath()));

        auto second = StartWindow();
        expected =
            WithChanges(expected, {u"SpinEdit1="_s + spinsAfter[0], u"SpinEdit2="_s + spinsAfter[1],
                                   u"SEKolAfter="_s + spinsAfter[2]});
        QCOMPARE(Snapshot(*second), expected);
    }

    // A stored size with no width or height (or less than the window manager's frame) still
    // gives a window on the screen: Qt would not map an empty one, and the program would run
    // on with nothing to close.
    void EmptySizeStillShowsTheWindow_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no width") << "[Form]\nWidth=0\n"_ba;
        QTest::newRow("no height") << "[Form]\nHeight=0\n"_ba;
        QTest::newRow("negative") << "[Form]\nHeight=-5\nWidth=-2147483648\n"_ba;
        QTest::newRow("within the frame") << "[Form]\nHeight=1\nWidth=1\n"_ba;
        QTest::newRow("largest numbers")
            << "[Form]\nHeight=2147483647\nWidth=2147483647\nTop=-2147483648\n"
               "Left=2147483647\n"_ba;
    }
    void EmptySizeStillShowsTheWindow() {
        QFETCH(QByteArray, ini);
        WriteIni(ini);
        auto w = StartWindow();
        QVERIFY(!w->testAttribute(Qt::WA_OutsideWSRange));
        QVERIFY(w->windowHandle()->isVisible());
        QVERIFY(!w->geometry().isEmpty());
    }

    // A window that ends maximised stores the maximised rectangle, and opens next time as a
    // normal window of that size.
    void MaximisedWindowStoresItsMaximisedRectangle() {
        auto first = StartWindow();
        const QRect normal = first->frameGeometry();
        first->showMaximized();
        QTRY_VERIFY(first->isMaximized() && first->frameGeometry() != normal);
        const QRect maximised = first->frameGeometry();
        first->close();
        first.reset();

        auto second = StartWindow();
        QVERIFY(!second->isMaximized());
        QCOMPARE(second->frameGeometry(), maximised);
    }

    // The first save creates the file with every entry in load order; only ChBany ticked.
    void FirstSaveWritesTheWholeFile() {
        auto w = StartWindow();
        w->guillemetsBox->setChecked(false);
        w->curlyQuotesBox->setChecked(false);
        w->parenthesesBox->setChecked(false);
        const QRect outer = w->frameGeometry();
        QCOMPARE(FormLine(outer), DesignedForm(*w));
        w->close();
        QCOMPARE(ReadIni(), u"[Form]\nHeight=%1\nWidth=%2\nTop=%3\nLeft=%4\n"_s.arg(outer.height())
                                    .arg(outer.width())
                                    .arg(outer.top())
                                    .arg(outer.left())
                                    .toUtf8() +
                                "[Symb]\nValue=10\n[kegl]\nValue=8\n"
                                "[Choise]\nKavEl=0\nKavEn=0\nkrug=0\nChBany=1\nChBProvResp=1\n"
                                "[Any]\nKey=[]\n[KolAfter]\nValue=0\n[Razd]\nKey=\xE2\x80\x93\n"
                                "[Save]\nTrackChanges=0\n[Notices]\nWithoutBoxes=0\n"_ba);
    }

    // Text copied with its line end (the left pane copies CR LF) and pasted into the two
    // single-line fields: only its first line is kept, and the end writes every entry
    // without an error box.
    void PastedLineEndsAreNotStored() {
        auto w = StartWindow();
        BoxAnswerer answerer;
        QGuiApplication::clipboard()->setText(u"«»\r\n"_s);
        for (QLineEdit* field :
             {static_cast<QLineEdit*>(w->customPairField), w->separatorBox->lineEdit()}) {
            field->clear();
            field->setFocus();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        }
        w->close();
        QVERIFY(answerer.Seen().empty());
        QVERIFY(ReadIni().endsWith(
            "[Any]\nKey=\xC2\xAB\xC2\xBB\n[KolAfter]\nValue=0\n[Razd]\nKey=\xC2\xAB\xC2\xBB\n"
            "[Save]\nTrackChanges=0\n[Notices]\nWithoutBoxes=0\n"_ba));
    }

    // The stored font size reaches both panes through SpinEdit2's change handler, once, and
    // only when the field's text is no longer the designed "8".
    void FontSizeAppliedOnlyWhenNotEight_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("size");
        QTest::newRow("no file") << QByteArray() << 0 << 8;
        QTest::newRow("8") << "[kegl]\nValue=8\n"_ba << 0 << 8;
        QTest::newRow("$8 shows 8") << "[kegl]\nValue=$8\n"_ba << 0 << 8;
        QTest::newRow("20") << "[kegl]\nValue=20\n"_ba << 1 << 20;
        QTest::newRow("clamped to 100") << "[kegl]\nValue=500\n"_ba << 1 << 100;
        QTest::newRow("clamped to 0") << "[kegl]\nValue=-3\n"_ba << 1 << 0;
    }
    void FontSizeAppliedOnlyWhenNotEight() {
        QFETCH(QByteArray, ini);
        QFETCH(int, changes);
        QFETCH(int, size);
        if (!ini.isNull()) {
            WriteIni(ini);
        }
        PaneFontChanges seen;
        MainWindow w;
        QCOMPARE(seen.memo1, changes);
        QCOMPARE(seen.memo2, changes);
        if (changes > 0) {
            // What the handler gives a pane for that size.
            morv::MemoPane reference;
            reference.setFont(w.sourcePane->font());
            reference.SetFontSize(size);
            QCOMPARE(w.sourcePane->font(), reference.font());
            QCOMPARE(w.reportPane->font(), reference.font());
        } else {
            QCOMPARE(w.sourcePane->font(), w.font());
            QCOMPARE(w.reportPane->font(), w.font());
        }
    }

    // Morv.ini cannot be written (here: it is a directory). The error box comes after the
    // window has gone, and the program still ends normally.
    void FailedSaveIsReportedAndTheProgramEnds() {
        QVERIFY(fs::create_directory(IniPath()));
        auto w = StartWindow();
        BoxAnswerer answerer([&] { return w->isVisible() ? u"window shown"_s : u"window gone"_s; });

        // As main() runs it: the event loop ends when the window has closed.
        QApplication::setQuitOnLastWindowClosed(true);
        QTimer::singleShot(0, w.get(), &QWidget::close);
        QTimer hang;  // only so that a fault cannot hang the test run
        hang.callOnTimeout([] { QApplication::exit(-1); });
        hang.start(30000);
        const int exitCode = QApplication::exec();
        QApplication::setQuitOnLastWindowClosed(false);

        QCOMPARE(exitCode, 0);
        QCOMPARE(answerer.Seen().size(), size_t(1));
        const auto& box = answerer.Seen().front();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, morv::ApplicationTitle());
        QCOMPARE(box.text,
                 u"Unable to write to "_s + QString::fromStdString(IniPath().string()) + u"."_s);
        QCOMPARE(box.snapshot, u"window gone"_s);
        QVERIFY(fs::is_directory(IniPath()));
    }
};

MORV_UI_TEST(SettingsCycleTest);
#include "settings_cycle_test.moc"
