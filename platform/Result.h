// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The outcome of an operation that can fail: a value, or the text to show the user.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>

namespace platform {

struct Failure {
    std::string message; // complete and ready to show, e.g. "Cannot open file games.dat"
};

template <class T> class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::move(value)) {}
    Result(Failure failure) : state_(std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    const std::string& error() const { return std::get<1>(state_).message; }

private:
    std::variant<T, Failure> state_;
};

template <> class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : failure_(std::move(failure)) {}

    bool ok() const { return !failure_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return failure_->message; }

private:
    std::optional<Failure> failure_;
};

using Status = Result<void>;

// "<text>: <the system's reason>", or the text alone when there is no reason to give.
std::string WithReason(std::string text, std::error_code reason);

// The standard texts of the platform's file error box, with the system's reason behind them:
// "Cannot create file /q3/totals.dat: No space left on device".
Failure CannotOpen(std::string_view path, std::error_code reason);
Failure CannotCreate(std::string_view path, std::error_code reason);

} // namespace platform
