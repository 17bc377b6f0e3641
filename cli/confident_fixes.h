// Which fixes of the marks without a partner are made without asking (--diff, --fix, and the
// language server's "fix all"): the first fix of each finding when it is confident
// (PartnerFix::Preferred), as edits of the text in the order they are to be made. Standard C++.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "checks/partner_places.h"

namespace morv::cli {

struct TextEdit {
    std::size_t Offset = 0;   // of the first unit replaced, or where the text is inserted
    std::size_t Length = 0;   // units replaced; 0 for an insertion
    std::u16string Text;      // what stands there afterwards
    std::size_t Finding = 0;  // index of the finding it fixes, in the list given
};

struct ConfidentFixes {
    // In the order of the text. Insertions at one offset are in the order they stand in the
    // result: a closing mark before an opening one, and of two marks of one direction the one
    // for the later finding first, so that "«(x" becomes "«(x)»" and "x»)" becomes "(«x»)".
    std::vector<TextEdit> Edits;
    std::vector<std::size_t> Left;  // findings with no confident fix, or whose fix collides
};

// The confident fixes of `findings` (in text order). A fix that would touch a unit another fix
// deletes is left, with its finding.
ConfidentFixes ChooseConfidentFixes(const std::vector<const ExactFinding*>& findings);

// `text` with `edits` (in the order ChooseConfidentFixes gives) made.
std::u16string ApplyEdits(std::u16string_view text, const std::vector<TextEdit>& edits);

}  // namespace morv::cli
