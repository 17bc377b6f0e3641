// The program's entries in Morv.ini: what the window restores at start and stores at the end.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "settings/ini_file.h"

namespace morv {

// One field per entry; the initial values are those of a missing file.
struct MorvSettings {
    // [Form]: the window's outer rectangle.
    std::int32_t Height = 296;
    std::int32_t Width = 223;
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    // [Symb] Value: the excerpt length, as read; the spin field clamps it.
    std::int32_t ExcerptLength = 10;
    // [kegl] Value: the panes' font size, as read; the spin field clamps it.
    std::int32_t FontSize = 8;
    // [Choise] KavEl, KavEn, krug, ChBany: the four pair check boxes.
    bool CheckGuillemets = true;
    bool CheckCurlyQuotes = true;
    bool CheckParentheses = true;
    bool CheckCustomPair = true;
    // [Any] Key: the custom pair.
    std::u16string CustomPair = u"[]";
    // [Choise] ChBProvResp: the speaker alternation check box.
    bool CheckSpeakers = true;
    // [KolAfter] Value: the paragraph skip, as read; the spin field clamps it.
    std::int32_t ParagraphSkip = 0;
    // [Razd] Key: the speaker separator.
    std::u16string Separator = u"\u2013";
    // [Save] TrackChanges: edits saved into a .docx or .odt as tracked changes.
    bool TrackChanges = false;
    // [Notices] WithoutBoxes: a run's notices go to the status bar and the screen reader
    // instead of modal boxes.
    bool NoticesWithoutBoxes = false;

    friend bool operator==(const MorvSettings&, const MorvSettings&) = default;
};

// Reads every entry from one reading of the file. Never fails: a missing or unreadable file,
// section or key, or a value that does not read, gives that entry's default. A check box is
// ticked when its integer, truncated to 16 bits, is 1.
MorvSettings LoadSettings(const std::filesystem::path& iniFile);

// Writes every entry, each at once, in the order Form (Height, Width, Top, Left), Symb, kegl,
// Choise (KavEl, KavEn, krug, ChBany), Any, Choise ChBProvResp, KolAfter, Razd, Save, Notices;
// check boxes as 1 or 0. A text holding a line break (CR or LF), which a line of the file cannot
// carry, is stored cut before it. The first write that fails is the outcome ("Unable to write to
// <path>"), and the later entries are not written.
IniWriting SaveSettings(const std::filesystem::path& iniFile, const MorvSettings& settings);

// "Morv.ini" in the directory of `executable`, symbolic links resolved.
std::filesystem::path SettingsFilePath(const std::filesystem::path& executable);

}  // namespace morv
