// How soon morv-check --lsp answers an editor, measured as an editor sees it: from sending the
// last change of a burst of typing to receiving the diagnostics of that version.
//
//   morv_lsp_bench [ROUNDS]
//
// For generated transcripts (bench/transcript.h, LF line ends as editors keep them) of 100 KB,
// 1 MB and 10 MB: the server opens the document, then each round types a burst of 20 letters,
// one every 30 ms (a fast typist), each as an incremental change in the middle of the text, with
// a code action request after each one (its answer time says whether the server stays
// responsive while it checks). For the 10 MB text each round then runs `morv-check --format gnu`
// over the same text in a file, with the same checks, as the floor: the server's time is divided
// by that run's, so that both see the same load on a shared machine. Prints the lowest and
// median of ROUNDS (5 by default) for each figure. Wall time.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/transcript.h"

namespace {

const QStringList kChecks = {QStringLiteral("--checks=speakers,guillemets,quotes,parentheses")};

QByteArray Framed(const QJsonObject& message) {
    const QByteArray body = QJsonDocument(message).toJson(QJsonDocument::Compact);
    return "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}

class Server {
public:
    Server() {
        process_.start(QStringLiteral(MORV_CHECK_PROGRAM), QStringList{"--lsp"} + kChecks);
        process_.waitForStarted();
        Send({{"jsonrpc", "2.0"},
              {"id", 0},
              {"method", "initialize"},
              {"params", QJsonObject{{"capabilities", QJsonObject{}}}}});
        WaitForBody([](const QByteArray& body) { return body.contains("\"id\":0"); });
    }
    ~Server() {
        Send({{"jsonrpc", "2.0"}, {"id", -1}, {"method", "shutdown"}});
        Send({{"jsonrpc", "2.0"}, {"method", "exit"}});
        process_.waitForFinished();
    }

    void Send(const QJsonObject& message) {
        process_.write(Framed(message));
        process_.waitForBytesWritten();
    }

    // Waits for a message whose body `wanted` picks; the milliseconds it took.
    template <typename Wanted>
    double WaitForBody(Wanted wanted) {
        QElapsedTimer clock;
        clock.start();
        while (true) {
            while (true) {
                const qsizetype end = buffer_.indexOf("\r\n\r\n");
                if (end < 0)
                    break;
                const qsizetype length = buffer_.mid(16, end - 16).toLongLong();
                if (buffer_.size() < end + 4 + length)
                    break;
                const QByteArray body = buffer_.mid(end + 4, length);
                buffer_.remove(0, end + 4 + length);
                if (wanted(body))
                    return double(clock.nsecsElapsed()) / 1e6;
            }
            process_.waitForReadyRead(60000);
            buffer_ += process_.readAllStandardOutput();
        }
    }

    // The diagnostics of `version` (their params end with the version: keys are sorted).
    double WaitForDiagnostics(qint64 version) {
        const QByteArray end = ",\"version\":" + QByteArray::number(version) + "}}";
        return WaitForBody([&](const QByteArray& body) {
            return body.contains("publishDiagnostics") && body.endsWith(end);
        });
    }

private:
    QProcess process_;
    QByteArray buffer_;
};

struct Figures {
    std::vector<double> lastChangeToDiagnostics;  // ms
    std::vector<double> slowestAnswer;            // ms, a code action during the burst
    std::vector<double> floor;                    // ms, a morv-check run after the round
};

void Print(const char* what, std::vector<double> values, const char* unit = "ms") {
    std::sort(values.begin(), values.end());
    std::printf("  %-44s lowest %8.2f %s, median %8.2f %s\n", what, values.front(), unit,
                values[values.size() / 2], unit);
}

// A whole morv-check run over the file, in ms.
double MorvCheckRun(const QString& path) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(MORV_CHECK_PROGRAM), kChecks + QStringList{path});
    process.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e6;
}

// `floorFile`: run morv-check over it after each round, when not empty.
Figures Typing(const QString& text, int rounds, const QString& floorFile) {
    const QString uri = QStringLiteral("file:///bench.txt");
    Server server;
    server.Send({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri},
                                                                     {"languageId", "text"},
                                                                     {"version", 1},
                                                                     {"text", text}}}}}});
    server.WaitForDiagnostics(1);
    const int middle = int(text.left(text.size() / 2).count(u'\n'));
    Figures figures;
    qint64 version = 1;
    int id = 1;
    for (int round = 0; round < rounds; ++round) {
        double slowest = 0;
        for (int key = 0; key < 20; ++key) {
            const QJsonObject at{{"line", middle}, {"character", 3 + key}};
            server.Send(
                {{"jsonrpc", "2.0"},
                 {"method", "textDocument/didChange"},
                 {"params",
                  QJsonObject{
                      {"textDocument", QJsonObject{{"uri", uri}, {"version", ++version}}},
                      {"contentChanges",
                       QJsonArray{QJsonObject{{"range", QJsonObject{{"start", at}, {"end", at}}},
                                              {"text", "ж"}}}}}}});
            if (key + 1 == 20)
                break;
            const int request = ++id;
            server.Send({{"jsonrpc", "2.0"},
                         {"id", request},
                         {"method", "textDocument/codeAction"},
                         {"params", QJsonObject{{"textDocument", QJsonObject{{"uri", uri}}},
                                                {"range", QJsonObject{{"start", at}, {"end", at}}},
                                                {"context", QJsonObject{}}}}});
            const QByteArray answer = "\"id\":" + QByteArray::number(request) + ",";
            const double took =
                server.WaitForBody([&](const QByteArray& body) { return body.contains(answer); });
            slowest = std::max(slowest, took);
            QThread::msleep(std::max(0, 30 - int(took)));
        }
        figures.lastChangeToDiagnostics.push_back(server.WaitForDiagnostics(version));
        figures.slowestAnswer.push_back(slowest);
        if (!floorFile.isEmpty())
            figures.floor.push_back(MorvCheckRun(floorFile));
    }
    return figures;
}

QString EditorText(std::size_t units) {
    QString text = QString::fromStdU16String(morv::bench::GenerateTranscript(units));
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    struct Size {
        const char* name;
        std::size_t units;
    };
    QTemporaryDir folder;
    for (const Size& size :
         {Size{"100 KB", 55'000}, Size{"1 MB", 550'000}, Size{"10 MB", 5'500'000}}) {
        const QString text = EditorText(size.units);
        std::printf("%s (%lld UTF-8 bytes), %d rounds of 20 changes 30 ms apart:\n", size.name,
                    static_cast<long long>(text.toUtf8().size()), rounds);
        QString floorFile;
        if (size.units == 5'500'000) {
            floorFile = folder.filePath(QStringLiteral("bench.txt"));
            QFile file(floorFile);
            file.open(QIODevice::WriteOnly);
            file.write(text.toUtf8());
        }
        const Figures figures = Typing(text, rounds, floorFile);
        Print("last change to its diagnostics", figures.lastChangeToDiagnostics);
        Print("slowest code action answer while typing", figures.slowestAnswer);
        if (!figures.floor.empty()) {
            Print("morv-check --format gnu, same text and checks", figures.floor);
            std::vector<double> ratios;
            for (std::size_t i = 0; i < figures.floor.size(); ++i)
                ratios.push_back(figures.lastChangeToDiagnostics[i] / figures.floor[i]);
            Print("last change to diagnostics / morv-check", ratios, "x ");
        }
    }
    return 0;
}
