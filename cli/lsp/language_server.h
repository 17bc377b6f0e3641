// morv-check --lsp: the language server on standard input and output, as an editor starts it.
// Qt Core only.
#pragma once

#include "checks/check_run.h"

namespace morv::cli::lsp {

// Serves until the client sends exit or closes standard input; the exit status: 0 after a
// shutdown request, 1 otherwise. `checks` are the command line's (the editor's settings go
// over them).
int RunLanguageServer(const CheckInputs& checks);

}  // namespace morv::cli::lsp
