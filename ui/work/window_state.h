// What the window is doing, as one value: the report, the files and the window's end all ask
// this rather than flags of their own.
#pragma once

namespace morv {

enum class WindowState {
    kIdle,     // waiting for the user
    kRunning,  // a check run is under way; the pane may still be edited
    kOpening,  // a file is being read into the pane; the window takes no input but Escape
    kSaving,   // the pane's text is being written; likewise
    kClosing,  // asked to close while work was under way: the work stops, then the window closes
    kEnded,    // closed for good: the settings are saved, nothing more is shown or asked
};

// The two kinds of file work, which differ in their progress bar's name and in the state.
enum class FileTask { kOpening, kSaving };

}  // namespace morv
