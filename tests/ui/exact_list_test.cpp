// The list of marks without a partner beside the report: each key applies its fix as one undo
// step that undo and redo take back and forth, the confident fixes go in together as one step,
// "Не ошибка" is remembered for the document over edits, runs and a new window, the rows follow
// the edits, fixes saved with tracked changes are tracked, and Tab reaches the list.
#include <QDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "checks/exact_pairing.h"
#include "checks/partner_places.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/files/document_saving.h"
#include "ui/findings/checklist_dialog.h"
#include "ui/findings/exact_finding_list.h"
#include "ui/findings/exact_finding_table.h"
#include "ui/findings/finding_table.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/text_units.h"

using namespace Qt::StringLiterals;
using morv::ExactFinding;
using morv::ExactFindingList;
using morv::ExactFindingTable;
using morv::PartnerFix;
using morv::testing::BoxAnswerer;
using morv::testing::FileFolder;
using morv::testing::FileWorkEnded;
using morv::testing::Finished;
using morv::testing::PrivateStateFolder;
using morv::testing::ShownWindow;

namespace {

// "«" opened in the second paragraph and never closed: three places for its », none confident.
const QString kUnclosed = u"Вступление.\r\nОн сказал: «Приходи завтра. Мы ждали его долго."_s;

// What the window's run finds with «» and () ticked, the separator as the window's.
std::vector<ExactFinding> Analysed(const QString& text) {
    const auto pairs = morv::TickedPairs(true, false, true, false, u"");
    return morv::AnalyzePairs(morv::UnitsOf(text), pairs).Findings;
}

QString WithFix(QString text, const PartnerFix& fix) {
    return text.replace(qsizetype(fix.Offset), qsizetype(fix.Length), morv::ToQString(fix.Text));
}

void RunOver(ShownWindow& w, const QString& text) {
    w->guillemetsBox->setChecked(true);
    w->parenthesesBox->setChecked(true);
    if (!text.isNull()) {
        w->sourcePane->SetPaneText(text);
    }
    BoxAnswerer boxes;  // a pair that balances has its notice
    morv::testing::ClickStart(*w.form);
    QApplication::setActiveWindow(w.form.get());  // back from the box
}

ExactFindingList* List(ShownWindow& w) {
    return w->exactFindings;
}

// The finding on each row, by its offset in the text that was checked.
std::vector<std::size_t> RowOffsets(ShownWindow& w) {
    std::vector<std::size_t> offsets;
    for (int row = 0; row < List(w)->RowCount(); ++row) {
        offsets.push_back(List(w)->Table()->At(*List(w)->FindingOnRow(row)).Value.Offset);
    }
    return offsets;
}

void Undo(ShownWindow& w) {
    QTest::keyClick(w->sourcePane, Qt::Key_Z, Qt::ControlModifier);
}
void Redo(ShownWindow& w) {
    QTest::keyClick(w->sourcePane, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
}

// Answers the next check-list dialog: `answer` sees it (ticks, unticks, reads) and then it is
// confirmed.
class ChecklistAnswerer {
public:
    explicit ChecklistAnswerer(std::function<void(morv::ChecklistDialog*)> answer)
        : answer_(std::move(answer)) {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* dialog = qobject_cast<morv::ChecklistDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                return;
            }
            timer_.stop();
            ++shown;
            answer_(dialog);
            QTest::mouseClick(dialog->ConfirmButton(), Qt::LeftButton);
        });
        timer_.start();
    }
    int shown = 0;

private:
    QTimer timer_;
    std::function<void(morv::ChecklistDialog*)> answer_;
};

}  // namespace

class ExactListTest : public QObject {
    Q_OBJECT
    PrivateStateFolder state_;

private slots:
    // Each key applies its fix of the current row as one undo step, and the row goes at once;
    // undo brings back the text and the row, redo the fix.
    void KeysApplyTheirFix_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("fix");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << 0;
        QTest::newRow("Alt+1") << int(Qt::Key_1) << int(Qt::AltModifier) << 0;
        QTest::newRow("Alt+2") << int(Qt::Key_2) << int(Qt::AltModifier) << 1;
        QTest::newRow("Alt+3") << int(Qt::Key_3) << int(Qt::AltModifier) << 2;
        QTest::newRow("button") << 0 << 0 << 0;
    }
    void KeysApplyTheirFix() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, fix);
        const std::vector<ExactFinding> expected = Analysed(kUnclosed);
        QCOMPARE(expected.size(), std::size_t(1));
        QVERIFY(expected[0].Fixes.size() > std::size_t(fix));
        ShownWindow w;
        RunOver(w, kUnclosed);
        ExactFindingList* list = List(w);
        QVERIFY(list->isVisible());
        QCOMPARE(list->RowCount(), 1);
        QCOMPARE(list->Table()->At(0).Value.Fixes, expected[0].Fixes);
        QVERIFY(list->RowDescription(0).startsWith(u"« без пары, строка 2, знак 12. Enter: "_s));

        list->View()->setFocus();
        if (key == 0) {
            QTest::mouseClick(list->FixButton(), Qt::LeftButton);
        } else {
            QTest::keyClick(list->View(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        }
        const QString fixed = WithFix(kUnclosed, expected[0].Fixes[std::size_t(fix)]);
        QCOMPARE(w->sourcePane->PaneText(), fixed);
        QCOMPARE(list->RowCount(), 0);
        QVERIFY(w->CurrentRun() == nullptr);  // Enter started no run

        Undo(w);
        QCOMPARE(w->sourcePane->PaneText(), kUnclosed);
        QCOMPARE(list->RowCount(), 1);
        QCOMPARE(list->Table()->PlaceOf(0), (morv::LineColumn{2, 12}));
        Redo(w);
        QCOMPARE(w->sourcePane->PaneText(), fixed);
        QCOMPARE(list->RowCount(), 0);
    }

    // The confident fixes are offered with check boxes; the ticked ones go in as one undo step,
    // which takes them all back; the report's findings between them keep their marks.
    void FixAllConfidentIsOneUndoStep() {
        const QString text =
            u"Газета «Правда»» писала.\r\n"
            u"Он сказал: «Приходи завтра. Мы ждали его долго.\r\n"
            u"Газета ««Труд» молчала (и ждала.\r\n"
            u"И ещё «Нива»» тоже."_s;
        const std::vector<ExactFinding> expected = Analysed(text);
        std::vector<const ExactFinding*> confident;
        for (const ExactFinding& finding : expected) {
            if (!finding.Fixes.empty() && finding.Fixes[0].Preferred) {
                confident.push_back(&finding);
            }
        }
        QCOMPARE(confident.size(), std::size_t(3));  // the three doubled marks
        QVERIFY(expected.size() > confident.size());

        ShownWindow w;
        RunOver(w, text);
        ExactFindingList* list = List(w);
        QCOMPARE(list->RowCount(), int(expected.size()));
        const morv::FindingTable* report = w->FindingValues();
        QVERIFY(report->Size() > 0);
        const std::vector<int> reported = report->LivePositions();

        QTextDocument* document = w->sourcePane->document();
        QStringList offered;
        ChecklistAnswerer answer([&](morv::ChecklistDialog* dialog) {
            for (int row = 0; row < dialog->Items()->count(); ++row) {
                offered << dialog->Items()->item(row)->text();
            }
            dialog->Items()->item(1)->setCheckState(Qt::Unchecked);  // the second one stays
        });
        QTest::mouseClick(list->FixAllButton(), Qt::LeftButton);
        QCOMPARE(answer.shown, 1);
        QCOMPARE(offered.size(), 3);
        QVERIFY2(offered[0].startsWith(u"» (1:16): удалить » в 1:16 — "_s), qPrintable(offered[0]));

        // The third first: applied from the end, the earlier offsets still hold.
        const QString fixed =
            WithFix(WithFix(text, confident[2]->Fixes[0]), confident[0]->Fixes[0]);
        QCOMPARE(w->sourcePane->PaneText(), fixed);
        QCOMPARE(list->RowCount(), int(expected.size()) - 2);
        QCOMPARE(RowOffsets(w).front(), expected[1].Offset);

        Undo(w);
        QCOMPARE(w->sourcePane->PaneText(), text);
        QCOMPARE(list->RowCount(), int(expected.size()));
        QCOMPARE(report->LivePositions(), reported);
        for (std::size_t i = 0; i < list->Table()->Size(); ++i) {
            QVERIFY(!list->Table()->At(i).Stale);
            QCOMPARE(document->characterAt(list->Table()->At(i).Position),
                     QChar(list->Table()->At(i).Value.Mark));
        }
        Redo(w);
        QCOMPARE(w->sourcePane->PaneText(), fixed);
        QCOMPARE(list->RowCount(), int(expected.size()) - 2);
    }

    // "Не ошибка" hides the row and remembers it for the file: an edit elsewhere, a new run, a
    // new window that opens the file keep it hidden; an edit beside the mark changes what it
    // is and it shows again; "Скрытые…" shows what is hidden and brings it back.
    void NotAnErrorIsRememberedForTheDocument() {
        FileFolder folder;
        const QString path = folder.Path(u"hidden.txt"_s);
        morv::testing::WriteBytes(path, kUnclosed.toUtf8());
        QString hiddenKey;
        {
            ShownWindow w;
            QVERIFY(Finished(w->Transcripts()->Open(path)));
            RunOver(w, QString());
            ExactFindingList* list = List(w);
            QCOMPARE(list->RowCount(), 1);
            QTest::mouseClick(list->NotErrorButton(), Qt::LeftButton);
            QCOMPARE(list->RowCount(), 0);
            QVERIFY(list->isVisible());  // the hidden one is still to be seen
            QCOMPARE(list->Store().Entries().size(), std::size_t(1));
            QVERIFY(QFile::exists(list->Store().FileOf(path)));
            hiddenKey = list->Store().Entries()[0].key;
            QCOMPARE(list->Store().Entries()[0].shown, u"Он сказал: «Приходи завт…"_s);

            // Typed in the first paragraph, then checked again.
            w->sourcePane->moveCursor(QTextCursor::Start);
            morv::testing::TypeText(w->sourcePane, u"Длинное "_s);
            QCOMPARE(list->RowCount(), 0);
            RunOver(w, QString());
            QCOMPARE(list->Table()->Size(), std::size_t(1));
            QCOMPARE(list->RowCount(), 0);
            QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
            QVERIFY(FileWorkEnded(&*w));
            QVERIFY(!w->isWindowModified());
        }
        {
            ShownWindow w;
            QVERIFY(Finished(w->Transcripts()->Open(path)));
            RunOver(w, QString());
            ExactFindingList* list = List(w);
            QCOMPARE(list->Table()->Size(), std::size_t(1));
            QCOMPARE(list->RowCount(), 0);
            QCOMPARE(list->Store().Entries()[0].key, hiddenKey);

            // A word typed right after the mark: no longer the finding that was hidden.
            QTextCursor cursor(w->sourcePane->document());
            cursor.setPosition(list->Table()->At(0).Position + 1);
            cursor.insertText(u"Ну, "_s);
            RunOver(w, QString());
            QCOMPARE(list->RowCount(), 1);
            Undo(w);
            RunOver(w, QString());
            QCOMPARE(list->RowCount(), 0);

            QStringList offered;
            ChecklistAnswerer answer([&](morv::ChecklistDialog* dialog) {
                offered << dialog->Items()->item(0)->text();
                QCOMPARE(dialog->Items()->item(0)->checkState(), Qt::Unchecked);
                dialog->Items()->item(0)->setCheckState(Qt::Checked);
            });
            QTest::mouseClick(list->HiddenButton(), Qt::LeftButton);
            QCOMPARE(offered, QStringList{u"Он сказал: «Приходи завт…"_s});
            QCOMPARE(list->RowCount(), 1);
            QVERIFY(list->Store().Entries().empty());
            QVERIFY(!QFile::exists(list->Store().FileOf(path)));
        }
    }

    // The rows follow the edits of the source pane as the report's findings do: the place, the
    // fix's place, and a mark deleted takes its row away.
    void RowsFollowTheEdits_data() {
        QTest::addColumn<int>("from");  // the edit replaces [from, to) of the document by `typed`
        QTest::addColumn<int>("to");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("place");  // of the mark then; empty: no longer listed
        QTest::addColumn<int>("at");         // where Enter then puts », in the pane's text
        // The mark is at document position 23 (line 2, column 12), its first fix's place at 59
        // (the end, after "долго."): 24 and 60 in the pane's text.
        QTest::newRow("typed before the mark on its line")
            << 12 << 12 << u"Да. "_s << u"2:16"_s << 64;
        QTest::newRow("a paragraph break before the mark") << 5 << 5 << u"\n"_s << u"3:12"_s << 62;
        QTest::newRow("a line deleted before") << 0 << 12 << QString() << u"1:12"_s << 47;
        QTest::newRow("typed between the mark and the place")
            << 30 << 30 << u"же "_s << u"2:12"_s << 63;
        QTest::newRow("typed at the place: it goes on") << 59 << 59 << u" Да"_s << u"2:12"_s << 63;
        QTest::newRow("typed after the mark, before the place")
            << 58 << 58 << u"м"_s << u"2:12"_s << 61;
        QTest::newRow("the mark deleted") << 23 << 24 << QString() << QString() << 0;
        QTest::newRow("the mark typed over") << 22 << 24 << u"x"_s << QString() << 0;
    }
    void RowsFollowTheEdits() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QString, typed);
        QFETCH(QString, place);
        QFETCH(int, at);
        QCOMPARE(Analysed(kUnclosed)[0].Fixes[0].Offset, std::size_t(60));
        ShownWindow w;
        RunOver(w, kUnclosed);
        ExactFindingList* list = List(w);
        QCOMPARE(list->Table()->At(0).Position, 23);
        QTextCursor cursor(w->sourcePane->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.insertText(typed);
        QCOMPARE(list->RowCount(), place.isEmpty() ? 0 : 1);
        if (place.isEmpty()) {
            return;
        }
        QCOMPARE(list->View()->model()->index(0, 1).data().toString(), place);
        const QString edited = w->sourcePane->PaneText();
        QCOMPARE(list->View()->model()->index(0, 2).data().toString(),
                 u"…"_s + QString(edited).insert(at, u'»').mid(at - 10, 11));
        list->View()->setFocus();
        QTest::keyClick(list->View(), Qt::Key_Return);
        QCOMPARE(w->sourcePane->PaneText(), QString(edited).insert(at, u'»'));
    }

    // Fixes go into the pane as edits; saved into a Word document with tracked changes on,
    // the deleted mark is a tracked deletion and the inserted one a tracked insertion.
    void FixesAreSavedAsTrackedChanges() {
        FileFolder folder;
        const QString path = folder.CopyOf(u"interview.docx"_s);
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        w->sourcePane->moveCursor(QTextCursor::End);
        QTest::keyClick(w->sourcePane, Qt::Key_Return);
        morv::testing::TypeText(w->sourcePane, u"Газета «Правда»» писала. Сказал: «Приходи."_s);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        const QString before = w->sourcePane->PaneText();
        const auto typedAt = std::size_t(before.lastIndexOf(u"Газета"_s));

        RunOver(w, QString());
        ExactFindingList* list = List(w);
        QString fixed = before;
        const std::vector<ExactFinding> expected = Analysed(before);
        for (auto finding = expected.rbegin(); finding != expected.rend(); ++finding) {
            if (finding->Offset > typedAt) {
                fixed = WithFix(fixed, finding->Fixes[0]);  // the later one first
            }
        }
        for (int row = list->RowCount() - 1; row >= 0; --row) {
            if (list->Table()->At(*list->FindingOnRow(row)).Value.Offset > typedAt) {
                list->View()->setCurrentIndex(list->View()->model()->index(row, 0));
                QTest::keyClick(list->View(), Qt::Key_Return);
            }
        }
        QCOMPARE(w->sourcePane->PaneText(), fixed);
        QVERIFY(fixed.contains(u"Газета «Правда» писала. "_s));
        QCOMPARE(fixed.count(u'»'), before.count(u'»'));  // one deleted, one inserted

        w->Transcripts()->Documents()->SetTrackChanges(true);
        QTest::keyClick(w->sourcePane, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(FileWorkEnded(&*w));
        w->Transcripts()->Documents()->SetTrackChanges(false);
        QVERIFY(!w->isWindowModified());
        const QByteArray bytes = morv::testing::ReadBytes(path);
        const auto archive = morv::ZipArchive::Open(bytes);
        QVERIFY(archive);
        const morv::ZipEntry body = archive->Read("word/document.xml");
        QVERIFY(body.Succeeded());
        const QString xml = QString::fromUtf8(body.Value());
        // The fixed paragraph, from its properties on: the deleted mark is kept as deleted text,
        // the inserted one comes as inserted text.
        const QString paragraph = xml.mid(xml.lastIndexOf(u"<w:p"_s, xml.lastIndexOf(u"Газета"_s)));
        auto trackedText = [&](const QString& change, const QString& element) {
            return paragraph.section(u"<w:"_s + change + u' ', 1)
                .section(u"<w:"_s + element, 1)
                .section(u'>', 1)
                .section(u"</w:"_s + element + u'>', 0, 0);
        };
        QCOMPARE(trackedText(u"del"_s, u"delText"_s), u"»"_s);
        QCOMPARE(trackedText(u"ins"_s, u"t"_s), u"»"_s);
        QCOMPARE(paragraph.count(u"<w:del "_s) + paragraph.count(u"<w:ins "_s), 2);
        // Read back, the tracked changes accepted: the fixed text.
        QCOMPARE(morv::ReadTranscript(path).Value().text, fixed);
    }

    // A text of nothing but marks is paired within bounds: past kMaxFindings the findings are
    // only counted, past kMaxMarks the text is not paired at all, and the list says so.
    void HostileTextsArePairedWithinBounds() {
        morv::CheckInputs inputs;
        inputs.CheckGuillemets = true;
        const std::size_t most = ExactFindingTable::kMaxFindings;
        const morv::ExactPairingOutcome many =
            morv::PairExactly(std::u16string(most + 5, u'«'), inputs);
        QCOMPARE(many.Findings.size(), most);
        QCOMPARE(many.Omitted, std::size_t(5));
        QVERIFY(!many.TooManyMarks);
        const std::u16string marks(ExactFindingTable::kMaxMarks + 1, u'»');
        const morv::ExactPairingOutcome tooMany = morv::PairExactly(marks, inputs);
        QVERIFY(tooMany.TooManyMarks);
        QVERIFY(tooMany.Findings.empty());
        inputs.CheckGuillemets = false;
        inputs.CheckParentheses = true;  // no » is a mark of ()
        QVERIFY(!morv::PairExactly(marks, inputs).TooManyMarks);

        ShownWindow w;
        ExactFindingList* list = List(w);
        list->Table()->Begin(QString());
        inputs.CheckGuillemets = true;
        list->Table()->Take(morv::PairExactly(marks, inputs));
        QVERIFY(list->isVisible());
        QCOMPARE(list->RowCount(), 0);
        QVERIFY(list->findChild<QLabel*>(u"ExactFindingsTitle"_s)
                    ->text()
                    .startsWith(u"Знаки без пары не искались"_s));
    }

    // Tab reaches the list and its buttons between the report and the help link, in the order
    // they stand on the screen; without exact findings the list takes no room and no Tab.
    void TabReachesTheList() {
        ShownWindow w;
        ExactFindingList* list = List(w);
        auto tabFrom = [](QWidget* from) {
            from->setFocus();
            QTest::keyClick(from, Qt::Key_Tab);
            return QApplication::focusWidget();
        };
        QVERIFY(!list->isVisible());
        QCOMPARE(tabFrom(w->reportPane), static_cast<QWidget*>(w->helpLink));

        RunOver(w, kUnclosed);
        QVERIFY(list->isVisible());
        QVERIFY(list->geometry().bottom() < w->commandArea->geometry().top());
        QVERIFY(w->reportPane->geometry().bottom() < list->geometry().top());
        const QList<QWidget*> expected = {list->FixAllButton(),   list->HiddenButton(),
                                          list->View(),           list->FixButton(),
                                          list->NotErrorButton(), w->helpLink};
        QWidget* at = w->reportPane;
        for (QWidget* next : expected) {
            at = tabFrom(at);
            QCOMPARE(at, next);
            QVERIFY(next == w->helpLink || !at->accessibleName().isEmpty());
        }
        QCOMPARE(list->View()->accessibleName(), u"Знаки без пары"_s);

        // Another text: no findings, no list.
        RunOver(w, u"«да» (нет)"_s);
        QVERIFY(!list->isVisible());
        QCOMPARE(tabFrom(w->reportPane), static_cast<QWidget*>(w->helpLink));
    }
};

MORV_UI_TEST(ExactListTest);
#include "exact_list_test.moc"
