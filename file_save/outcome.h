// What a piece of work that can fail or be stopped gives back, in every layer of Morv alike:
// the settings file, the transcript files and the command line's readers.
//
// An Outcome<T, Text> is exactly one of three things:
//   - succeeded: it holds the work's value, a T (nothing at all for Outcome<void, Text>);
//   - failed: it holds a Text, the failure's message. Where the work meets the user that is a
//     sentence for them (std::string, std::u16string, QString); a lower layer may hand its
//     caller the reason to word instead (an std::error_code, a kind of fault);
//   - stopped: the work was asked to stop (Escape, the program ending) and did. There is no
//     value and no message: the one who stopped it needs no telling.
//
// Contract:
//   - Stopped is a state of its own, never a failure with a special message: IsStopped() and
//     Failed() are never both true, and no caller ever compares messages to tell them apart.
//   - Value() may only be asked of an Outcome that succeeded; Message() gives the failure's
//     message, and an empty Text for an Outcome that succeeded or stopped.
//   - An Outcome is made implicitly from a value (or, for void, by default), from
//     Failure{message} and from Stopped{}, so that a function returns whichever it has.
//   - PassOn<U>() hands a failure or a stop on, unchanged, as an Outcome of another value type.
//   - It is [[nodiscard]]: an Outcome left unlooked at is a failure nobody hears of.
//   - Nothing here throws or allocates beyond what copying T and Text does; standard C++ only
//     (no Qt below documents/).
#pragma once

#include <cassert>
#include <concepts>
#include <type_traits>
#include <utility>
#include <variant>

namespace morv {

// The failure an Outcome is made from: `return Failure{message};`.
template <typename Text>
struct Failure {
    Text message;
};
template <typename Text>
Failure(Text) -> Failure<Text>;

// The stop an Outcome is made from: `return Stopped{};`.
struct Stopped {};

template <typename T, typename Text>
class [[nodiscard]] Outcome {
    // void has no value to hold: its Outcome holds an empty one.
    using Held = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

public:
    // Succeeded, with a value: T's default, or nothing for void.
    Outcome()
        requires std::default_initializable<Held>
    = default;
    template <typename U = Held>
        requires(!std::is_void_v<T> && std::constructible_from<Held, U &&> &&
                 !std::same_as<std::remove_cvref_t<U>, Outcome> &&
                 !std::same_as<std::remove_cvref_t<U>, Stopped>)
    Outcome(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
    template <typename M>
        requires std::constructible_from<Text, M&&>
    Outcome(Failure<M> failure)
        : state_(std::in_place_index<1>, Failure<Text>{Text(std::move(failure.message))}) {}
    Outcome(Stopped) : state_(std::in_place_index<2>) {}

    bool Succeeded() const { return state_.index() == 0; }
    bool Failed() const { return state_.index() == 1; }
    bool IsStopped() const { return state_.index() == 2; }

    template <typename U = T>
        requires(!std::is_void_v<U>)
    U& Value() & {
        assert(Succeeded());
        return std::get<0>(state_);
    }
    template <typename U = T>
        requires(!std::is_void_v<U>)
    const U& Value() const& {
        assert(Succeeded());
        return std::get<0>(state_);
    }
    template <typename U = T>
        requires(!std::is_void_v<U>)
    U&& Value() && {
        assert(Succeeded());
        return std::get<0>(std::move(state_));
    }

    // The value, or `fallback` for an Outcome that failed or stopped.
    template <typename U = T>
        requires(!std::is_void_v<U>)
    U ValueOr(U fallback) const& {
        return Succeeded() ? std::get<0>(state_) : std::move(fallback);
    }

    Text Message() const {
        if (const Failure<Text>* failure = std::get_if<1>(&state_))
            return failure->message;
        return Text();
    }

    // The failure or the stop, as an Outcome of a U; only for one that did not succeed.
    template <typename U>
    Outcome<U, Text> PassOn() const {
        assert(!Succeeded());
        if (IsStopped())
            return Stopped{};
        return Failure<Text>{Message()};
    }

private:
    std::variant<Held, Failure<Text>, Stopped> state_;
};

}  // namespace morv
