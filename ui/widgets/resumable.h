// Work on the window's thread that waits without blocking it and without an event loop of its
// own: a C++ coroutine returning Resumable<T>.
//
// A Resumable does nothing until it is awaited (`co_await`, from another coroutine) or started
// (Start, from an event handler or a slot). It then runs until it waits for something (a worker
// thread's end, the window's next turn); whatever it waits for resumes it later from the
// window's own event loop, and the rest of it runs there, like a slot. Its result, or what it
// threw, goes to its awaiter; a started one hands them to Start's callbacks.
//
// Take parameters by value: a coroutine outlives the call that made it, and a reference
// parameter would outlive what it refers to. And await a call with arguments as a named local
// (`auto step = F(x); co_await std::move(step);`): GCC 12 destroys some temporaries of a
// co_await expression twice.
//
// Why not QFuture and its continuations: the steps that run here on the window's thread (the
// pane filled in pieces) must stop between pieces and go on later from inside their own loops,
// which a continuation cannot express without turning each loop inside out.
#pragma once

#include <coroutine>
#include <exception>
#include <functional>
#include <optional>
#include <utility>

namespace morv {

template <class T>
class Resumable;

namespace resumable_detail {

struct PromiseBase {
    std::coroutine_handle<> awaiter;
    std::exception_ptr failure;

    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        template <class Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> self) noexcept {
            const std::coroutine_handle<> next = self.promise().awaiter;
            return next ? next : std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { failure = std::current_exception(); }
};

template <class T>
struct Promise : PromiseBase {
    std::optional<T> value;
    Resumable<T> get_return_object();
    template <class U>
    void return_value(U&& result) {
        value.emplace(std::forward<U>(result));
    }
    T Take() {
        if (failure) {
            std::rethrow_exception(failure);
        }
        return std::move(*value);
    }
};

template <>
struct Promise<void> : PromiseBase {
    Resumable<void> get_return_object();
    void return_void() {}
    void Take() {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
};

// Owns itself: begins at once, and its frame goes when it ends.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() noexcept { std::terminate(); }  // Run catches all
    };
};

}  // namespace resumable_detail

template <class T>
class [[nodiscard]] Resumable {
public:
    using promise_type = resumable_detail::Promise<T>;

    explicit Resumable(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    Resumable(Resumable&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Resumable& operator=(Resumable&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Resumable() { Reset(); }

    bool await_ready() const noexcept { return false; }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<> awaiter) noexcept {
        handle_.promise().awaiter = awaiter;
        return handle_;
    }
    T await_resume() { return handle_.promise().Take(); }

    // Runs it to its first wait, and on later until it ends; then `done` is called with its
    // result, or `failed` inside a catch block (so that it can look at std::current_exception)
    // with what it threw.
    template <class Done, class Failed>
    void Start(Done done, Failed failed) && {
        Run(std::move(*this), std::move(done), std::move(failed));
    }

    // For what never waits when told not to (a breath that always goes on): its result now.
    T RunToEnd() && {
        handle_.resume();
        if (!handle_.done()) {
            std::terminate();  // it waited: it was not one of those
        }
        return handle_.promise().Take();
    }

private:
    template <class Done, class Failed>
    static resumable_detail::Detached Run(Resumable self, Done done, Failed failed) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(self);
                done();
            } else {
                done(co_await std::move(self));
            }
        } catch (...) {
            failed();
        }
    }

    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }

    std::coroutine_handle<promise_type> handle_;
};

namespace resumable_detail {

template <class T>
Resumable<T> Promise<T>::get_return_object() {
    return Resumable<T>(std::coroutine_handle<Promise<T>>::from_promise(*this));
}

inline Resumable<void> Promise<void>::get_return_object() {
    return Resumable<void>(std::coroutine_handle<Promise<void>>::from_promise(*this));
}

}  // namespace resumable_detail

}  // namespace morv
