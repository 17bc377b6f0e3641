// A document's findings for the editor: the count-based ones morv-check prints and the marks
// without a partner with their fixes, all placed in the document's own text. The checks see the
// text as the window would (checks/pane_text.h: every line end a CR LF); their offsets are
// mapped back, so an editor's LF or CR text gets its own offsets. Standard C++ and Qt Core; runs
// on a worker thread.
#pragma once

#include <QString>
#include <QStringView>
#include <atomic>
#include <optional>
#include <vector>

#include "checks/check_run.h"
#include "checks/partner_places.h"
#include "cli/lsp/document_store.h"

namespace morv::cli::lsp {

struct DocumentFinding {
    QString code;          // the kind's name, as in JSON and SARIF ("no-partner", ...)
    qsizetype offset = 0;  // of the mark, in the document's UTF-16 units
    char16_t mark = 0;
    QString message;  // a count-based finding's; a mark without a partner's names places
                      // and is made when published (diagnostics.h)
    // The pair and the text around the mark within its paragraph (FindingKey), by which "not
    // an error" finds the mark again after edits elsewhere.
    QString key;
    // A mark without a partner: the finding with every offset in the document's units.
    std::optional<ExactFinding> exact;
};

// The findings of `text` for the `checks`, in the order of the text (on one mark the
// count-based finding first); nullopt when `stop` was set meanwhile (it is looked at between
// the steps of the work, some tens of milliseconds apart for ten megabytes).
std::optional<std::vector<DocumentFinding>> CheckDocument(QStringView text,
                                                          const CheckInputs& checks,
                                                          const std::atomic<bool>* stop = nullptr);

// The findings after `edit`, until the next check: those after it move, those whose mark or
// fixes it touches go.
void FollowEdit(std::vector<DocumentFinding>& findings, const UnitEdit& edit);

}  // namespace morv::cli::lsp
