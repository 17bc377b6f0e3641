/*
 * Pairs each of the window's controls with the objectName it must carry, so that tests can compare
 * a control's actual objectName with the name kept in control_names. Each constant from the header
 * appears once, in the header's order. The window's members are read as they are at the call. The
 * table stores only pointers to the controls and to the constant strings, which live for the whole
 * program.
 */
#include "ui/window/control_names.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>

#include "ui/widgets/cue_line_edit.h"
#include "ui/widgets/link_label.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/pane_splitter.h"
#include "ui/widgets/spin_field.h"
#include "ui/window/window.h"

namespace morv {

// The vector is built anew on every call. A control that has not been created yet shows up as a
// null pointer beside its name.
std::vector<std::pair<const char*, const QWidget*>> NamedControls(const MainWindow& w) {
    using namespace control_names;
    // A new named control needs its constant in the header and an entry here in the same position,
    // or the two orders no longer match.
    return {
        {kWindow, &w},
        {kSourcePane, w.sourcePane},
        {kStartButton, w.startButton},
        {kReportPane, w.reportPane},
        {kUnusedRadioGroup, w.unusedRadioGroup},
        {kClearButton, w.clearButton},
        {kExcerptLengthField, w.excerptLengthField},
        {kExcerptLengthLabel, w.excerptLengthLabel},
        {kUnusedLabel2, w.unusedLabel2},
        {kUnusedLabel3, w.unusedLabel3},
        {kGuillemetsBox, w.guillemetsBox},
        {kCurlyQuotesBox, w.curlyQuotesBox},
        {kParenthesesBox, w.parenthesesBox},
        {kCustomPairBox, w.customPairBox},
        {kCustomPairField, w.customPairField},
        {kStatusBar, w.statusBar},
        {kFontSizeField, w.fontSizeField},
        {kFontSizeLabel, w.fontSizeLabel},
        {kOptionArea, w.optionArea},
        {kLeftHalf, w.leftHalf},
        {kRightHalf, w.rightHalf},
        {kCommandArea, w.commandArea},
        {kHelpLink, w.helpLink},
        {kHalvesSplitter, w.halvesSplitter},
        {kVersionLabel, w.versionLabel},
        {kSpeakerCheckBox, w.speakerCheckBox},
        {kParagraphSkipField, w.paragraphSkipField},
        {kSeparatorBox, w.separatorBox},
        {kPasteButton, w.pasteButton},
        {kStatusLine, w.statusLine},
    };
}

}  // namespace morv
