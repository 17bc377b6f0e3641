// The names the window's controls carry as their objectName.
//
// They are the names of the window's first design and outlive any renaming in C++: Morv.ini's
// keys grew from them, screen-reader scripts and the tests find the controls by them, and a
// style sheet or a user's accessibility settings may too. So the C++ members say what a control
// is for (sourcePane, startButton), and this table alone keeps what it is called outside.
#pragma once

#include <QWidget>
#include <utility>
#include <vector>

namespace morv {

class MainWindow;

namespace control_names {
inline constexpr char kWindow[] = "Form1";
inline constexpr char kSourcePane[] = "Memo1";
inline constexpr char kStartButton[] = "BitBtn1";
inline constexpr char kReportPane[] = "Memo2";
inline constexpr char kUnusedRadioGroup[] = "RadioGroup1";
inline constexpr char kClearButton[] = "BitBtn2";
inline constexpr char kExcerptLengthField[] = "SpinEdit1";
inline constexpr char kExcerptLengthLabel[] = "Label1";
inline constexpr char kUnusedLabel2[] = "Label2";
inline constexpr char kUnusedLabel3[] = "Label3";
inline constexpr char kGuillemetsBox[] = "ChBKavEl";
inline constexpr char kCurlyQuotesBox[] = "ChBKavEn";
inline constexpr char kParenthesesBox[] = "ChBkrug";
inline constexpr char kCustomPairBox[] = "ChBany";
inline constexpr char kCustomPairField[] = "EAny";
inline constexpr char kStatusBar[] = "StatusBar1";
inline constexpr char kFontSizeField[] = "SpinEdit2";
inline constexpr char kFontSizeLabel[] = "Label4";
inline constexpr char kOptionArea[] = "Panel1";
inline constexpr char kLeftHalf[] = "Panel2";
inline constexpr char kRightHalf[] = "Panel3";
inline constexpr char kCommandArea[] = "Panel4";
inline constexpr char kHelpLink[] = "Label5";
inline constexpr char kHalvesSplitter[] = "Splitter1";
inline constexpr char kVersionLabel[] = "Label6";
inline constexpr char kSpeakerCheckBox[] = "ChBProvResp";
inline constexpr char kParagraphSkipField[] = "SEKolAfter";
inline constexpr char kSeparatorBox[] = "CBRazdText";
inline constexpr char kPasteButton[] = "BtPaste";
inline constexpr char kStatusLine[] = "StatusPanel";  // the status bar's one panel
}  // namespace control_names

// Every named control of `window` with the name it must carry, in the order of the window's
// first design: for the tests that hold the two together.
std::vector<std::pair<const char*, const QWidget*>> NamedControls(const MainWindow& window);

}  // namespace morv
