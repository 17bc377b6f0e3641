// What a body reading (documents/body_text.h) came to, for the tests and the fuzz target to
// compare and to print.
#pragma once

#include <string>

#include "documents/body_text.h"

namespace morv::test {

enum class Reading { kRead, kStopped, kMalformed, kNotText, kTooLong };

inline Reading ReadingOf(const BodyText& body) {
    if (body.Succeeded())
        return Reading::kRead;
    if (body.IsStopped())
        return Reading::kStopped;
    switch (body.Message().kind) {
        case BodyFaultKind::kMalformed:
            break;
        case BodyFaultKind::kNotText:
            return Reading::kNotText;
        case BodyFaultKind::kTooLong:
            return Reading::kTooLong;
    }
    return Reading::kMalformed;
}

// The same text, or the same fault at the same place, or both stopped.
inline bool SameReading(const BodyText& a, const BodyText& b) {
    if (a.Succeeded() || b.Succeeded())
        return a.Succeeded() && b.Succeeded() && a.Value() == b.Value();
    return a.IsStopped() == b.IsStopped() && a.Message() == b.Message();
}

// For a failed test's message: the text's beginning, the fault and where, or that it stopped.
inline std::string Describe(const BodyText& body) {
    if (body.Succeeded())
        return "text " + body.Value().left(200).toStdString();
    if (body.IsStopped())
        return "stopped";
    const BodyFault fault = body.Message();
    switch (fault.kind) {
        case BodyFaultKind::kMalformed:
            break;
        case BodyFaultKind::kNotText:
            return "not a document's XML";
        case BodyFaultKind::kTooLong:
            return "text longer than " + std::to_string(fault.textLimit);
    }
    return "malformed at line " + std::to_string(fault.line) + ", column " +
           std::to_string(fault.column);
}

}  // namespace morv::test
