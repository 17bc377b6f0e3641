// What a save is to do, decided before anything is written: the save policy of the window,
// kept apart from its dialogs so that it can be told case by case.
//
// A plain-text file is saved back in its own encoding and line ends; when the pane's text holds
// a character that encoding cannot store, the user is asked first whether to save it as UTF-8.
// A .docx or .odt the user opened is saved by laying the pane's text over it (in place, or over
// a copy of it for Save As under a name of its own format). An OpenDocument file is otherwise
// written anew, after the user agrees to characters it cannot hold becoming U+FFFD; a Word
// document is only ever made from a Word document, and any other save to .docx is refused. A
// document's text saved as plain text is UTF-8.
//
// PlanSave is pure: it reads no file and asks no one. The window asks the questions the plan
// names, carries the plan out and then takes the plan's file as the one it shows.
#pragma once

#include <QString>
#include <vector>

#include "documents/transcript_file.h"

namespace morv {

// The file the pane's text came from or was last saved as, as far as saving cares.
struct ShownFile {
    QString path;  // absolute; empty when the text has no file behind it
    TranscriptFormat format = TranscriptFormat::PlainText;
    TextLayout layout;         // what the text was read with (see Transcript::layout)
    bool writtenHere = false;  // an .odt this program wrote, not the user's document
    // Whether the file at `path` is a zip package (.docx, .odt) rather than a flat .fodt: the
    // one fact from the disk the plan needs (IsPackageFile). Only asked for documents.
    bool package = false;
};

// How the plan writes the file.
enum class SaveWay {
    kOverDocument,  // the pane's text laid over the shown document (SaveDocumentCopy etc.)
    kOpenDocument,  // a new OpenDocument text (SaveTranscriptOdt)
    kPlainText,     // plain text in `layout` (SaveTranscriptText)
    kRefused,       // nothing is written: `refusal` says why
};

struct SavePlan {
    SaveWay way = SaveWay::kRefused;
    // Where to write, what the file is once written and, for kPlainText, how the text is
    // written (in UTF-8 when asked below).
    QString path;
    TranscriptFormat format = TranscriptFormat::PlainText;
    TextLayout layout;

    // Questions for the user before anything is written; each one answered no cancels.
    // kPlainText: the file's own encoding cannot store every character: save as UTF-8?
    bool askUtf8Fallback = false;
    // kOpenDocument: how many characters become U+FFFD; the user agrees first when any.
    qsizetype odtReplacements = 0;

    QString refusal;  // kRefused: the message for the user

    // Once written: whether the file is an .odt this program wrote (ShownFile::writtenHere),
    // and whether the text outside the body (outside_body.h) is still the file's.
    bool writtenHere = false;
    bool keepsOutsideTexts = false;
};

// The plan for saving `paneText` to `path` as `format`, with `shown` what the pane shows now.
// `path` is the shown file's own for Save, the chosen one for Save As.
SavePlan PlanSave(const ShownFile& shown, const QString& path, TranscriptFormat format,
                  const QString& paneText);

// The kinds of file Save As offers, the first one preselected: a text file as text first (in
// its own encoding), a document as a document first, text with no file behind it as UTF-8
// text first.
enum class SaveKindId { kWord, kOpenDocument, kText, kUtf8Text };
std::vector<SaveKindId> SaveKindsFor(const ShownFile& shown);

// The name a kind of file ends in, without the dot: "docx", "odt", "txt".
QString SaveSuffix(SaveKindId kind);

// What a name chosen in Save As is saved as: by its suffix (any case), .docx a Word document,
// .odt an OpenDocument text, anything else plain text.
TranscriptFormat FormatForSaveName(const QString& path);

// The path Save As starts at for a kind ending in `suffix`: the shown file's, with that suffix,
// or "Расшифровка.<suffix>" in `homeFolder` when no file is shown.
QString SuggestedSavePath(const ShownFile& shown, const QString& suffix, const QString& homeFolder);

// Whether the file at `path` begins as a zip package does (ShownFile::package). Reads two
// bytes; false when it cannot be read.
bool IsPackageFile(const QString& path);

}  // namespace morv
